#pragma once
// The settings window's static table: its sidebar sections with their
// entries and sub-headings, the page titles, the sidebar search rule, and the
// window's geometry rules (placement, page column, section in view).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_state.hpp"

namespace kestrava::settings {

struct UserSettingsEntry {
    std::string_view label;
    std::string_view icon;  // a built-in icon's name, or one glyph of the icon font
    std::vector<std::string_view> subheadings;
    UserSettingsPage page;
};

struct UserSettingsSection {
    std::string_view title;
    std::vector<UserSettingsEntry> entries;
};

std::span<const UserSettingsSection> settings_sections();
// The page's title (translated).
std::string page_title(UserSettingsPage page);
// A page byte as a page; none above the last page.
std::optional<UserSettingsPage> page_from_byte(std::uint8_t byte);

// Whether the window draws the page; any other opens the not-yet-built note.
bool page_built(UserSettingsPage page);
// The sidebar shows neither the Billing section nor an entry of page 2.
bool section_shown(const UserSettingsSection& section);
// `search` is the box's text lower-cased. The sub-headings of a page that is
// not built lead nowhere: they are neither listed nor searched.
bool entry_matches(std::string_view search, const UserSettingsEntry& entry);
bool label_matches(std::string_view search, const UserSettingsEntry& entry);
struct MatchingSubheading {
    std::size_t index;
    std::string_view text;  // translated
};
std::vector<MatchingSubheading> matching_subheadings(const UserSettingsEntry& entry, std::string_view search,
                                                     bool label_matched);

struct WindowRect {
    float x0, y0, x1, y1;
};
inline constexpr float kWindowRounding = 12;
// The window over a screen: at most 1220 wide, inset 16 (under 900 wide) or 40.
WindowRect window_rect(float screen_width, float screen_height);
struct PageColumn {
    float width;
    float left_margin;
};
PageColumn page_column(float content_width);
// The space above a page: 24 in a content area under 520 high, else 64.
float page_top_space(float content_height);
// The last heading at or above the line a third down the content; 0 when none.
std::size_t section_in_view(std::span<const float> positions, float content_top, float content_bottom);

}  // namespace kestrava::settings
