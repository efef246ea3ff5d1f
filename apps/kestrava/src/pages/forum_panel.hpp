#pragma once
// The body of a forum channel's view: the search-or-create box with the new
// post's composer, the toolbar with Sort & View and the tag filter, the posts
// as a list or a gallery, and one status line; and the two toolbar pop-ups.
// It draws from the forum state and reports what the user asked for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/channel.hpp"
#include "text_render/paint/mesh.hpp"
#include "ui/memory.hpp"
#include "pages/forum_state.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::forum {

// The forum asks for a tag (flag 16) and the draft has none.
bool needs_tag(const discord::model::Channel& forum, const ForumPostDraft& draft);
// Post is usable: a title, a message, a tag when one is needed, nothing being sent.
bool can_submit_post(const ForumState& state, const discord::model::Channel& forum, bool create_in_flight);

// The search-or-create box's toolkit id (the first post starts there).
ui::Id search_box_id();

// The posts shown, in order: active ones newest first, archived ones after,
// or the search's results; pinned posts first.
std::vector<Id> shown_posts(const Store& store, const ForumState& state, Id forum);

enum class StatusLine : std::uint8_t { none, searching, no_match, error, loading, load_more, empty };
StatusLine status_line(const ForumState& state, bool any_shown);

struct PanelInput {
    const style::Theme& theme;
    const Store& store;
    const discord::model::Channel& forum;
    const ForumFrame& frame;
    std::int64_t now_ms = 0;
};

void posts_panel(const PanelInput& in, ForumState& state, ForumRequests& out);

// Every tag of the forum as a chip, wrapped within `width`; a click toggles it in the filter.
void tag_picker_chips(const PanelInput& in, const ForumState& state, ForumRequests& out, float width);

// Two arrows, up and down, around a centre.
void paint_sort_icon(ImDrawList& list, ImVec2 centre, ondrel::Color32 colour);
// "Try again", centred; true when clicked.
bool retry_link(const style::Theme& theme);

}  // namespace kestrava::forum
