// The reading rules every record follows, shown on small records.
#include <gtest/gtest.h>

#include <string>

#include "discord/model/activity.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/channel.hpp"
#include "discord/model/component.hpp"
#include "discord/model/embed.hpp"
#include "discord/model/user.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

// With no keys or elements given, each field keeps its default, so both empty forms equal a
// default-constructed record. Spaces around and inside the brackets make no difference.
TEST(ReadingRules, EmptyObjectAndEmptyArrayReadAsTheDefaultRecord) {
    EXPECT_EQ(read_ok<User>("{}"), User{});
    EXPECT_EQ(read_ok<User>("[]"), User{});
    EXPECT_EQ(read_ok<Channel>(" [ ] "), Channel{});
}

TEST(ReadingRules, RecordOfTheWrongKindNamesTheStruct) {
    EXPECT_EQ(read_error<User>(R"("abc")"), R"(invalid type: string "abc", expected struct User)");
    EXPECT_EQ(read_error<Reaction>("null"), "invalid type: null, expected struct Reaction");
    EXPECT_EQ(read_error<Reaction>("true"), "invalid type: boolean `true`, expected struct Reaction");
    EXPECT_EQ(read_error<Reaction>("-3"), "invalid type: integer `-3`, expected struct Reaction");
}

TEST(ReadingRules, KeysMatchExactlyAndUnknownKeysAreSkippedWhateverTheyHold) {
    // "ID" and "Username" differ from the real keys only in case, so they count as unknown.
    // "Username" even holds a number, which would fail if it were matched to username.
    auto user = read_ok<User>(R"({"ID": "5", "Username": 3, "username": "ann", "x": [{"y": [1, null]}]})");
    EXPECT_EQ(user.id, Id(0));
    EXPECT_EQ(user.username, "ann");
}

TEST(ReadingRules, ValuesOfTheWrongKindOrRange) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The wording separates two failures. "Invalid type" means the wrong JSON kind, and "invalid
    // value" means an integer outside the field's range. 18446744073709551616 is 2^64, too large
    // for an integer, so it is parsed as floating point and reported as a type error. 1e3 is
    // floating point as well because of its exponent, and 5.0 is not turned into 5.
    const Case cases[] = {
        {R"({"username": 5})", "invalid type: integer `5`, expected a string"},
        {R"({"username": null})", "invalid type: null, expected a string"},
        {R"({"bot": 1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"premium_type": 256})", "invalid value: integer `256`, expected u8"},
        {R"({"premium_type": -1})", "invalid value: integer `-1`, expected u8"},
        {R"({"accent_color": 2.5})", "invalid type: floating point `2.5`, expected u32"},
        {R"({"accent_color": 5.0})", "invalid type: floating point `5.0`, expected u32"},
        {R"({"accent_color": 1e3})", "invalid type: floating point `1000.0`, expected u32"},
        {R"({"accent_color": "7"})", R"(invalid type: string "7", expected u32)"},
        {R"({"public_flags": 18446744073709551616})",
         "invalid type: floating point `18446744073709551616.0`, expected u64"},
        {R"({"id": 1.0})", "invalid type: floating point `1.0`, expected a snowflake id"},
        {R"({"id": null})", "invalid type: null, expected a snowflake id"},
        {R"({"display_name_styles": {"colors": [1, 4294967296]}})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"display_name_styles": {"colors": [-1]}})", "invalid value: integer `-1`, expected u32"},
        {R"({"display_name_styles": {"colors": [1.0]}})", "invalid type: floating point `1.0`, expected u32"},
        {R"({"display_name_styles": {"colors": null}})", "invalid type: null, expected a sequence"},
        {R"({"primary_guild": 5})", "invalid type: integer `5`, expected struct PrimaryGuild"},
        {R"({"username": "a\"b\\c\nd"} )", ""},
    };
    for (const auto& c : cases) {
        // An empty message marks the case that must read without error: a string with escapes,
        // followed by a space after the closing brace.
        if (*c.message == '\0') {
            read_ok<User>(c.json);
            continue;
        }
        EXPECT_EQ(read_error<User>(c.json), c.message) << c.json;
    }
    // 2147483648 is 2^31, one more than an i32 can hold.
    EXPECT_EQ(read_error<Channel>(R"({"position": 2147483648})"), "invalid value: integer `2147483648`, expected i32");
    EXPECT_EQ(read_ok<Channel>(R"({"position": -5})").position, -5);
}

TEST(ReadingRules, StringsInMessagesAreQuotedWithEscapes) {
    EXPECT_EQ(read_error<Reaction>(R"("a\"b\\c\nd\u0001")"),
              R"(invalid type: string "a\"b\\c\nd\u{1}", expected struct Reaction)");
}

