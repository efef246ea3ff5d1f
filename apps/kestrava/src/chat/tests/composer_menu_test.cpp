#include <gtest/gtest.h>

#include "chat/composer_menu.hpp"

namespace kestrava::chat {
namespace {

TEST(ComposerMenu, CutCopyAndPasteOnTheSelection) {
    const std::string text = "héllo wörld";  // characters: h é l l o _ w ö r l d
    const MenuEdit cut = apply_menu_action(text, 1, 4, ComposerMenuAction::cut);
    EXPECT_EQ(cut.text, "ho wörld");
    EXPECT_EQ(cut.caret, 1u);
    EXPECT_EQ(cut.copied, "éll");
    const MenuEdit copy = apply_menu_action(text, 6, 11, ComposerMenuAction::copy);
    EXPECT_EQ(copy.text, text);
    EXPECT_EQ(copy.copied, "wörld");
    const MenuEdit paste = apply_menu_action(text, 6, 11, ComposerMenuAction::paste, "ünïverse");
    EXPECT_EQ(paste.text, "héllo ünïverse");
    EXPECT_EQ(paste.caret, 14u);
    // Without a selection Cut and Copy do nothing; Paste inserts at the caret.
    EXPECT_FALSE(apply_menu_action(text, 3, 3, ComposerMenuAction::cut).copied);
    EXPECT_EQ(apply_menu_action(text, 3, 3, ComposerMenuAction::cut).text, text);
    EXPECT_EQ(apply_menu_action(text, 11, 11, ComposerMenuAction::paste, "!").text, "héllo wörld!");
    // An empty clipboard changes nothing; ends past the text are clamped.
    EXPECT_EQ(apply_menu_action(text, 0, 2, ComposerMenuAction::paste).text, text);
    EXPECT_EQ(apply_menu_action(text, 9, 40, ComposerMenuAction::cut).text, "héllo wör");
}

TEST(ComposerMenu, SuggestionsReplaceTheWordStillAtItsPlace) {
    const std::string text = "fïx thsi now";
    const SpellTarget target{5, 9, "thsi"};
    EXPECT_EQ(still_valid(target, text), target);
    const MenuEdit edit = replace_word(text, target, "this");
    EXPECT_EQ(edit.text, "fïx this now");
    EXPECT_EQ(edit.caret, 8u);  // characters, after the suggestion
    // The text changed under the menu: no suggestions for what is there now.
    EXPECT_FALSE(still_valid(target, "fïx that now"));
    EXPECT_FALSE(still_valid(target, "fïx"));
    EXPECT_FALSE(still_valid(SpellTarget{2, 9, "\xAFx thsi"}, text));  // inside a character
    EXPECT_FALSE(still_valid(std::nullopt, text));
}

}  // namespace
}  // namespace kestrava::chat
