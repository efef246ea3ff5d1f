#pragma once
// The server-level dialogs the column's menus open: creating a channel or a
// category, and the confirmations before deleting one or leaving a server.
// What they send is built here from their state and the store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <boost/json/object.hpp>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

struct CreateChannelDialog {
    Id guild;
    std::optional<Id> parent;  // the category the new channel goes into
    std::string name;
    bool is_private = false;
    bool category = false;
    std::uint8_t type = 0;  // 0 text, 2 voice, 15 forum; ignored for a category
};

struct DeleteChannelDialog {
    Id channel;
    bool category = false;
};

struct LeaveServerDialog {
    Id guild;
};

using ServerDialog = std::variant<CreateChannelDialog, DeleteChannelDialog, LeaveServerDialog>;

inline constexpr std::uint8_t kTextChannel = 0;
inline constexpr std::uint8_t kVoiceChannel = 2;
inline constexpr std::uint8_t kForumChannel = 15;

// The name as typed, after an edit: text and forum channel names are
// lower-cased with one "-" per space; voice channels and categories keep it.
std::string normalised_channel_name(std::string_view typed, std::uint8_t type, bool category);

// Whether the dialog may create: its name is not blank.
bool can_create_channel(const CreateChannelDialog& dialog);

// The body of the create request: the trimmed name, the type (4 for a
// category), the parent of a channel, and for a private one the overwrites
// that hide it from everyone but the creator (administrators need none).
boost::json::object create_channel_body(const CreateChannelDialog& dialog, const Store& store);

// The delete confirmation's title and what it names ("#name" for a channel);
// none when the store no longer holds the channel.
struct DeleteWording {
    std::string title;
    std::string what;
};
std::optional<DeleteWording> delete_wording(const DeleteChannelDialog& dialog, const Store& store);

}  // namespace kestrava::nav
