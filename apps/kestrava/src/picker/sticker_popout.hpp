#pragma once
// What the sticker pop-out says and shows: the availability sentence of a
// server sticker, whether it offers the subscription button, and the stickers
// read from a pack or server answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

namespace kestrava::ui::expression {

struct StickerAvailability {
    bool zovar = false;        // has_zovar: any premium type but 0, as in the sticker tab
    bool member = false;       // the store knows the sticker's server
    bool this_server = false;  // clicked in a channel of that server
    bool server_info = false;  // the server's public answer is present
};

// The sentence at the top of a server sticker's pop-out, translated.
std::string sticker_availability_text(const StickerAvailability& a);

// "Get Zovar" is offered to an account without it that is a member or has the server info.
bool offers_subscription(const StickerAvailability& a);

struct PackSticker {
    std::uint64_t id = 0;
    std::uint8_t format_type = 1;
    std::string name;
    bool operator==(const PackSticker&) const = default;
};

// A sticker of a pack or server answer: none without a valid id; PNG and an empty name by default.
std::optional<PackSticker> read_pack_sticker(const boost::json::value& value);

// Up to `keep` of the first `scan` elements of "stickers", the shown sticker left out.
std::vector<PackSticker> other_stickers(const boost::json::value& holder, std::uint64_t shown, std::size_t scan,
                                        std::size_t keep);

// What the pop-out shows, from the sticker's record and what it led to.
struct StickerPopupInfo {
    enum class Kind { loading, failed, pack, server } kind = Kind::loading;
    std::optional<boost::json::object> pack{};   // pack: the sticker's pack, if found
    std::uint64_t server = 0;                    // server: its id
    bool member = false;                         // the store knows the server
    std::optional<boost::json::object> preview{};  // server: the public answer, if any
};

// A standard sticker's "pack_id"; none for a server sticker.
std::optional<std::string> sticker_pack_id(const boost::json::value& sticker);
// The pack whose "id" is `pack_id` in the "/sticker-packs" answer; none when absent or malformed.
std::optional<boost::json::object> find_sticker_pack(const boost::json::value& packs, std::string_view pack_id);
// A server sticker's "guild_id" (digits or a number); none otherwise.
std::optional<std::uint64_t> sticker_guild_id(const boost::json::value& sticker);

// "This is a {pack_name} sticker." (the pack's name, else "Discord"), or the
// longer sentence without a pack; translated.
std::string pack_sentence(const std::optional<boost::json::object>& pack);

// The server's "approximate_presence_count" when it is a whole number not
// below 0; a server with one is discoverable, any other invite-only.
std::optional<std::uint64_t> preview_presence_count(const std::optional<boost::json::object>& preview);

// The left edge of sticker i of k in a 256-point strip of 80-point stickers.
float strip_left(std::size_t i, std::size_t k);

}  // namespace kestrava::ui::expression
