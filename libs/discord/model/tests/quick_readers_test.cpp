/*
 * Compares the quick readers for users, client statuses and activities with the general reader,
 * deserialize_value_ref, on the same parsed JSON. A quick reader may refuse an object that the
 * general one accepts, but what it takes must be accepted by both and give an equal record. The
 * status and activity readers fill a record passed in by the caller and must leave it untouched on
 * refusal. PlainUser works in two steps instead: of() decides, then fill() writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <boost/json/parse.hpp>

#include "discord/model/activity.hpp"
#include "discord/model/quick_readers.hpp"
#include "discord/model/user.hpp"

using namespace discord::model;

// The quick readers agree with the general reader on everything they take.
TEST(QuickReaders, UsersReadAsTheGeneralReaderReadsThem) {
    struct Case {
        std::string_view json;
        // Whether the quick reader takes the object. False says nothing about the general reader,
        // which may accept it or reject it.
        bool plain;
    };
    // Values at the edge of a range sit beside ones just past it: 4294967295 is the largest u32,
    // and 256 is one more than a u8 holds. An id may be a number or a string, and "+7" is accepted
    // with its sign. A numeric -1 keeps its 64 bits and so reads as 18446744073709551615. An
    // unknown key is enough for a refusal.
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
        const auto value = boost::json::parse(c.json);
        // as_object throws for other kinds of value, so each case in this table must be a JSON
        // object.
        auto plain = PlainUser::of(value.as_object());
        ASSERT_EQ(plain.has_value(), c.plain);
        // A refusal ends the case, because there is no quick record to compare.
        if (!plain) continue;
        auto model = User::deserialize_value_ref(value);
        ASSERT_TRUE(model);
        // Starts from a default User, so a field that fill() leaves out shows up against the
        // general reader's record.
        User read;
        plain->fill(read);
        EXPECT_EQ(plain->id(), model->id);
        EXPECT_EQ(read, *model);
    }
}

TEST(QuickReaders, ClientStatusesReadAsTheGeneralReaderReadsThem) {
    // No column says which texts are taken; either answer passes if the matching branch holds. The
    // last text puts a usable key before an unknown one, so a reader that wrote fields while still
    // checking would leave "online" behind after refusing.
    const std::string_view cases[] = {
        R"({"desktop": "online", "mobile": "idle", "web": null, "embedded": "dnd"})",
        R"({})",
        R"({"desktop": 5})",
        R"({"desktop": "online", "vr": "online"})",
    };
    for (auto text : cases) {
        SCOPED_TRACE(text);
        const auto value = boost::json::parse(text);
        auto model = ClientStatus::deserialize_value_ref(value);
        ClientStatus plain;
        if (read_plain_client_status(value.as_object(), plain)) {
            ASSERT_TRUE(model);
            EXPECT_EQ(plain, *model);
        } else {
            EXPECT_EQ(plain, ClientStatus{}) << "a refused object leaves the record alone";
        }
    }
}

TEST(QuickReaders, ActivitiesReadAsTheGeneralReaderReadsThem) {
    struct Case {
        std::string_view json;
        bool plain;
    };
    // The limits are tested from both sides: type 255 and 256, flags 4294967295 and 4294967296.
    // Null is taken for emoji, timestamps, assets and party, but an object there is left to the
    // general reader. The application id may be the number -1, yet the string "-1" is refused.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = boost::json::parse(c.json);
        auto model = Activity::deserialize_value_ref(value);
        // The quick reader takes only objects. For the array and the bare string if_object gives
        // null, so those cases end here without a quick read.
        if (const auto* object = value.if_object()) {
            Activity plain;
            ASSERT_EQ(read_plain_activity(*object, plain), c.plain);
            if (c.plain) {
                // Taking an object that the general reader rejects would be a disagreement, so the
                // model must exist before it is dereferenced.
                ASSERT_TRUE(model);
                EXPECT_EQ(plain, *model);
            } else {
                EXPECT_EQ(plain, Activity{}) << "a refused object leaves the record alone";
            }
        }
    }
}

