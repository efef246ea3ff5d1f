/*
 * Edits a server tag's one or two badge colours and holds the colour arithmetic behind the picker.
 * The packed colour in the tag form is the master value; the caller keeps a hue, saturation and
 * value triple and a hexadecimal text per column between frames. Drawing a column first brings the
 * triple in line with the colour, then lets the meshes or the text field change it, and writes the
 * result back to the form. The conversions treat hue, saturation and value as linear light and
 * encode to sRGB bytes only at the end.
 */
#include "server_settings/tag_colour_popup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/colour_picker.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/tag_data.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace {

constexpr float kSquareWidth = 150, kSquareHeight = 110, kBarHeight = 12;

ImU32 opaque_colour(const Rgb& rgb) { return IM_COL32(rgb[0], rgb[1], rgb[2], 255); }


void marker(ImDrawList& list, ImVec2 at, ImU32 fill) {
    list.AddCircleFilled(at, 6, fill);
    list.AddCircle(at, 6, IM_COL32_WHITE, 0, 2);
}

// True when the colour changed this frame.
bool hsv_picker(Hsv& hsv, Rgb& colour, int column) {
    // The colour may have been changed since the last frame by typing or from outside, so the
    // triple follows it before anything is drawn from it.
    sync_hsv(hsv, colour);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    bool changed = false;
    // Both columns use the names "sv" and "hue"; the column number on the ID stack keeps their IDs
    // apart.
    ImGui::PushID(column);
    const ui::Response square = ui::allocate({kSquareWidth, kSquareHeight}, ui::Sense::click, ImGui::GetID("sv"));
    // IsItemActive asks about the item submitted last, so it has to stay right after its allocate.
    // A drag goes on outside the square, which is why both coordinates are clamped.
    if (ImGui::IsItemActive() || square.clicked) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        // A pointer 75 right of the left edge gives saturation 75 / 150 = 0.5; value runs upwards,
        // so the bottom edge gives 0.
        hsv.s = std::clamp((p.x - square.min.x) / kSquareWidth, 0.0f, 1.0f);
        hsv.v = 1 - std::clamp((p.y - square.min.y) / kSquareHeight, 0.0f, 1.0f);
        changed = true;
    }
    const int first = list.VtxBuffer.Size;
    // 144 cells of two triangles take 864 indices, and their corners 169 vertices. PrimReserve
    // wants exactly as many writes as it was told, so these counts and the loops below change
    // together.
    list.PrimReserve(12 * 12 * 6, 13 * 13);
    for (int l = 0; l <= 12; ++l)
        for (int i = 0; i <= 12; ++i)
            list.PrimWriteVtx({square.min.x + i / 12.0f * kSquareWidth, square.min.y + l / 12.0f * kSquareHeight},
                              ImGui::GetFontTexUvWhitePixel(), opaque_colour(hsv_to_rgb({hsv.h, i / 12.0f, 1 - l / 12.0f})));
    for (int l = 0; l < 12; ++l)
        for (int i = 0; i < 12; ++i) {
            // The cell's top left corner. With 13 vertices to a row, +1 is the corner to its
            // right, +13 the one below and +14 the one diagonally opposite.
            const auto k = static_cast<ImDrawIdx>(first + l * 13 + i);
            for (const int offset : {0, 1, 13, 1, 13, 14}) list.PrimWriteIdx(static_cast<ImDrawIdx>(k + offset));
        }
    marker(list, {square.min.x + hsv.s * kSquareWidth, square.min.y + (1 - hsv.v) * kSquareHeight}, opaque_colour(colour));
    list.AddCircle({square.min.x + hsv.s * kSquareWidth, square.min.y + (1 - hsv.v) * kSquareHeight}, 7.5f, IM_COL32(0, 0, 0, 90), 0, 1);

    const ui::Response bar = ui::allocate({kSquareWidth, kBarHeight}, ui::Sense::click, ImGui::GetID("hue"));
    if (ImGui::IsItemActive() || bar.clicked) {
        hsv.h = hue_at(ImGui::GetIO().MousePos.x, bar.min.x, kSquareWidth);
        changed = true;
    }
    const int bar_first = list.VtxBuffer.Size;
    list.PrimReserve(24 * 6, 25 * 2);
    for (int j = 0; j <= 24; ++j) {
        const float x = bar.min.x + j / 24.0f * kSquareWidth;
        // The last column would be hue 1; it is capped at 0.999 like the hue that hue_at returns.
        const ImU32 c = opaque_colour(hsv_to_rgb({std::min(j / 24.0f, 0.999f), 1, 1}));
        list.PrimWriteVtx({x, bar.min.y + 2}, ImGui::GetFontTexUvWhitePixel(), c);
        list.PrimWriteVtx({x, bar.max.y - 2}, ImGui::GetFontTexUvWhitePixel(), c);
    }
    for (int j = 0; j < 24; ++j) {
        // Vertices come in pairs, upper then lower, so strip j starts at 2j and ends with the pair
        // at 2j + 2.
        const auto k = static_cast<ImDrawIdx>(bar_first + j * 2);
        for (const int offset : {0, 1, 2, 1, 2, 3}) list.PrimWriteIdx(static_cast<ImDrawIdx>(k + offset));
    }
    marker(list, {bar.min.x + hsv.h * kSquareWidth, bar.center().y}, opaque_colour(hsv_to_rgb({hsv.h, 1, 1})));
    ImGui::PopID();
    // Written only after a change, so merely drawing never alters the colour. The next sync finds
    // that the triple already encodes these bytes and leaves the hue alone, even when the pick was
    // a grey.
    if (changed) colour = hsv_to_rgb(hsv);
    return changed;
}

