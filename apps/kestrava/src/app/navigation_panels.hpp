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
// The server, channel and direct-message menus and the open server dialog.
void navigation_menus_step(App& app, const StoreView& view);
// After the frame: what the panels, menus and dialogs asked for.
void finish_navigation_frame(App& app);

// Marks the servers read and sends their acknowledgements, and turns a failed
// acknowledgement into an error toast.
void mark_guilds_read(App& app, std::span<const Id> guild_ids);
void take_mark_read_results(App& app);
// Marks one channel read and acknowledges its newest message.
void mark_channel_read(App& app, Id channel_id);

// A dropped channel moves at once and its new order goes to the service; a
// refusal puts the rows back and shows why.
void drop_channel(App& app, const nav::NavActions::ChannelDrop& drop);
void take_reorder_result(App& app);

// A command of the server's menus, drop-down or dialogs carried out.
void run_guild_action(App& app, Id guild_id, const nav::MenuAction& action);
// The raid report's answer: accepted, or refused with the service's reason.
void take_raid_result(App& app);

}  // namespace kestrava::app
