#pragma once
// The composer's context menu: Cut, Copy and Paste on the text field's
// selection, opened by a secondary click and closed by Escape, a choice or a
// click outside it (not the opening click nor one in the next frame).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "chat/composer_tools.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

enum class ComposerMenuAction { cut, copy, paste };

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

class ComposerMenu {
public:
    // Opens the menu at `at` for the channel's composer.
    void open(discord::model::Id channel, ImVec2 at);
    bool open_for(discord::model::Id channel) const { return channel_ == channel; }
    // Draws the open menu of `channel` and carries out a choice on `text`
    // (the field `field_id`); a paste with a desktop reads its clipboard.
    // Whether the text changed.
    bool show(discord::model::Id channel, std::string& text, ImGuiID field_id, const DesktopFiles& desktop,
              const ui::Palette& palette, ToolsOutcome& outcome);

private:
    std::optional<discord::model::Id> channel_;
    ImVec2 at_{0, 0};
    int frames_open_ = 0;
};

}  // namespace kestrava::chat
