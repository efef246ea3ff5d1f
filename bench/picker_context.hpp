#pragma once
// A toolkit context the size of the expression picker, with the fonts, the
// widget context and an image loader that has every picture ready: the frame
// of a picker benchmark.

#include <imgui/imgui.h>

#include <string_view>

#include "imgui_frame.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "ui/shape_sprites.hpp"

namespace kestrava::bench {

class PickerContext {
public:
    PickerContext() : fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()), context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {498, 486};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
        ui::set_image_loader([](std::string_view, ImVec2 size) {
            return ui::ImageResult{ui::ImageState::ready, ondrel::TextureId::managed(7), size};
        });
    }
    ~PickerContext() {
        ui::set_image_loader(nullptr);
        ImGui::DestroyContext(imgui_);
    }
    PickerContext(const PickerContext&) = delete;
    PickerContext& operator=(const PickerContext&) = delete;

    // One frame of `draw`; the number of primitives it gave.
    template <class Draw>
    std::size_t frame(Draw&& draw) {
        return imgui_frame(context_, imgui_, fonts_, "picker", draw).size();
    }

private:
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

}  // namespace kestrava::bench