TEST(ReadingRules, OptionalRecordsNullEmptyAndWrongKind) {
    auto user = read_ok<User>(R"({"collectibles": {}, "primary_guild": null})");
    // An empty object gives a record that is present and holds defaults; null gives no record.
    // ASSERT stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(user.collectibles.has_value());
    EXPECT_EQ(*user.collectibles, Collectibles{});
    EXPECT_FALSE(user.primary_guild.has_value());
    EXPECT_EQ(read_error<User>(R"({"collectibles": 1})"), "invalid type: integer `1`, expected struct Collectibles");
}

TEST(ReadingRules, ArrayFormFollowsDeclarationOrder) {
    // Elements are matched by place: "42" is the id and 2 the type. The array ends there, and the
    // fields without an element keep their defaults. Reordering the struct's fields would
    // therefore change what an array means.
    auto channel = read_ok<Channel>(R"(["42", 2])");
    EXPECT_EQ(channel.id, Id(42));
    EXPECT_EQ(channel.type, ChannelType::guild_voice);
    EXPECT_EQ(channel.name, std::nullopt);
    // The two nulls hold the third and fourth places, so that "hash" reaches avatar and true
    // reaches bot.
    auto user = read_ok<User>(R"([7, "bob", null, null, "hash", true])");
    EXPECT_EQ(user.username, "bob");
    EXPECT_EQ(user.avatar, "hash");
    EXPECT_TRUE(user.bot);
    // A null element is a null value, not a missing one.
    EXPECT_EQ(read_error<User>("[7, null]"), "invalid type: null, expected a string");
}

// The forms word this failure differently, so read_error, which requires equal messages, cannot be
// used here.
TEST(ReadingRules, SurplusArrayElementsFailByInputForm) {
    const std::string json = R"(["a", "b", "c", "d", "e"])";  // EmbedNamed has four fields
    // The value's size is known, so the message can name the length: 5 elements for four fields.
    auto from_value = EmbedNamed::deserialize_value_ref(model_test::parse(json));
    ASSERT_FALSE(from_value);
    EXPECT_EQ(from_value.error().message, "invalid length 5, expected fewer elements in array");
    auto from_text = EmbedNamed::deserialize_json_str(json);
    ASSERT_FALSE(from_text);
    // The fourth element is followed by a comma at column 20, and the error is placed just behind
    // it.
    EXPECT_EQ(from_text.error().text(), "trailing characters at line 1 column 21");
    // The array's own trailing comma is the reader's syntax error.
    EXPECT_EQ(EmbedNamed::deserialize_json_str(R"(["a", "b", "c", "d",])").error().message, "trailing comma");
}

TEST(ReadingRules, RepeatedKeyFailsInTextOnly) {
    const std::string json = "{\"name\": \"a\",\n \"name\": \"b\"}";
    // Called directly, since the text and value forms disagree on purpose and read_error would
    // report that as a failure.
    auto from_text = EmbedNamed::deserialize_json_str(json);
    ASSERT_FALSE(from_text);
    EXPECT_EQ(from_text.error().text(), "duplicate field `name` at line 2 column 8");
    // The same text as a JSON value keeps the last occurrence.
    EXPECT_EQ(EmbedNamed::deserialize_value_ref(model_test::parse(json))->name, "b");
    // Unknown keys may repeat.
    EXPECT_TRUE(EmbedNamed::deserialize_json_str(R"({"x": 1, "x": 2})"));
}

TEST(ReadingRules, FirstFailureByKeyOrderForValuesAndTextOrderForText) {
    const std::string json = R"({"me": null, "count": null})";
    // Both keys hold a bad null. The value reader goes through the record's fields in order and
    // meets count first, although the input has me first. The text reader reports whichever comes
    // first in the text.
    EXPECT_EQ(Reaction::deserialize_value_ref(model_test::parse(json)).error().message,
              "invalid type: null, expected u32");
    EXPECT_EQ(Reaction::deserialize_json_str(json).error().message, "invalid type: null, expected a boolean");
}

