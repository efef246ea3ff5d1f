/*
 * Holds the sidebar's sections, entries and sub-headings in one table built on first use, and
 * answers from it what a page is called and what a search keeps. Searches go through
 * contains_search, which compares translated text, and take sub-headings from listed_subheadings,
 * which drops those of pages page_built does not name. The geometry functions at the end are plain
 * arithmetic and share no state with the table.
 */
#include "settings/page_table.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"

namespace kestrava::settings {

namespace {

using P = UserSettingsPage;
using i18n::marked;

// Sub-heading order matters: pages and links name a section by its position from 0, as the
// Notifications page does with 3 for Email. The table is not changed after it is built, so spans
// into it stay valid while the program runs.
const std::vector<UserSettingsSection>& table() {
    static const std::vector<UserSettingsSection> sections = {
        {marked("General"),
         {{marked("Account"), "account", {marked("Account Info"), marked("Password & Security")}, P::account},
          {marked("Data & Privacy"), "privacy", {marked("How Discord Uses My Data"), marked("Profile Privacy")}, P::privacy},
          {marked("Messaging Permissions"),
           "messaging",
           {marked("Content Filters"), marked("Spam Filters"), marked("Direct Messages"), marked("Friend Requests"),
            marked("Connected Games"), marked("Ignore & Block")},
           P::messaging},
          {marked("Notifications"),
           "notifications",
           {marked("Overview"), marked("Sounds"), marked("Badges"), marked("Email"), marked("Advanced")},
           P::notifications}}},
        {marked("Billing"),
         {{marked("Zovar"), "zovar", {}, P::zovar},
          {marked("Server Boost"), "boost", {}, P::server_boost},
          {marked("Subscriptions"), "subscriptions", {}, P::subscriptions},
          {marked("Gift Inventory"),
           "gift",
           {marked("Redeem Codes"), marked("The Gifting Badge"), marked("Gifts I Purchased")},
           P::gift_inventory},
          {marked("Billing"), "billing", {marked("Payment Methods"), marked("Transaction History")}, P::billing}}},
        {marked("Experience"),
         {{marked("Voice & Video"),
           "voice",
           {marked("Voice"), marked("Camera"),
            marked("the Voice & Video settings section about streaming your screen\x04" "Streaming"), marked("Sounds"),
            marked("Soundboard"), marked("Advanced")},
           P::voice_video},
          {marked("Appearance"),
           "appearance",
           {marked("Theme"), marked("App Icon"), marked("Messages"), marked("Chat Box"), marked("Typing Effects"),
            marked("Search"), marked("Streamer Mode")},
           P::appearance},
          {marked("Accessibility"),
           "accessibility",
           {marked("Text Readability"), marked("Visual Density"), marked("Colour & Contrast"), marked("Reduced Motion"),
            marked("Audio & Screen Reader")},
           P::accessibility},
          {marked("System"), "system", {marked("Custom Keybinds"), marked("Default Keybinds")}, P::system},
          {marked("Language & Time"), "language", {}, P::language}}},
        {marked("Games & Apps"),
         {{marked("Activity Privacy"),
           "activity",
           {marked("What Activity I Share"), marked("Where I Share Activity"), marked("Activity Joining")},
           P::activity_privacy},
          {marked("Connected Apps"), "connections", {marked("Connections"), marked("Authorised Apps")},
           P::connected_apps}}},
        {marked("Other"), {{marked("Developer"), "developer", {}, P::developer}}},
        {marked("Kestrava"),
         {{marked("Solvane Plugins"), "\uEA86", {}, P::plugins},
          {marked("Themes"), "appearance", {}, P::themes},
          {marked("Process Viewer"), "developer", {}, P::process_viewer},
          {marked("Experimental"), "experimental", {}, P::experimental},
          {marked("About"), "\uE897", {}, P::about}}},
    };
    return sections;
}

// Translates first, so entries are found in the language they are shown in. `search` must be
// lower-cased already, because only the table's text is lowered here: "Email" would find nothing.
bool contains_search(std::string_view english, std::string_view search) {
    return ui::expression::lower_unicode(i18n::tr_contextual(english)).find(search) != std::string::npos;
}

std::span<const std::string_view> listed_subheadings(const UserSettingsEntry& entry) {
    if (!page_built(entry.page)) return {};
    return entry.subheadings;
}

}  // namespace

std::span<const UserSettingsSection> settings_sections() { return table(); }

// The range check comes before the cast, and kLastPage itself is accepted, so that constant has to
// follow the enum's highest page.
std::optional<UserSettingsPage> page_from_byte(std::uint8_t byte) {
    if (byte > kLastPage) return std::nullopt;
    return static_cast<UserSettingsPage>(byte);
}

// Profiles has no sidebar entry, so its title can't come from the table. A page found in neither
// place gives an empty string.
std::string page_title(UserSettingsPage page) {
    if (page == P::profiles) return std::string(i18n::tr("Profiles"));
    for (const auto& section : table())
        for (const auto& entry : section.entries)
            if (entry.page == page) return std::string(i18n::tr_contextual(entry.label));
    return {};
}

bool page_built(UserSettingsPage page) {
    return page == P::account || page == P::profiles || page == P::zovar || page == P::language ||
           page == P::connected_apps || page == P::plugins || page == P::appearance ||
           page == P::voice_video || page == P::process_viewer || page == P::system ||
           page == P::activity_privacy || page == P::developer || page == P::experimental || page == P::themes ||
           page == P::about || page == P::accessibility || page == P::notifications || page == P::privacy ||
           page == P::messaging || page == P::billing || page == P::subscriptions || page == P::gift_inventory ||
           page == P::server_boost;
}

// Compares the title as stored, before translation, so renaming the section in the table would
// make it appear. page_title walks the whole table and still finds the hidden pages.
bool section_shown(const UserSettingsSection& section) {
    return section.title != "Billing" && !section.entries.empty();
}

bool label_matches(std::string_view search, const UserSettingsEntry& entry) {
    return search.empty() || contains_search(entry.label, search);
}

// The privacy test comes first, so that entry stays hidden even with an empty search. With English
// text, "email" keeps Notifications through its Email sub-heading.
bool entry_matches(std::string_view search, const UserSettingsEntry& entry) {
    if (entry.page == P::privacy) return false;
    if (search.empty() || contains_search(entry.label, search)) return true;
    return std::ranges::any_of(listed_subheadings(entry), [&](std::string_view text) { return contains_search(text, search); });
}

// `index` is the place in the full list, not among the matches, so it still names the right
// section: in English, "badge" on Notifications gives one result with index 2. When the label
// itself matched, the whole list is returned.
std::vector<MatchingSubheading> matching_subheadings(const UserSettingsEntry& entry, std::string_view search,
                                                     bool label_matched) {
    std::vector<MatchingSubheading> out;
    const auto listed = listed_subheadings(entry);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!search.empty() && !label_matched && !contains_search(listed[i], search)) continue;
        out.push_back({i, i18n::tr_contextual(listed[i])});
    }
    return out;
}

