#pragma once
// The composer's tools drawn: the slash-command list, one option row of a
// command's form, the poll editor and the "+" menu. They edit the state they
// are given and report what the user chose; the composer acts on it.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "content/commands.hpp"
#include "content/poll_form.hpp"
#include "content/schedule.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"

namespace kestrava::content {

// One row of the slash-command popup.
struct CommandEntry {
    std::string section;  // the source's name, "Built-in" for the built-ins
    std::vector<std::string> path;
    std::string description;
    std::optional<std::string> icon_url;
    boost::json::value command;
};

// "/" and the command's name, then each path element after a blank.
std::string command_title(const CommandEntry& entry);

struct PickerState {
    std::size_t selected = 0;
    bool keyboard_moved = false;
};
// The rows grouped under their sections; a click fills `selection`.
void command_picker(const ui::Palette& palette, const std::vector<const CommandEntry*>& rows, bool loading,
                    const std::optional<std::string>& error, PickerState& state,
                    std::optional<CommandSelection>& selection);

// One source of commands on the apps rail.
struct CommandSection {
    std::string label;
    std::optional<std::string> icon_url;
    std::optional<std::string> connection;  // the provider type of a connected account's rows
    bool operator==(const CommandSection&) const = default;
};
// The entries' sources in order of first appearance, each with the first icon given for it and
// the connection its first row stands for.
std::vector<CommandSection> command_sections(std::span<const CommandEntry> entries);
// Only the rows of the filter's section; all rows without a filter.
std::vector<const CommandEntry*> rows_in_section(std::vector<const CommandEntry*> rows,
                                                 const std::optional<std::string>& filter);

// The pop-up's colours, chosen by its owner.
struct AppsRailColours {
    ui::Color32 background;
    ui::Color32 rail;
    ui::Color32 builtin_icon;
};
// What the command list inside the pop-up shows.
struct CommandList {
    const std::vector<const CommandEntry*>& rows;
    bool loading = false;
    const std::optional<std::string>& error;
};
// The slash-command pop-up over `rect`: the apps rail (one icon per source; a
// click toggles the section filter) and the command list beside it.
void apps_rail(const ui::Palette& palette, ImVec4 rect, const AppsRailColours& colours,
               std::span<const CommandSection> sections, std::optional<std::string>& filter, const CommandList& list,
               PickerState& state, std::optional<CommandSelection>& selection);

// A dropdown item: the value stored, the label shown.
struct OptionItem {
    std::string value;
    std::string label;
};
std::vector<OptionItem> choice_items(const boost::json::value& choices);

// One option of the command's form; `submit` is set by Enter in a text field.
void command_option_row(const ui::Palette& palette, const boost::json::object& definition, bool required,
                        const std::vector<OptionItem>& channels, const std::vector<OptionItem>& roles,
                        std::string& value, bool& submit);

struct PollRequests {
    std::optional<std::size_t> remove;
    std::optional<std::size_t> emoji_picker;
    bool close = false;
    bool post = false;
};
// The poll editor's content, `width` wide.
PollRequests poll_editor(const ui::Palette& palette, PollForm& form, bool posting, float width);

// The "+" menu's row width: its widest label after the icon, with room for
// the submenu's chevron, and 185 points at least.
// The custom schedule dialog's closing row: "Cancel" and "Set Schedule", each
// half the row less 6, 12 apart.
struct ScheduleButtons {
    bool cancel = false;
    bool set = false;
};
ScheduleButtons schedule_buttons(const ui::Palette& palette, float width);

float composer_menu_width(std::optional<std::uint64_t> permissions, bool threads_allowed);
// The "+" menu, each row with its icon: the chosen action, or none;
// `submenu_open` follows the pointer over "Schedule Message".
std::optional<ComposerAction> composer_menu(const ui::Palette& palette, std::optional<std::uint64_t> permissions,
                                            bool threads_allowed, bool& submenu_open);

}  // namespace kestrava::content
