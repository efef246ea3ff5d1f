#pragma once
// The channel header's decisions without drawing: which toolbar buttons show
// (right to left), the search hint cut to its box, and the suggestion list's
// keyboard selection.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::pages {

inline constexpr float kSearchBoxWidth = 244;

enum class ToolbarButton : std::uint8_t {
    member_list,
    group_member_list,
    user_profile,
    user_profile_unavailable,
    add_people,
    pins,
    video_call,
    call,
    notifications,
    threads,
};

struct ToolbarInputs {
    std::uint8_t channel_type = 0;
    bool guild_channel = false;
    bool has_recipient = false;
    bool first_recipient_system = false;
    bool first_recipient_bot = false;
    float screen_width = 0;
};

// Neither a server channel nor a conversation with the system account.
bool is_private(const ToolbarInputs& in);

// The buttons shown, in the order they are laid out from the right edge
// (the first sits next to the search box).
std::vector<ToolbarButton> toolbar_buttons(const ToolbarInputs& in);

// The title column's width in a header row `available` wide: the toolbar
// keeps 420 points, more when its `buttons` need more.
float title_column_width(float available, std::size_t buttons);

// "Search {place}" cut one character at a time until it fits with "…", never
// below 8 characters (a short hint that does not fit keeps them all).
// `fits` says whether a text fits the box.
std::string fit_search_hint(std::string hint, const std::function<bool(std::string_view)>& fits);

// The suggestion list's keys: Down and Up move (wrapping), Enter accepts the
// selection, Tab the selection or the first entry.
struct SuggestionKeys {
    bool down = false, up = false, enter = false, tab = false;
};
struct SuggestionKeyResult {
    std::optional<std::size_t> selected{};
    std::optional<std::size_t> accepted{};
    bool handled = false;  // a key was used: the field must not see it
};
SuggestionKeyResult suggestion_keys(std::optional<std::size_t> selected, std::size_t count, const SuggestionKeys& keys);

}  // namespace kestrava::pages
