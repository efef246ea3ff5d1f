/*
 * Pure decisions without state: each function maps plain inputs to a page, bar, panel, size or id,
 * and the same inputs give the same answer. Where several conditions hold at once, the order of
 * the tests is the precedence, so moving a line can change what is shown.
 */
#include "pages/page_rules.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <boost/json/value.hpp>

namespace kestrava::pages {

bool is_text_like(std::uint8_t type) {
    switch (type) {
    case 0: case 1: case 3: case 5: case 10: case 11: case 12: case 19: return true;
    default: return false;
    }
}

bool is_voice_like(std::uint8_t type) { return type == 2 || type == 13; }
bool is_forum_like(std::uint8_t type) { return type == 15 || type == 16; }

MainAreaPage main_area_page(bool server_page_current, std::optional<std::uint8_t> channel_type) {
    if (server_page_current) return MainAreaPage::server_page;
    if (channel_type && is_voice_like(*channel_type)) return MainAreaPage::voice_view;
    return MainAreaPage::main_page;
}

MainPageChoice main_page_choice(const MainPageInputs& in) {
    if (in.guild_current) return in.channel_current ? MainPageChoice::channel_view : MainPageChoice::pick_channel_notice;
    // Without a server, an open home page wins over a current channel; with one, the home flag is
    // not looked at.
    if (!in.home_page_shown && in.channel_current) return MainPageChoice::channel_view;
    return MainPageChoice::home;
}

std::optional<std::uint64_t> thread_id_of(const boost::json::value& answer) {
    const auto* object = answer.if_object();
    const auto* id = object ? object->if_contains("id") : nullptr;
    if (!id) return std::nullopt;
    // Boost.JSON's parser stores an integer as signed when it fits and as unsigned only above
    // that, so both kinds are asked for.
    if (const auto* n = id->if_int64()) return *n >= 0 ? std::optional(static_cast<std::uint64_t>(*n)) : std::nullopt;
    if (const auto* n = id->if_uint64()) return *n;
    const auto* text = id->if_string();
    if (!text) return std::nullopt;
    std::string_view digits(*text);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Only one plus is dropped, so "++5", "-5" and " 5" stop here, as does a lone "+".
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "12a" parses as 12 but ends before the "a", and 18446744073709551616 is out of range; both
    // give no id.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

BottomBar bottom_bar(const BottomBarInputs& in) {
    if (in.message_request) return BottomBar::request_bar;
    if (in.system_dm) return BottomBar::system_notice;
    return in.can_send ? BottomBar::composer : BottomBar::no_permission;
}

SidePanel side_panel(const SidePanelInputs& in) {
    // Search results and the new-thread panel rule out every side panel, whichever lists are open.
    if (in.search_results_shown || in.new_thread_here) return SidePanel::none;
    if (in.channel_type == 3 && in.group_member_list_open) return SidePanel::group_members;
    if (in.guild_current && is_text_like(in.channel_type) && in.member_list_open) return SidePanel::member_list;
    if (!in.guild_current && !in.home_page_shown && in.channel_type == 1 && in.has_recipient && in.dm_profile_open &&
        in.screen_width >= kProfileMinScreenWidth)
        return SidePanel::dm_profile;
    return SidePanel::none;
}

float side_panel_width(SidePanel panel) {
    switch (panel) {
    case SidePanel::group_members:
    case SidePanel::member_list: return kListPanelWidth;
    case SidePanel::dm_profile: return kProfilePanelWidth;
    case SidePanel::none: break;
    }
    return 0;
}

float call_panel_height(float available, bool watching_stream_here, bool has_video) {
    // The inner max keeps the upper bound from falling below 320, which `std::clamp` requires: 400
    // available gives bounds 320 and 320, so 320, while 1000 gives 680. The floors in all three
    // cases hold even when `available` is smaller.
    if (watching_stream_here) return std::clamp(0.68f * available, 320.0f, std::max(available - 150.0f, 320.0f));
    if (has_video) return std::min(380.0f, std::max(0.5f * available, 260.0f));
    return std::min(300.0f, std::max(0.42f * available, 200.0f));
}

}  // namespace kestrava::pages
