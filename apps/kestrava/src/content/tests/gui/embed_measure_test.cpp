// Embed text widths need the font set, so they are measured inside a frame.
#include "content/embed_measure.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "persistence/prefs_globals.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "ui/text.hpp"

namespace kestrava::content {
namespace {

TEST(EmbedMeasure, RichTextWidths) {
    auto& gui = test::shared_gui();
    Store store;
    const MentionContext context{};
    gui.frame([&] {
        prefs::CHAT_FONT_SIZE = 16;
        const auto width = [&](std::string_view text, bool bold = false) {
            return rich_text_width(store, context, text, bold);
        };
        const float item = ui::measure("item", ui::default_font(14)).x;
        const float medium_pad = 4;
        struct Case {
            const char* text;
            float expected;
        };
        const std::vector<Case> cases = {
            {"", 0},
            {"a\n```x```", std::numeric_limits<float>::infinity()},
            {"# Title", ui::measure("Title", ui::family_font("strong", 24)).x},
            {"- item", 16 + item},
            {"    - item", 48 + item},
            {"`0123456789`", ui::measure("0123456789", {12, ui::FontFamily::monospace()}).x + 6},
            {"<:a:1><:b:2>", 36},
            {"<@&5>", ui::measure("@deleted-role", ui::family_font("medium", 14)).x + medium_pad},
            {"short\nmuch longer line", ui::measure("much longer line", ui::default_font(14)).x},
        };
        for (const auto& c : cases) EXPECT_FLOAT_EQ(width(c.text), c.expected) << c.text;
        EXPECT_FLOAT_EQ(width("item", true), ui::measure("item", ui::family_font("strong", 14)).x);
    });
}

}  // namespace
}  // namespace kestrava::content
