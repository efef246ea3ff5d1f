#pragma once
// The header bar above a channel or conversation: the channel's identity on
// the left, the search box and the toolbar on the right. It changes nothing
// while it draws: every click goes into ChannelHeaderOutputs for the host.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "pages/header_rules.hpp"
#include "pages/pages_state.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::pages {

inline constexpr const char* kSearchFieldId = "channel_search";

struct ChannelHeaderInputs {
    const style::Theme& theme;
    ToolbarInputs toolbar{};
    std::string title{};
    std::string place{};  // the search hint's place: the server, the DM partner or the title
    std::optional<std::string> topic{};
    std::optional<std::string> parent_title{};  // a thread's parent
    bool channel_locked = false;              // the everyone role cannot view it
    // A one-to-one DM's partner: avatar, status and what they are doing.
    std::optional<std::string> partner_avatar{};
    std::string partner_status{};
    std::optional<ui::PresenceLine> partner_presence{};
    bool muted = false;
    bool in_call_here = false;
    bool camera_on_here = false;  // the own camera is on in this conversation's call
    bool add_people_open = false;
    bool pins_open = false;
    bool notification_menu_open = false;
    bool threads_open = false;
};

struct ChannelHeaderOutputs {
    bool select_parent = false;
    bool search_submitted = false;
    std::optional<ImVec4> search_anchor{};  // the search box
    std::optional<std::size_t> accepted_suggestion{};
    ImGuiID search_field = 0;  // the field's toolkit id, for its focus
    bool toggle_member_list = false;
    bool toggle_group_member_list = false;
    bool toggle_user_profile = false;
    bool add_people = false;
    bool pins = false;
    std::optional<ImVec4> pins_rect{};
    bool start_call = false;
    bool start_video_call = false;
    std::optional<ImVec4> notification_menu{};
    std::optional<ImVec2> threads_popup{};
};

// Draws the header's row into the current window (the 48-point bar).
void channel_header(const ChannelHeaderInputs& in, GuildPagesState& state, ChannelHeaderOutputs& out);

// A 32-point toolbar button with its glyph and tooltip.
ui::Response toolbar_icon_button(const style::Theme& theme, const char* id, const char* glyph, bool active,
                                 std::string_view tooltip);

// The hint's width in "medium" 14 against the text region's width.
bool search_hint_fits(std::string_view hint, float region_width);

// The glyph of a server channel's type (the locked form when it is private).
const char* channel_type_glyph(std::uint8_t type, bool locked);

}  // namespace kestrava::pages
