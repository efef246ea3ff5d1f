#pragma once
// The READY data of the sample world: the demo account, two sample servers
// with roles and channels, conversations, read states, presences, friends.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace kestrava::demo {

inline constexpr std::uint64_t SAMPLE_SERVER_ID = 10;
inline constexpr std::uint64_t SECOND_SERVER_ID = 20;

// The sample server's name; its server profile answer gives the same text.
inline constexpr std::string_view SAMPLE_SERVER_NAME = "Crab Harbor";
inline constexpr std::string_view SECOND_SERVER_NAME = "Solvane Workshop";
inline constexpr std::string_view GROUP_DM_NAME = "late night hackers";

struct SampleRole {
    std::string_view name;
    std::uint64_t id_in_sample_server;  // server 10
    std::uint64_t id_elsewhere;         // any other server
    std::uint32_t color;                // 0xRRGGBB
    std::int32_t position;
    std::optional<std::string_view> unicode_emoji;

    std::uint64_t id_in(std::uint64_t guild_id) const {
        return guild_id == SAMPLE_SERVER_ID ? id_in_sample_server : id_elsewhere;
    }
};

// The four roles of every sample server; row i is held by user 1001 + i.
inline constexpr std::array<SampleRole, 4> SAMPLE_ROLES{{
    {"Crab", 17, 25, 0xE8590C, 4, "\U0001F980"},
    {"Paperclip", 18, 26, 0xFEE75C, 3, "\U0001F4CE"},
    {"Unsafe", 19, 27, 0xEB459E, 2, std::nullopt},
    {"Bots", 40, 41, 0x57F287, 1, std::nullopt},
}};

// The READY dispatch's data; recent message ids lie just before now.
boost::json::object guild();

// The @everyone role and the four sample roles of a server.
boost::json::array roles(std::uint64_t guild_id);

// The sample server a channel belongs to: 10 for channels 11 to 16, 20 for
// channels 21 to 24, none for every other channel.
std::optional<std::uint64_t> guild_of_channel(std::uint64_t channel_id);

// One server channel (ids 10 to 99).
boost::json::object channel(std::uint64_t channel_id, std::uint8_t type, std::string_view name,
                            std::optional<std::uint64_t> parent_id, std::uint32_t position);

// The id of a message made `age_ms` before now, as decimal text ("0" before
// the service's epoch).
std::string recent_message_id(std::uint64_t age_ms);

}  // namespace kestrava::demo
