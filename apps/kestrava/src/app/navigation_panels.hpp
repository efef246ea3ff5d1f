#pragma once
// The navigation column in the per-frame layout: the server rail and the list
// column in their slots, the column's menus and server dialogs among the
// frame's steps, and what the user did there applied once the frame is laid
// out (the store changes only then).

#include <span>

#include "app/app.hpp"

namespace kestrava::app {

// Plugs the rail and the list column into the layout's slots.
void plug_navigation_panels(App& app);
// The server and channel menus, their dialogs and the events pop-up.
void navigation_menus_step(App& app, const StoreView& view);
// The answer of a conversation's pin, then the direct-message menu.
void direct_message_menu_step(App& app, const StoreView& view);
// The invite dialog and the server-level dialogs (create, delete, leave).
void server_dialogs_step(App& app, const StoreView& view);
// After the frame: what the panels, menus and dialogs asked for.
void finish_navigation_frame(App& app);

// Marks the servers read and sends their acknowledgements, and turns a failed
// acknowledgement into an error toast.
void mark_guilds_read(App& app, std::span<const Id> guild_ids);
void take_mark_read_results(App& app);
// A wave from a conversation that the service refused, as an error toast.
void take_wave_result(App& app);
// The channel read up to its last message: out of the marked-unread set, its
// new-messages bar gone, the acknowledgement sent when there was news.
void mark_channel_read(App& app, Id channel_id);
// Unread from `from_message` on, and kept so while it is open.
void mark_channel_unread(App& app, Id channel_id, Id from_message);
// A command of a channel's or category's menu carried out (mutes, notification levels, links …).
void run_channel_action(App& app, Id channel_id, const nav::MenuAction& action);

// A dropped channel moves at once and its new order goes to the service; a
// refusal puts the rows back and shows why.
void drop_channel(App& app, const nav::NavActions::ChannelDrop& drop);
void take_reorder_result(App& app);

// A server or folder moved in the synced server list: shown at once, saved
// to the service; unreadable settings are refused with a toast.
void move_in_server_list(App& app, const nav::RailDrag& moved, nav::DropPosition position, std::uint64_t target);
void take_move_result(App& app);

// The invite dialog for a channel: a new link is asked for, and the people
// it suggests are ranked once the affinities arrive (asked once a run).
void open_invite_dialog(App& app, Id channel_id);
// The backend's answers the dialogs wait for: the created link, an invite
// sent to one person, and the data of message requests.
void take_invite_created(App& app, Id channel_id, const backend::Outcome<std::string>& result);
void take_invite_sent(App& app, Id user_id, const std::optional<backend::Error>& error);
void take_message_request_previews(App& app, std::vector<backend::MessageRequestPreview> previews);

// A command of the server's menus, drop-down or dialogs carried out.
void run_guild_action(App& app, Id guild_id, const nav::MenuAction& action);
// The raid report goes out whatever the server's alert channels; its answer
// is accepted, or refused with the service's reason.
void report_raid(App& app, Id guild_id);
void take_raid_result(App& app);
// What the server dialogs read: the account settings and the shown server's record.
nav::GuildDialogInputs guild_dialog_inputs(App& app);
// What the server dialogs asked for this frame, and their requests' answers.
void apply_dialog_outcomes(App& app, const nav::NavActions& actions);
void take_dialog_results(App& app);

// The events pop-up: closed when its server is no longer shown, the create
// request's answer taken, what it shows, and what it asked for.
void events_popup_housekeeping(App& app);
void take_event_create_result(App& app);
nav::EventsPopupInputs events_popup_inputs(App& app);
void apply_events_outcomes(App& app, nav::NavActions& actions);

}  // namespace kestrava::app
