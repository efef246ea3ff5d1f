#pragma once
// One toolkit frame around a benchmark's drawing, as the window runs it: the
// widget context's and the fonts' passes, one undecorated window over the
// display, then the draw data turned into the painter's primitives.

#include <imgui/imgui.h>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"

namespace kestrava::bench {

template <class Draw>
auto imgui_frame(ui::Context& context, ImGuiContext* imgui, ondrel::text::fonts::Fonts& fonts, const char* window,
                 Draw&& draw) {
    ui::ContextScope scope(context);
    ImGui::SetCurrentContext(imgui);
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    fonts.begin_pass(1.0f, 8192);
    ImGui::NewFrame();
    context.begin_pass();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(window, nullptr, ImGuiWindowFlags_NoDecoration);
    draw();
    ImGui::End();
    context.end_pass();
    ImGui::Render();
    (void)fonts.font_image_delta();
    return ondrel_gl::imgui_bridge::primitives_from_draw_data(*ImGui::GetDrawData(), fonts.font_image_size());
}

}  // namespace kestrava::bench
