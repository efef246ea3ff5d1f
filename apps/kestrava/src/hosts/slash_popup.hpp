#pragma once
// The slash-command pop-up's rules: the built-in commands, merging the
// command indexes, filtering by the typed text, the selection and the height.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::hosts {

// One row: a command (or subcommand) with where it comes from.
struct CommandEntry {
    std::string source;
    std::vector<std::string> path;  // subcommand names after the command's name
    boost::json::value command;     // at least {"name": ...}
    std::optional<std::string> icon_url;  // the application's icon at size 64
    std::string description;              // the deepest path element's "description"
};

// The five text commands every channel offers, described in the interface language.
std::vector<CommandEntry> builtin_entries();

// Appends the entries of one index answer, leaving out any whose "id" (a
// missing id counts as equal to another missing id) and path are already listed.
void append_new_entries(std::vector<CommandEntry>& list, std::vector<CommandEntry> entries);

// The pop-up's list: the five built-ins first, then the sharing entries and
// the entries of each index answer in turn (merged by append_new_entries).
std::vector<CommandEntry> slash_entries(std::vector<CommandEntry> shares, std::vector<std::vector<CommandEntry>> indexes);

// The options of a command or group that are sub-commands (type 1) or groups (type 2), in order.
std::vector<const boost::json::value*> command_subs(const boost::json::array& options);

// The rows of one command index answer ({"applications": [...],
// "application_commands": [...]}): one per chat-input command (user and
// message commands are left out), or one per sub-command (and per sub-command
// of a group) when it has them; the source is the first application of that
// id's name ("App" when it has none), the icon the application's.
std::vector<CommandEntry> index_from_json(const boost::json::value& answer);

// The composer text without its leading slashes, lower-cased.
std::string slash_query(std::string_view composer_text);

// Whether the entry's "/name path..." contains the query; an alias matches
// only a non-empty query that begins its name.
bool command_matches(const CommandEntry& entry, std::string_view query);

// The typed text asks for the Spotify sharing entries ("/spo" or more of "/spotify").
bool wants_spotify_playlists(std::string_view composer_text);

// Moves a highlighted row by `delta`, wrapping within `count` rows (index 0 without rows).
std::size_t move_selection(std::size_t selected, std::int32_t delta, std::size_t count);

// The pop-up's height in points for this many matching rows.
float slash_popup_height(std::size_t matches);

}  // namespace kestrava::hosts
