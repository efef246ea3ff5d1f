#include "server_settings/expression_fields.hpp"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/rules.hpp"
#include "ui/framed_field.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::server_settings {

namespace {

// The translucent dark fill of the picture box and the emoji square.
constexpr ondrel::Color32 kWell{9, 9, 8, 15};

void field_label(const PageView& view, std::string_view label) {
    ui::label(std::string(i18n::tr_runtime(label)), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
}

// A one-line field in a plain frame `width` wide and 36 high, then 16 points.
void framed_line(const PageView& view, std::string_view id, std::string& text, std::size_t limit, std::string_view hint,
                 float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::framed_field(id, text, field_options(0, limit, hint, 1, 15),
                     {.width = width, .height = 36, .rounding = 4, .fill = ui::imgui(view.theme.bg_tertiary)});
    ImGui::SetCursorScreenPos({at.x, at.y + 36});
    space(16);
}

EmojiInput unicode_input(std::string emoji, std::string name) {
    EmojiInput input;
    input.kind = EmojiInput::Kind::unicode;
    input.emoji = std::move(emoji);
    input.name = std::move(name);
    return input;
}

}  // namespace

EmojiInput parse_emoji_input(std::string_view typed, std::span<const discord::model::GuildEmoji> custom) {
    std::string text = trimmed(typed);
    const auto first = text.find_first_not_of(':');
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of(':') - first + 1);
    if (const auto shortcode = emoji::shortcode_of(text))
        return unicode_input(text, std::string(*shortcode));
    if (emoji::frecency_name(text)) return unicode_input(text, text);
    for (const auto& entry : custom)
        if (entry.name == text) {
            if (!entry.id) return {};
            EmojiInput input;
            input.kind = EmojiInput::Kind::custom;
            input.id = entry.id;
            input.animated = entry.animated;
            return input;
        }
    if (auto unicode = emoji::from_shortcode(text))
        return unicode_input(std::move(*unicode), std::move(text));
    return {};
}

std::optional<std::string> sticker_tags(std::string_view related) {
    EmojiInput input = parse_emoji_input(related);
    if (input.kind != EmojiInput::Kind::unicode) return std::nullopt;
    return std::move(input.name);
}

void labelled_text_field(const PageView& view, std::string_view label, std::string_view id, std::string& text, std::size_t limit,
                         std::string_view hint, float width) {
    field_label(view, label);
    framed_line(view, id, text, limit, hint, width);
}

void emoji_field(const PageView& view, std::string_view label, std::string_view id, std::string& text,
                 std::span<const discord::model::GuildEmoji> custom, float width) {
    field_label(view, label);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    framed_line(view, id, text, 64, i18n::marked("An emoji, like 🔥 or :fire:"), std::max(width - 48, 40.0f));
    const ImVec2 after = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{at.x + width - 36, at.y}, max{at.x + width, at.y + 36};
    list.AddRectFilled(min, max, ui::imgui(kWell), 8);
    const ImVec2 inner_min{min.x + 6, min.y + 6}, inner_max{max.x - 6, max.y - 6};
    const EmojiInput input = parse_emoji_input(text, custom);
    switch (input.kind) {
        case EmojiInput::Kind::none:
            ui::paint_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), "\uE76E",
                           ui::family_font("icons", 16), view.theme.interactive_normal);
            break;
        case EmojiInput::Kind::custom:
            ui::paint_image_cover(list, inner_min, inner_max, ui::emoji_url(input.id->value, input.animated, 48), 0);
            break;
        case EmojiInput::Kind::unicode:
            ui::paint_emoji(list, input.emoji, inner_min, inner_max, 20, view.theme.text_normal);
            break;
    }
    ImGui::SetCursorScreenPos(after);
}

void volume_row(const PageView& view, float& volume, float width) {
    ImGui::SetNextItemWidth(std::max(width - 56, 80.0f));
    ImGui::SliderFloat("##ss_sound_volume", &volume, 0.0f, 100.0f, "", ImGuiSliderFlags_AlwaysClamp);
    volume = std::round(volume);
    ImGui::SameLine(0, 8);
    char shortest[32];
    const auto end = std::to_chars(std::begin(shortest), std::end(shortest), volume).ptr;
    ui::label(std::string(shortest, end) + "%", ui::default_font(14), view.theme.text_normal);
    space(16);
}

bool file_field(const PageView& view, const std::optional<std::string>& chosen, std::string_view hint) {
    field_label(view, i18n::marked("File*"));
    const bool browse = ui::button(ui::ui_palette(view.theme), ui::ButtonKind::secondary, i18n::marked("Browse")).clicked;
    ImGui::SameLine(0, 4);
    if (chosen) ui::label(*chosen, ui::default_font(14), view.theme.text_normal);
    else ui::label(std::string(i18n::tr("No file chosen")), ui::default_font(14), view.theme.text_muted);
    space(6);
    ui::wrapped(std::string(i18n::tr_runtime(hint)), ui::default_font(14), view.theme.text_muted);
    space(16);
    return browse;
}

PictureBox picture_box(const PageView&, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({width, 176}, ui::Sense::hover);
    const ImVec2 min{at.x + std::floor((width - 160) / 2), at.y + 8};
    ImGui::GetWindowDrawList()->AddRectFilled(min, {min.x + 160, min.y + 160}, ui::imgui(kWell), 8);
    space(16);
    return {.min = {min.x + 8, min.y + 8}, .max = {min.x + 152, min.y + 152}};
}

}  // namespace kestrava::server_settings
