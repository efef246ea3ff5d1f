// The text edit in a real frame: typing, selection, undo, input-method
// composition, masking and the clipboard through SDL.
#include <gtest/gtest.h>

#include "ui/clipboard.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::ui {
namespace {

class TextEditFrame : public ::testing::Test {
protected:
    TextEditFrame() : gui_(400, 200) {}

    // Draws the edit once with the current input.
    TextEditOutput step() {
        TextEditOutput out;
        gui_.frame([&] { out = text_edit("field", text_, options_); });
        return out;
    }
    // Clicks into the edit (its right end) so that it takes the keyboard.
    void focus() {
        const auto first = step();
        gui_.pointer({first.response.max.x - 2, first.response.center().y}, true);
        ASSERT_TRUE(step().response.gained_focus);
        gui_.pointer({first.response.max.x - 2, first.response.center().y}, false);
        step();
    }
    std::string shown(const TextEditOutput& out) const { return out.galley->job->text; }

    test::GuiFrame gui_;
    std::string text_;
    TextEditOptions options_;
};

TEST_F(TextEditFrame, TypingSelectionAndUndo) {
    focus();
    gui_.sdl_text_input("héllo");
    auto out = step();
    EXPECT_EQ(text_, "héllo");
    EXPECT_TRUE(out.response.changed);
    EXPECT_EQ(out.cursor, 5u);
    gui_.sdl_text_input(" wörld");
    step();
    EXPECT_EQ(text_, "héllo wörld");

    gui_.press(SDL_SCANCODE_LEFT, true, true);  // select the last word
    step();
    gui_.press(SDL_SCANCODE_BACKSPACE);
    out = step();
    EXPECT_EQ(text_, "héllo ");
    EXPECT_EQ(out.cursor, 6u);

    gui_.press(SDL_SCANCODE_Z, true);
    step();
    EXPECT_EQ(text_, "héllo wörld");
    gui_.press(SDL_SCANCODE_Z, true, true);  // redo
    step();
    EXPECT_EQ(text_, "héllo ");

    gui_.press(SDL_SCANCODE_HOME);
    step();
    gui_.sdl_text_input("X");
    out = step();
    EXPECT_EQ(text_, "Xhéllo ");
    EXPECT_EQ(out.cursor, 1u);
    // The caret sits right of the typed character.
    const float x_after_x = out.caret.x;
    EXPECT_GT(x_after_x, out.response.min.x + 2);
}

TEST_F(TextEditFrame, ClickElsewhereOrEscapeGivesTheKeyboardBack) {
    focus();
    gui_.pointer({390, 190}, true);
    auto out = step();
    EXPECT_TRUE(out.response.lost_focus);
    gui_.pointer({390, 190}, false);
    gui_.sdl_text_input("ignored");
    step();
    EXPECT_EQ(text_, "");
    focus();
    gui_.press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(step().response.lost_focus);
}

// The window turns text input on for the frame's text target and puts the
// input method's window there; a field that does not hold the keyboard is none.
TEST_F(TextEditFrame, TheFieldHoldingTheKeyboardIsTheFramesTextTargetAtItsCaret) {
    step();
    EXPECT_FALSE(gui_.context().text_target()) << "an unfocused field takes no typing";
    focus();
    gui_.sdl_text_input("abc");
    const auto out = step();
    const auto target = gui_.context().text_target();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->x, out.caret.x);
    EXPECT_EQ(target->y, out.caret.y);
    // Focus given from outside after the field was drawn: the target from this frame on.
    gui_.pointer({390, 190}, true);
    step();
    gui_.pointer({390, 190}, false);
    gui_.frame([&] {
        text_edit("field", text_, options_);
        focus_text_edit(ImGui::GetID("field"));
    });
    EXPECT_TRUE(gui_.context().text_target());
    // A field waiting to take the keyboard back on typing keeps text input on too.
    gui_.context().set_focused_edit(std::nullopt);
    gui_.frame([&] { gui_.context().note_waiting_field({10, 10, 11, 30}); });
    ASSERT_TRUE(gui_.context().text_target());
    EXPECT_EQ(gui_.context().text_target()->y, 10);
    step();
    EXPECT_FALSE(gui_.context().text_target()) << "the target is the frame's own";
}

