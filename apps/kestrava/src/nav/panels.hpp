#pragma once
// The navigation column's panels as the layout calls them: the server rail,
// and the list column (header, then a server's channels or the direct-message
// home). Each draws into the rectangle it is given and reports what the user
// did as NavActions; the application applies them after the frame, so no
// panel changes the store or the application while it draws.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "nav/collapsed_categories.hpp"
#include "nav/channel_drag.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/events.hpp"
#include "nav/favourites.hpp"
#include "nav/invite.hpp"
#include "nav/menu_action.hpp"
#include "nav/rail_drag.hpp"
#include "nav/server_dialogs.hpp"
#include "store/store_view.hpp"
#include "ui/palette.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

// The favourites pseudo-server's id.
inline constexpr Id kFavouritesGuild{1};

// What the panels read this frame besides the store.
// What enabled plugins add to the column, all off until the plugin host
// turns them on: the rail's "Read All" button (ReadAllNotificationsButton),
// member counts on the servers' hover cards (MemberCount with "toolTip"),
// the NSFW tag on age-restricted channels (BetterNsfwTag) and the platform
// dots after a DM's name (PlatformIndicators with "list", mobile coloured by
// status with "colorMobileIndicator") and the typing dots beside channels
// (TypingIndicator, on muted channels with "includeMutedChannels", on the
// open one with "includeCurrentChannel").
struct NavPlugins {
    bool read_all_button = false;
    bool typing_dots = false;
    bool typing_dots_when_muted = false;
    bool typing_dots_in_open_channel = true;
    bool member_count_tooltip = false;
    bool nsfw_tag = false;
    bool platform_dots_in_dms = false;
    bool platform_dots_mobile_coloured = false;
};

struct NavFrame {
    const StoreView& view;
    const style::Theme& theme;
    const ui::Palette& palette;  // the widgets' colours of the theme
    std::optional<Id> guild;    // none: the direct-message home
    std::optional<Id> channel;  // the current channel
    std::span<const Id> collapsed;
    std::span<const std::pair<std::optional<Id>, float>> channel_scroll;
    std::uint8_t density = 1;
    MonotonicTime now;
    float pixels_per_point = 1.0f;
    // The height of the panels docked under the rail and the list (the user area).
    float bottom_panels = 58.0f;
    NavPlugins plugins;
    // The main area shows the shown server's members page.
    bool members_page_shown = false;
    // Who speaks in the user's own call (null: no call).
    const std::set<std::uint64_t>* speaking = nullptr;
};


// An open context menu: its object, where it opened and the GUI pass then.
struct OpenMenu {
    Id id;
    ImVec2 position;
    std::uint64_t opened_pass = 0;
};

struct MenuRequest {
    Id id;
    ImVec2 position;
};

// The one open server dialog.
struct GuildDialog {
    enum class Kind : std::uint8_t { notification_settings, active_threads, privacy, security_actions, raid_report };
    Kind kind = Kind::notification_settings;
    Id guild;
    std::uint64_t opened_pass = 0;
    // The notification settings' channel picker is shown in place of its button.
    bool picker_open = false;
    // Security actions: the pause length and the two pauses (0 off, 1 on, 2 not yet known).
    std::uint32_t pause_hours = 2;
    std::uint8_t pause_invites = 2;
    std::uint8_t pause_dms = 2;
    // Raid report: the reasons chosen, in click order.
    std::vector<std::string> reasons;

    static GuildDialog of(Kind kind, Id guild, std::uint64_t opened_pass) {
        GuildDialog dialog;
        dialog.kind = kind;
        dialog.guild = guild;
        dialog.opened_pass = opened_pass;
        return dialog;
    }
};

// The scheduled events pop-up of a server: the list, or the creation wizard
// while a form is open.
struct EventsPopup {
    Id guild;
    std::optional<EventForm> form;
    std::uint64_t opened_pass = 0;
};

// What the events pop-up shows besides its own state.
struct EventsPopupInputs {
    enum class List : std::uint8_t { loading, failed, loaded };
    List list = List::loading;
    std::string error;
    std::vector<EventCard> cards;
    bool creating = false;
    bool can_create = false;
    bool can_manage_roles = false;
    std::vector<EventChannel> channels;  // while the wizard is open
    std::optional<EventForm> fresh_form;
    Clock clock;
};

