/*
 * Answers sticker requests with fixed JSON, chosen by exact comparison of the request path. The
 * builders nest: the pack is made of standard stickers, and the other server's sticker is a sample
 * server sticker with its owner replaced. Nothing is kept between calls, so each answer is built
 * anew. Sticker ids are written out again wherever a sticker appears, so a changed id must be
 * changed in the lists and in the paths alike.
 */
#include "demo/sample_stickers.hpp"

#include <boost/json/array.hpp>

namespace kestrava::demo {
namespace {

namespace json = boost::json;

constexpr std::uint8_t LOTTIE = 3;
constexpr std::uint8_t STANDARD_STICKER = 1;
constexpr std::uint8_t SERVER_STICKER = 2;
constexpr std::string_view PACK_ID = "823972583707377686";
constexpr std::string_view OTHER_SERVER_ID = "321845546534830085";
constexpr std::string_view UNKNOWN_STICKER = "Unknown Sticker";

json::object sample_pack() {
    return json::object{
        {"id", PACK_ID},
        {"name", "Chaos Cat"},
        {"description", "Need to express some frustration? Anger? Want revenge? Chaos Cat can help."},
        {"stickers", json::array{
            standard_sticker("823973720266899506", "Mischievous"),
            standard_sticker("823973812748025937", "Evil"),
            standard_sticker("823974092700254238", "Laugh"),
            standard_sticker("823974203929526292", "Taunt"),
            standard_sticker("823974530686648440", "Screaming"),
        }},
    };
}

// The entries inside a server object carry no type, guild_id or available member, unlike the full
// form guild_sticker gives.
json::object short_sticker(std::string_view id, std::string_view name, std::uint8_t format_type) {
    return json::object{{"id", id}, {"name", name}, {"format_type", format_type}};
}

json::object other_server() {
    return json::object{
        {"id", OTHER_SERVER_ID},
        {"name", "Meme Bay"},
        {"icon", nullptr},
        {"approximate_presence_count", 12345u},
        {"approximate_member_count", 98765u},
        {"features", json::array{"DISCOVERABLE"}},
        {"stickers", json::array{
            short_sticker("859902015018237973", "CaughtIn4k", 2),
            short_sticker("1242614475618652180", "Rock", 2),
            short_sticker("1317593362869522502", "TurtleDance", 4),
            short_sticker("865264423663697941", "DogChamp", 1),
            short_sticker("875544476985212958", "Love", 1),
        }},
    };
}

// guild_sticker writes guild_id "10", so the member is overwritten here; without that the sticker
// would belong to the sample server.
json::object other_server_sticker() {
    json::object sticker = guild_sticker("859902015018237973", "CaughtIn4k", 2);
    sticker["guild_id"] = OTHER_SERVER_ID;
    return sticker;
}

}  // namespace

// PACK_ID is shared with sample_pack, so each sticker names the pack that lists it.
json::object standard_sticker(std::string_view id, std::string_view name) {
    return json::object{
        {"id", id}, {"name", name}, {"format_type", LOTTIE}, {"type", STANDARD_STICKER}, {"pack_id", PACK_ID},
    };
}

json::object guild_sticker(std::string_view id, std::string_view name, std::uint8_t format_type) {
    return json::object{
        {"id", id},      {"name", name},       {"format_type", format_type},
        {"type", SERVER_STICKER}, {"guild_id", "10"}, {"available", true},
    };
}

json::array sample_server_stickers() {
    return json::array{guild_sticker("865264423663697941", "DogChamp", 1),
                       guild_sticker("1317593362869522502", "TurtleDance", 4)};
}

// Paths are compared whole, so a known path with a trailing slash is refused. Being listed in a
// pack or server is not enough either: a sticker is answered on its own only when its id has a
// line here.
std::expected<json::value, std::string> stickers(std::string_view path) {
    if (path == "/sticker-packs") return json::object{{"sticker_packs", json::array{sample_pack()}}};
    if (path == "/stickers/823974530686648440") return standard_sticker("823974530686648440", "Screaming");
    if (path == "/stickers/865264423663697941") return guild_sticker("865264423663697941", "DogChamp", 1);
    if (path == "/stickers/1317593362869522502") return guild_sticker("1317593362869522502", "TurtleDance", 4);
    if (path == "/stickers/859902015018237973") return other_server_sticker();
    if (path == "/stickers/859902015018237973/guild") return other_server();
    return std::unexpected(std::string(UNKNOWN_STICKER));
}

}  // namespace kestrava::demo
