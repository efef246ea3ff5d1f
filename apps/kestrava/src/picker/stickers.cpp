/*
 * Holds the sticker tab's rules apart from its drawing: sections are built from the servers, the
 * recent list and the frecency data, and tiles are checked for whether they may be sent. A sent
 * sticker passes through the message body and the recent list, which is kept as a JSON array of id
 * strings. Image addresses depend on the format; moving pictures and Lottie frames go through the
 * caller's animated_frame function, which may have nothing ready yet. The functions keep no state
 * of their own between calls.
 */
#include "picker/stickers.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_set>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "ui/animation_switches.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr std::uint64_t kServiceEpochMs = 1420070400000;

// Gives the target server first, then the account's list, then any server the list lacks, each id
// once. With target 5, list {3, 5} and servers {3, 5, 9} the result is 5, 3, 9.
std::vector<std::uint64_t> server_walk_order(const StickerSectionInputs& in) {
    std::vector<std::uint64_t> order;
    std::unordered_set<std::uint64_t> seen;
    const auto take = [&](std::uint64_t id) {
        if (seen.insert(id).second) order.push_back(id);
    };
    if (in.target_server) take(*in.target_server);
    for (const std::uint64_t id : in.server_order) take(id);
    for (const StickerServer& server : in.servers) take(server.id);
    return order;
}

std::filesystem::path recent_file(const std::filesystem::path& dir) { return dir / "recent-stickers.json"; }

}  // namespace

// Sections without a matching sticker are left out, so an empty result means there is nothing to
// show.
std::vector<StickerSection> sticker_sections(const StickerSectionInputs& in) {
    std::vector<StickerSection> sections;
    std::vector<StickerTile> by_id;  // every available sticker, whatever the query
    for (const std::uint64_t id : server_walk_order(in)) {
        const auto server = std::ranges::find(in.servers, id, &StickerServer::id);
        // The target and the account's list may name servers that `servers` does not hold.
        if (server == in.servers.end()) continue;
        StickerSection section;
        section.owner = id;
        section.icon = server_section_icon(id, server->name, server->icon_hash);
        section.title = server->name;
        section.key = id;
        for (const discord::model::Sticker& sticker : server->stickers) {
            if (sticker.available == false) continue;
            StickerTile tile{sticker.name, sticker.id.value, id, sticker.format_type};
            // The copy must come before the move below, which would otherwise leave by_id with a
            // moved-from name.
            by_id.push_back(tile);
            // The query is compared as given, so it has to arrive lower-cased, as
            // StickerSectionInputs asks.
            if (in.query.empty() || contains_lower(sticker.name, in.query) || contains_lower(sticker.tags, in.query))
                section.items.push_back(std::move(tile));
        }
        if (!section.items.empty()) sections.push_back(std::move(section));
    }
    // A search shows server sections only, so no sticker turns up twice in its results.
    if (!in.query.empty()) return sections;

    StickerSection frequent;
    frequent.icon = FrequentGlyph{};
    frequent.title = std::string(i18n::tr("Frequently Used"));
    frequent.key = 0;
    std::unordered_set<std::uint64_t> taken;
    // Looks ids up in by_id, so stickers that are gone or unavailable are skipped without using
    // one of the 16 places. Recent {7, 8} followed by frequent {8, 9} gives 7, 8, 9.
    const auto take = [&](std::uint64_t id) {
        if (frequent.items.size() >= kMaxRecentStickers || !taken.insert(id).second) return;
        const auto tile = std::ranges::find(by_id, id, &StickerTile::id);
        if (tile != by_id.end()) frequent.items.push_back(*tile);
    };
    for (const std::uint64_t id : in.recent) take(id);
    if (in.frecency)
        for (const std::uint64_t id : in.frecency->frequent_stickers) take(id);
    if (!frequent.items.empty()) sections.insert(sections.begin(), std::move(frequent));
    return sections;
}

std::uint64_t sticker_sections_fingerprint(const StickerSectionInputs& in) {
    Fingerprint f;
    f.text(in.query);
    f.maybe(in.target_server);
    f.number(in.servers.size());
    f.number(in.server_order.size());
    std::uint64_t stickers = 0;
    for (const StickerServer& server : in.servers) stickers += server.stickers.size();
    f.number(stickers);
    f.number(in.frecency != nullptr);
    if (in.frecency) {
        f.number(in.frecency->frequent_stickers.size());
        f.number(in.frecency->data_version);
    }
    f.number(in.recent.size());
    for (const std::uint64_t id : in.recent) f.number(id);
    return f.value();
}

// An account whose premium type is not known counts as being without Zovar.
bool has_zovar(std::optional<std::uint8_t> premium_type) { return premium_type && *premium_type != 0; }

// With no target server, only `zovar` makes a sticker usable.
bool sticker_usable(const StickerTile& tile, bool zovar, std::optional<std::uint64_t> target_server) {
    return zovar || (target_server && tile.guild_id == *target_server);
}

// Follows section order, so among sections from sticker_sections the target server's tiles come
// before those of other servers. The tile is returned by value and outlives the sections.
std::optional<StickerTile> first_usable_sticker(std::span<const StickerSection> sections, bool zovar,
                                                std::optional<std::uint64_t> target_server) {
    for (const StickerSection& section : sections)
        for (const StickerTile& tile : section.items)
            if (sticker_usable(tile, zovar, target_server)) return tile;
    return std::nullopt;
}

