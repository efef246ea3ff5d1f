// The colour picker's pop-out.

#include "server_settings/colour_picker.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"

namespace kestrava::server_settings {

namespace {

// Clamping first keeps a channel outside 0..1 from spilling into its neighbour's bits once packed.
// Rounding is to the nearest byte: 0.5 gives 127.5, which becomes 128.
std::uint32_t byte_of(float channel) { return static_cast<std::uint32_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)); }

std::uint32_t rgb_of_hsv(float hue, float saturation, float value) {
    float r = 0, g = 0, b = 0;
    // Hue 1, the bottom end of the bar, is converted as 0 because both are the same red.
    ImGui::ColorConvertHSVtoRGB(std::clamp(hue, 0.0f, 1.0f) >= 1.0f ? 0.0f : hue, saturation, value, r, g, b);
    return byte_of(r) << 16 | byte_of(g) << 8 | byte_of(b);
}

constexpr float kSquare = 180, kBar = 16, kGap = 10, kMargin = 12;

ImU32 opaque(std::uint32_t rgb) { return IM_COL32(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, 255); }

// The square: white to the pure hue across, then clear to black downwards.
void paint_square(ImDrawList& list, ImVec2 min, ImVec2 max, float hue, const ColourPick& pick) {
    const ImU32 white = IM_COL32(255, 255, 255, 255), pure = opaque(rgb_of_hsv(hue, 1, 1));
    // Corners go clockwise from the top left. This layer mixes white with the hue by saturation,
    // and the black layer over it scales the result by brightness, which together is the HSV
    // formula. For red with both at 0.5, the first gives about (255, 128, 128) and the second
    // about (128, 64, 64).
    list.AddRectFilledMultiColor(min, max, white, pure, pure, white);
    list.AddRectFilledMultiColor(min, max, IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 0), IM_COL32(0, 0, 0, 255),
                                 IM_COL32(0, 0, 0, 255));
    // Screen y grows downwards but brightness upwards, hence 1 - value: saturation 0.25 and value
    // 0.75 land 45 across and 45 down a square of 180.
    const ImVec2 at{min.x + pick.saturation * (max.x - min.x), min.y + (1 - pick.value) * (max.y - min.y)};
    list.AddCircle(at, 6, IM_COL32(0, 0, 0, 160), 20, 3);
    list.AddCircle(at, 6, IM_COL32(255, 255, 255, 255), 20, 1.5f);
}

// The hue bar: the six hue sectors top to bottom, with the marker at the hue.
void paint_hue_bar(ImDrawList& list, ImVec2 min, ImVec2 max, float hue) {
    const float sector = (max.y - min.y) / 6;
    // Within one sixth of the hue circle a single RGB channel changes, and linearly, so six
    // two-colour gradients are exact. One gradient over the whole bar would run from red to red.
    for (int n = 0; n < 6; ++n) {
        const ImU32 top = opaque(rgb_of_hsv(static_cast<float>(n) / 6, 1, 1));
        const ImU32 bottom = opaque(rgb_of_hsv(static_cast<float>(n + 1) / 6, 1, 1));
        list.AddRectFilledMultiColor({min.x, min.y + sector * static_cast<float>(n)},
                                     {max.x, min.y + sector * static_cast<float>(n + 1)}, top, top, bottom, bottom);
    }
    const float y = min.y + hue * (max.y - min.y);
    list.AddRect({min.x - 2, y - 3}, {max.x + 2, y + 3}, IM_COL32(255, 255, 255, 255), 2, 0, 2);
}

// The fraction of the pointer across and down a sensed rectangle.
ImVec2 pointer_in(const ui::Response& r) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // The result can leave 0..1 while a drag goes past the edge; pick_in_square and pick_hue clamp
    // it. The 1.0f floor avoids dividing by a zero size.
    return {(pointer.x - r.min.x) / std::max(r.width(), 1.0f), (pointer.y - r.min.y) / std::max(r.height(), 1.0f)};
}

}  // namespace

std::uint32_t packed_rgb(const std::array<std::uint8_t, 3>& rgb) {
    return std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
}

