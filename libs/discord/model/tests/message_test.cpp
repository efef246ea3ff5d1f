/*
 * Checks how a Message is read from JSON, how it gives its link and nonce text, and how a partial
 * update changes it. The reading tests go through read_ok and read_error, which run a fixture
 * through the consumed-value, borrowed-value, text and byte readers and require one outcome. The
 * link test fills a Message by hand. The update test passes parsed JSON straight to apply_partial
 * and compares whole messages, so a change to an unrelated field fails as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "discord/model/message.hpp"
#include "discord/model/origins.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::parse;
using model_test::read_error;
using model_test::read_ok;

TEST(Message, EmptyObjectAndNullRules) {
    EXPECT_EQ(read_ok<Message>("{}"), Message{});
    EXPECT_EQ(read_ok<Message>(R"({"guild_id": null, "edited_timestamp": null, "referenced_message": null})"),
              Message{});
    // An empty string is not null: it goes on to id parsing and fails there, although the same key
    // accepts null.
    EXPECT_EQ(read_error<Message>(R"({"guild_id": ""})"), "cannot parse integer from empty string");
    EXPECT_EQ(read_error<Message>(R"({"channel_id": null})"), "invalid type: null, expected a snowflake id");
    EXPECT_EQ(read_error<Message>(R"({"content": null})"), "invalid type: null, expected a string");
    EXPECT_EQ(read_error<Message>(R"({"type": -1})"), "invalid value: integer `-1`, expected u8");
    // The JSON kind decides, not the number's worth, so 1.0 is refused although it is whole.
    EXPECT_EQ(read_error<Message>(R"({"flags": 1.0})"), "invalid type: floating point `1.0`, expected u64");
    EXPECT_EQ(read_error<Message>(R"({"author": null})"), "invalid type: null, expected struct User");
    EXPECT_EQ(read_error<Message>(R"({"message_snapshots": [{"message": null}]})"),
              "invalid type: null, expected struct Message");
    EXPECT_EQ(read_error<Message>(R"({"thread": 1})"), "invalid type: integer `1`, expected struct Channel");
    // The expected record has no trace of the fixture's "id", so the key must be skipped without
    // failing the read.
    auto metadata = read_ok<Message>(R"({"interaction_metadata": {"id": "5", "type": 2, "name": "ping"}})");
    EXPECT_EQ(*metadata.interaction_metadata, (InteractionMetadata{.type = 2, .name = "ping", .user = std::nullopt}));
}

TEST(Message, NonceIsKeptAsSentAndShownAsText) {
    struct Case {
        const char* nonce;
        std::optional<std::string> text;
    };
    // 18446744073709551615 is 2^64 - 1, which a signed 64-bit conversion could not show correctly.
    // A boolean or an array is read without error but has no text.
    const Case cases[] = {{R"("123")", "123"}, {"123", "123"}, {"-7", "-7"}, {"18446744073709551615", "18446744073709551615"},
                          {"true", std::nullopt}, {"[1]", std::nullopt}, {"null", std::nullopt}};
    for (const auto& c : cases) {
        // The nonce is spliced in as raw JSON, so the quotes inside the case decide whether it
        // arrives as a string or a number.
        auto message = read_ok<Message>(std::string(R"({"nonce": )") + c.nonce + "}");
        EXPECT_EQ(message.nonce_string(), c.text) << c.nonce;
    }
    // Both spellings give the text "123", so only the stored kind can show that the value was kept
    // as sent.
    EXPECT_TRUE(read_ok<Message>(R"({"nonce": 123})").nonce->is_number());
    EXPECT_TRUE(read_ok<Message>(R"({"nonce": "123"})").nonce->is_string());
    EXPECT_FALSE(read_ok<Message>(R"({"nonce": null})").nonce.has_value());
}

TEST(Message, Link) {
    Message message;
    message.guild_id = Id(1);
    message.channel_id = Id(2);
    message.id = Id(3);
    EXPECT_EQ(message.link(), std::string(origins::web) + "/channels/1/2/3");
    // Without a guild id the link takes "@me" in its place; the channel and message parts stay.
    message.guild_id.reset();
    EXPECT_EQ(message.link(), std::string(origins::web) + "/channels/@me/2/3");
}

TEST(Message, ApplyPartialChangesOnlyWhatItCanApply) {
    // The fields start with non-default values, so one that is wrongly cleared differs from the
    // expected message.
    const Message stored = read_ok<Message>(R"({"id": "1", "content": "old", "edited_timestamp": "e1", "pinned": true,
        "flags": 2, "attachments": [{"id": "7"}], "embeds": [{"title": "t"}], "reactions": [{"count": 1}],
        "mentions": [{"id": "3"}], "components": [{"type": 1}]})");
    struct Case {
        const char* name;
        const char* update;
        std::function<void(Message&)> expect;  // turns `stored` into the expected message
    };
    // A bad value costs only its own field, which keeps what was stored. The edit time is the
    // exception: null or a number clears it. For lists, null leaves the old one in place while []
    // empties it, and the id and type in an update are ignored.
    const Case cases[] = {
        {"not an object", "[1]", [](Message&) {}},
        {"a string", R"("x")", [](Message&) {}},
        {"null content, null edit time", R"({"content": null, "edited_timestamp": null})",
         [](Message& m) { m.edited_timestamp.reset(); }},
        {"edit time a number", R"({"edited_timestamp": 5})", [](Message& m) { m.edited_timestamp.reset(); }},
        {"content and reactions", R"({"content": "new", "reactions": [], "id": "9", "type": 3})",
         [](Message& m) { m.content = "new"; }},
        {"null attachments, empty embeds", R"({"attachments": null, "embeds": []})", [](Message& m) { m.embeds.clear(); }},
        {"attachment list that fails", R"({"attachments": [{"id": true}]})", [](Message&) {}},
        {"negative flags", R"({"flags": -1})", [](Message&) {}},
        {"flags as text", R"({"flags": "4"})", [](Message&) {}},
        {"flags", R"({"flags": 4})", [](Message& m) { m.flags = 4; }},
        {"pinned a string", R"({"pinned": "no"})", [](Message&) {}},
        {"pinned", R"({"pinned": false})", [](Message& m) { m.pinned = false; }},
        {"mentions of one empty user", R"({"mentions": [{}]})", [](Message& m) { m.mentions = {User{}}; }},
        {"components in array form", R"({"components": [[2, "b"]]})",
         [](Message& m) {
             Component button;
             button.type = 2;
             button.custom_id = "b";
             m.components = {button};
         }},
        {"CONTENT in capitals", R"({"CONTENT": "x"})", [](Message&) {}},
    };
    for (const auto& c : cases) {
        // Fresh copies for each case keep one update from carrying over into the next.
        Message message = stored;
        Message expected = stored;
        c.expect(expected);
        message.apply_partial(parse(c.update));
        EXPECT_EQ(message, expected) << c.name;
    }
}
