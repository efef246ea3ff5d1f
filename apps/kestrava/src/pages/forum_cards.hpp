#pragma once
// A forum's posts as cards: the record built for each shown post every
// frame, its times, image and reaction, and the painters of the list and
// gallery cards, their tag rows, reaction pills, count badges and the
// selectable tag chip.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/channel.hpp"
#include "discord/model/message.hpp"
#include "pages/forum_state.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::forum {

struct CardReaction {
    std::optional<std::string> emoji_url{};
    std::uint32_t count = 0;
    bool me = false;
};

struct DeletedAuthor {};
struct UnknownAuthor {};
using CardAuthor = std::variant<std::string, DeletedAuthor, UnknownAuthor>;

struct ForumPostCard {
    std::vector<const discord::model::ForumTag*> tags{};
    std::string activity_ago{}, created_ago{};
    std::optional<std::string> avatar_url{}, image_url{};
    CardAuthor author = UnknownAuthor{};
    std::string preview{};
    std::optional<CardReaction> reaction{};
    std::string title{};
    std::uint32_t message_count = 0;
    bool unread = false, pinned = false, locked = false;
};

struct TagChipText {
    std::string text{};
    std::optional<std::string> emoji_url{};
};

// Milliseconds since the Unix epoch of a snowflake.
std::int64_t id_time_ms(Id id);
// "just now", "{mins}m ago", "{hours}h ago", "{days}d ago", ">30d ago".
std::string time_ago(std::int64_t time_ms, std::int64_t now_ms);

std::optional<std::string> tag_emoji_url(std::optional<Id> emoji_id, const std::optional<std::string>& emoji_name);
std::optional<std::string> first_image_url(const discord::model::Message& message, std::uint32_t size);
std::optional<CardReaction> card_reaction(const discord::model::Channel& forum, const discord::model::Message& message);
std::vector<TagChipText> collect_tag_chips(std::span<const discord::model::ForumTag* const> tags);
// The chips of a card's tag row: the first three tags, then "+{n}" for the rest.
std::vector<TagChipText> tag_row_chips(std::span<const discord::model::ForumTag* const> tags);

struct CardSource {
    const Store& store;
    const ForumState& state;
    const discord::model::Channel& forum;
    std::int64_t now_ms = 0;
};
ForumPostCard build_card(const CardSource& source, const discord::model::Channel& post, bool gallery);

// The number of gallery columns for a width, and their width.
std::size_t gallery_columns(float width);
float gallery_cell_width(float width);

// Painters.
void paint_tag_row(ImDrawList& list, float x, float y, const style::Theme& theme,
                   std::span<const discord::model::ForumTag* const> tags, bool on_image);
float paint_reaction_pill(ImDrawList& list, float x, float centre_y, ondrel::Color32 text, ondrel::Color32 tint,
                          const CardReaction& reaction);
void paint_count_badge(ImDrawList& list, ImVec2 centre, std::size_t count, ondrel::Color32 fill);
ui::Response paint_list_card(const style::Theme& theme, const ForumPostCard& card, ui::Id id);
ui::Response paint_gallery_card(const style::Theme& theme, const ForumPostCard& card, float cell_width, ui::Id id);

enum class ChipSize : std::uint8_t { filter = 30, composer = 32, picker = 40 };
ui::Response tag_chip(ChipSize size, const TagChipText& text, const style::Theme& theme, bool selected, bool usable,
                      ui::Id id);
float tag_chip_width(ChipSize size, const TagChipText& text);

// Fills the forum's pieces share.
inline constexpr ondrel::Color32 kRestingFill{19, 18, 17, 31};
inline constexpr ondrel::Color32 kHoverOverlay{12, 12, 11, 20};
inline constexpr ondrel::Color32 kWhite{255, 255, 255, 255};
inline ImU32 im(ondrel::Color32 c) { return ui::imgui(c); }

// Theme fills without token names.
ondrel::Color32 hover_fill(const style::Theme& theme);
ondrel::Color32 pressed_fill(const style::Theme& theme);
ondrel::Color32 chip_fill(const style::Theme& theme);
// The accent's colour at alpha k, premultiplied.
ondrel::Color32 accent_tint(const style::Theme& theme, std::uint8_t k);

}  // namespace kestrava::forum
