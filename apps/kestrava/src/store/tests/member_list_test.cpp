/*
 * Drives apply_member_list_update with JSON events and checks the slots, counts and groups of the
 * list "everyone" in guild 9, and the users, members and presences written along the way. The
 * helpers build the JSON from small pieces: member_item makes one entry, items an array of them
 * and update the event around the operations. After an event, list_of finds the stored list and
 * shape turns it into a short text with one word per slot, so a whole list can be compared at
 * once.
 */
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using testing::js;

// Makes an entry with a presence, a nickname and the roles "3" and "x". The second role is not a
// number, so every such entry also covers an unreadable role id, which is left out of the stored
// member.
std::string member_item(std::uint64_t user, const char* status = "online") {
    return R"({"member": {"user": {"id": ")" + std::to_string(user) + R"(", "username": "u)" + std::to_string(user) +
           R"("}, "presence": {"user": {"id": ")" + std::to_string(user) +
           R"("}, "status": ")" + status + R"("}, "roles": ["3", "x"], "nick": "n)" + std::to_string(user) + R"("}})";
}

// `ops` is one or more operations separated by commas, without the brackets. `extra` stands for
// whole fields, since the count in it decides how far positions may reach.
std::string update(const std::string& ops, const std::string& extra = R"("member_count": 0)") {
    return R"({"guild_id": "9", "id": "everyone", )" + extra + R"(, "ops": [)" + ops + "]}";
}

// The key is the guild together with the list id. `at` throws when no event has created that list
// yet.
const MemberList& list_of(const Store& store) { return store.member_lists.at({Id(9), "everyone"}); }

// The list as text: "." placeholder, "g:<id>" group, "<user id>" member.
std::string shape(const Store& store) {
    std::string text;
    for (const auto& item : list_of(store).items) {
        if (!text.empty()) text += ' ';
        if (const auto* group = item.group())
            text += "g:" + group->id;
        else if (const auto* member = item.member())
            text += std::to_string(member->user_id.value);
        else
            text += '.';
    }
    return text;
}

std::string items(std::initializer_list<std::uint64_t> users) {
    std::string text;
    for (auto u : users) text += (text.empty() ? "" : ",") + member_item(u);
    return "[" + text + "]";
}

TEST(StoreMemberList, OperationsOnSlots) {
    Store store = testing::store_with_me(1);
    // The first SYNC starts at slot 2 of an empty list, so slots 0 and 1 become placeholders. The
    // second has no range and starts at 0, where it puts the group; slot 1 stays a placeholder.
    store.apply_member_list_update(js(update(R"({"op": "SYNC", "range": [2, 3], "items": )" + items({20, 21}) +
                                             R"(}, {"op": "SYNC", "items": [{"group": {"id": "online", "count": 2}}]})")));
    EXPECT_EQ(shape(store), "g:online . 20 21");

    store.apply_member_list_update(js(update(R"({"op": "INSERT", "index": 50, "item": )" + member_item(22) + "}")));
    EXPECT_EQ(shape(store), "g:online . 20 21 22") << "INSERT past the end appends";
    // INSERT within the list shifts the slots behind it: the placeholder moves from 1 to 2 and
    // user 20 from 2 to 3.
    store.apply_member_list_update(js(update(R"({"op": "INSERT", "index": 1, "item": )" + member_item(23) + "}")));
    EXPECT_EQ(shape(store), "g:online 23 . 20 21 22");

    // UPDATE keeps its index where INSERT would append. The list has six slots, so 6 and 7 are
    // filled with placeholders and user 24 lands in slot 8.
    store.apply_member_list_update(js(update(R"({"op": "UPDATE", "index": 8, "item": )" + member_item(24) + "}")));
    EXPECT_EQ(shape(store), "g:online 23 . 20 21 22 . . 24");

    // Only the first of these four entries has an effect. An index past the end, an unknown
    // operation and an entry that is not an object are skipped without stopping the event.
    store.apply_member_list_update(js(update(R"({"op": "DELETE"}, {"op": "DELETE", "index": 99}, {"op": "BOGUS"}, 7)")));
    EXPECT_EQ(shape(store), "23 . 20 21 22 . . 24") << "DELETE without index removes the first slot";

    store.apply_member_list_update(js(update(R"({"op": "INVALIDATE", "range": [5]})")));
    EXPECT_EQ(shape(store), "23 . 20 21 22 . . 24") << "end 0 lies before start 5";
    // The end 99 is cut to the last slot. INVALIDATE empties slots 2 to 7 but does not remove
    // them, so the list keeps its eight slots.
    store.apply_member_list_update(js(update(R"({"op": "INVALIDATE", "range": [2, 99]})")));
    EXPECT_EQ(shape(store), "23 . . . . . . .");
}