// Erasing first makes a repeat move instead of appearing twice: {1, 2, 3} with 3 pushed becomes
// {3, 1, 2}. A new id on a full list drops the oldest.
void push_recent_sticker(std::vector<std::uint64_t>& recent, std::uint64_t sticker) {
    std::erase(recent, sticker);
    recent.insert(recent.begin(), sticker);
    if (recent.size() > kMaxRecentStickers) recent.resize(kMaxRecentStickers);
}

// A missing directory, an unreadable file and malformed JSON all give an empty list, so callers
// need no error path.
std::vector<std::uint64_t> load_recent_stickers(const std::optional<std::filesystem::path>& data_dir) {
    if (!data_dir) return {};
    const auto text = util::read_file(recent_file(*data_dir));
    if (!text) return {};
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(*text, error);
    if (error || !value.is_array()) return {};
    std::vector<std::uint64_t> ids;
    for (const boost::json::value& entry : value.get_array()) {
        // An entry of another type discards the whole list, while a string that is not a decimal
        // id is merely skipped.
        if (!entry.is_string()) return {};
        if (const auto id = decimal_id(std::string_view(entry.get_string()))) ids.push_back(*id);
    }
    return ids;
}

void save_recent_stickers(const std::optional<std::filesystem::path>& data_dir, std::span<const std::uint64_t> recent) {
    if (!data_dir) return;
    boost::json::array ids;
    // Ids are written as strings because load_recent_stickers rejects a file that holds numbers.
    for (const std::uint64_t id : recent) ids.emplace_back(std::to_string(id));
    (void)util::write_file_atomically(recent_file(*data_dir), util::json::to_text(ids));
}

boost::json::object sticker_message_body(std::uint64_t sticker, std::uint64_t channel, std::uint64_t now_ms,
                                         const std::optional<PendingReply>& reply) {
    // The nonce has the form of a snowflake with its low 22 bits zero: one millisecond past the
    // epoch gives 4194304. A clock set before the epoch gives 0, since the unsigned subtraction
    // would wrap round.
    const std::uint64_t nonce = now_ms < kServiceEpochMs ? 0 : (now_ms - kServiceEpochMs) << 22;
    boost::json::object body{{"content", ""},
                             {"sticker_ids", boost::json::array{boost::json::string(std::to_string(sticker))}},
                             {"nonce", std::to_string(nonce)}};
    // A reply begun in another channel is ignored, and the sticker goes out as an ordinary
    // message.
    if (reply && reply->channel_id == channel) {
        body["message_reference"] = {{"message_id", std::to_string(reply->message_id)},
                                     {"channel_id", std::to_string(channel)}};
        // Turning off replied_user stops the ping to the author of the replied message. The parse
        // list has to name the other kinds, because a present allowed_mentions suppresses what it
        // doesn't list.
        if (!reply->mention)
            body["allowed_mentions"] = {{"parse", {"users", "roles", "everyone"}}, {"replied_user", false}};
    }
    return body;
}

std::uint32_t sticker_pixels(float pixels_per_point) { return pixels_per_point > 1.0f ? 320 : 160; }

// Clamping happens before the cast, so a negative product can't reach the unsigned type. 28 points
// at scale 2 gives 56; 5 points at scale 1 is raised to 16.
std::uint32_t lottie_side(float points, float pixels_per_point) {
    const float pixels = std::round(points * pixels_per_point);
    return static_cast<std::uint32_t>(std::clamp(pixels, 16.0f, 512.0f));
}

std::optional<std::string> sticker_frame(std::string_view uri) {
    if (uri.ends_with(",still")) return animation::still_frame(uri);
    return animation::animated_frame(uri);
}

// The side is part of the URI, so each rendered size has an address of its own: sticker 42 at 28
// points and scale 2 ends in "/stickers/42.json#lottie=56".
std::string lottie_frames_uri(std::uint64_t id, float points, float pixels_per_point) {
    return std::string(discord::model::origins::cdn) + "/stickers/" + std::to_string(id) +
           ".json#lottie=" + std::to_string(lottie_side(points, pixels_per_point));
}

std::optional<std::string> sticker_image(std::uint64_t id, std::uint8_t format_type, bool animate, float points,
                                         float pixels_per_point, const AnimatedFrame& animated_frame) {
    const std::string sticker = std::to_string(id);
    const std::string size = std::to_string(sticker_pixels(pixels_per_point));
    const std::string media = std::string(discord::model::origins::media_proxy) + "/stickers/" + sticker;
    // Lottie is vector data with no picture to link to, so even the still goes through
    // animated_frame, and the result is empty until that has one.
    if (format_type == 3) {
        const std::string frames = lottie_frames_uri(id, points, pixels_per_point);
        if (animate)
            if (auto frame = animated_frame(frames)) return frame;
        return animated_frame(frames + ",still");
    }
    // `moving` stays empty for format 1, which therefore ignores `animate`. The "#anim" fragment
    // tells the moving form from the still; for format 4 the two are otherwise the same address.
    std::string still, moving;
    switch (format_type) {
        case 1: still = media + ".png?size=" + size; break;
        case 2:
            still = media + ".png?size=" + size + "&passthrough=false";
            moving = media + ".png?size=" + size + "#anim";
            break;
        case 4:
            still = media + ".gif?size=" + size;
            moving = still + "#anim";
            break;
        default: return std::nullopt;
    }
    // Until a moving frame is ready the still stands in, so the cell is not left blank.
    if (animate && !moving.empty())
        if (auto frame = animated_frame(moving)) return frame;
    return still;
}

}  // namespace kestrava::ui::expression
