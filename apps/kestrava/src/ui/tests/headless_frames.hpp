#pragma once
// Frames of the interface without a window: one ImGui window filling the
// display, zero padding, the built-in fonts; a pointer press and release.

#include <functional>

#include <imgui/imgui.h>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace kestrava::ui::testing {

class HeadlessFrames {
public:
    explicit HeadlessFrames(ImVec2 size)
        : size_(size), fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()), context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = size;
        io.IniFilename = nullptr;
        add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~HeadlessFrames() { ImGui::DestroyContext(imgui_); }
    HeadlessFrames(const HeadlessFrames&) = delete;
    HeadlessFrames& operator=(const HeadlessFrames&) = delete;

    void frame(const std::function<void()>& content) {
        ContextScope scope(context_);
        ImGui::SetCurrentContext(imgui_);
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        fonts_.begin_pass(1.0f, 8192);
        ImGui::NewFrame();
        context_.begin_pass();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(size_);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        ImGui::Begin("headless", nullptr, ImGuiWindowFlags_NoDecoration);
        content();
        ImGui::End();
        ImGui::PopStyleVar(2);
        context_.end_pass();
        ImGui::Render();
    }
    // The pointer moved to `at`, then a press and a release, a frame each.
    void click(ImVec2 at, const std::function<void()>& content) {
        ImGui::SetCurrentContext(imgui_);
        ImGui::GetIO().MousePos = at;
        frame(content);
        ImGui::GetIO().MouseDown[0] = true;
        frame(content);
        ImGui::GetIO().MouseDown[0] = false;
        frame(content);
    }

private:
    ImVec2 size_;
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    Context context_;
    ImGuiContext* imgui_ = nullptr;
};

}  // namespace kestrava::ui::testing
