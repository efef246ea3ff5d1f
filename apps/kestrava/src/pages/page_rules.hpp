#pragma once
// What fills the main area this frame, decided from plain inputs: the page,
// the channel view's bottom bar and side panel, the call panel's height, and
// the thread an "open-thread" answer names.

#include <cstdint>
#include <optional>

#include <boost/json/fwd.hpp>

namespace kestrava::pages {

// API channel types the chat view shows with a composer or notice under it.
bool is_text_like(std::uint8_t type);
bool is_voice_like(std::uint8_t type);  // voice 2 and stage 13
bool is_forum_like(std::uint8_t type);  // forum 15 and media 16

enum class MainAreaPage : std::uint8_t { server_page, voice_view, main_page };
// `channel_type`: the current channel's, when the store holds it.
MainAreaPage main_area_page(bool server_page_current, std::optional<std::uint8_t> channel_type);

enum class MainPageChoice : std::uint8_t { pick_channel_notice, channel_view, home };
struct MainPageInputs {
    bool guild_current = false;
    bool channel_current = false;
    bool home_page_shown = false;
};
MainPageChoice main_page_choice(const MainPageInputs& in);

// The thread's id in an "open-thread" answer: a non-negative JSON integer, or
// decimal digits with an optional leading "+" that fit in 64 bits.
std::optional<std::uint64_t> thread_id_of(const boost::json::value& answer);

enum class BottomBar : std::uint8_t { request_bar, system_notice, composer, no_permission };
struct BottomBarInputs {
    bool message_request = false;
    bool system_dm = false;  // a one-to-one DM whose first recipient is a system account
    bool can_send = false;
};
BottomBar bottom_bar(const BottomBarInputs& in);

inline constexpr float kListPanelWidth = 264.0f;
inline constexpr float kProfilePanelWidth = 320.0f;
inline constexpr float kProfileMinScreenWidth = 1132.0f;

enum class SidePanel : std::uint8_t { none, group_members, member_list, dm_profile };
struct SidePanelInputs {
    std::uint8_t channel_type = 0;
    bool guild_current = false;
    bool home_page_shown = false;
    bool has_recipient = false;
    bool search_results_shown = false;
    bool new_thread_here = false;  // the new-thread panel is open for this channel
    bool member_list_open = false;
    bool group_member_list_open = false;
    bool dm_profile_open = false;
    float screen_width = 0;
};
SidePanel side_panel(const SidePanelInputs& in);
float side_panel_width(SidePanel panel);

// The call panel's exact height over `available` points of height.
float call_panel_height(float available, bool watching_stream_here, bool has_video);

}  // namespace kestrava::pages
