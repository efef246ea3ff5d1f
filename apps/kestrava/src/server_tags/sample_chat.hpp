#pragma once
// The short sample conversation shown beside a server tag: five messages of
// four sample members, the third wearing the tag. Painted the same on the
// Server Tag page and in the adoption dialog; only the tag chip differs.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace kestrava::server_tags {

struct SampleChatLine {
    std::string_view user_name;     // names the avatar picture
    std::string_view display_name;  // shown as it is, never translated
    style::Colour name_colour;
    std::string_view message;       // English, translated when drawn
};

extern const std::array<SampleChatLine, 5> kSampleChat;

// The row that wears the tag, drawn opaque; the others at 20 %.
inline constexpr std::size_t kTagWearerRow = 2;
float sample_row_opacity(std::size_t row);
// The address the avatar's built-in picture is loaded under, the same for both views.
std::string sample_avatar_address(std::string_view user_name);
// Its SVG document, 96 × 96; empty for a name not among the sample members.
std::string_view sample_avatar_svg(std::string_view user_name);

// Top of row `row` in a panel whose top is `panel_top`: 12, then 52 a row.
float sample_row_top(float panel_top, std::size_t row);
// The rows take 12 + 5 × 52 = 272 points.
inline constexpr float kSampleChatHeight = 272;

// Paints the five rows into the panel [panel_min, panel_max] (its fill is the
// caller's), cut at its edges; `chip` paints the tag chip once, at the
// top-left corner given.
void sample_chat_rows(ImDrawList& list, const style::Theme& theme, ImVec2 panel_min, ImVec2 panel_max,
                      const std::function<void(ImVec2)>& chip);

}  // namespace kestrava::server_tags
