#pragma once
// Starting a group conversation or adding friends to one: the friends the
// dialog offers, what its button does, and the dialog's drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "ui/colors.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::hosts {

using discord::model::Id;

struct GroupDmDialog {
    std::optional<Id> target{};  // none: a new group
    std::string query{};
    std::vector<Id> selected{};  // in the order they were ticked
    std::uint64_t opened_pass = 0;
};

// Leaving a group, asked first; silent leaves without telling the others.
struct LeaveGroupConfirm {
    Id channel;
    bool silent = false;
};

// Friends who are not members yet and match the query (user name, display
// name or friend nickname, case-insensitive); those with the latest one-to-one
// conversation first, then by display name.
std::vector<discord::model::User> group_candidates(const Store& store, const GroupDmDialog& dialog);

// The picks whose users the store still knows, in order: the only ones the
// dialog shows, counts against the group's room and sends.
std::vector<Id> shown_picks(const Store& store, const GroupDmDialog& dialog);

struct GroupSubmit {
    enum class Kind { close, add, create };
    Kind kind = Kind::close;
    std::vector<Id> users;  // add: the people to add; create: every recipient
};
// Adding to a group sends one request per person; adding to a one-to-one
// conversation starts a new group with its recipient.
GroupSubmit group_submit(const Store& store, const GroupDmDialog& dialog);

// The body of POST /users/@me/channels: the recipients' ids as decimal text.
boost::json::value group_create_body(const std::vector<Id>& recipients);

// The dialog's header: its title by what it was opened on (no conversation,
// a group, a one-to-one conversation), and the room left in the group.
std::string_view group_dialog_title(bool adding, bool direct);
std::string group_capacity_line(bool adding, bool direct, std::size_t free_seats);

struct GroupBodyInput {
    const Store& store;
    const std::vector<discord::model::User>& candidates;
    std::size_t free_seats = 0;
    bool adding = false;
    bool direct = false;  // opened on a one-to-one conversation
    bool creating = false;
    bool focus = false;
    float width = 0;
    ui::Color32 window_fill{};  // behind the status dots
};
struct GroupBodyOutput {
    bool submit = false;
    bool close = false;
};
// The header, the search box (with the picks as chips when starting a new
// group), the friend list with check boxes and the action buttons.
GroupBodyOutput group_dm_body(const style::Theme& theme, GroupDmDialog& dialog, const GroupBodyInput& input);

}  // namespace kestrava::hosts