// What the server dialogs read besides the store: the account settings and
// the server's record as the service last sent them (null: not loaded).
struct GuildDialogInputs {
    const boost::json::value* account_settings = nullptr;
    const boost::json::value* guild_record = nullptr;
    std::optional<std::string> guild_record_error = std::nullopt;  // why asking for the record failed
    std::chrono::system_clock::time_point now;
};

// What the user asked for this frame; the later of two asks of a kind wins.
struct NavActions {
    std::optional<std::optional<Id>> select_guild;  // inner none: home
    std::optional<Id> select_channel;
    std::optional<Id> join_voice;
    std::optional<Id> prefetch_channel;
    std::optional<Id> toggle_category;
    std::optional<FavouriteRow> toggle_favourite;
    std::optional<Id> create_channel_in;  // a category's create button
    std::optional<Id> invite_channel;
    std::optional<Id> edit_channel;
    std::optional<Id> close_dm;
    std::optional<Id> leave_group;
    // A person in a voice channel: clicked, right-clicked or hovered while
    // streaming; `at` is the pointer (the row's centre without one).
    struct Participant {
        Id user, channel;
        ImVec2 at{0, 0};
        ImVec4 row{0, 0, 0, 0};
    };
    std::optional<std::pair<Id, Id>> watch_stream;  // (user, channel)
    std::optional<Participant> participant_menu;
    std::optional<Participant> participant_popout;
    std::optional<Participant> stream_preview;
    std::optional<Id> open_members_page;  // the server whose Members entry was clicked
    bool open_friends = false;
    bool open_message_requests = false;
    bool mark_all_read = false;
    bool open_add_server = false;
    bool open_new_conversation = false;
    bool open_quick_switcher = false;  // the home's "Find or start a conversation"
    std::optional<MenuRequest> guild_menu;
    std::optional<MenuRequest> channel_menu;
    std::optional<MenuRequest> dm_menu;
    // An action chosen in the server header's drop-down, for the shown server.
    std::optional<std::pair<Id, MenuAction>> header_action;
    // Settings changed in the open server dialog, in order.
    std::vector<std::pair<Id, MenuAction>> dialog_actions;
    // A channel override changed in the notification settings (the later click wins).
    struct OverrideChange {
        Id channel;
        boost::json::object change;
    };
    std::optional<OverrideChange> override_change;
    // The privacy dialog's flipped list of the account settings.
    std::optional<std::pair<Id, std::string>> privacy_flip;
    // The security actions saved, and the raid report submitted.
    std::optional<GuildDialog> save_incident_actions;
    std::optional<Id> submit_raid_report;
    // The events pop-up: closed, the roles settings asked for, a create body to post.
    bool close_events = false;
    bool open_roles_settings = false;
    std::optional<boost::json::object> event_create_body;
    // The header drop-down's server-tag row was clicked for this server.
    std::optional<Id> server_tag;
    // The server-level dialogs: a channel to create (server, body), a channel
    // to delete, a server to leave; the invite dialog's asks.
    std::optional<std::pair<Id, boost::json::object>> create_channel;
    std::optional<Id> delete_channel;
    std::optional<Id> leave_guild;
    // The quick editor's save (channel, body) and the per-server profile's
    // save (server, body; empty: nothing changed that is sent).
    std::optional<std::pair<Id, boost::json::object>> save_channel;
    std::optional<std::pair<Id, boost::json::object>> save_server_profile;
    InviteAsks invite;
    // The list's offset to remember for the shown server key.
    std::optional<std::pair<ScrollKey, float>> remember_scroll;
    // Channel drags: this frame's drop targets in row order, a row dragged past
    // the threshold, the list's visible part, and a drop made.
    std::vector<ChannelDropTarget> drop_targets;
    std::optional<Id> drag_source;
    float list_top = 0, list_bottom = 0;
    struct ChannelDrop {
        Id guild, dragged, target;
        bool target_is_category = false;
        bool after = false;
    };
    std::optional<ChannelDrop> channel_drop;
    // A server or folder dropped on the rail.
    std::optional<std::pair<RailDrag, RailDrop>> rail_move;
    // A redraw wanted after this long (typing running out, a restore, a banner).
    std::optional<std::chrono::milliseconds> repaint_after;

    // Choices made in the column's menus and dialogs this frame.
    std::optional<std::pair<Id, MenuAction>> guild_choice;
    std::optional<std::pair<Id, MenuAction>> channel_choice;
    std::optional<std::pair<Id, MenuAction>> dm_choice;
    ImVec2 dm_menu_at{0, 0};  // where the direct-message menu was open
    // A channel drag was under way when the frame began.
    bool drag_was_active = false;