TEST_F(TextEditFrame, AnEmptyMultiLineFieldIsAsTallAsItsWrappedHint) {
    options_.multiline = true;
    options_.width = 120;
    options_.hint = "Enter a message to start the conversation!";
    const auto empty = step();
    text_ = "hi";
    const auto typed = step();
    EXPECT_GT(empty.response.height(), typed.response.height() * 1.5f) << "the hint's rows are not cut off";
}

TEST_F(TextEditFrame, InputMethodCompositionIsShownThenCommitted) {
    focus();
    gui_.sdl_text_input("ab");
    step();
    gui_.press(SDL_SCANCODE_LEFT);
    step();
    gui_.sdl_text_editing("にほ", 2);
    auto out = step();
    EXPECT_EQ(text_, "ab") << "a composition is not text yet";
    EXPECT_EQ(shown(out), "aにほb");
    const float caret_with_composition = out.caret.x;
    gui_.sdl_text_input("日本");
    out = step();
    EXPECT_EQ(text_, "a日本b");
    EXPECT_EQ(shown(out), "a日本b");
    EXPECT_EQ(out.cursor, 3u);
    EXPECT_NEAR(out.caret.x, caret_with_composition, 1.0f);
}

TEST_F(TextEditFrame, PasswordsAreMaskedAndNeverCopied) {
    options_.password = true;
    focus();
    gui_.sdl_text_input("s3cr€t");
    auto out = step();
    EXPECT_EQ(text_, "s3cr€t");
    EXPECT_EQ(shown(out), "••••••");
    clipboard::set_text("before");
    gui_.press(SDL_SCANCODE_A, true);
    step();
    gui_.press(SDL_SCANCODE_C, true);
    step();
    EXPECT_EQ(clipboard::text(), "before");
}

TEST_F(TextEditFrame, ClipboardRoundTripAndMultiline) {
    options_.multiline = true;
    focus();
    gui_.sdl_text_input("first");
    step();
    gui_.press(SDL_SCANCODE_RETURN);
    step();
    gui_.sdl_text_input("second 👍");
    auto out = step();
    EXPECT_EQ(text_, "first\nsecond 👍");
    EXPECT_EQ(out.galley->rows.size(), 2u);

    gui_.press(SDL_SCANCODE_A, true);
    step();
    gui_.press(SDL_SCANCODE_X, true);
    step();
    EXPECT_EQ(text_, "");
    EXPECT_EQ(clipboard::text(), "first\nsecond 👍");
    gui_.press(SDL_SCANCODE_V, true);
    step();
    gui_.press(SDL_SCANCODE_V, true);
    step();
    EXPECT_EQ(text_, "first\nsecond 👍first\nsecond 👍");

    gui_.press(SDL_SCANCODE_UP);
    out = step();
    EXPECT_LT(out.cursor, char_count(text_));
}

TEST_F(TextEditFrame, CharacterLimitAndEnterSubmitsASingleLine) {
    options_.char_limit = 4;
    focus();
    gui_.sdl_text_input("abcdef");
    step();
    EXPECT_EQ(text_, "abcd");
    gui_.press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(step().submitted);
    EXPECT_EQ(text_, "abcd");
    clipboard::set_text("xyz");
    gui_.press(SDL_SCANCODE_LEFT, false, true);  // select "d"
    step();
    gui_.press(SDL_SCANCODE_V, true);
    step();
    EXPECT_EQ(text_, "abcx") << "a paste is cut to the limit too";
}

}  // namespace
}  // namespace kestrava::ui
