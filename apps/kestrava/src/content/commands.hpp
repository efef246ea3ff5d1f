#pragma once
// Running a command chosen in the slash-command popup: a built-in becomes an
// ordinary message, an application command an interaction posted under
// "cmd:run". Every refusal is a text for an error toast.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "content/action_host.hpp"

namespace kestrava::content {

struct CommandSelection {
    std::string section;
    boost::json::value command;
    std::vector<std::string> path;
};

// One option's entered text, by option name.
struct CommandValue {
    std::string name;
    std::string text;
};

struct BuiltinMessage {
    std::string text;
};
struct CommandInteraction {
    boost::json::object body;
};
using CommandRun = std::variant<BuiltinMessage, CommandInteraction>;

// The message, one blank and the suffix; the suffix alone for an empty message.
std::string append_to_message(std::string_view message, std::string_view suffix);

// An option's name as the user reads it: its name_localized where the
// definition has one, else its name (which the command's values stay keyed by).
std::string shown_option_name(const boost::json::object& option);

// The option definitions of the command's sub-command path.
std::vector<boost::json::object> command_options(const boost::json::value& command, const std::vector<std::string>& path);

// What running the selection sends, or the reason it cannot run.
std::expected<CommandRun, std::string> prepare_command(const CommandSelection& selection,
                                                       const std::vector<CommandValue>& values, Id channel_id,
                                                       const Store& store, std::string_view nonce);

// Sends it; none when sent, else the text for an error toast.
std::optional<std::string> run_command(ActionHost& host, const CommandSelection& selection,
                                       const std::vector<CommandValue>& values, Id channel_id);

}  // namespace kestrava::content
