#pragma once
// Slash commands in the composer: whether the text still asks for the
// command pop-up, the pop-up above the composer (drawn by the command
// picker), and the options form of the chosen command.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "chat/composer_popups.hpp"
#include "content/commands.hpp"
#include "content/compose_view.hpp"
#include "hosts/slash_popup.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

// The commands the pop-up may offer in the open channel, merged by the
// caller: the indexes' rows, then the built-ins.
struct SlashCommands {
    std::vector<hosts::CommandEntry> entries;
    bool loading = false;
    std::optional<std::string> error;
};

// "/" with the command's name and each sub-command word after a blank.
std::string command_name(const hosts::CommandEntry& entry);

// The text starts with "/" on one line, and is either a bare word (a name
// being typed) or, lower-cased, the beginning of some command's full name.
bool matches_slash_command(std::string_view text, std::span<const hosts::CommandEntry> entries);

// The form of the command chosen in the pop-up, for its channel.
struct CommandForm {
    discord::model::Id channel;
    content::CommandSelection selection;
    std::vector<content::CommandValue> values;  // one per option shown, by name
};

class SlashHost {
public:
    // Before the text field: Up, Down, Tab and Enter belong to the pop-up
    // while it is open (Escape is left to the composer as well).
    void route_keys(discord::model::Id channel, std::string_view text, const SlashCommands* commands, bool focused);
    // Draws the pop-up above `composer_frame` while the text asks for it; the
    // entry chosen by click or key. A chosen command empties the text; a
    // chosen connection entry puts its text in the field `field_id` instead,
    // the caret after it, and is not returned.
    std::optional<content::CommandSelection> show(discord::model::Id channel, std::string& text, ImGuiID field_id,
                                                  const SlashCommands& commands, ImVec4 composer_frame,
                                                  const ui::Palette& palette);
    // Whether the pop-up has the keys this frame.
    bool has_keys() const { return open_; }
    // A dismissed pop-up may open again (the Apps button asks for it).
    void forget_dismissal() { dismissed_.reset(); }

private:
    bool open_ = false;
    PopupKeys keys_;
    content::PickerState picker_;
    std::optional<std::string> section_filter_;  // the apps rail's chosen source
    std::optional<std::pair<discord::model::Id, std::string>> dismissed_;
};

// The options form above the input row: its header, one row per option and
// the Send and close buttons.
struct CommandFormButtons {
    bool send = false;
    bool cancel = false;
};
CommandFormButtons command_form_bar(CommandForm& form, const Store& store, const ui::Palette& palette, float width);

// Channel and role choices for a server's option rows: channels (no
// categories or threads) sorted by name, roles in their stored order.
std::vector<content::OptionItem> channel_choices(const Store& store, discord::model::Id guild_id);
std::vector<content::OptionItem> role_choices(const Store& store, discord::model::Id guild_id);

}  // namespace kestrava::chat