    void repaint_within(std::chrono::milliseconds delay) {
        if (!repaint_after || delay < *repaint_after) repaint_after = delay;
    }
};

// What the panels remember between frames beyond the toolkit's memory.
struct NavPanelState {
    NavPlugins plugins;
    std::unordered_set<std::uint64_t> open_folders;
    // Where open-folders.json lives; none: nowhere (demo mode, signed out).
    std::optional<std::filesystem::path> account_dir;
    // Server keys whose list was shown in this run, and the restore under way.
    std::vector<ScrollKey> first_shown;
    std::optional<PendingRestore> pending_restore;
    // The home's fixed entries: Message Requests rather than Friends.
    bool message_requests_page = false;
    // The rail's offset to jump to on the next frame (a NEW pill was clicked).
    std::optional<float> rail_jump;
    // The context menus of the column; opening one closes the others.
    std::optional<OpenMenu> guild_menu;
    std::optional<OpenMenu> channel_menu;
    std::optional<OpenMenu> dm_menu;
    // The server header's drop-down (toggled by the header; leaves the others be).
    std::optional<OpenMenu> header_menu;
    std::optional<GuildDialog> guild_dialog;
    // The one server-level dialog (create, delete, leave) and the invite
    // dialog, which holds the other back while it is open.
    std::optional<ServerDialog> server_dialog;
    std::optional<InviteDialog> invite_dialog;
    // The per-server profile as saved, until the service answers: a refusal
    // opens the editor on it again, so nothing typed is lost.
    std::optional<ServerProfileDialog> server_profile_sent;
    AffinityScores affinity_scores;  // the suggestions' ranking, read once per answer
    // The message requests whose data has arrived: channel id → message preview.
    std::unordered_map<std::uint64_t, discord::model::Message> message_request_previews;
    std::optional<EventsPopup> events_popup;
    // The server or folder dragged on the rail.
    std::optional<RailDrag> rail_drag;
    // The channel or category being dragged, and the old places of the last
    // reorder until the service answers.
    std::optional<Id> channel_drag;
    std::vector<ReorderUndoEntry> reorder_undo;
    // The channel list's scroll asked for by a drag, applied on the next frame.
    float list_scroll = 0;
    // The collapsed categories as this frame reads them (copied from the set below).
    std::vector<Id> collapsed;
    // What the panels asked for in the frame being laid out; applied after it.
    NavActions frame;
    // How many acknowledgement keys ("gm:ack", "gm:ack:1" …) may hold answers.
    std::size_t ack_keys_used = 1;
    // The user whose direct message the service is opening, shown once it arrives.
    std::optional<Id> dm_to_open;
    // The collapsed categories kept, and their changes waiting to be sent.
    CollapsedCategories collapsed_categories;
};



// The rail's width and a tile's slot.
inline constexpr float kRailWidth = 72.0f;
inline constexpr float kColumnWidth = 240.0f;

// The server rail in [min, max].
void draw_server_rail(const NavFrame& frame, NavPanelState& state, NavActions& actions, ImVec2 min, ImVec2 max);
// The list column in [min, max]: banner, header and body.
void draw_channel_column(const NavFrame& frame, NavPanelState& state, NavActions& actions, ImVec2 min, ImVec2 max);
// The favourites view inside the column's scroll area.
void favourites_view(const NavFrame& frame, NavActions& actions);
// The open server dialog, modal over a dimmed window.
void draw_guild_dialog(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                       const GuildDialogInputs& inputs);
// What the server-level dialogs read besides the store: the answer that
// ranks the invite's suggestions, and one's profile in the server of an open
// per-server profile editor once it loaded.
struct ServerDialogInputs {
    const std::unordered_map<std::uint64_t, double>* affinity_scores = nullptr;
    std::optional<ServerProfileTexts> my_server_profile;
};
// The open invite dialog, else the open server-level dialog, modal over a
// dimmed window.
void draw_server_dialogs(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                         const ServerDialogInputs& inputs);
// The open events pop-up, modal over a dimmed window.
void draw_events_popup(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                       const EventsPopupInputs& inputs);
// A channel drag under way after the column is drawn: its label, the
// insertion line, the automatic scroll, and the drop or its cancelling.
void channel_drag_step(const NavFrame& frame, NavPanelState& state, NavActions& actions);

}  // namespace kestrava::nav
