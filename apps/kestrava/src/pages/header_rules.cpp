/*
 * Works out the channel header from plain values passed in, keeping no state between calls.
 * toolbar_buttons is the core: the order it pushes in is the layout order, and the size of its
 * list is the button count title_column_width takes. The hint and the suggestion keys stand apart,
 * and the selection returned for one key has to be passed in again for the next.
 */
#include "pages/header_rules.hpp"

#include <algorithm>

#include "pages/page_rules.hpp"
#include "util/utf8.hpp"

namespace kestrava::pages {

bool is_private(const ToolbarInputs& in) {
    if (in.guild_channel) return false;
    return !in.has_recipient || !in.first_recipient_system;
}

std::vector<ToolbarButton> toolbar_buttons(const ToolbarInputs& in) {
    std::vector<ToolbarButton> shown;
    const bool dm = in.channel_type == 1;
    const bool group = in.channel_type == 3;
    const bool thread = in.channel_type == 10 || in.channel_type == 11 || in.channel_type == 12 || in.channel_type == 19;
    const bool forum = is_forum_like(in.channel_type);
    if (in.guild_channel) shown.push_back(ToolbarButton::member_list);
    if (!in.guild_channel && group) shown.push_back(ToolbarButton::group_member_list);
    if (!in.guild_channel && dm)
        shown.push_back(in.screen_width >= kProfileMinScreenWidth ? ToolbarButton::user_profile
                                                                  : ToolbarButton::user_profile_unavailable);
    // A group needs no known recipient here, while a direct message needs one that is not a bot.
    if (is_private(in) && (group || (dm && in.has_recipient && !in.first_recipient_bot)))
        shown.push_back(ToolbarButton::add_people);
    if (!forum) shown.push_back(ToolbarButton::pins);
    if (is_private(in)) {
        shown.push_back(ToolbarButton::video_call);
        shown.push_back(ToolbarButton::call);
    }
    if (in.guild_channel) shown.push_back(ToolbarButton::notifications);
    if (in.guild_channel && !thread && !forum) shown.push_back(ToolbarButton::threads);
    return shown;
}

float title_column_width(float available, std::size_t buttons) {
    // The search box with its gaps, then 32 points a button and 8 between them.
    const float toolbar = kSearchBoxWidth + 12 + 40 * static_cast<float>(buttons) - 8;
    // Three buttons need 244 + 12 + 112 = 368 points, so 420 are kept; five need 448 and get them.
    return std::max(available - std::max(420.0f, toolbar), 120.0f);
}

std::string fit_search_hint(std::string hint, const std::function<bool(std::string_view)>& fits) {
    if (fits(hint)) return hint;
    constexpr std::string_view kEllipsis = "\u2026";
    // The count is tested before the cut, so the last cut goes from 9 characters to 8, even if
    // that still does not fit.
    while (util::utf8_count(hint) >= 9 && !fits(hint + std::string(kEllipsis)))
        hint.erase(util::utf8_char_start(hint, hint.size() - 1));
    return hint + std::string(kEllipsis);
}

SuggestionKeyResult suggestion_keys(std::optional<std::size_t> selected, std::size_t count, const SuggestionKeys& keys) {
    SuggestionKeyResult result{.selected = selected, .accepted = std::nullopt, .handled = false};
    if (count == 0) return result;
    // A selection left over from a longer list is dropped before the keys move it.
    if (result.selected && *result.selected >= count) result.selected.reset();
    if (keys.down) {
        result.selected = result.selected ? (*result.selected + 1) % count : 0;
        result.handled = true;
    }
    if (keys.up) {
        result.selected = result.selected && *result.selected > 0 ? *result.selected - 1 : count - 1;
        result.handled = true;
    }
    // The moves above come first, so Down and Enter in one frame accept the new entry. Enter
    // without a selection stays unhandled.
    if (keys.enter && result.selected) {
        result.accepted = result.selected;
        result.handled = true;
    }
    if (keys.tab) {
        result.accepted = result.selected.value_or(0);
        result.handled = true;
    }
    return result;
}

}  // namespace kestrava::pages
