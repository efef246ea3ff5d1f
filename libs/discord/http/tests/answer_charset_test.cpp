#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "discord/http/answer_charset.hpp"

namespace {

using namespace discord::http;

TEST(AnswerCharset, TheContentTypeNamesTheCharset) {
    struct Case {
        const char* content_type;
        std::optional<std::string> charset;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"application/json", std::nullopt},
             {"application/json; charset=utf-8", "utf-8"},
             {"text/html;CHARSET=ISO-8859-1", "ISO-8859-1"},
             {"text/plain; format=flowed; charset=\"windows-1252\"", "windows-1252"},
             {"text/plain; charsets=x", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(content_type_charset(c.content_type), c.charset) << c.content_type;
    }
}

TEST(AnswerCharset, BodiesAreDecodedIntoUtf8) {
    struct Case {
        std::string body;
        std::optional<std::string> charset;
        std::string text;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"caf\xC3\xA9", std::nullopt, "caf\xC3\xA9"},
             {"caf\xC3\xA9", "UTF-8", "caf\xC3\xA9"},
             {"caf\xE9", "iso-8859-1", "caf\xC3\xA9"},
             {"\x80 5", "windows-1252", "\xE2\x82\xAC 5"},
             // Bytes that are no UTF-8, or no character of the charset, become U+FFFD.
             {"a\xFF" "b", std::nullopt, "a\xEF\xBF\xBD" "b"},
             {"a\x81" "b", "windows-1252", "a\xEF\xBF\xBD" "b"},
             // A charset the system does not know reads as UTF-8.
             {"caf\xC3\xA9", "no-such-charset", "caf\xC3\xA9"},
         }) {
        EXPECT_EQ(text_in_charset(c.body, c.charset), c.text) << c.body << " in " << c.charset.value_or("none");
    }
}

}  // namespace
