/*
 * Paints a fixed conversation into a panel, row by row: avatar, name, then message.
 * sample_chat_rows walks a constant table and asks small helpers for each row's top, opacity and
 * picture, so the layout is worked out anew on each call and no state is kept here. The avatars
 * are SVG documents held in the code and found by user name. The tag chip is left to the caller's
 * function, which runs once the name beside it has been painted.
 */
#include "server_tags/sample_chat.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/image_loader.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"

namespace kestrava::server_tags {

namespace {

// The text column is the 40-point avatar plus a gap of 12, and the pitch leaves the same 12
// between avatars. A change to pitch or inset must be carried over to kSampleChatHeight, which is
// a plain number.
constexpr float kSampleRowPitch = 52, kSampleInset = 12, kSampleAvatar = 40, kSampleTextColumn = 52;

// Each avatar: a round backdrop and a head and shoulders in a lighter shade.
constexpr std::string_view kPixelAvatar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">)"
    R"(<rect width="96" height="96" fill="#5865F2"/><circle cx="48" cy="38" r="18" fill="#C9CDFB"/>)"
    R"(<ellipse cx="48" cy="90" rx="32" ry="24" fill="#C9CDFB"/></svg>)";
constexpr std::string_view kMossyAvatar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">)"
    R"(<rect width="96" height="96" fill="#3BA55C"/><circle cx="48" cy="38" r="18" fill="#C8EBD2"/>)"
    R"(<ellipse cx="48" cy="90" rx="32" ry="24" fill="#C8EBD2"/></svg>)";
constexpr std::string_view kEmberAvatar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">)"
    R"(<rect width="96" height="96" fill="#E8773C"/><circle cx="48" cy="38" r="18" fill="#FBDCC8"/>)"
    R"(<ellipse cx="48" cy="90" rx="32" ry="24" fill="#FBDCC8"/></svg>)";
constexpr std::string_view kQuillAvatar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">)"
    R"(<rect width="96" height="96" fill="#9B59B6"/><circle cx="48" cy="38" r="18" fill="#E3CCEC"/>)"
    R"(<ellipse cx="48" cy="90" rx="32" ry="24" fill="#E3CCEC"/></svg>)";

constexpr style::Colour kSampleBlue = style::Colour::from_rgb(0x74, 0x87, 0xF8);
constexpr style::Colour kSampleGreen = style::Colour::from_rgb(0x92, 0xDB, 0xA6);
constexpr style::Colour kSampleOrange = style::Colour::from_rgb(0xF1, 0xA5, 0x79);

// The tint of a row: its opacity in all four channels, rounded down from + 0.5.
ImU32 sample_row_tint(float opacity) {
    // 0.2 gives 51.5, cut to 51; 1 gives 255.5, which the clamp brings down to 255 before the
    // cast.
    const auto channel = static_cast<std::uint8_t>(std::clamp(opacity * 255.0f + 0.5f, 0.0f, 255.0f));
    return ui::imgui(ui::Color32{channel, channel, channel, channel});
}

void paint_sample_avatar(ImDrawList& list, const SampleChatLine& line, ImVec2 min, float opacity) {
    const std::string_view svg = sample_avatar_svg(line.user_name);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
    // The user name decides both the address and the bytes, so ember's two rows ask for the same
    // picture.
    const ui::ImageResult image =
        ui::svg_image(sample_avatar_address(line.user_name), std::span(bytes, svg.size()), {kSampleAvatar, kSampleAvatar});
    // Until the picture is ready its place stays empty, while the row's text is still painted. A
    // corner radius of half the side turns the square backdrop into a circle.
    if (image.state == ui::ImageState::ready)
        ui::paint_texture(list, image, min, {min.x + kSampleAvatar, min.y + kSampleAvatar}, kSampleAvatar / 2, {0, 0}, {1, 1},
                          sample_row_tint(opacity));
}

}  // namespace

// kTagWearerRow is an index into this table, so reordering the lines changes who wears the tag.
// Each user_name needs its match in sample_avatar_svg.
const std::array<SampleChatLine, 5> kSampleChat{{
    {"pixel", "Pixel", kSampleBlue, i18n::marked("anyone down for aram")},
    {"mossy", "mossy", kSampleGreen, i18n::marked("count me in")},
    {"ember", "Ember", kSampleOrange, i18n::marked("check out my tag!")},
    {"quill", "quill", kSampleBlue, i18n::marked("woah how did you get that")},
    {"ember", "Ember", kSampleOrange, i18n::marked("anyone here can get it!")},
}};

float sample_row_opacity(std::size_t row) {
    static constexpr std::array<float, 2> kOpacity{0.2f, 1.0f};
    // The choice goes by row, not by member: ember's second message, row 4, is faded although row
    // 2 is opaque.
    return kOpacity[row == kTagWearerRow ? 1 : 0];
}

std::string sample_avatar_address(std::string_view user_name) {
    return "bytes://ss-tag-" + std::string(user_name) + ".svg";
}

// The match is exact, so the display name "Pixel" finds nothing. The views point at constants and
// stay valid after the call.
std::string_view sample_avatar_svg(std::string_view user_name) {
    if (user_name == "pixel") return kPixelAvatar;
    if (user_name == "mossy") return kMossyAvatar;
    if (user_name == "ember") return kEmberAvatar;
    if (user_name == "quill") return kQuillAvatar;
    return {};
}

// With the panel's top at 100, row 2 starts at 100 + 12 + 104 = 216.
float sample_row_top(float panel_top, std::size_t row) { return panel_top + kSampleInset + kSampleRowPitch * static_cast<float>(row); }

void sample_chat_rows(ImDrawList& list, const style::Theme& theme, ImVec2 panel_min, ImVec2 panel_max,
                      const std::function<void(ImVec2)>& chip) {
    // A longer translation is cut at the panel's edge.
    list.PushClipRect(panel_min, panel_max, true);
    const float x0 = panel_min.x + kSampleInset;
    for (std::size_t row = 0; row < kSampleChat.size(); ++row) {
        const SampleChatLine& line = kSampleChat[row];
        const float y = sample_row_top(panel_min.y, row);
        const float opacity = sample_row_opacity(row);
        paint_sample_avatar(list, line, {x0, y}, opacity);
        // Name and message are centred 10 and 30 points down, at a quarter and three quarters of
        // the avatar's height. The returned box is kept because its right edge places the chip.
        const ImVec4 name = ui::paint_text(list, {x0 + kSampleTextColumn, y + 10}, ui::Align2::left_center(),
                                           std::string(line.display_name), ui::family_font("bold", 16),
                                           ui::faded(line.name_colour, opacity));
        // The chip follows the name's painted width, 4 points to its right; an empty function is
        // skipped, as calling it would throw.
        if (row == kTagWearerRow && chip) chip({name.z + 4, y + 1});
        ui::paint_text(list, {x0 + kSampleTextColumn, y + 30}, ui::Align2::left_center(),
                       std::string(i18n::tr_runtime(line.message)), ui::family_font("medium", 16),
                       ui::faded(theme.text_normal, opacity));
    }
    // Gives the caller its own clip back; a return from inside the loop would miss this.
    list.PopClipRect();
}

}  // namespace kestrava::server_tags
