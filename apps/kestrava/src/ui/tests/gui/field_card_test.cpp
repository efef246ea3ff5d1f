// The framed text fields in real frames: the profile editor's captioned
// fields refuse characters past their limit; the list cards' fields are
// single-line below two rows.
#include <gtest/gtest.h>

#include <string>

#include "ui/field_card.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::ui {
namespace {

class FieldCardFrame : public ::testing::Test {
protected:
    FieldCardFrame() : gui_(500, 300) {}

    TextEditOutput step(bool multiline, std::size_t limit) {
        TextEditOutput out;
        TextEditOptions options;
        options.char_limit = limit;
        gui_.frame([&] { out = labelled_field_card(theme_, "card", "About Me", text_, multiline, options); });
        return out;
    }
    // Clicks into the field so that it takes the keyboard, then types `typed`.
    void type_into(bool multiline, std::size_t limit, const std::string& typed) {
        const auto first = step(multiline, limit);
        gui_.pointer(first.response.center(), true);
        step(multiline, limit);
        gui_.pointer(first.response.center(), false);
        step(multiline, limit);
        // A text input event holds at most 31 bytes.
        for (std::size_t at = 0; at < typed.size(); at += 20) {
            gui_.sdl_text_input(typed.substr(at, 20).c_str());
            step(multiline, limit);
        }
    }

    test::GuiFrame gui_;
    style::Theme theme_ = style::builtin_themes()[0];
    std::string text_;
};

TEST_F(FieldCardFrame, CharactersPastTheLimitAreRefused) {
    type_into(false, 32, std::string(33, 'n'));
    EXPECT_EQ(text_, std::string(32, 'n')) << "the 33rd character is refused";
    text_.clear();
    type_into(true, 190, std::string(150, 'a') + std::string(41, 'b'));
    EXPECT_EQ(text_.size(), 190u) << "the 191st character is refused";
}

TEST_F(FieldCardFrame, AMultiLineFieldShowsFourRows) {
    const float one = step(false, 40).response.height();
    const float four = step(true, 190).response.height();
    EXPECT_GT(four, 3 * one);
}

TEST(CardTextField, SingleLineBelowTwoRowsAndNeverNarrowerThan40) {
    const style::Theme theme = style::builtin_themes()[0];
    struct Case {
        std::size_t rows;
        bool multiline;
        std::size_t shown_rows;
    };
    for (const Case c : {Case{0, false, 1}, Case{1, false, 1}, Case{2, true, 2}, Case{4, true, 4}}) {
        const auto options = card_text_field_options(c.rows, "", 100, 300, theme);
        EXPECT_EQ(options.multiline, c.multiline) << c.rows;
        EXPECT_EQ(options.min_rows, c.shown_rows) << c.rows;
    }
    EXPECT_FLOAT_EQ(card_text_field_options(1, "", 100, 300, theme).width, 278);
    EXPECT_FLOAT_EQ(card_text_field_options(1, "", 100, 50, theme).width, 40);
    EXPECT_EQ(card_text_field_options(1, "", 25, 300, theme).char_limit, 25u);
}

}  // namespace
}  // namespace kestrava::ui
