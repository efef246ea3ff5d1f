#pragma once
// The friends screen's model: which related users a tab lists and in what
// order, the one action a frame yields, and what a row shows under a friend's
// name and in place of its buttons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::friends {

using discord::model::Id;

// 0 Online, 1 All, 2 Pending, 3 and above Blocked.
using FriendsTab = std::uint8_t;
inline constexpr FriendsTab kOnlineTab = 0, kAllTab = 1, kPendingTab = 2, kBlockedTab = 3;

// The relationship's type byte: 1 friend, 2 blocked, 3 incoming, 4 outgoing.
using RelationshipKind = std::uint8_t;
inline constexpr RelationshipKind kFriend = 1, kBlocked = 2, kIncoming = 3, kOutgoing = 4;

struct FriendRow {
    // The store's record, else the relationship's; valid while the store is not changed.
    const discord::model::User* user = nullptr;
    std::string display_name{};
    Id user_id{};
    RelationshipKind kind = 0;
};

struct FriendList {
    std::vector<FriendRow> rows{};
    std::size_t received_count = 0;  // incoming requests among the rows
};

// The tab's rows: filtered by tab and search text, incoming before outgoing,
// then by lower-cased display name.
FriendList friend_rows(const Store& store, FriendsTab tab, std::string_view search);

// The same list, built again only when the store's people, presences or
// relationships changed (or the tab, the search or the language did).
class FriendListCache {
public:
    const FriendList& rows(const Store& store, FriendsTab tab, std::string_view search);

private:
    struct Key {
        const Store* store = nullptr;
        std::uint64_t revision = 0;
        std::size_t users = 0;
        std::size_t relationships = 0;
        std::size_t language = 0;
        FriendsTab tab = 0;
        std::string search;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key_;
    FriendList list_;
};

struct Point {
    float x = 0;
    float y = 0;
};

// The screen's one action per frame. Kinds: 0 message, 1 accept, 2 remove
// (ignore, cancel, unblock), 3 profile pop-out, 4 user menu, 5 select the
// server `id`, 6 store `value` in the App, 7 dismiss the blocked notice.
struct FriendAction {
    std::uint8_t kind = 0;
    Id id{};
    Point position{};
    std::uint8_t value = 0;
};
inline constexpr std::uint8_t kMessage = 0, kAccept = 1, kRemove = 2, kProfile = 3, kUserMenu = 4, kSelectGuild = 5,
                              kStoreByte = 6, kDismissBlockedNotice = 7;

// What stands on a friend's second line.
struct FriendSubtitle {
    enum class Kind : std::uint8_t { status, activity, voice, custom } kind = Kind::status;
    std::string icon{};
    std::string text{};
    std::size_t more = 0;                    // further activities ("+2")
    std::optional<std::string> emoji_image{};  // custom status only
};
FriendSubtitle friend_subtitle(const Store& store, Id user);

// The round buttons of a row, right to left, or the spinner that stands in
// for a non-friend's buttons while its change is queued.
struct RowButton {
    float offset = 0;              // centre, points left of the row's right edge
    std::string_view icon{};         // empty: three dots
    std::string_view tooltip{};      // an English key
    std::uint8_t action = 0;
    bool danger_hover = false;
    bool accept_hover = false;
};
struct RowControls {
    std::vector<RowButton> buttons{};
    std::optional<float> spinner_offset{};
};
RowControls row_controls(RelationshipKind kind, bool pending);

// The page's vertical plan: headings (with their translated text), gaps and rows.
struct PageItem {
    enum class Kind : std::uint8_t { heading, gap, row } kind = Kind::row;
    std::string text{};       // heading
    float height = 0;       // heading 50, gap 8 or 12
    std::size_t row = 0;    // row index
};
std::vector<PageItem> page_plan(const FriendList& list, FriendsTab tab);

}  // namespace kestrava::friends
