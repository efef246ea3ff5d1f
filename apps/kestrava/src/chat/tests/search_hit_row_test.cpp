/*
 * Checks the emoji size in a search hit's text and the wording of its attachment count in two
 * languages.
 */
#include <gtest/gtest.h>

#include "chat/search_hit_row.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::chat {
namespace {

TEST(SearchHitText, EmojiAreNineteenUntilTheChatFontPassesFourteen) {
    // The step lies just above 14: 14 itself still gives 19, while 14.5 gives 18.
    const std::pair<float, float> cases[] = {{12, 19}, {14, 19}, {14.5f, 18}, {16, 18}, {24, 18}};
    for (const auto& [font, emoji] : cases) EXPECT_EQ(hit_text_emoji_size(font), emoji) << font;
}

TEST(SearchHitText, TheAttachmentCountTakesTheLanguagesPluralForm) {
    struct Case {
        const char* language;
        std::size_t count;
        const char* text;
    } cases[] = {{"en-US", 1, "1 attachment"}, {"en-US", 2, "2 attachments"}, {"pt-BR", 1, "1 anexo"},
                 {"pt-BR", 2, "2 anexos"}};
    for (const Case& c : cases) {
        i18n::set_language(c.language);
        EXPECT_EQ(attachment_count_text(c.count), c.text) << c.language << " " << c.count;
    }
    // The loop ends in Portuguese, which would otherwise stay set for later tests.
    i18n::set_language("en-US");
}

}  // namespace
}  // namespace kestrava::chat
