// The list rule, its two variants and the lists of plain values.
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <string>

#include "discord/model/channel.hpp"
#include "discord/model/connected_account.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/lists.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

TEST(Lists, ListRuleOverRecordsAndPlainValues) {
    auto channel = read_ok<Channel>(R"({"recipients": [{"id": "1"}, [2, "bo"]], "applied_tags": ["3", 4]})");
    ASSERT_EQ(channel.recipients.size(), 2U);
    EXPECT_EQ(channel.recipients[1].username, "bo");
    EXPECT_EQ(channel.applied_tags, (std::vector<Id>{Id(3), Id(4)}));
    EXPECT_EQ(read_error<Channel>(R"({"recipients": [{}, null]})"), "invalid type: null, expected struct User");
    EXPECT_EQ(read_error<Channel>(R"({"recipients": null})"), "invalid type: null, expected a sequence");
    EXPECT_EQ(read_error<Channel>(R"({"recipients": "x"})"), R"(invalid type: string "x", expected a sequence)");
    EXPECT_EQ(read_error<ProfileGame>(R"({"tags": ["a", 1]})"), "invalid type: integer `1`, expected a string");
}

TEST(Lists, NullGivesAnEmptyListOnlyWhereTheFieldSaysSo) {
    auto channel = read_ok<Channel>(R"({"applied_tags": null, "available_tags": null, "user_limit": null, "flags": null})");
    EXPECT_TRUE(channel.applied_tags.empty());
    EXPECT_TRUE(channel.available_tags.empty());
    EXPECT_EQ(read_error<Channel>(R"({"permission_overwrites": null})"), "invalid type: null, expected a sequence");
    EXPECT_EQ(read_error<Channel>(R"({"applied_tags": 1})"), "invalid type: integer `1`, expected a sequence");
    EXPECT_EQ(read_error<Channel>(R"({"rate_limit_per_user": null})"), "invalid type: null, expected u32");
    EXPECT_EQ(read_error<Channel>(R"({"position": null})"), "invalid type: null, expected i32");
    EXPECT_EQ(Channel::deserialize_json_str(R"({"applied_tags": nul})").error().message, "expected ident");
}