TEST(StoreMemberList, PositionsAreClampedToTheBound) {
    Store store = testing::store_with_me(1);
    // With the bound at 1024 the last usable slot is 1023. The SYNC starts beyond it and the
    // UPDATE hits it exactly, so neither creates a slot or even placeholders.
    store.apply_member_list_update(js(update(R"({"op": "SYNC", "range": [2000, 2001], "items": )" + items({20}) +
                                             R"(}, {"op": "UPDATE", "index": 1024, "item": )" + member_item(21) + "}")));
    EXPECT_TRUE(list_of(store).items.empty()) << "member_count 0 and no groups: the bound is 1024";

    // The range spans 100 slots but brings two items, so the list grows to 100 + 2 = 102 and not
    // to 200.
    store.apply_member_list_update(js(update(R"({"op": "SYNC", "range": [100, 199], "items": )" + items({30, 31}) + "}",
                                             R"("member_count": 5000)")));
    EXPECT_EQ(list_of(store).items.size(), 102u);
    EXPECT_TRUE(list_of(store).items[99].is_placeholder());

    // A count the service controls does not make the list unbounded.
    store.apply_member_list_update(js(update(R"({"op": "UPDATE", "index": 4000000000, "item": )" + member_item(32) + "}",
                                             R"("member_count": 4294967295)")));
    EXPECT_EQ(list_of(store).items.size(), 102u) << "a position at the bound writes nothing";
    // The highest index but one that the budget allows: the list grows to 249999 slots, one short
    // of the maximum.
    store.apply_member_list_update(js(update(R"({"op": "UPDATE", "index": 249998, "item": )" + member_item(32) + "}",
                                             R"("member_count": 4294967295)")));
    EXPECT_EQ(list_of(store).items.size(), store_budget::max_member_list_slots - 1);
    // The first INSERT fills the last free slot. The second one still gets in at the front, as
    // user 34 shows, while the size stays at the maximum.
    store.apply_member_list_update(js(update(R"({"op": "INSERT", "index": 0, "item": )" + member_item(33) + "}",
                                             R"("member_count": 4294967295)")));
    store.apply_member_list_update(js(update(R"({"op": "INSERT", "index": 0, "item": )" + member_item(34) + "}",
                                             R"("member_count": 4294967295)")));
    EXPECT_EQ(list_of(store).items.size(), store_budget::max_member_list_slots) << "INSERT keeps within the budget";
    EXPECT_EQ(list_of(store).items.front().member()->user_id, Id(34));
}

TEST(StoreMemberList, CountsGroupsAndMalformedEvents) {
    Store store = testing::store_with_me(1);
    store.apply_member_list_update(js(R"({"guild_id": "9", "id": 5, "member_count": 3, "ops": []})"));
    EXPECT_TRUE(store.member_lists.empty()) << "a numeric list id changes nothing";

    // Group ids become text, so the number 123 is stored as "123". The entry without an id is
    // dropped, and for the repeated "online" the later count 6 replaces 5.
    store.apply_member_list_update(js(R"({"guild_id": "9", "id": "everyone", "member_count": 7, "online_count": 3,
        "groups": [{"id": "online", "count": 5}, {"id": 123, "count": 2}, {"count": 1}, {"id": "online", "count": 6}]})"));
    // This event has no online_count and no groups. The values checked below are those of the
    // event before, so absent fields must not reset anything.
    store.apply_member_list_update(js(R"({"guild_id": "9", "id": "everyone", "member_count": "9"})"));
    const auto& list = list_of(store);
    EXPECT_EQ(list.member_count, 7u) << "a count sent as text leaves the count";
    EXPECT_EQ(list.online_count, 3u);
    EXPECT_EQ(list.groups, (std::unordered_map<std::string, std::uint32_t>{{"online", 6}, {"123", 2}}));
}

TEST(StoreMemberList, MembersWriteThroughToTheStore) {
    Store store = testing::store_with_me(1);
    // User 21 is known beforehand under another name, and user 22 already has a presence from an
    // update of its own. Both must win over what the list says.
    store.users[Id(21)] = testing::user(21, "kept");
    store.apply_presence(js(R"({"user_id": "22", "status": "dnd", "processed_at_timestamp": 5})"));
    // Besides those two, the SYNC brings an offline user 20, the signed-in user 1 and a user 23
    // whose entry has no presence at all.
    std::string ops = std::string(R"({"op": "SYNC", "range": [0, 9], "items": [)") + member_item(20, "offline") + "," +
                      member_item(21, "online") + "," + member_item(22, "online") + "," + member_item(1, "online") +
                      R"(, {"member": {"user": {"id": "23", "username": "u23"}}}]})";
    store.apply_member_list_update(js(update(ops)));

    EXPECT_FALSE(store.presences.contains(Id(20))) << "offline for a user without a presence adds none";
    EXPECT_EQ(store.presences.at(Id(21)).status, "online");
    EXPECT_EQ(store.presences.at(Id(22)).status, "dnd") << "a presence update wins over the list";
    EXPECT_FALSE(store.presences.contains(Id(1))) << "my own presence is never stored";
    EXPECT_EQ(store.presences.at(Id(23)).status, "") << "no presence in the item: an empty one";
    // The list only adds users that are missing: 21 keeps its stored name, while the unknown 20
    // gets the name from its entry.
    EXPECT_EQ(store.users.at(Id(21)).username, "kept");
    EXPECT_EQ(store.users.at(Id(20)).username, "u20");
    // The member is stored even though the user record was left alone, with role 3 and the
    // nickname from the entry.
    EXPECT_EQ(store.members.at({Id(9), Id(21)}), (GuildMember{{Id(3)}, "n21", std::nullopt}));
}

}  // namespace
}  // namespace kestrava
