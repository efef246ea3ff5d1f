// The geometry of inline spans: where boxes go in the wrapping row, where
// inline code is cut, and the colours of mention pills.

#include <gtest/gtest.h>

#include "content/inline_spans.hpp"

namespace {

using kestrava::content::CodeCut;
using kestrava::content::code_span_fit;
using kestrava::content::mention_pill_look;
using kestrava::content::SpanFlow;

// Every character 10 points wide.
float tens(std::string_view text) { return 10.0f * static_cast<float>(text.size()); }

TEST(CodeSpanFit, CutsAtSpacesToFitTheLineOrTheNextOne) {
    struct Case {
        const char* text;
        float free;
        float full;
        std::size_t end;
        bool next_line;
    };
    const Case cases[] = {
        // Fits whole in what is left of the line.
        {"abc def", 80, 200, 7, false},
        // The longest prefix before a space that fits the rest of the line.
        {"abc def ghi", 80, 200, 7, false},
        {"abc def ghi", 50, 200, 3, false},
        // Nothing fits the rest: the whole text on the next line when it fits there.
        {"abc def", 20, 200, 7, true},
        // Not whole on a new line either: the longest fitting prefix there.
        {"abc def ghi jkl", 20, 90, 7, true},
        // One word longer than the line stays one piece that overflows.
        {"abcdefghijkl", 20, 50, 12, true},
        {"abcdefghijkl mn", 20, 50, 12, true},
        // A space at the very start is no place to cut.
        {" abcdefgh ij", 20, 50, 9, true},
    };
    for (const Case& c : cases) {
        const CodeCut cut = code_span_fit(c.text, c.free, c.full, tens);
        EXPECT_EQ(cut.end, c.end) << c.text << " free " << c.free;
        EXPECT_EQ(cut.next_line, c.next_line) << c.text << " free " << c.free;
    }
}

TEST(SpanFlow, BoxesWrapWholeAndTextMovesTheCursor) {
    SpanFlow flow({100, 50}, 200, 22);
    // A box on an empty line stays there even when wider than the row.
    EXPECT_EQ(flow.place(250, 18).x, 100);
    EXPECT_EQ(flow.cursor(), 250);
    // The next box goes to a new line, vertically centred on it.
    const ImVec2 second = flow.place(40, 18);
    EXPECT_EQ(second.x, 100);
    EXPECT_EQ(second.y, 50 + 22 + 2);
    EXPECT_EQ(flow.height(), 44);
    // Text wrapping over three rows ends two lines further down, where its last row ends.
    flow.after_text(44, 30);
    EXPECT_EQ(flow.cursor(), 30);
    EXPECT_EQ(flow.line_top(), 50 + 22 * 3);
    // A taller box (a jumbo emoji) makes its line taller.
    flow.place(48, 48);
    EXPECT_EQ(flow.height(), 22 * 3 + 48);
    // A word that does not fit the rest of the line starts the next one, below the tall box.
    flow.fit(150);
    EXPECT_EQ(flow.cursor(), 0);
    EXPECT_EQ(flow.line_top(), 50 + 22 * 3 + 48);
}

TEST(MentionPill, ColoursFollowTheRoleOrTheAccent) {
    kestrava::ui::Palette palette;
    const auto plain = mention_pill_look(palette, std::nullopt, false);
    EXPECT_EQ(plain.text, ondrel::Color32::from_rgb(169, 187, 255));
    EXPECT_EQ(plain.fill, kestrava::ui::with_alpha(palette.accent, 61));
    const auto hot = mention_pill_look(palette, std::nullopt, true);
    EXPECT_EQ(hot.fill, palette.accent);
    EXPECT_EQ(hot.text, ondrel::Color32::white());
    const ondrel::Color32 red = ondrel::Color32::from_rgb(230, 40, 40);
    EXPECT_EQ(mention_pill_look(palette, red, false).fill, kestrava::ui::with_alpha(red, 26));
    EXPECT_EQ(mention_pill_look(palette, red, true).fill, kestrava::ui::with_alpha(red, 77));
    EXPECT_EQ(mention_pill_look(palette, red, true).text, red);
    // Under a client colour theme the plain text is lighter.
    palette.custom_tint = ondrel::Color32::from_rgb(10, 120, 90);
    EXPECT_EQ(mention_pill_look(palette, std::nullopt, false).text, ondrel::Color32::from_rgb(187, 200, 255));
    EXPECT_EQ(mention_pill_look(palette, red, false).text, red);
}

}  // namespace
