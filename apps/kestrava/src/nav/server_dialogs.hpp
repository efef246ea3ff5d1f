#pragma once
// The server-level dialogs the column's menus open: creating a channel or a
// category, and the confirmations before deleting one or leaving a server.
// What they send is built here from their state and the store.

#include <cstdint>
#include <optional>
#include <span>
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

// The quick editor of a channel outside any server.
struct ChannelSettingsDialog {
    Id channel{};
    std::string name{};
    std::string topic{};
    std::uint32_t slowmode = 0;  // seconds
    bool age_restricted = false;
    bool pending = false;  // the delete question is shown
};

// One's nickname in a server and, with a premium subscription, the pronouns
// and about-me text of one's profile there (unset until the profile came).
struct ServerProfileDialog {
    Id guild{};
    std::string nickname{};
    std::optional<std::string> pronouns{};
    std::optional<std::string> about_me{};
};

using ServerDialog = std::variant<CreateChannelDialog, DeleteChannelDialog, LeaveServerDialog, ChannelSettingsDialog,
                                  ServerProfileDialog>;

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

// ---- the quick channel editor ----

// The editor for a channel as the store holds it.
ChannelSettingsDialog channel_settings_for(const Store& store, Id channel);
// Text-like channels also edit their topic, slow mode and age restriction.
bool channel_text_like(const Store& store, Id channel);
// Nothing differs from the stored channel (and no delete question is open);
// a channel the store does not know is never unchanged.
bool channel_settings_unchanged(const ChannelSettingsDialog& dialog, const Store& store);
// The save body: the trimmed name, and for a text-like channel its topic,
// slow mode and age restriction; every key on every save.
boost::json::object channel_settings_body(const ChannelSettingsDialog& dialog, bool text_like);

struct SlowmodeChoice {
    const char* label;
    std::uint32_t seconds;
};
std::span<const SlowmodeChoice> slowmode_choices();

// ---- the per-server profile editor ----

// One's profile in the server as loaded: its pronouns and about-me text.
struct ServerProfileTexts {
    std::string pronouns{};
    std::string about_me{};
};

// The loaded profile fills the pronouns and about me once.
void prefill_server_profile(ServerProfileDialog& dialog, const std::optional<ServerProfileTexts>& loaded);
bool server_profile_unchanged(const ServerProfileDialog& dialog, std::string_view nickname,
                              const std::optional<ServerProfileTexts>& loaded);
// The save body: "nick" (null for a blank one) when it may be changed; with
// premium, the changed pronouns and bio. Empty: nothing to send.
boost::json::object server_profile_body(const ServerProfileDialog& dialog, bool can_change_nickname, bool premium,
                                        const ServerProfileTexts& current);

}  // namespace kestrava::nav