std::array<std::uint8_t, 3> unpacked_rgb(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

ColourPick pick_of(std::uint32_t rgb) {
    ColourPick pick;
    ImGui::ColorConvertRGBtoHSV(static_cast<float>(rgb >> 16 & 0xFF) / 255, static_cast<float>(rgb >> 8 & 0xFF) / 255,
                                static_cast<float>(rgb & 0xFF) / 255, pick.hue, pick.saturation, pick.value);
    return pick;
}

std::uint32_t rgb_of(const ColourPick& pick) { return rgb_of_hsv(pick.hue, pick.saturation, pick.value); }

void follow_colour(ColourPick& pick, std::uint32_t rgb) {
    // A pick that already rounds to this colour is left alone, as a trip through bytes would
    // coarsen its floats and make the markers jump.
    if (rgb_of(pick) == rgb) return;
    const float hue = pick.hue;
    pick = pick_of(rgb);
    // Grey and black have no hue of their own and convert to hue 0. With hue 0.6, following
    // 0x808080 gives saturation 0 and value 0.502 but still hue 0.6.
    if (pick.saturation == 0 || pick.value == 0) pick.hue = hue;
}

void pick_in_square(ColourPick& pick, float x, float y) {
    pick.saturation = std::clamp(x, 0.0f, 1.0f);
    pick.value = 1 - std::clamp(y, 0.0f, 1.0f);
}

// Hue 1 is stored as 1, not wrapped to 0, so the marker stays at the bottom of the bar.
void pick_hue(ColourPick& pick, float y) { pick.hue = std::clamp(y, 0.0f, 1.0f); }

// 12 * 2 + 180 + 10 + 16 = 230 wide and 12 * 2 + 180 = 204 high.
ImVec2 colour_picker_size() { return {kMargin * 2 + kSquare + kGap + kBar, kMargin * 2 + kSquare}; }

ColourPickerReport colour_picker_popout(const style::Theme& theme, float x, float y, const float (&opener)[4],
                                        ColourPick& pick, bool over_current_layer) {
    ColourPickerReport report;
    ui::AreaOptions options;
    const ui::LayerId here = ui::current_layer();
    if (over_current_layer || here.order == ui::Order::foreground) options.sublayer_of = here;
    const ui::Response area = ui::area("##ss_colour_picker", {x, y}, options, [&] {
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const ImVec2 size = colour_picker_size();
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled({top.x, top.y + 2}, {top.x + size.x, top.y + size.y + 2}, IM_COL32(0, 0, 0, 41), 8);
        list.AddRectFilled(top, {top.x + size.x, top.y + size.y}, ui::imgui(theme.bg_floating), 8);
        list.AddRect(top, {top.x + size.x, top.y + size.y}, ui::imgui(theme.border), 8, 0, 1);
        ImGui::SetCursorScreenPos({top.x + kMargin, top.y + kMargin});
        const ui::Response square = ui::allocate({kSquare, kSquare}, ui::Sense::click);
        ImGui::SameLine(0, kGap);
        const ui::Response bar = ui::allocate({kBar, kSquare}, ui::Sense::click);
        // Copied before the input is applied, for the comparison that decides whether a colour is
        // reported.
        const ColourPick before = pick;
        if (square.held || square.clicked) {
            const ImVec2 at = pointer_in(square);
            pick_in_square(pick, at.x, at.y);
        }
        if (bar.held || bar.clicked) pick_hue(pick, pointer_in(bar).y);
        if (square.hovered || bar.hovered || square.held || bar.held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Painted after the input, so the markers and the square's hue already show this frame's
        // pick.
        paint_square(list, square.min, square.max, pick.hue, pick);
        paint_hue_bar(list, bar.min, bar.max, pick.hue);
        ImGui::SetCursorScreenPos({top.x, top.y + size.y});
        ImGui::Dummy({size.x, 0});
        // Compared as packed colours: moving the hue of a grey changes `pick` but not the colour,
        // so nothing is reported.
        if (rgb_of(pick) != rgb_of(before)) report.picked = rgb_of(pick);
    });
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 p = io.MousePos;
    // A press on the opener is left to the swatch's own toggle; closing here as well would let
    // that same click open the pop-out again.
    const bool on_opener = p.x >= opener[0] && p.y >= opener[1] && p.x <= opener[2] && p.y <= opener[3];
    if (io.MouseClicked[ImGuiMouseButton_Left] && !area.contains(p) && !on_opener) report.close = true;
    return report;
}

}  // namespace kestrava::server_settings
