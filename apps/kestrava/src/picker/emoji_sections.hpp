#pragma once
// The emoji grid's section list: favourites, top emoji, frequently used, one
// section per server and the eight standard categories, with the rules that
// decide which custom emoji show and which of them are locked here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/guild.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "picker/section.hpp"

namespace kestrava::ui::expression {

struct StandardTile {
    std::string emoji;  // as inserted, skin tone applied
    std::string name;
    bool operator==(const StandardTile&) const = default;
};
struct CustomTile {
    std::string name;
    std::uint64_t id = 0;
    bool animated = false;
    bool locked = false;
    bool operator==(const CustomTile&) const = default;
};
using EmojiTile = std::variant<StandardTile, CustomTile>;
using EmojiSection = Section<EmojiTile>;

bool is_locked(const EmojiTile& tile);

inline constexpr std::uint64_t kFavouritesKey = std::uint64_t{1} << 62;
inline constexpr std::uint64_t kTopEmojiKey = kFavouritesKey + 1;
inline constexpr std::uint64_t kFrequentKey = 0;

// A server as the picker sees it.
struct EmojiServer {
    std::uint64_t id = 0;
    std::string name;
    std::optional<std::string> icon_hash;
    std::span<const discord::model::GuildEmoji> emojis;
};

// What may be used in the target channel.
struct EmojiPermissions {
    std::optional<std::uint64_t> target_server;  // none in direct messages
    bool premium = false;
    bool external = false;
};

struct EmojiSectionInputs {
    std::string query;  // normalised: see emoji_query
    std::optional<std::uint64_t> current_server;
    EmojiPermissions permissions;
    bool reaction = false;
    std::span<const EmojiServer> servers;          // every server the store knows
    std::span<const std::uint64_t> server_order;   // the account's list, in its kept order
    std::span<const std::string> recent;           // the local frequent list
    const discord::settings_proto::Frecency* frecency = nullptr;
    std::span<const std::uint64_t> top_emoji;      // by rank
    std::uint8_t skin_tone = 0;
    std::uint64_t minute = 0;
    std::size_t pending_uses = 0;
};

// The search text as a query: trimmed, colons removed at both ends, lower case.
std::string emoji_query(std::string_view search);

std::vector<EmojiSection> emoji_sections(const EmojiSectionInputs& inputs);

// Changes whenever an input of emoji_sections does; the list is rebuilt only then.
std::uint64_t emoji_sections_fingerprint(const EmojiSectionInputs& inputs);

// The top-emoji answer's "items": ids by "emoji_rank" (stable; no rank sorts last).
std::vector<std::uint64_t> read_top_emoji_items(const boost::json::value& answer);

// Enter in the search box: the first tile that is not locked.
std::optional<EmojiTile> first_usable_tile(std::span<const EmojiSection> sections);

// What a pick inserts into a composer: the emoji's text, or the custom emoji markup <:name:id> (<a:…> when animated).
std::string inserted_text(const EmojiTile& tile);

// The jump button's target: the first standard category section.
std::optional<std::size_t> standard_emoji_section(std::span<const EmojiSection> sections);

}  // namespace kestrava::ui::expression