TEST(Lists, GuildListsComeAsListsOrTheirJsonText) {
    auto guild = read_ok<Guild>(R"({"roles": " [ {\"id\": \"5\", \"name\": \"mod\"} ]\n ", "emojis": null,
                                   "channels": [{"id": 9}], "stickers": "[]"})");
    ASSERT_EQ(guild.roles.size(), 1U);
    EXPECT_EQ(guild.roles[0].name, "mod");
    EXPECT_EQ(guild.channels[0].id, Id(9));
    EXPECT_TRUE(guild.emojis.empty());
    EXPECT_EQ(read_error<Guild>(R"({"roles": "[] x"})"), "trailing characters");
    EXPECT_EQ(read_error<Guild>(R"({"roles": ""})"), "EOF while parsing a value");
    EXPECT_EQ(read_error<Guild>(R"({"roles": "{}"})"), "invalid type: map, expected a sequence");
    EXPECT_EQ(read_error<Guild>(R"({"roles": 5})"), "invalid type: integer `5`, expected a list, or its JSON text");
    EXPECT_EQ(read_error<Guild>(R"({"roles": {}})"), "invalid type: map, expected a list, or its JSON text");
    // Errors inside the text carry the position within the string's text.
    auto error = Guild::deserialize_value_ref(model_test::parse(R"({"channels": "[\n {\"id\": null}]"})")).error();
    EXPECT_EQ(error.text(), "invalid type: null, expected a snowflake id at line 2 column 12");
}

TEST(Lists, PlainValueListsAndTheNavigationPairs) {
    EXPECT_EQ(*read_list_json<std::string>(R"(["a", "b"])"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*read_list_json<std::uint64_t>("[0, 18446744073709551615]"),
              (std::vector<std::uint64_t>{0, 18446744073709551615ULL}));
    EXPECT_EQ(read_list_json<std::uint64_t>("[-1]").error().message, "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(read_list_json<std::uint32_t>("[1] ,").error().message, "trailing characters");
    EXPECT_EQ(read_list_json<Id>("{}").error().message, "invalid type: map, expected a sequence");

    auto last = read_list_json<LastChannelPair>(R"([[null, "5"], ["1", 2]])");
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)[0], (LastChannelPair{std::nullopt, Id(5)}));
    EXPECT_EQ((*last)[1], (LastChannelPair{Id(1), Id(2)}));
    auto scroll = read_list_json<ChannelScrollPair>(R"([[null, 3], [7, 1.5]])");
    ASSERT_TRUE(scroll);
    EXPECT_EQ((*scroll)[0].second, 3.0F);
    EXPECT_EQ((*scroll)[1].second, 1.5F);
    EXPECT_EQ(read_list_json<LastChannelPair>("[[1]]").error().message, "invalid length 1, expected a tuple of size 2");
    EXPECT_EQ(read_list_json<LastChannelPair>("[[1, 2, 3]]").error().message, "trailing characters");
    EXPECT_EQ(read_list_json<LastChannelPair>("[5]").error().message,
              "invalid type: integer `5`, expected a tuple of size 2");
    EXPECT_EQ(read_list_json<ChannelScrollPair>(R"([[1, "x"]])").error().message,
              R"(invalid type: string "x", expected f32)");
}

TEST(Lists, FreeFormValuesKeepKindsAndEntries) {
    auto account = read_ok<ConnectedAccount>(R"({"metadata": {"z": [1, -2, 2.5, "s"], "a": null, "m": {"k": true}}})");
    ASSERT_TRUE(account.metadata);
    const auto& object = account.metadata->as_object();
    EXPECT_EQ(object.size(), 3U);
    EXPECT_TRUE(object.at("a").is_null());
    EXPECT_TRUE(object.at("z").as_array()[1].is_int64());
    EXPECT_TRUE(object.at("z").as_array()[2].is_double());
    EXPECT_EQ(read_ok<ConnectedAccount>(R"({"metadata": null})").metadata, std::nullopt);
    EXPECT_EQ(*read_ok<ConnectedAccount>(R"({"metadata": "x"})").metadata, boost::json::value("x"));
}

TEST(Lists, FreeFormObjectsHoldTheirKeysInAscendingOrderWithTheLastOfARepeatedKey) {
    const std::string text = R"({"metadata": {"b": 1, "a": {"z": [{"y": 1, "x": 2}], "c": 3}, "b": 3}})";
    const std::string ordered = R"({"a":{"c":3,"z":[{"x":2,"y":1}]},"b":3})";
    const auto shown = [](const ReadResult<ConnectedAccount>& read) {
        return read && read->metadata ? boost::json::serialize(*read->metadata) : std::string("no metadata");
    };
    EXPECT_EQ(shown(ConnectedAccount::deserialize_json_str(text)), ordered);
    EXPECT_EQ(shown(ConnectedAccount::deserialize_json_slice(model_test::bytes_of(text))), ordered);
    EXPECT_EQ(shown(ConnectedAccount::deserialize_value(model_test::parse(text))), ordered);
    EXPECT_EQ(shown(ConnectedAccount::deserialize_value_ref(model_test::parse(text))), ordered);
    EXPECT_EQ(shown(ConnectedAccount::deserialize_value(model_test::parse(R"(["steam", "1", "n", false, {"b": 1, "a": 2}])"))),
              R"({"a":2,"b":1})");
}

TEST(Lists, EveryMessageOfAPageOrFailsAsAWhole) {
    const std::string page = R"([{"id": "1", "content": "a"}, [2, 3, null, {}, null, "b"]])";
    auto text = Message::vec_from_json_str(page);
    ASSERT_TRUE(text);
    EXPECT_EQ((*text)[1].content, "b");
    EXPECT_EQ(*text, *Message::vec_from_value_seq_ref(model_test::parse(page).as_array()));
    EXPECT_EQ(*text, *Message::vec_from_json_slice(model_test::bytes_of(page)));
    auto bad = Message::vec_from_value_seq(model_test::parse(R"([{}, {"content": null}])").as_array());
    EXPECT_EQ(bad.error().message, "invalid type: null, expected a string");
}

TEST(Lists, ParseJsonValueAllowsTheSameNestingAsTheReaders) {
    EXPECT_TRUE(parse_json_value(std::string(127, '[') + std::string(127, ']')));
    EXPECT_FALSE(parse_json_value(std::string(128, '[') + std::string(128, ']')));
}
