/*
 * Builds the JSON of a sample server's member list and of the roles and activities its people
 * show. member_list walks a fixed table of role holders, puts a one-person group header before
 * each of them, and ends with the demo account under "online". role_of ties a user id to its row
 * of SAMPLE_ROLES, so the header and the member's own roles agree. The READY presences call the
 * same activity builders, which keeps both views of a person alike.
 */
#include "demo/sample_members.hpp"

#include <string>

#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

constexpr std::uint64_t FIRST_ROLE_HOLDER = 1001;
constexpr std::string_view PREMIUM_SINCE = "2026-03-04T18:00:00+00:00";
constexpr std::uint64_t BOOSTER_ID = 1002;

json::object activity(std::uint32_t type, std::string_view name) {
    return json::object{{"type", type}, {"name", name}};
}

// The row of SAMPLE_ROLES held by `user_id`, when it holds one.
const SampleRole* role_of(std::uint64_t user_id) {
    // The range check comes before the subtraction because the ids are unsigned: 1000 - 1001 would
    // wrap to a huge index. With four rows, 1001 gives row 0, 1004 gives row 3 and 1005 gives
    // null.
    if (user_id < FIRST_ROLE_HOLDER || user_id >= FIRST_ROLE_HOLDER + SAMPLE_ROLES.size()) return nullptr;
    return &SAMPLE_ROLES[user_id - FIRST_ROLE_HOLDER];
}

}  // namespace

json::object custom_status_activity() {
    return json::object{
        {"type", 4u},
        {"name", "Custom Status"},
        {"state", CUSTOM_STATUS_TEXT},
        {"emoji", json::object{{"name", "\U0001F980"}}},
    };
}

json::array editor_and_music_activities() {
    return json::array{activity(0, CODE_EDITOR_NAME), activity(2, "Spotify")};
}

json::array member_roles(std::uint64_t user_id, std::uint64_t guild_id) {
    const SampleRole* role = role_of(user_id);
    if (!role) return {};
    return json::array{json::value(std::to_string(role->id_in(guild_id)))};
}

json::object member_list_group(std::string_view group_id) {
    return json::object{{"group", json::object{{"id", group_id}, {"count", 1u}}}};
}

json::object member_list_entry(std::uint64_t guild_id, std::uint64_t user_id, std::string_view status,
                               json::value activities) {
    return json::object{{"member", json::object{
        {"user", user(user_id)},
        {"roles", member_roles(user_id, guild_id)},
        {"presence", json::object{
            {"user", json::object{{"id", std::to_string(user_id)}}},
            {"status", status},
            {"activities", std::move(activities)},
        }},
        {"premium_since", user_id == BOOSTER_ID ? json::value(PREMIUM_SINCE) : json::value(nullptr)},
    }}};
}

json::object member_list(std::uint64_t guild_id) {
    struct Row {
        std::uint64_t user_id;
        std::string_view status;
        json::array activities;
    };
    Row members[] = {
        {1001, "online", json::array{custom_status_activity()}},
        {1002, "idle", editor_and_music_activities()},
        {1003, "dnd", json::array{}},
        {SAMPLE_BOT_ID, "online", json::array{activity(0, "with crabs")}},
    };

    json::array items;
    for (Row& row : members) {
        // The result of role_of is dereferenced unchecked, so a user added to the table must hold
        // a row of SAMPLE_ROLES. The header's count is fixed at 1, so two rows must not share a
        // role.
        items.emplace_back(member_list_group(std::to_string(role_of(row.user_id)->id_in(guild_id))));
        items.emplace_back(member_list_entry(guild_id, row.user_id, row.status, std::move(row.activities)));
    }
    items.emplace_back(member_list_group("online"));
    items.emplace_back(
        member_list_entry(guild_id, DEMO_ACCOUNT_ID, "online", json::array{custom_status_activity()}));

    // Both counts are the four table rows plus the demo account, idle and dnd people included. The
    // ten items (five headers, five members) fill indexes 0 to 9 of the range; a new row must
    // raise both counts by hand.
    return json::object{
        {"guild_id", std::to_string(guild_id)},
        {"id", "everyone"},
        {"member_count", 5u},
        {"online_count", 5u},
        {"ops", json::array{json::object{
            {"op", "SYNC"},
            {"range", json::array{0u, 99u}},
            {"items", std::move(items)},
        }}},
    };
}

}  // namespace kestrava::demo