TEST(ReadingRules, TextMustHoldOneValueAndFollowJsonSyntax) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines and columns count from 1, and most positions point at the character that broke the
    // rule: in "{} x" the x is column 4. When the text ends too early, the column is that of the
    // last character, so the nine characters of {"name": give column 9 and an empty text gives
    // column 0. The control character and the broken UTF-8 are in ordinary literals because a raw
    // string would not turn \x into a byte.
    const Case cases[] = {
        {"{} x", "trailing characters at line 1 column 4"},
        {"{}\n\n  ,", "trailing characters at line 3 column 3"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {R"({"name": )", "EOF while parsing a value at line 1 column 9"},
        {R"({"name" "a"})", "expected `:` at line 1 column 9"},
        {R"({"name": "a",})", "trailing comma at line 1 column 14"},
        {R"({"name": "a" "url": "b"})", "expected `,` or `}` at line 1 column 14"},
        {R"({name: 1})", "key must be a string at line 1 column 2"},
        {R"({"x": nul})", "expected ident at line 1 column 10"},
        {R"({"x": 01})", "invalid number at line 1 column 8"},
        {R"({"x": "\q"})", "invalid escape at line 1 column 9"},
        {"{\"x\": \"\x01\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
        {"{\"x\": \"\xC3\x28\"}", "invalid UTF-8 in string at line 1 column 9"},
        {R"({"x": "\ud800"})", "lone leading surrogate in hex escape at line 1 column 13"},
        {R"({"x": [1 2]})", "expected `,` or `]` at line 1 column 10"},
        {R"({"name": "a\"b)", "EOF while parsing a string at line 1 column 14"},
        {R"({"name": "a\)", "EOF while parsing a string at line 1 column 12"},
    };
    for (const auto& c : cases) {
        // Only the text reader is called, because building a JSON value from these texts would
        // fail before a record reader saw it.
        auto result = EmbedNamed::deserialize_json_str(c.text);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error().text(), c.error) << c.text;
    }
    // Escapes decode, surrogate pairs included.
    EXPECT_EQ(EmbedNamed::deserialize_json_str(R"({"name": "\u00dc\ud83d\udc4d\/"})")->name, "\xC3\x9C\xF0\x9F\x91\x8D/");
}

TEST(ReadingRules, NestingBudgetOf127InText) {
    // Component nests through "component": each level is one object.
    auto nested = [](int depth) {
        // Wraps an empty object depth - 1 times, so the result has exactly depth objects:
        // nested(3) is {"component": {"component": {}}}.
        std::string text;
        for (int i = 1; i < depth; ++i) text += R"({"component": )";
        text += "{}";
        for (int i = 1; i < depth; ++i) text += "}";
        return text;
    };
    // 127 nested objects are the deepest text that still reads; one more fails.
    EXPECT_TRUE(Component::deserialize_json_str(nested(127)));
    auto too_deep = Component::deserialize_json_str(nested(128));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");
    // A value under an unknown key is skipped at any depth, outside the budget,
    // but must still be well-formed.
    std::string skipped = R"({"x": )" + std::string(100000, '[') + std::string(100000, ']') + R"(, "name": "n"})";
    // read_ok would not work here: it also parses the text into a value, and the parse helper
    // allows a depth of only 10000, far below these 100000 arrays.
    EXPECT_EQ(EmbedNamed::deserialize_json_str(skipped)->name, "n");
    // Three arrays are opened and two closed, so the final brace arrives while the first array is
    // still open.
    std::string unbalanced = R"({"x": )" + std::string(3, '[') + std::string(2, ']') + "}";
    EXPECT_EQ(EmbedNamed::deserialize_json_str(unbalanced).error().message, "expected `,` or `]`");
    // The skipped value mixes objects, arrays, a number with an exponent and a string with an
    // escaped quote. If that quote were taken as the end of the string, the skip would lose its
    // place and name would not be read.
    std::string skipped_object = R"({"x": {"a": [{"b": {}}, "s\"", 1e5, null]}, "name": "n"})";
    EXPECT_EQ(EmbedNamed::deserialize_json_str(skipped_object)->name, "n");
    // A value has no depth limit of its own.
    EXPECT_TRUE(Component::deserialize_value_ref(model_test::parse(nested(300))));
}

