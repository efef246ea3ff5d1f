#pragma once
// The sticker tab's logic: its sections, who may send which sticker, the
// recent-sticker list (recent-stickers.json), the message that sends a sticker
// and the image address of a sticker.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/model/guild.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "picker/section.hpp"

namespace kestrava::ui::expression {

struct StickerTile {
    std::string name;
    std::uint64_t id = 0;
    std::uint64_t guild_id = 0;
    std::uint8_t format_type = 0;
    bool operator==(const StickerTile&) const = default;
};
using StickerSection = Section<StickerTile>;

struct StickerServer {
    std::uint64_t id = 0;
    std::string name;
    std::optional<std::string> icon_hash;
    std::span<const discord::model::Sticker> stickers;
};

struct StickerSectionInputs {
    std::string query;  // trimmed and lower-cased
    std::optional<std::uint64_t> target_server;
    std::span<const StickerServer> servers;         // every server the store knows, in the map's order
    std::span<const std::uint64_t> server_order;    // the account's list
    const discord::settings_proto::Frecency* frecency = nullptr;
    std::span<const std::uint64_t> recent;          // newest first
};

inline constexpr std::size_t kMaxRecentStickers = 16;

std::vector<StickerSection> sticker_sections(const StickerSectionInputs& inputs);

// Changes whenever an input of sticker_sections does.
std::uint64_t sticker_sections_fingerprint(const StickerSectionInputs& inputs);

// Any premium type but 0 may send any sticker; the same rule serves the pop-out.
bool has_zovar(std::optional<std::uint8_t> premium_type);
bool sticker_usable(const StickerTile& tile, bool zovar, std::optional<std::uint64_t> target_server);

// Enter in the search box: the first sticker the user may send here.
std::optional<StickerTile> first_usable_sticker(std::span<const StickerSection> sections, bool zovar,
                                                std::optional<std::uint64_t> target_server);

// After a send: the sticker to the front, at most 16 kept.
void push_recent_sticker(std::vector<std::uint64_t>& recent, std::uint64_t sticker);
std::vector<std::uint64_t> load_recent_stickers(const std::optional<std::filesystem::path>& data_dir);
void save_recent_stickers(const std::optional<std::filesystem::path>& data_dir, std::span<const std::uint64_t> recent);

struct PendingReply {
    std::uint64_t message_id = 0;
    std::uint64_t channel_id = 0;
    bool mention = true;
};

// The body of the message that sends one sticker to `channel`.
boost::json::object sticker_message_body(std::uint64_t sticker, std::uint64_t channel, std::uint64_t now_ms,
                                         const std::optional<PendingReply>& reply);

// Still stickers are fetched at 160 pixels, or 320 on a display of more than 1 pixel per point.
std::uint32_t sticker_pixels(float pixels_per_point);
// A Lottie sticker's rendered side: the display size in pixels, 16 to 512.
std::uint32_t lottie_side(float points, float pixels_per_point);

// The animation cache: the URI of the frame to show now for an animation URI, if ready.
using AnimatedFrame = std::function<std::optional<std::string>(std::string_view uri)>;

// The animation cache as sticker pictures use it: a Lottie still (",still") is
// rendered by the cache even while nothing may move; moving forms only while
// animations may play.
std::optional<std::string> sticker_frame(std::string_view uri);

// A Lottie sticker's frames at a display size, as the animation cache serves them
// (",still" after it for the still frame).
std::string lottie_frames_uri(std::uint64_t id, float points, float pixels_per_point);

// The image of a sticker at a display size; none for an unknown format or an unready Lottie frame.
std::optional<std::string> sticker_image(std::uint64_t id, std::uint8_t format_type, bool animate, float points,
                                         float pixels_per_point, const AnimatedFrame& animated_frame);

}  // namespace kestrava::ui::expression
