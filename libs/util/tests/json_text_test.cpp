#include "util/json_text.hpp"

#include <limits>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <gtest/gtest.h>

namespace {

using util::json::Infinity;
using util::json::WriteStyle;

TEST(JsonText, WritesValuesInEachStyle) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        boost::json::value value;
        WriteStyle style;
        std::string_view text;
    };
    const Case cases[] = {
        {boost::json::parse(R"({"b":1,"a":{"d":[1,{"z":0,"y":null}],"c":"\u00e9"}})"), {.sort_keys = true},
         R"({"a":{"c":"é","d":[1,{"y":null,"z":0}]},"b":1})"},
        {boost::json::parse(R"({"b":1,"a":[]})"), {}, R"({"b":1,"a":[]})"},
        {boost::json::parse(R"({"b":[1,2],"a":{},"c":{"x":true}})"), {.pretty = true, .sort_keys = true},
         "{\n  \"a\": {},\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {\n    \"x\": true\n  }\n}"},
        {"q\"\\/\b\t\n\f\r\x01\x1f\x7f\xC3\xA9", {}, R"("q\"\\/\b\t\n\f\r\u0001\u001f)" "\x7f\xC3\xA9\""},
        {16.0, {}, "16.0"},
        {0.1, {}, "0.1"},
        {1e300, {}, "1e+300"},
        {-3, {}, "-3"},
        {std::numeric_limits<std::uint64_t>::max(), {}, "18446744073709551615"},
        {std::numeric_limits<double>::quiet_NaN(), {.infinity = Infinity::huge_exponent}, "null"},
        {inf, {}, "null"},
        {-inf, {.infinity = Infinity::huge_exponent}, "-1e999"},
        {inf, {.infinity = Infinity::huge_exponent}, "1e999"},
    };
    for (const auto& c : cases) EXPECT_EQ(util::json::to_text(c.value, c.style), c.text) << c.text;
}

TEST(JsonText, HugeExponentReadsBackAsTheSameInfinity) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto text = util::json::to_text(boost::json::array{inf, -inf}, {.infinity = Infinity::huge_exponent});
    EXPECT_EQ(boost::json::parse(text), (boost::json::array{inf, -inf}));
}

}  // namespace
