#pragma once
// Typed view of settings type 2, the frecency settings: emoji, reaction and
// sticker usage, favourite emoji and favourite GIFs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/settings_proto/wire.hpp"

namespace discord::settings_proto {

// A decoded frecency message is at most this long (4 MiB).
inline constexpr size_t kMaxFrecencyBytes = 4 * 1024 * 1024;
// Packed timestamps read per usage record.
inline constexpr size_t kMaxPackedTimestamps = 64;
// Timestamps a usage record keeps when a use is tracked.
inline constexpr size_t kRecentUses = 10;
// Keys returned by a ranking.
inline constexpr size_t kMaxRanked = 42;

struct FavoriteGif {
    std::string url;  // identity of a favourite
    std::string src;
    uint32_t number1 = 0;
    uint32_t number3 = 0;
    uint32_t number4 = 0;
    uint32_t order = 0;  // the newest favourite has the highest
    bool operator==(const FavoriteGif&) const = default;
};

struct Uses {
    std::vector<uint64_t> recent;  // milliseconds (or seconds when below 1e11), ascending
    uint64_t total = 0;

    // Records one use at `timestamp_ms`, keeping the newest kRecentUses timestamps.
    void track(uint64_t timestamp_ms);
    bool operator==(const Uses&) const = default;
};

using UsageMap = std::map<std::string, Uses>;  // byte-wise key order

struct Frecency {
    std::vector<FavoriteGif> favorite_gifs;  // by order, descending
    std::vector<uint64_t> frequent_stickers;  // best score first
    std::vector<std::string> favorite_emoji;
    Bytes favorite_gifs_raw;  // field 2 as received or last rebuilt
    uint64_t data_version = 0;
    UsageMap emoji_uses;
    UsageMap reaction_uses;

    std::vector<std::string> frequent_emoji(uint64_t now_ms) const;
    std::vector<std::string> frequent_reactions(uint64_t now_ms) const;
    bool is_favorite_gif(std::string_view url) const;
    // Adds (to the front, with a new highest order) or removes a favourite.
    void set_favorite_gif(const FavoriteGif& gif, bool add);
};

// Weight of one timestamp by its age at `now_ms` (100 under 4 days … 1 beyond 81).
double age_weight(uint64_t timestamp, uint64_t now_ms);

std::optional<Frecency> decode_frecency(std::string_view base64_text, uint64_t now_ms = wall_clock_ms());
std::optional<FavoriteGif> decode_favorite_gif(std::string url, BytesView record);
// The favourite-GIF map without any entry for gif.url, plus gif as last entry when adding.
std::optional<Bytes> edit_favorite_gifs(BytesView map, const FavoriteGif& gif, bool add);
std::optional<std::string> encode_favorite_gif_patch(const Frecency& frecency, const FavoriteGif& gif, bool add);
void encode_usage_map(uint64_t now_ms, uint64_t field_number, const UsageMap& uses, Bytes& out);
// Either map may be left out; each given map is sent whole.
std::string encode_emoji_frecency_patch(const UsageMap* emoji_uses, const UsageMap* reaction_uses,
                                        uint64_t now_ms = wall_clock_ms());

}  // namespace discord::settings_proto