// At 1600 by 900 the side inset is (1600 - 1220) / 2 = 190, giving x from 190 to 1410 and y from
// 40 to 860. At 800 wide that half is negative, so the margin of 16 wins.
WindowRect window_rect(float screen_width, float screen_height) {
    const float margin = screen_width < 900 ? 16.0f : 40.0f;
    const float inset_x = std::max(margin, (screen_width - 1220.0f) * 0.5f);
    return {inset_x, margin, screen_width - inset_x, screen_height - margin};
}

// A content width of 900 gives the full 696 column and a left margin of (900 - 12 - 696) / 2 = 96;
// a width of 500 gives 444 and 22.
PageColumn page_column(float content_width) {
    const float width = std::min(content_width - 56.0f, 696.0f);
    return {width, std::max((content_width - 12.0f - width) / 2.0f, 16.0f)};
}

float page_top_space(float content_height) { return content_height < 520.0f ? 24.0f : 64.0f; }

// `positions` must run from top to bottom, because the last one that passes wins. With headings at
// 100, 300 and 700 in a view from 0 to 900, the line is at 300 and the result is 1.
std::size_t section_in_view(std::span<const float> positions, float content_top, float content_bottom) {
    const float line = content_top + (content_bottom - content_top) / 3.0f;
    std::size_t current = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] <= line) current = i;
    return current;
}

}  // namespace kestrava::settings
