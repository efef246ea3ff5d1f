#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <string>
#include <vector>

#include "store/json_read.hpp"
#include "store/plain_records.hpp"
#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using discord::model::Activity;
using discord::model::ClientStatus;
using discord::model::User;
using testing::js;

// The quick readers must agree with the model's reader on everything they take.
TEST(StorePlainRecords, UsersReadAsTheModelReadsThem) {
    struct Case {
        std::string_view json;
        bool plain;
    };
    const Case cases[] = {
        {R"({"id": "12", "username": "ann", "global_name": "Ann", "avatar": "a1b2c3d4e5f60718293a4b5c6d7e8f90",
             "discriminator": "0", "public_flags": 64, "bot": false, "system": true})",
         true},
        {R"({"id": "+7", "username": "x", "global_name": null, "premium_type": 2, "accent_color": null, "bio": ""})", true},
        {R"({"id": 9, "username": "x", "accent_color": 4294967295, "banner": null})", true},
        {R"({"id": -1, "username": "negative ids read by their bits"})", true},
        {R"({"username": "no id reads as 0"})", true},
        {R"({})", true},
        {R"({"id": "12", "username": "x", "primary_guild": {"tag": "T"}})", false},
        {R"({"id": "12", "username": "x", "unknown_key": 1})", false},
        {R"({"id": "12x", "username": "x"})", false},
        {R"({"id": "12", "username": null})", false},
        {R"({"id": "12", "username": "x", "premium_type": 256})", false},
        {R"({"id": "12", "username": "x", "accent_color": -1})", false},
        {R"({"id": "12", "username": "x", "public_flags": null})", false},
        {R"({"id": "12", "username": "x", "bot": "yes"})", false},
        {R"({"id": "12", "username": "x", "avatar": 5})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto value = js(c.json);
        auto plain = store::PlainUser::of(value->as_object());
        ASSERT_EQ(plain.has_value(), c.plain);
        if (!plain) continue;
        auto model = User::deserialize_value_ref(value);
        ASSERT_TRUE(model);
        User read;
        plain->fill(read);
        EXPECT_EQ(plain->id(), model->id);
        EXPECT_EQ(read, *model);
    }
}

TEST(StorePlainRecords, ReadyUsersMatchTheModelWhateverTheirShape) {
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

TEST(StorePlainRecords, ClientStatusesReadAsTheModelReadsThem) {
    const std::string_view cases[] = {
        R"({"desktop": "online", "mobile": "idle", "web": null, "embedded": "dnd"})",
        R"({})",
        R"({"desktop": 5})",
        R"({"desktop": "online", "vr": "online"})",
    };
    for (auto text : cases) {
        SCOPED_TRACE(text);
        auto value = js(text);
        auto model = ClientStatus::deserialize_value_ref(value);
        ClientStatus plain;
        if (store::read_plain_client_status(value->as_object(), plain)) {
            ASSERT_TRUE(model);
            EXPECT_EQ(plain, *model);
        } else {
            EXPECT_EQ(plain, ClientStatus{}) << "a refused object leaves the record alone";
        }

        Store store;
        store.apply_presence(js(R"({"user_id": "4", "status": "online", "client_status": )" + std::string(text) + "}"));
        EXPECT_EQ(store.presences.at(Id(4)).client_status, model.value_or(ClientStatus{}));
    }
}

TEST(StorePlainRecords, ActivitiesReadAsTheModelReadsThem) {
    struct Case {
        std::string_view json;
        bool plain;
    };
    const Case cases[] = {
        {R"({"type": 0, "name": "A Game", "application_id": "42"})", true},
        {R"({"type": 255, "name": "x", "flags": 4294967295, "state": null, "details": "d", "sync_id": "s"})", true},
        {R"({"type": 4, "name": "Custom Status", "state": "hi", "emoji": null, "timestamps": null, "assets": null,
             "party": null})",
         true},
        {R"({"name": "", "application_id": "+7", "flags": 0})", true},
        {R"({"application_id": -1})", true},
        {R"({"application_id": 18446744073709551615, "details": null})", true},
        {R"({"application_id": null, "sync_id": null})", true},
        {R"({})", true},
        // Taken by the model only.
        {R"({"type": 4, "name": "x", "emoji": {"name": "e", "id": "5", "animated": true}})", false},
        {R"({"type": 0, "name": "x", "timestamps": {"start": "12", "end": -3}})", false},
        {R"({"type": 0, "name": "x", "assets": {"large_image": "mp:a"}, "party": {"id": "p"}})", false},
        {R"({"type": 0, "name": "x", "created_at": 1700000000000})", false},
        {R"([2, "array form"])", false},
        // Rejected by both.
        {R"({"type": 256, "name": "x"})", false},
        {R"({"type": -1, "name": "x"})", false},
        {R"({"type": 1.0, "name": "x"})", false},
        {R"({"type": "0", "name": "x"})", false},
        {R"({"type": null, "name": "x"})", false},
        {R"({"name": null})", false},
        {R"({"flags": 4294967296})", false},
        {R"({"flags": -1})", false},
        {R"({"flags": null})", false},
        {R"({"application_id": "12x"})", false},
        {R"({"application_id": "-1"})", false},
        {R"({"application_id": 1.5})", false},
        {R"({"state": 5})", false},
        {R"({"emoji": "x"})", false},
        {R"("not an activity")", false},
    };
    boost::json::array list;
    std::vector<Activity> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto value = js(c.json);
        auto model = Activity::deserialize_value_ref(value);
        if (const auto* object = value->if_object()) {
            Activity plain;
            ASSERT_EQ(store::read_plain_activity(*object, plain), c.plain);
            if (c.plain) {
                ASSERT_TRUE(model);
                EXPECT_EQ(plain, *model);
            } else {
                EXPECT_EQ(plain, Activity{}) << "a refused object leaves the record alone";
            }
        }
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

TEST(StorePlainRecords, IdTextsFollowTheModelsRule) {
    const std::string_view texts[] = {"",   "+",      "++1", "+12", "0012", "18446744073709551615", "18446744073709551616",
                                      " 1", "1 ",     "-1",  "1a",  "0",    "99999999999999999999"};
    for (auto text : texts) {
        SCOPED_TRACE(text);
        auto model = discord::model::parse_decimal_u64(text);
        auto ours = store::id_from_text(text);
        ASSERT_EQ(ours.has_value(), model.status == discord::model::DecimalParse::ok);
        if (ours) {
            EXPECT_EQ(ours->value, model.value);
        }
    }
}

}  // namespace
}  // namespace kestrava
