#pragma once
// The navigation column of the signed-in layout: the server rail and the list
// column drawn from the application's state, and what the user did there
// applied to it once both are drawn.

#include <chrono>
#include <optional>

#include <imgui/imgui.h>

#include "app/app.hpp"

namespace kestrava::window {

// Draws the rail and the column from `top` down to the window's bottom and
// applies their actions; returns when a redraw is wanted, if at all.
std::optional<std::chrono::milliseconds> navigation_column(App& app, const StoreView& view, ImVec2 top,
                                                           ImVec2 display);

// Marks the servers read and sends their acknowledgements, and turns a failed
// acknowledgement into an error toast.
void mark_guilds_read(App& app, std::span<const Id> guild_ids);
void take_mark_read_results(App& app);

// A dropped channel moves at once and its new order goes to the service; a
// refusal puts the rows back and shows why.
void drop_channel(App& app, const nav::NavActions::ChannelDrop& drop);
void take_reorder_result(App& app);

// A command of the server's menus, drop-down or dialogs carried out.
void run_guild_action(App& app, Id guild_id, const nav::MenuAction& action);
// The raid report's answer: accepted, or refused with the service's reason.
void take_raid_result(App& app);

}  // namespace kestrava::window
