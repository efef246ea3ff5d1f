// The text edit in a real frame: typing, selection, undo, input-method
// composition, masking, the clipboard through SDL, and presses held over
// frames as a person holds them.
#include <gtest/gtest.h>

#include <string>

#include "ui/clipboard.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::ui {
namespace {

class TextEditFrame : public ::testing::Test {
protected:
    TextEditFrame() : gui_(400, 200) {}

    // Draws the edit once with the current input, clear of the window's edges.
    TextEditOutput step() {
        TextEditOutput out;
        gui_.frame([&] {
            ImGui::SetCursorScreenPos({20, 40});
            out = text_edit("field", text_, options_);
        });
        return out;
    }
    // The pointer still at `at`, the button pressed and held there over a few
    // frames, then released.
    void held_press(ImVec2 at) { held_drag(at, at); }
    // A press at `from`, the pointer moved to `to` in steps while the button is held, the release there.
    void held_drag(ImVec2 from, ImVec2 to) {
        constexpr int kSteps = 4;
        gui_.pointer(from, false);
        step();
        gui_.pointer(from, true);
        step();
        for (int i = 0; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            gui_.pointer({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, true);
            step();
        }
        gui_.pointer(to, false);
        step();
    }
    // Escape, then a second without input: the next press is no double-click.
    void leave() {
        gui_.press(SDL_SCANCODE_ESCAPE);
        step();
        gui_.set_delta_time(1.0f);
        step();
        gui_.set_delta_time(1.0f / 60.0f);
    }
    // Where character `index` of the first row begins, on screen.
    static float x_of(const TextEditOutput& out, std::size_t index) {
        using ondrel::text::text_layout_types::CCursor;
        return out.galley_pos.x + out.galley->pos_from_ccursor(CCursor{index}).min.x;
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

// A field in a frame that reaches past its text: a press held in the frame's
// padding above or below the text, then a typed letter, keeps the text's
// other characters, in a single line and in a multi-line text alike.
TEST_F(TextEditFrame, APressHeldInThePaddingAboveOrBelowTheTextPutsTheCaretInItsRow) {
    options_.width = 240;
    options_.hit_frame = {.left = 12, .top = 11, .right = 12, .bottom = 11};
    for (const bool multiline : {false, true}) {
        options_.multiline = multiline;
        options_.min_rows = multiline ? 3 : 1;
        for (const bool top : {true, false}) {
            SCOPED_TRACE(std::string(multiline ? "multi-line, " : "single line, ") + (top ? "upper band" : "lower band"));
            text_ = "hello world";
            const auto out = step();
            const float frame_top = out.response.min.y - 11, frame_bottom = out.response.max.y + 11;
            held_press({(x_of(out, 7) + x_of(out, 8)) / 2 + 1, top ? frame_top + 4 : frame_bottom - 4});
            gui_.sdl_text_input("q");
            step();
            EXPECT_EQ(text_, "hello woqrld");
            leave();
        }
    }
}

// A drag selects what the pointer passed over: along the row through the
// padding above it, or, in a multi-line text, past the frame to the start.
TEST_F(TextEditFrame, ADragSelectsOnlyWhatThePointerCrossed) {
    options_.width = 240;
    options_.hit_frame = {.left = 12, .top = 11, .right = 12, .bottom = 11};
    struct Case {
        const char* name;
        bool multiline;
        float end_above_text;  // how far above the text's row the drag ends
        const char* after;
    };
    for (const Case& c : {Case{"single line, ending in the upper band", false, 7, "heZrld"},
                          Case{"single line, ending above the frame", false, 30, "heZrld"},
                          Case{"multi-line, ending in the upper band", true, 7, "heZrld"},
                          Case{"multi-line, ending above the frame", true, 30, "Zllo world"}}) {
        SCOPED_TRACE(c.name);
        options_.multiline = c.multiline;
        text_ = "hello world";
        const auto out = step();
        const float row = out.response.center().y;
        held_drag({x_of(out, 2) + 1, row}, {x_of(out, 8) + 1, out.response.min.y - c.end_above_text});
        gui_.sdl_text_input("Z");
        step();
        EXPECT_EQ(text_, c.after);
        leave();
    }
}

// A double-click whose second press is held over frames keeps its word selected.
TEST_F(TextEditFrame, ADoubleClickHeldKeepsItsWord) {
    text_ = "hello world";
    const auto out = step();
    const ImVec2 at{x_of(out, 8) + 1, out.response.center().y};
    gui_.pointer(at, true);
    step();
    gui_.pointer(at, false);
    step();
    held_press(at);
    gui_.sdl_text_input("X");
    step();
    EXPECT_EQ(text_, "hello X");
}

}  // namespace
}  // namespace kestrava::ui
