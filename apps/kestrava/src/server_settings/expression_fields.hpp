#pragma once
// The fields of the sticker and sound dialogs: what a related-emoji text
// means, the emoji field with its preview square, the volume row, the file
// field and the dialogs' picture box.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "discord/model/guild.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// What a related-emoji text means: a Unicode emoji (with its shortcode, or
// the emoji itself when the tables name none) or one of the server's emoji.
struct EmojiInput {
    enum class Kind : std::uint8_t { none, unicode, custom };
    Kind kind = Kind::none;
    std::string emoji, name;  // unicode
    std::optional<Id> id;     // custom
    bool animated = false;    // custom
};
// Trimmed, then stripped of every ":" at both ends: one whole emoji; else the
// first of `custom` by that name (none when it has no id); else a shortcode.
EmojiInput parse_emoji_input(std::string_view typed, std::span<const discord::model::GuildEmoji> custom = {});

// A sticker's "tags": the name of its related emoji ("fire" for "🔥" or ":fire:"); none when it is no emoji.
std::optional<std::string> sticker_tags(std::string_view related);

// A labelled framed one-line field: the label, 8 points, the field, 16 points.
void labelled_text_field(const PageView& view, std::string_view label, std::string_view id, std::string& text, std::size_t limit,
                         std::string_view hint, float width);
// The same for a related emoji, with a square after the field that shows what it reads as.
void emoji_field(const PageView& view, std::string_view label, std::string_view id, std::string& text,
                 std::span<const discord::model::GuildEmoji> custom, float width);
// The volume slider (0 to 100) and its "{n}%".
void volume_row(const PageView& view, float& volume, float width);
// "File*", Browse and the chosen file's name (or "No file chosen"), then the hint; true when Browse was clicked.
bool file_field(const PageView& view, const std::optional<std::string>& chosen, std::string_view hint);

// The dialogs' 160-point picture box centred in a full-width row; the
// rectangle inside its 8-point margin. The row and 16 points below it are taken.
struct PictureBox {
    ImVec2 min, max;
};
PictureBox picture_box(const PageView& view, float width);

}  // namespace kestrava::server_settings
