// Editing without a window: caret and selection in characters, edits on UTF-8
// text, undo merged per word, and typed-value memory.
#include <gtest/gtest.h>

#include "ui/memory.hpp"
#include "ui/text_edit_state.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui {
namespace {

void type(TextEditState& s, std::string& text, std::string_view chars) {
    for (std::size_t at = 0; at < chars.size();) {
        const std::size_t len = util::utf8_step(chars, at).length;
        s.insert(text, chars.substr(at, len), true);
        at += len;
    }
}

TEST(TextEditState, EditsCountCharactersNotBytes) {
    TextEditState s;
    std::string text;
    type(s, text, "héllo 👍");
    EXPECT_EQ(text, "héllo 👍");
    EXPECT_EQ(s.cursor(), 7u);
    s.backspace(text, false);
    EXPECT_EQ(text, "héllo ");
    s.move_home(false);
    s.move_right(text, true, false);
    s.move_right(text, true, false);
    EXPECT_EQ(s.selected_text(text), "hé");
    s.insert(text, "J", true);
    EXPECT_EQ(text, "Jllo ");
    EXPECT_EQ(s.cursor(), 1u);
    s.delete_forward(text, false);
    EXPECT_EQ(text, "Jlo ");
}

TEST(TextEditState, WordMovesAndDeletes) {
    TextEditState s;
    std::string text = "one two, three";
    s.move_end(text, false);
    s.move_left(text, false, true);
    EXPECT_EQ(s.cursor(), 9u);
    s.move_left(text, true, true);
    EXPECT_EQ(s.selected_text(text), "two, ");
    s.set_cursor(3);
    s.delete_forward(text, true);
    EXPECT_EQ(text, "one, three");
    s.move_end(text, false);
    s.backspace(text, true);
    EXPECT_EQ(text, "one, ");
    s.select_word_at(text, 1);
    EXPECT_EQ(s.selected_text(text), "one");
}

TEST(TextEditState, SingleLineDropsNewlinesAndCutTakesTheSelection) {
    TextEditState s;
    std::string text;
    s.insert(text, "a\r\nb\nc", true);
    EXPECT_EQ(text, "abc");
    s.insert(text, "\nd", false);
    EXPECT_EQ(text, "abc\nd");
    s.select_all(text);
    EXPECT_EQ(s.cut(text), "abc\nd");
    EXPECT_EQ(text, "");
    EXPECT_EQ(s.cut(text), std::nullopt);
}

TEST(TextEditState, UndoMergesTypingPerWordAndRedoes) {
    TextEditState s;
    std::string text;
    type(s, text, "hello world");
    s.backspace(text, false);
    s.backspace(text, false);
    EXPECT_EQ(text, "hello wor");
    ASSERT_TRUE(s.undo(text));
    EXPECT_EQ(text, "hello world");
    ASSERT_TRUE(s.undo(text));  // the space opens the next word's step
    EXPECT_EQ(text, "hello");
    ASSERT_TRUE(s.undo(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(s.undo(text));
    ASSERT_TRUE(s.redo(text));
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(s.cursor(), 5u);
    type(s, text, "!");
    EXPECT_FALSE(s.redo(text));  // a new edit forgets what was undone
}

TEST(TextEditState, MovingTheCaretEndsATypingStepAndOldStepsAreDropped) {
    TextEditState s;
    std::string text;
    type(s, text, "ab");
    s.move_left(text, false, false);
    type(s, text, "X");
    EXPECT_EQ(text, "aXb");
    ASSERT_TRUE(s.undo(text));
    EXPECT_EQ(text, "ab");
    for (std::size_t i = 0; i < TextEditState::kMaxUndo + 20; ++i) s.insert(text, "xy", true);
    std::size_t undone = 0;
    while (s.undo(text)) ++undone;
    EXPECT_EQ(undone, TextEditState::kMaxUndo);
}

TEST(TextEditState, WithoutHistoryNothingIsKeptToUndo) {
    TextEditState s;
    std::string text;
    type(s, text, "old secret");
    s.set_history(false);
    EXPECT_FALSE(s.undo(text)) << "the kept snapshots are gone";
    type(s, text, " more");
    s.backspace(text, true);
    EXPECT_FALSE(s.undo(text));
    EXPECT_EQ(text, "old secret ");
    s.set_history(true);
    type(s, text, "x");
    EXPECT_TRUE(s.undo(text)) << "history starts again when turned back on";
    EXPECT_EQ(text, "old secret ");
}

TEST(TextEditState, ClampsAfterOutsideChanges) {
    TextEditState s;
    std::string text = "abcdef";
    s.select(2, 6);
    text = "ab";
    s.clamp_to(text);
    EXPECT_EQ(s.cursor(), 2u);
    EXPECT_EQ(s.anchor(), 2u);
    EXPECT_EQ(byte_offset("añb", 2), 3u);
    EXPECT_EQ(byte_offset("añb", 9), 4u);
}

TEST(Memory, TypedValuesWithTemporaryAndPersistentLifetimes) {
    Memory memory;
    memory.insert_temp<int>(1, 5);
    memory.insert_persisted<std::string>(1, "kept");
    ASSERT_NE(memory.get<int>(1), nullptr);
    EXPECT_EQ(memory.get<float>(1), nullptr);  // same id, other type
    memory.begin_pass();
    EXPECT_EQ(memory.get<int>(1), nullptr);
    ASSERT_NE(memory.get<std::string>(1), nullptr);
    EXPECT_EQ(*memory.get<std::string>(1), "kept");
    int& counter = memory.get_or_insert_with<int>(2, Memory::Lifetime::persistent, [] { return 40; });
    counter += 2;
    EXPECT_EQ(memory.get_or_insert_with<int>(2, Memory::Lifetime::persistent, [] { return 0; }), 42);
    EXPECT_EQ(memory.take<int>(2), 42);
    EXPECT_EQ(memory.get<int>(2), nullptr);
    // Temporaries made after a pass that had none to drop go with the next one, however made.
    memory.begin_pass();
    memory.insert_temp<int>(3, 1);
    memory.get_or_insert_with<int>(4, Memory::Lifetime::temporary, [] { return 2; });
    memory.begin_pass();
    EXPECT_EQ(memory.get<int>(3), nullptr);
    EXPECT_EQ(memory.get<int>(4), nullptr);
    EXPECT_NE(memory.get<std::string>(1), nullptr);
}

}  // namespace
}  // namespace kestrava::ui