// The text reader guesses each key from the keys that came before it in
// earlier texts of the kind, unknown keys included; a guess must never change
// what is read. Read twice in turn, so that the second pass meets guesses
// learned from every text of the first.
TEST(ReadingRules, KeyGuessesNeverChangeWhatIsRead) {
    std::string many_unknown = "{";
    // Puts twelve unknown keys, k0 to k11, in front of the single known one.
    for (int i = 0; i < 12; ++i) many_unknown += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    many_unknown += R"("count": 5})";
    const std::string long_key(40, 'q');
    // The 40-character key appears twice with values of different kinds. Being unknown, it may
    // repeat, and count between the two must still be read.
    const std::string long_unknown = "{\"" + long_key + "\": 1, \"count\": 6, \"" + long_key + "\": [2]}";
    // The texts share their beginnings but then differ in spacing, in key order, in the value
    // behind a key, in an escaped letter inside a key or in a key one letter longer or shorter. A
    // guess that fits one text is thus wrong for another. count_details may occur twice because it
    // is not a key that Reaction knows.
    const std::string texts[] = {
        R"({"emoji": {"name": "a"}, "count": 3, "count_details": {"burst": 0}, "burst_colors": [], "me_burst": false, "me": true, "burst_count": 0})",
        R"({"emoji":{"name":"a"},"count":3,"count_details":{"burst":0},"burst_colors":[],"me_burst":false,"me":true,"burst_count":0})",
        R"({"emoji":{"name":"a"},"count":3,"count_details":7,"me":true})",
        R"({"emoji":{"name":"a"},"count":3,"me":false,"count_details":7})",
        R"({"emoji":{"name":"a"},"count":3,"count_detailsx":1,"count_detail":2,"me":true})",
        R"({"emoji":{"name":"a"},"count":3,"count_d\u0065tails":1,"m\u0065":true})",
        R"({"emoji":{"name":"a"},"count_details":1,"count_details":2,"count":4})",
        R"({"emoji" : {"name":"a"} , "count" : 3 ,"count_details": 1, "me" :true })",
        R"({"me":true,"count":3,"emoji":{"name":"b"}})",
        R"({"count":3,"counts":9,"me":true,"mex":false})",
        R"({"counts":9,"count":3,"mex":false,"me":true})",
        many_unknown,
        long_unknown,
        long_unknown,
        "{}",
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The result is dropped on purpose: the check is that the text forms agree with the value
        // forms, whose keys come from Boost.JSON's parser.
        for (const auto& text : texts) model_test::read_every_form<Reaction>(text);
        EXPECT_TRUE(read_ok<Reaction>(R"({"emoji":{"name":"a"},"count":3,"count_d\u0065tails":1,"m\u0065":true})").me);
        EXPECT_EQ(read_ok<Reaction>(many_unknown).count, 5U);
        EXPECT_EQ(read_ok<Reaction>(long_unknown).count, 6U);
        // The repeat must be noticed even with an unknown key in between. Only the text reader is
        // asked, since a JSON value keeps just the last count.
        EXPECT_EQ(Reaction::deserialize_json_str(R"({"count":1,"count_details":0,"count":2})").error().message,
                  "duplicate field `count`");
    }
}

// An unknown key's value is skipped level by level; the levels past the 64th
// are kept apart from the first 64, and both tell an object from an array.
TEST(ReadingRules, SkippedValuesCloseEachLevelWithItsOwnBracket) {
    constexpr int pairs = 50;  // an object and an array each: 100 levels
    std::string open;
    // Odd levels are objects and even levels are arrays, and the closing text undoes them from the
    // inside out, array first.
    for (int i = 0; i < pairs; ++i) open += R"({"a": [)";
    std::string close;
    for (int i = 0; i < pairs; ++i) close += "]}";
    // With each bracket in its proper place the skip ends where the value does, and name is read
    // after it.
    EXPECT_EQ(read_ok<EmbedNamed>(R"({"x": )" + open + "1" + close + R"(, "name": "n"})").name, "n");
    // Closed down to the 64th level (an array) with an object's bracket; then
    // the 65th (an object) with an array's.
    const std::string wrong_at_64 = R"({"x": )" + open + "1" + close.substr(0, 36) + "}";
    // Of 100 levels, 36 are closed correctly, which leaves 64 open with an array innermost. The
    // brace that follows does not fit it.
    EXPECT_EQ(EmbedNamed::deserialize_json_str(wrong_at_64).error().message, "expected `,` or `]`");
    // One bracket fewer leaves 65 levels open with an object innermost, so here a square bracket
    // is the wrong one.
    const std::string wrong_at_65 = R"({"x": )" + open + "1" + close.substr(0, 35) + "]";
    EXPECT_EQ(EmbedNamed::deserialize_json_str(wrong_at_65).error().message, "expected `,` or `}`");
}

// The index is the field's place in the declaration, from 0 to 16 for User. 17, the number of
// fields, means that the key is unknown. Another case, an empty key or a mere beginning such as
// "i" is not a match.
TEST(ReadingRules, FieldIndexMatchesWholeKeysInDeclarationOrder) {
    EXPECT_EQ(User::field_index("id"), 0U);
    EXPECT_EQ(User::field_index("display_name_styles"), 16U);
    EXPECT_EQ(User::field_index("Id"), 17U);
    EXPECT_EQ(User::field_index(""), 17U);
    EXPECT_EQ(User::field_index("i"), 17U);
}
