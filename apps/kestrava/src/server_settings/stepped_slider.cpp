// The stepped slider painted on ImGui's draw list.

#include "server_settings/stepped_slider.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/controls.hpp"
#include "ui/colors.hpp"
#include "ui/controls.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

std::vector<std::uint32_t> range_list(std::uint32_t low, std::uint32_t high) {
    std::vector<std::uint32_t> steps;
    if (high < low) return steps;
    steps.reserve(high - low + 1);
    for (std::uint64_t value = low; value <= high; ++value) steps.push_back(static_cast<std::uint32_t>(value));
    return steps;
}

std::size_t nearest_step(std::span<const std::uint32_t> values, std::uint32_t current) {
    std::size_t nearest = 0;
    std::uint32_t best = UINT32_MAX;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const std::uint32_t distance = values[index] > current ? values[index] - current : current - values[index];
        if (distance < best) {
            best = distance;
            nearest = index;
        }
    }
    return nearest;
}

float current_label_x(float knob, float left, float right) {
    if (right - left < 48) return (left + right) / 2;
    return std::clamp(knob, left + 24, right - 24);
}

std::string user_limit_label(std::uint32_t users) {
    if (users == 0) return "∞";
    return i18n::tr_args("{n} users", {{"n", std::to_string(users)}});
}

std::string bitrate_label(std::uint32_t kbps) { return std::to_string(kbps) + "kbps"; }

namespace {

constexpr float kHeight = 62, kInset = 12, kTrackLine = 30;

bool stepped_slider(const style::Theme& theme, std::span<const std::uint32_t> values, std::uint32_t& current,
                    const std::function<std::string(std::uint32_t)>& label_of) {
    if (values.empty()) return false;
    const ui::Response r = ui::allocate({ImGui::GetContentRegionAvail().x, kHeight}, ui::Sense::click);
    const float left = r.min.x + kInset, right = std::max(r.max.x - kInset, left + 1);
    const float line = r.min.y + kTrackLine;
    std::size_t index = nearest_step(values, current);
    bool moved = false;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    if ((r.held || r.clicked) && ImGui::IsMousePosValid(&pointer)) {
        const std::size_t at = ui::settings::slider_stop_at((pointer.x - left) / (right - left), values.size());
        if (values[at] != current) {
            current = values[at];
            index = at;
            moved = true;
        }
    }
    if (r.hovered || r.held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (!r.visible) return moved;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float knob = values.size() < 2 ? left
                                         : left + static_cast<float>(index) * (right - left) /
                                                      static_cast<float>(values.size() - 1);
    const style::ControlColours colours = style::control_colours(theme);
    ui::paint_slider_track(list, left, right, line, std::max(knob, left + 8), colours);
    const ui::FontId end_font = ui::default_font(12);
    ui::paint_text(list, {left, line + 22}, ui::Align2::left_center(), label_of(values.front()), end_font, theme.text_muted);
    ui::paint_text(list, {right, line + 22}, ui::Align2::right_center(), label_of(values.back()), end_font, theme.text_muted);
    ui::paint_text(list, {current_label_x(knob, left, right), r.min.y + 9}, ui::Align2::center_center(), label_of(values[index]),
                   ui::family_font("bold", 13), theme.header_primary);
    const ImVec2 knob_min{std::round(knob) - 5, line - 12}, knob_max{std::round(knob) + 5, line + 12};
    ui::paint_slider_grab(list, knob_min, knob_max, 3, colours);
    list.AddRect(knob_min, knob_max, ui::imgui(ui::Color32{0, 0, 0, 60}), 3, 0, 1);
    return moved;
}

}  // namespace

bool user_limit_slider(const style::Theme& theme, std::span<const std::uint32_t> values, std::uint32_t& current) {
    return stepped_slider(theme, values, current, user_limit_label);
}

bool bitrate_slider(const style::Theme& theme, std::span<const std::uint32_t> values, std::uint32_t& current) {
    return stepped_slider(theme, values, current, bitrate_label);
}

}  // namespace kestrava::server_settings
