#pragma once
// The window as drawn: the page list on the left, the open page in the
// content column with the unsaved-changes bar, and the confirmations.

#include "server_settings/state.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// The page list's width at the least.
inline constexpr float kLeastNavListWidth = 192;
struct FrameLayout {
    float side = 218;           // the page list's column, from the screen's left edge
    float nav_width = kLeastNavListWidth;  // the page list in it, at its right
    float content_x = 218;      // where the content column starts
    float content_width = 660;  // what the pages lay out in
};
// For a screen from `left` to `right`, with a page list `nav_width` wide.
FrameLayout frame_layout(float left, float right, float nav_width = kLeastNavListWidth);
// Where the close control's ring is centred: beside the page content, inside the screen.
ImVec2 close_control_centre(const FrameLayout& layout, float screen_right);
// Whether the page column must start at the top: the open page, or whether a
// role is being edited, differs from the last frame's (unknown at first).
bool page_scroll_moved(Draft& draft);

// The window's whole frame: the group dialog, the answers of its calls, the
// loads of the open page, Escape, the drawing (when a toolkit frame is being
// built) and the queued actions. Does nothing but drop late answers when no
// window is open.
void handle_results(Host& host, ServerSettingsState& state, const style::Theme& theme, double now);

// Draws the window of `state.draft` over the whole screen below its top 32
// points; what the user asks for goes to `actions`.
void window_layer(Host& host, ServerSettingsState& state, const style::Theme& theme, Actions& actions, double now);


// Page bodies, each drawn in the content column.
void server_profile_page(const PageView& view, ServerSettingsState& state);
void engagement_page(const PageView& view);
void boost_perks_page(const PageView& view, ServerSettingsState& state);
void roles_page(const PageView& view);
void channel_overview_page(const PageView& view, ServerSettingsState& state);
// The Overview's topic field (a forum's post guidelines): the same id in every window.
ui::Id topic_field_id();
void channel_permissions_page(const PageView& view, ServerSettingsState& state);
// Pages the window lists but whose bodies are not built yet.
void page_not_built(const PageView& view, std::string_view title);

}  // namespace kestrava::server_settings
