/*
 * Assembles the data of the READY dispatch that opens the sample world, with the channel, role and
 * message id builders it rests on. guild() joins servers, conversations, read states, presences
 * and relationships; people come from user() and their activities from the member list's builders.
 * Channel and role ids are small fixed numbers that refer to each other across these functions, so
 * renumbering a channel also means changing parent links, read states and the voice state. The
 * last message ids of channels and conversations are computed from the wall clock at each call.
 */
#include "demo/sample_ready.hpp"

#include <string>

#include <boost/json/value.hpp>

#include "demo/sample_members.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_stickers.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

constexpr std::uint8_t TEXT_CHANNEL = 0;
constexpr std::uint8_t DIRECT_CHANNEL = 1;
constexpr std::uint8_t VOICE_CHANNEL = 2;
constexpr std::uint8_t GROUP_CHANNEL = 3;
constexpr std::uint8_t CATEGORY = 4;

constexpr std::uint64_t ONE_MINUTE_MS = 60'000;
// View Channel and Send Messages.
constexpr std::string_view EVERYONE_PERMISSIONS = "3072";
constexpr std::string_view VIEW_CHANNEL_BIT = "1024";

// Ids travel as decimal text and a missing one as JSON null, so a category gets a null parent_id
// and not "0".
json::value decimal_or_null(std::optional<std::uint64_t> id) {
    return id ? json::value(std::to_string(*id)) : json::value(nullptr);
}

json::object sample_server(std::uint64_t guild_id, std::string_view name, std::uint64_t owner_id,
                           json::array channels) {
    return json::object{
        {"id", std::to_string(guild_id)}, {"name", name},           {"icon", nullptr},
        {"owner_id", std::to_string(owner_id)}, {"roles", roles(guild_id)}, {"channels", std::move(channels)},
        // The sample people wear the servers' tags (demo::primary_guild).
        {"features", json::array{"GUILD_TAGS"}},
    };
}

json::array sample_server_channels() {
    // channel() takes no user limit, so the voice channel is built first and given the field by
    // hand. Positions restart at 0 under each parent: Hangout is 0 under 15 just as general is 0
    // under 11.
    json::object hangout = channel(16, VOICE_CHANNEL, "Hangout", 15, 0);
    hangout["user_limit"] = 5u;
    return json::array{
        channel(11, CATEGORY, "Text Channels", std::nullopt, 0),
        channel(12, TEXT_CHANNEL, "general", 11, 0),
        channel(13, TEXT_CHANNEL, "solvane-dev", 11, 1),
        channel(14, TEXT_CHANNEL, "\U0001F517\u30FBlinks", 11, 2),
        channel(17, TEXT_CHANNEL, "gifs", 11, 3),
        channel(18, TEXT_CHANNEL, "stickers", 11, 4),
        channel(15, CATEGORY, "Voice Channels", std::nullopt, 1),
        std::move(hangout),
    };
}

json::array second_server_channels() {
    // The assignment below replaces the empty overwrite list that channel() wrote. Its id, 20, is
    // that of the @everyone role as roles(20) writes it, and type 0 marks a role overwrite. Of the
    // "3072" that role grants (1024 + 2048), the deny takes away 1024.
    json::object mod_only = channel(24, TEXT_CHANNEL, "mod-only", 21, 3);
    // Hides the channel from everyone who holds no role of the server's owner.
    mod_only["permission_overwrites"] = json::array{json::object{
        {"id", std::to_string(SECOND_SERVER_ID)}, {"type", 0u}, {"allow", "0"}, {"deny", VIEW_CHANNEL_BIT}}};
    return json::array{
        channel(21, CATEGORY, "Chat", std::nullopt, 0),
        channel(22, TEXT_CHANNEL, "chat", 21, 0),
        channel(23, TEXT_CHANNEL, "themes", 21, 1),
        std::move(mod_only),
    };
}

json::object conversation(std::uint64_t id, std::uint8_t type, std::initializer_list<std::uint64_t> recipients,
                          std::uint64_t age_ms) {
    json::array users;
    for (const auto recipient : recipients) users.emplace_back(user(recipient));
    return json::object{
        {"id", std::to_string(id)},
        {"type", type},
        {"recipients", std::move(users)},
        {"last_message_id", recent_message_id(age_ms)},
    };
}

json::array private_channels() {
    // The list below runs by channel id, not by age: 30 is one minute old, 31 two, 32 ten, 33 a
    // day and 34 five. A client that wants the newest conversation first has to sort by
    // last_message_id.
    json::object group = conversation(31, GROUP_CHANNEL, {1001, 1003}, 2 * ONE_MINUTE_MS);
    group["name"] = GROUP_DM_NAME;
    json::object request = conversation(34, DIRECT_CHANNEL, {1003}, 5 * ONE_MINUTE_MS);
    request["is_message_request"] = true;
    return json::array{
        conversation(30, DIRECT_CHANNEL, {1001}, ONE_MINUTE_MS),
        std::move(group),
        conversation(32, DIRECT_CHANNEL, {1002}, 10 * ONE_MINUTE_MS),
        conversation(33, DIRECT_CHANNEL, {SYSTEM_ACCOUNT_ID}, 24 * 60 * ONE_MINUTE_MS),
        std::move(request),
    };
}

