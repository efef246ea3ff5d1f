#include <boost/json/value.hpp>
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "discord/model/id.hpp"
#include "read_forms.hpp"

using discord::model::Id;

namespace {

// Reads the JSON as an Id in every form, checking they agree.
discord::model::ReadResult<Id> read_id(const std::string& json) {
    auto text = Id::deserialize_json_str(json);
    auto value = Id::deserialize_value_ref(model_test::parse(json));
    EXPECT_TRUE(model_test::same_outcome(text, value)) << json;
    EXPECT_TRUE(model_test::same_outcome(text, Id::deserialize_json_slice(model_test::bytes_of(json)))) << json;
    return text;
}

}  // namespace

TEST(Id, StrictRuleOverStringsAndIntegers) {
    struct Case {
        const char* json;
        std::uint64_t value;
        const char* error;
    };
    const Case cases[] = {
        {R"("123")", 123, nullptr},
        {"123", 123, nullptr},
        {R"("+1")", 1, nullptr},
        {R"("0042")", 42, nullptr},
        {R"("0")", 0, nullptr},
        {R"("18446744073709551615")", 18446744073709551615ULL, nullptr},
        {R"("9999999999999999999")", 9999999999999999999ULL, nullptr},
        {R"("1234567890123456789x")", 0, "invalid digit found in string"},
        {R"("123456789012345678/")", 0, "invalid digit found in string"},
        {R"("12345678901234567:")", 0, "invalid digit found in string"},
        {R"("99999999999999999999")", 0, "number too large to fit in target type"},
        {"-1", 18446744073709551615ULL, nullptr},
        {"-5", 18446744073709551611ULL, nullptr},
        {"-9223372036854775808", 9223372036854775808ULL, nullptr},
        {R"("\u0031\u0032")", 12, nullptr},
        {R"("")", 0, "cannot parse integer from empty string"},
        {R"("+")", 0, "invalid digit found in string"},
        {R"("-")", 0, "invalid digit found in string"},
        {R"("-1")", 0, "invalid digit found in string"},
        {R"(" 5")", 0, "invalid digit found in string"},
        {R"("5 ")", 0, "invalid digit found in string"},
        {R"("5.0")", 0, "invalid digit found in string"},
        {R"("1e3")", 0, "invalid digit found in string"},
        {R"("++5")", 0, "invalid digit found in string"},
        {R"("18446744073709551616")", 0, "number too large to fit in target type"},
        {R"("18446744073709551616x")", 0, "number too large to fit in target type"},
        {R"("1x8446744073709551616")", 0, "invalid digit found in string"},
        {"18446744073709551616", 0, "invalid type: floating point `18446744073709551616.0`, expected a snowflake id"},
        {"1.0", 0, "invalid type: floating point `1.0`, expected a snowflake id"},
        {"1e3", 0, "invalid type: floating point `1000.0`, expected a snowflake id"},
        {"null", 0, "invalid type: null, expected a snowflake id"},
        {"true", 0, "invalid type: boolean `true`, expected a snowflake id"},
        {"[1]", 0, "invalid type: sequence, expected a snowflake id"},
        {"{}", 0, "invalid type: map, expected a snowflake id"},
    };
    for (const auto& c : cases) {
        auto result = read_id(c.json);
        if (c.error == nullptr) {
            ASSERT_TRUE(result) << c.json << ": " << result.error().text();
            EXPECT_EQ(result->value, c.value) << c.json;
        } else {
            ASSERT_FALSE(result) << c.json;
            EXPECT_EQ(result.error().message, c.error) << c.json;
        }
    }
    EXPECT_EQ(Id::deserialize_json_str(R"("x")").error().text(), "invalid digit found in string at line 1 column 3");
}

TEST(Id, LenientFromValueGivesNoneInsteadOfFailing) {
    EXPECT_EQ(Id::from_value(boost::json::value("+7")), Id(7));
    EXPECT_EQ(Id::from_value(boost::json::value(7)), Id(7));
    EXPECT_EQ(Id::from_value(boost::json::value(std::uint64_t{18446744073709551615ULL})), Id(18446744073709551615ULL));
    EXPECT_EQ(Id::from_value(boost::json::value("-1")), std::nullopt);
    EXPECT_EQ(Id::from_value(boost::json::value(-1)), std::nullopt);
    EXPECT_EQ(Id::from_value(boost::json::value("")), std::nullopt);
    EXPECT_EQ(Id::from_value(boost::json::value(1.0)), std::nullopt);
    EXPECT_EQ(Id::from_value(boost::json::value(nullptr)), std::nullopt);
}

TEST(Id, DisplayOrderAndHashByNumber) {
    EXPECT_EQ(Id(0).to_string(), "0");
    EXPECT_EQ(Id(1234567890123456789ULL).to_string(), "1234567890123456789");
    EXPECT_LT(Id(9), Id(10));
    std::unordered_set<Id> ids{Id(1), Id(1), Id(2)};
    EXPECT_EQ(ids.size(), 2U);
}