void colour_label(int index, const style::Theme& theme) {
    ui::label(std::string(i18n::tr_runtime(index == 0 ? i18n::marked("Primary") : i18n::marked("Accent"))),
              ui::family_font("medium", 12), theme.text_normal);
}

// The column's hexadecimal field, single line, 128 wide and at most 7
// characters, in a frame of 10 by 6 around it.
ui::TextEditOutput hex_field(std::string& text, int index, const style::Theme& theme) {
    ui::TextEditOptions options;
    // Room for "#" and six digits.
    options.char_limit = 7;
    options.font = ui::default_font(14);
    options.colors.text = theme.text_normal;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const auto field = ui::framed_field("ss_tag_hex" + std::to_string(index), text, options,
                                        {.width = 128 + 2 * 4 + 2 * 10,
                                         .padding = {10 + 4, 6 + 2},
                                         .fill = ui::imgui(theme.bg_tertiary),
                                         .border = {.colour = ui::imgui(style::control_colours(theme).outline), .inset = 0.5f}});
    // Moves to the frame's lower edge and lets an empty item claim its width there, so that the
    // column's group includes the field.
    ImGui::SetCursorScreenPos({at.x, field.max.y});
    ImGui::Dummy({field.max.x - at.x, 0});
    return field.edit;
}

void colour_column(const style::Theme& theme, TagColourInputs& inputs, int index) {
    std::optional<std::uint32_t>& slot = index == 0 ? inputs.tag.badge_color_primary : inputs.tag.badge_color_secondary;
    // An unset colour is shown as its default, but the slot stays unset until something is picked
    // or typed.
    Rgb colour = unpacked_rgb(slot.value_or(index == 0 ? kDefaultPrimary : kDefaultSecondary));
    // The group turns the column into one item, which lets SameLine set the second column beside
    // it.
    ImGui::BeginGroup();
    const ui::Response swatch = ui::allocate({kSquareWidth, 50}, ui::Sense::hover);
    ImGui::GetWindowDrawList()->AddRectFilled(swatch.min, swatch.max, opaque_colour(colour), 3);
    colour_label(index, theme);
    const bool picked = hsv_picker(inputs.hsv[index], colour, index);
    std::string& text = inputs.hex_text[index];
    const auto shown = [](const Rgb& rgb) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        return std::string(hex);
    };
    if (text.empty()) text = shown(colour);
    // Taken after an empty text has been filled in, so that the filling does not count as typing.
    const std::string before = text;
    const auto field = hex_field(text, index, theme);
    ImGui::EndGroup();
    // Only text edited in this frame is parsed; when it gives no colour, the slot keeps what it
    // had.
    const auto typed = text != before ? parse_hex_color6(text) : std::nullopt;
    // Typing wins over a pick in the same frame.
    if (typed) {
        slot = *typed;
        colour = unpacked_rgb(*typed);
    } else if (picked) {
        slot = packed_rgb(colour);
    }
    // Away from the keyboard the field shows the colour as it now is.
    if (!field.response.has_focus) text = shown(colour);
}

