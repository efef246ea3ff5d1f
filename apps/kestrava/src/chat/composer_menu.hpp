#pragma once
// The composer's context menu: suggestions and "Add to Dictionary" for the
// misspelled word under the click, Cut, Copy and Paste on the text field's
// selection and the spell-checking switch; opened by a secondary click and
// closed by Escape, a choice or a click outside it (not the opening click nor
// one in the next frame).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <imgui/imgui.h>

#include "chat/composer_tools.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

enum class ComposerMenuAction { cut, copy, paste, add_to_dictionary, toggle_spellcheck, replace };

// The misspelled word under the click that opened the menu: bytes of the text.
struct SpellTarget {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string word;
    bool operator==(const SpellTarget&) const = default;
};

// What an action does to the text with the selection [from, to) in
// characters: the new text, the caret after it and the text for the clipboard.
struct MenuEdit {
    std::string text;
    std::size_t caret = 0;
    std::optional<std::string> copied;
};
// `pasted` is the clipboard's text for a paste (none: nothing changes).
MenuEdit apply_menu_action(std::string_view text, std::size_t from, std::size_t to, ComposerMenuAction action,
                           std::optional<std::string_view> pasted = std::nullopt);
// The target while the text still holds its word at its place.
std::optional<SpellTarget> still_valid(const std::optional<SpellTarget>& target, std::string_view text);
// The target's word replaced by `suggestion`; the caret after it.
MenuEdit replace_word(std::string_view text, const SpellTarget& target, std::string_view suggestion);

class ComposerMenu {
public:
    // Opens the menu at `at` for the channel's composer, over `target` (the
    // misspelled word clicked, whose suggestions are asked for).
    void open(discord::model::Id channel, ImVec2 at, std::optional<SpellTarget> target = std::nullopt);
    bool open_for(discord::model::Id channel) const { return channel_ == channel; }
    // Draws the open menu of `channel` and carries out a choice on `text`
    // (the field `field_id`); a paste with a desktop reads its clipboard.
    // Whether the text changed.
    bool show(discord::model::Id channel, std::string& text, ImGuiID field_id, const DesktopFiles& desktop,
              const ui::Palette& palette, ToolsOutcome& outcome);
    // The spell-checking switch was turned over this frame (read once).
    bool take_spellcheck_toggle() { return std::exchange(toggled_, false); }

private:
    std::optional<discord::model::Id> channel_;
    std::optional<SpellTarget> target_;
    bool toggled_ = false;
    ImVec2 at_{0, 0};
    int frames_open_ = 0;
};

}  // namespace kestrava::chat
