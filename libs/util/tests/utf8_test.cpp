#include "util/utf8.hpp"

#include <string_view>

#include <gtest/gtest.h>

TEST(Utf8Step, ValidSequencesAndMaximalInvalidSubparts) {
    struct Case {
        std::string_view text;
        std::size_t length;
        bool valid;
    };
    const Case cases[] = {
        {"a", 1, true},
        {"\xC3\xA9", 2, true},
        {"\xE2\x82\xAC", 3, true},
        {"\xF0\x9F\xA6\x80", 4, true},
        {"\xF4\x8F\xBF\xBF", 4, true},          // U+10FFFF
        {"\xFF", 1, false},
        {"\x80", 1, false},                      // a lone continuation byte
        {"\xC0\xAF", 1, false},                  // overlong lead
        {"\xE0\x80\xAF", 1, false},              // overlong: second byte below its range
        {"\xED\xA0\x80", 1, false},              // surrogate
        {"\xF4\x90\x80\x80", 1, false},          // above U+10FFFF
        {"\xE2\x82", 2, false},                  // cut off by the end
        {"\xF0\x9F\xA6" "a", 3, false},          // broken before its last byte
        {"\xE2" "a", 1, false},
    };
    for (const auto& c : cases) {
        const util::Utf8Step step = util::utf8_step(c.text, 0);
        EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.text);
        EXPECT_EQ(step.valid, c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(util::utf8_sequence_length(c.text, 0), c.valid ? c.length : 0) << testing::PrintToString(c.text);
    }
}
