#pragma once
// ImGui with our fonts and widget context but no window or painter: views
// laid out frame by frame inside one full-size window, for tests that read
// what a view reported, laid out or put into the draw lists.

#include <imgui/imgui.h>

#include <functional>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace kestrava::ui::test {

class HeadlessFrames {
public:
    explicit HeadlessFrames(ImVec2 size)
        : size_(size), fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()), context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = size_;
        io.IniFilename = nullptr;
        add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~HeadlessFrames() { ImGui::DestroyContext(imgui_); }
    HeadlessFrames(const HeadlessFrames&) = delete;
    HeadlessFrames& operator=(const HeadlessFrames&) = delete;

    // One frame `seconds` after the last: `build` runs inside the window
    // `name`, then `rendered` sees the frame's draw data.
    void frame(const char* name, const std::function<void()>& build, float seconds = 1.0f / 60,
               const std::function<void(const ImDrawData&)>& rendered = {}) {
        ContextScope scope(context_);
        ImGui::SetCurrentContext(imgui_);
        ImGui::GetIO().DeltaTime = seconds;
        fonts_.begin_pass(1.0f, 8192);
        ImGui::NewFrame();
        context_.begin_pass();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(size_);
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration);
        build();
        ImGui::End();
        context_.end_pass();
        ImGui::Render();
        if (rendered) rendered(*ImGui::GetDrawData());
    }

    ImVec2 size() const { return size_; }
    // The toolkit's input, for the next frame.
    ImGuiIO& io() {
        ImGui::SetCurrentContext(imgui_);
        return ImGui::GetIO();
    }

private:
    ImVec2 size_;
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    Context context_;
    ImGuiContext* imgui_ = nullptr;
};

}  // namespace kestrava::ui::test
