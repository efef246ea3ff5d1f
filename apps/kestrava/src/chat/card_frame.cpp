/*
 * Provides a time-driven spinner, a link whose click-only form wraps the full response, and ids
 * built from a name and two numbers.
 */
#include "chat/card_frame.hpp"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "ui/colors.hpp"

namespace kestrava::chat {

void paint_spinner(ImDrawList& list, ImVec2 centre, float size, Color32 color) {
    // Six radians a second is a turn in about 1.05 seconds. The remainder is taken as a double,
    // before narrowing, so the motion stays smooth after a long run.
    const float start = static_cast<float>(std::fmod(ImGui::GetTime() * 6.0, 2 * std::numbers::pi));
    list.PathArcTo(centre, size / 2 - 1, start, start + 4.0f, 16);
    list.PathStroke(ui::imgui(color), 0, 2.0f);
}

bool link_text(std::string text, const ui::FontId& font, Color32 color, ui::Id id, bool pointing_hand) {
    return link_response(std::move(text), font, color, id, pointing_hand).clicked;
}

ui::Response link_response(std::string text, const ui::FontId& font, Color32 color, ui::Id id, bool pointing_hand) {
    // Measured first, because the text is moved away when painted.
    const ImVec2 size = ui::measure(text, font);
    const ui::Response r = ui::allocate(size, ui::Sense::click, id);
    if (pointing_hand) ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, r.min, ui::Align2::left_top(), std::move(text), font, color);
    if (r.hovered) list.AddLine({r.min.x, r.max.y - 2}, {r.max.x, r.max.y - 2}, ui::imgui(color), 1.0f);
    return r;
}

ui::Id widget_id(std::string_view name, std::uint64_t a, std::uint64_t b) {
    const std::string key = fmt::format("{}:{}:{}", name, a, b);
    // GetID also hashes the current ImGui id stack, so equal arguments give different ids in
    // different windows.
    return ImGui::GetID(key.c_str());
}

}  // namespace kestrava::chat
