#pragma once
// The slash pop-up's entries that share the user's connected accounts: for
// each command word of an account's type its username, its profile link and,
// for Spotify, its public playlists; rebuilt from the connections and
// playlists answers whenever they are asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "hosts/slash_popup.hpp"

namespace kestrava::hosts {

inline constexpr std::string_view kConnectionsKey = "us:connections";
inline constexpr std::string_view kPlaylistsKey = "spotify:playlists";

// A keyed answer as the entries read it: not there yet, an error text, or the value.
struct AnswerView {
    bool present = false;
    std::optional<std::string> error;
    const boost::json::value* value = nullptr;
};

// The entries in the service's order of accounts; none unless the connections
// answer is a list. Each command's JSON carries "name" (the command word),
// "connection" (the type), "insert" (the text it stands for, or null),
// "alias" (a word after the type's first) and "description".
std::vector<CommandEntry> share_items(const AnswerView& connections, const AnswerView& playlists);

// The connections answer lists a Spotify account.
bool has_spotify_account(const AnswerView& connections);

// "/spotify" is being typed: the text, lower-cased, starts with it or is a
// beginning of it at least three characters long.
bool asks_for_playlists(std::string_view text);

}  // namespace kestrava::hosts