// Column 0, and column 1 beside it for a two-colour badge.
void colour_columns(const style::Theme& theme, TagColourInputs& inputs) {
    colour_column(theme, inputs, 0);
    // A secondary colour already in the form stays there untouched.
    if (!inputs.two_colours) return;
    ImGui::SameLine();
    colour_column(theme, inputs, 1);
}

}  // namespace

// Byte 10 is the last on the straight part, 10 / 3294.6 = 0.003; byte 255 gives exactly 1.
float srgb_to_linear(std::uint8_t byte) {
    return byte <= 10 ? byte / 3294.6f : std::pow((byte + 14.025f) / 269.025f, 2.4f);
}

// Adding 0.5 before the truncating cast rounds to the nearest byte: 0.5 encodes to 187.52 and
// becomes 188. Input outside 0 to 1 ends at 0 or 255.
std::uint8_t linear_to_srgb(float x) {
    float encoded = x <= 0 ? 0 : x <= 0.0031308f ? x * 3294.6f : x <= 1 ? 269.025f * std::pow(x, 1 / 2.4f) - 14.025f : 255;
    return static_cast<std::uint8_t>(std::clamp(encoded + 0.5f, 0.0f, 255.0f));
}

// Hue 0.5 with full saturation and value gives h6 = 3, sector 3 and f = 0, so r = p = 0, g = q = 1
// and b = 1: the bytes 0, 255, 255. The fmod takes hue 1 back to sector 0.
Rgb hsv_to_rgb(const Hsv& hsv) {
    const float h6 = std::fmod(hsv.h * 6, 6.0f);
    const int sector = static_cast<int>(std::floor(h6));
    const float f = h6 - sector, v = hsv.v, s = hsv.s;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r = v, g = p, b = q;
    switch (sector) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        // Sector 5 keeps the starting values r = v, g = p, b = q.
        default: break;
    }
    return {linear_to_srgb(r), linear_to_srgb(g), linear_to_srgb(b)};
}

void sync_hsv(Hsv& hsv, const Rgb& colour) {
    // Comparing encoded bytes keeps a triple finer than the bytes can express, and the hue of a
    // grey.
    if (hsv_to_rgb(hsv) == colour) return;
    const float r = srgb_to_linear(colour[0]), g = srgb_to_linear(colour[1]), b = srgb_to_linear(colour[2]);
    const float most = std::max({r, g, b}), least = std::min({r, g, b}), delta = most - least;
    hsv.v = most;
    hsv.s = most == 0 ? 0 : 1 - least / most;
    // Black and greys have no hue of their own, and delta 0 would be a division by zero below.
    if (delta == 0 || hsv.v <= 0 || hsv.s <= 0) return;
    // Bytes 255, 0, 255 have red among the largest, so h = (0 - 1) / 6 = -0.167, which the wrap
    // below turns into 0.833.
    float h = most == r ? (g - b) / (6 * delta) : most == g ? (b - r) / (6 * delta) + 1.0f / 3 : (r - g) / (6 * delta) + 2.0f / 3;
    h = std::fmod(h, 1.0f);
    if (h < 0) h += 1;
    hsv.h = h;
}

float hue_at(float x, float left, float width) { return std::clamp((x - left) / width, 0.0f, 0.999f); }

// The first matching preset wins. An unset colour equals no preset, so an unset secondary rules
// out a match for a two-colour badge.
std::optional<std::size_t> chosen_preset(const TagForm& tag, bool two_colours) {
    for (std::size_t i = 0; i < kTagColourPresets.size(); ++i)
        if (tag.badge_color_primary == kTagColourPresets[i].primary &&
            (!two_colours || tag.badge_color_secondary == kTagColourPresets[i].secondary))
            return i;
    return std::nullopt;
}

// The inputs are passed by value, but their members are references, so edits reach the caller's
// form, texts and triples.
void custom_colours(const style::Theme& theme, TagColourInputs inputs) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {16, 8});
    ui::label(std::string(i18n::tr("Custom Colours")), ui::family_font("medium", 14), theme.text_normal);
    colour_columns(theme, inputs);
    ImGui::PopStyleVar();
}

}  // namespace kestrava::server_settings
