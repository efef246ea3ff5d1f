#include "profiles/full_profile.hpp"

#include <algorithm>

#include <boost/json/value.hpp>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "profiles/card_sections.hpp"

namespace kestrava::ui::profile {

PersonWindow person_window(float screen_width, float screen_height) {
    PersonWindow out;
    out.narrow = screen_width < 929;
    out.low = screen_height < 785;
    const float width = out.narrow ? screen_width : std::min(screen_width - 96, 962.0f);
    const float height = out.low ? screen_height : std::min(screen_height - 96, 800.0f);
    out.rect = {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
    out.side_margin = out.narrow || screen_width < 1025 ? 32.0f : 48.0f;
    out.top_inset = out.narrow || out.low ? 0.0f : 16.0f;
    out.short_offset = out.low ? 32.0f : 0.0f;
    const float wanted = out.narrow ? 0.455f * screen_width : 0.455f * screen_width - 43.68f;
    out.left_column = std::clamp(wanted, 300.0f, 400.0f);
    return out;
}

WindowRect app_window(float screen_width, float screen_height) {
    const float width = std::min(screen_width - 40, 600.0f), height = std::min(screen_height - 80, 620.0f);
    return {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
}

ProfileTab app_tab(ProfileTab kept) {
    return kept == ProfileTab::mutual_servers ? kept : ProfileTab::bio;
}

bool backdrop_press_counts(std::uint64_t pass, std::uint64_t opened_pass) { return pass > opened_pass + 1; }

std::string count_label(std::uint64_t count, std::string_view zero, std::string_view counted) {
    if (count == 0) return std::string(i18n::tr_runtime(zero));
    return i18n::tr_count(counted, "n", count);
}

bool has_board(const discord::model::UserProfile* profile) {
    if (!profile) return false;
    return std::ranges::any_of(profile->widgets, [](const auto& widget) { return !widget.data.games.empty(); });
}

std::vector<TabEntry> person_tabs(const discord::model::UserProfile* profile, bool own) {
    std::vector<TabEntry> tabs;
    if (has_board(profile)) tabs.push_back({ProfileTab::board, std::string(i18n::tr("Board"))});
    tabs.push_back({ProfileTab::activity, std::string(i18n::tr("Activity"))});
    if (own) return tabs;
    const auto [friends, servers] = profile ? mutual_counts(*profile) : std::pair<std::uint64_t, std::uint64_t>{};
    tabs.push_back({ProfileTab::mutual_friends,
                    count_label(friends, i18n::marked("No Mutual Friends"), i18n::marked("{n} Mutual Friends"))});
    tabs.push_back({ProfileTab::mutual_servers,
                    count_label(servers, i18n::marked("No Mutual Servers"), i18n::marked("{n} Mutual Servers"))});
    return tabs;
}

ProfileTab keep_tab(ProfileTab kept, std::span<const TabEntry> tabs, bool loaded) {
    if (std::ranges::any_of(tabs, [&](const TabEntry& tab) { return tab.kind == kept; })) return kept;
    if (kept != ProfileTab::none && kept != ProfileTab::board) return ProfileTab::activity;
    if (!loaded) return kept;
    if (kept == ProfileTab::none && !tabs.empty()) return tabs.front().kind;
    return ProfileTab::activity;
}

std::vector<const discord::model::Role*> member_roles_by_position(std::span<const discord::model::Role> guild_roles,
                                                                  std::span<const discord::model::Id> member_roles) {
    std::vector<const discord::model::Role*> roles;
    for (const auto& role : guild_roles)
        if (std::ranges::find(member_roles, role.id) != member_roles.end()) roles.push_back(&role);
    std::ranges::stable_sort(roles, [](const auto* a, const auto* b) { return a->position > b->position; });
    return roles;
}

std::span<const boost::json::value> outbox_entries(const boost::json::value* answer) {
    if (!answer || !answer->is_object()) return {};
    const auto* entries = answer->as_object().if_contains("entries");
    if (!entries || !entries->is_array()) return {};
    return {entries->as_array().data(), entries->as_array().size()};
}

}  // namespace kestrava::ui::profile