json::object read_state(std::string_view channel_id, std::uint32_t mentions) {
    // The read position "1" is far below an id made from the present time, so channel 13 and
    // conversation 31, whose last message is a minute or two old, count as unread.
    return json::object{{"id", channel_id}, {"last_message_id", "1"}, {"mention_count", mentions}};
}

json::object presence(std::uint64_t user_id, std::string_view status, json::array activities) {
    return json::object{
        {"user", json::object{{"id", std::to_string(user_id)}}},
        {"status", status},
        {"activities", std::move(activities)},
    };
}

json::object relationship(std::uint64_t user_id, std::uint8_t type) {
    return json::object{{"id", std::to_string(user_id)}, {"type", type}, {"user", user(user_id)}};
}

json::array my_membership() {
    // The demo account belongs to the server but holds no role there beyond @everyone, which is
    // not listed in a member's roles.
    return json::array{json::object{{"user_id", std::to_string(DEMO_ACCOUNT_ID)}, {"roles", json::array{}}}};
}

}  // namespace

std::optional<std::uint64_t> guild_of_channel(std::uint64_t channel_id) {
    if (channel_id >= 11 && channel_id <= 16) return SAMPLE_SERVER_ID;
    if (channel_id >= 21 && channel_id <= 24) return SECOND_SERVER_ID;
    return std::nullopt;
}

std::string recent_message_id(std::uint64_t age_ms) {
    // The clock is read once, so the comparison and the subtraction use the same time. An age
    // greater than the clock's value becomes 0 instead of wrapping, and snowflake_at(0) is 0. One
    // second after the service's epoch, an age of 0 gives 1000 << 22, "4194304000".
    const std::uint64_t now = now_ms();
    return std::to_string(snowflake_at(now > age_ms ? now - age_ms : 0));
}

json::object channel(std::uint64_t channel_id, std::uint8_t type, std::string_view name,
                     std::optional<std::uint64_t> parent_id, std::uint32_t position) {
    // Decided by id, not by a parameter: solvane-dev (13) and chat (22) get a last message one
    // minute old, the others null. A channel that should look active must be added here.
    const bool has_recent_message = channel_id == 13 || channel_id == 22;
    return json::object{
        {"id", two_digits(static_cast<std::uint32_t>(channel_id))},
        {"type", type},
        {"name", name},
        {"position", position},
        {"parent_id", decimal_or_null(parent_id)},
        {"permission_overwrites", json::array{}},
        {"last_message_id",
         has_recent_message ? json::value(recent_message_id(ONE_MINUTE_MS)) : json::value(nullptr)},
    };
}

json::array roles(std::uint64_t guild_id) {
    // The @everyone role has the id of its server, so server 10 gets role "10". The overwrite of
    // mod-only names the role by that id.
    json::array list{json::object{
        {"id", two_digits(static_cast<std::uint32_t>(guild_id))},
        {"name", "@everyone"},
        {"permissions", EVERYONE_PERMISSIONS},
        {"position", 0u},
    }};
    // id_in picks the id by server: Crab is 17 in server 10 and 25 in server 20. Permissions "0"
    // add nothing to what @everyone grants, and a role without an emoji carries null, so the key
    // is present either way.
    for (const SampleRole& role : SAMPLE_ROLES) {
        list.emplace_back(json::object{
            {"id", std::to_string(role.id_in(guild_id))},
            {"name", role.name},
            {"color", role.color},
            {"position", static_cast<std::uint32_t>(role.position)},
            {"permissions", "0"},
            {"unicode_emoji", role.unicode_emoji ? json::value(*role.unicode_emoji) : json::value(nullptr)},
        });
    }
    return list;
}

json::object guild() {
    // The demo account owns the first server and user 1001 the second. Stickers and the voice
    // state, which seats user 1002 in Hangout (16), are added to the first server alone.
    json::object sample = sample_server(SAMPLE_SERVER_ID, SAMPLE_SERVER_NAME, DEMO_ACCOUNT_ID, sample_server_channels());
    sample["stickers"] = sample_server_stickers();
    sample["voice_states"] = json::array{json::object{{"user_id", "1002"}, {"channel_id", "16"}}};
    json::object second = sample_server(SECOND_SERVER_ID, SECOND_SERVER_NAME, 1001, second_server_channels());

    // merged_members holds one list per entry of guilds, in the same order, so a third server
    // needs a third my_membership(). The presences repeat the statuses and activities that
    // member_list gives users 1001 to 1003; change both together. User 1003 has relationship type
    // 3, an incoming friend request, and is also the sender's side of message request 34.
    return json::object{
        {"v", 9u},
        {"user", user(DEMO_ACCOUNT_ID)},
        {"session_id", "demo"},
        {"guilds", json::array{std::move(sample), std::move(second)}},
        {"private_channels", private_channels()},
        {"merged_members", json::array{my_membership(), my_membership()}},
        {"user_settings", json::object{}},
        {"read_state", json::array{read_state("13", 2), read_state("31", 1)}},
        {"presences",
         json::array{
             presence(1001, "online", json::array{custom_status_activity()}),
             presence(1002, "idle", editor_and_music_activities()),
             presence(1003, "dnd", json::array{}),
         }},
        {"relationships", json::array{relationship(1001, 1), relationship(1002, 1), relationship(1003, 3)}},
        {"sessions", json::array{json::object{{"session_id", "all"}, {"status", "online"}}}},
    };
}

}  // namespace kestrava::demo
