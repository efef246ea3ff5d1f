#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <string>
#include <vector>

#include "store/json_read.hpp"
#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using discord::model::Activity;
using discord::model::ClientStatus;
using discord::model::User;
using testing::js;

TEST(StoreRecordReading, ReadyUsersMatchTheModelWhateverTheirShape) {
    const auto users = js(R"([
        {"id": "5", "username": "plain", "avatar": "0123456789abcdef0123456789abcdef"},
        {"id": "6", "username": "nested", "primary_guild": {"identity_guild_id": "1", "tag": "T"}},
        ["7", "array form"],
        {"id": "8", "username": 8},
        {"id": "5", "username": "plain again"},
        "not a user"])");
    Store store;
    store.apply_ready(js(R"({"users": )" + boost::json::serialize(users) + "}"));

    Store::User expected_5 = *User::deserialize_value_ref(users->as_array()[4]);
    EXPECT_EQ(store.users.at(Id(5)), expected_5) << "a later entry replaces the whole record";
    EXPECT_EQ(store.users.at(Id(6)), *User::deserialize_value_ref(users->as_array()[1]));
    EXPECT_EQ(store.users.at(Id(7)).username, "array form");
    EXPECT_FALSE(store.users.contains(Id(8))) << "the model rejects it";
    EXPECT_EQ(store.users.size(), 3u);
}

TEST(StoreRecordReading, ClientStatusesReachThePresenceAsTheModelReadsThem) {
    const std::string_view cases[] = {
        R"({"desktop": "online", "mobile": "idle", "web": null, "embedded": "dnd"})",
        R"({})",
        R"({"desktop": 5})",
        R"({"desktop": "online", "vr": "online"})",
    };
    for (auto text : cases) {
        SCOPED_TRACE(text);
        auto model = ClientStatus::deserialize_value_ref(js(text));
        Store store;
        store.apply_presence(js(R"({"user_id": "4", "status": "online", "client_status": )" + std::string(text) + "}"));
        EXPECT_EQ(store.presences.at(Id(4)).client_status, model.value_or(ClientStatus{}));
    }
}

// Statuses the service sends, and any other text, kept as sent.
TEST(StoreRecordReading, PresenceStatusesKeepTheirText) {
    Store store;
    for (const char* status : {"online", "idle", "dnd", "offline", "invisible", ""}) {
        SCOPED_TRACE(status);
        store.apply_presence(js(R"({"user_id": "4", "status": ")" + std::string(status) + R"("})"));
        const Presence& presence = store.presences.at(Id(4));
        EXPECT_EQ(presence.status, status);
        EXPECT_EQ(std::string_view(presence.status).size(), std::string_view(status).size());

        Presence copy = presence;
        Presence moved = std::move(copy);
        EXPECT_EQ(moved.status, status);
        EXPECT_TRUE(copy.status.empty()) << "a moved-from status is empty";
        copy = moved;
        EXPECT_EQ(copy, presence);
    }
}

TEST(StoreRecordReading, ActivitiesReadAsTheModelReadsThem) {
    const std::string_view cases[] = {
        R"({"type": 0, "name": "A Game", "application_id": "42"})",
        R"({"type": 4, "name": "Custom Status", "state": "hi", "emoji": null})",
        R"({"type": 4, "name": "x", "emoji": {"name": "e", "id": "5", "animated": true}})",
        R"([2, "array form"])",
        R"({"type": 256, "name": "x"})",
        R"("not an activity")",
    };
    boost::json::array list;
    std::vector<Activity> expected;
    for (auto text : cases) {
        SCOPED_TRACE(text);
        auto value = js(text);
        auto model = Activity::deserialize_value_ref(value);
        auto read = store::read_activity(value);
        ASSERT_EQ(read.has_value(), model.has_value());
        if (read) {
            EXPECT_EQ(*read, *model);
        }

        list.push_back(value);
        if (model) expected.push_back(*model);
    }
    EXPECT_EQ(store::read_activities(list), expected) << "a list keeps the activities read, in order";
}

}  // namespace
}  // namespace kestrava
