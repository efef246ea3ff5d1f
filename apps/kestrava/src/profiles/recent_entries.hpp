#pragma once
// The recent activity entries of a user's content inventory as a card shows
// them: what was played or listened to, how long ago, and the marks beside.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/id.hpp"

namespace kestrava::ui::profile {

// "59s ago" and "59 seconds ago", and so on up to months.
struct AgeTexts {
    std::string short_text, long_text;
};
AgeTexts time_ago(std::int64_t seconds);

// A mark on the entry's line: its glyph (none: the drawn return icon), text and tooltip.
struct EntryMark {
    std::optional<std::string> glyph;
    std::string text;
    std::optional<std::string> tooltip;
};

struct RecentEntry {
    enum class Kind : std::uint8_t { spotify, game } kind = Kind::game;
    std::string id;  // the entry's own id, for widget ids
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> image;
    std::optional<std::string> track_link, album_link, artist_link;
    std::optional<discord::model::Id> application;  // a game's, to find its icon
    std::optional<std::int64_t> age;                // seconds
    bool waiting = false;                           // the game's details are still coming: no glyph yet
    std::vector<EntryMark> marks;
};

// The entry as a card shows it at `now` (seconds since 1970); none for a kind
// the card does not show.
std::optional<RecentEntry> read_entry(const boost::json::value& entry, std::int64_t now);

}  // namespace kestrava::ui::profile
