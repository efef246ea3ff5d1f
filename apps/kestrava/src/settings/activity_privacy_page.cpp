#include "settings/activity_privacy_page.hpp"

#include <imgui/imgui.h>

#include <array>
#include <map>
#include <ranges>
#include <string_view>
#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace {

using i18n::marked;
namespace proto = discord::settings_proto;

void activity_note(const style::Theme& theme, std::string text) {
    ui::wrapped(std::move(text), ui::default_font(14), theme.text_muted);
}

std::optional<std::uint64_t> synced_uint(Host& host, proto::SettingPath::P2 path) {
    const proto::RawSettings* synced = host.raw_settings();
    return synced ? synced->uint(path) : std::nullopt;
}

// A synced switch (on unless its flag is 0), or its web link until the synced settings arrive.
void presence_switch(Host& host, const style::Theme& theme, proto::SettingPath::P2 path, const char* title,
                     const char* description) {
    if (synced_available(host)) synced_switch(host, theme, title, description, path, true);
    else ui::settings::service_only_row(theme, title, description, 0);
}

void where_shared(Host& host, const style::Theme& theme) {
    if (!synced_available(host)) {
        ui::settings::service_only_row(theme, marked("Automatically share my activity when joining a server"),
                                       marked("Your activity is always shared with your friends. Share in all "
                                              "servers, in servers with 200 or fewer members, or in none."),
                                       0);
        return;
    }
    ui::settings::heading(theme, marked("Automatically share my activity when joining a server"));
    activity_note(theme, std::string(i18n::tr("Your activity is always shared with your friends.")));
    ImGui::Dummy({1, 8});
    const std::uint64_t current = activity_sharing_choice(synced_uint(host, proto::SettingPath::activity_sharing),
                                                          synced_uint(host, proto::SettingPath::activity_sharing_legacy));
    static constexpr std::array<std::pair<std::uint64_t, const char*>, 3> kChoices{{
        {1, marked("All servers")},
        {2, marked("Only servers with 200 or fewer members")},
        {3, marked("No servers")},
    }};
    for (const auto& [value, label] : kChoices)
        if (ui::settings::radio_row(theme, label, "", current == value) && current != value)
            set_synced_setting(host, proto::SettingPath::activity_sharing, {proto::SettingValue::U64{value}});
}

}  // namespace

std::vector<std::string> program_names(Host& host, const std::map<std::string, boost::json::value>& activities) {
    std::vector<std::string> names;
    for (const auto& id : activities | std::views::keys) {
        // Ids come from programs on this machine: only a decimal id goes into a path.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string key = "us:rpc-app:" + id;
        host.request_once(key, "/oauth2/applications/" + id + "/rpc");
        const Answer* answer = host.result(key);
        if (!answer) continue;
        const auto* fields = *answer ? (*answer)->if_object() : nullptr;
        const auto* name = fields ? fields->if_contains("name") : nullptr;
        if (name && name->is_string() && !name->get_string().empty()) names.emplace_back(name->get_string());
        else names.emplace_back(i18n::tr("Unknown app"));
    }
    return names;
}

std::uint64_t activity_sharing_choice(std::optional<std::uint64_t> current, std::optional<std::uint64_t> legacy) {
    if (current && *current != 0) return *current;
    if (legacy) return *legacy + 1;
    return 2;
}

void activity_privacy_page(Host& host, const style::Theme& theme) {
    const bool loaded = account_settings_ready(host, theme);
    ui::settings::section_heading(theme, 0, marked("What Activity I Share"));
    if (loaded)
        account_switch(host, theme, marked("Share my activity"),
                       marked("Share activity information from games and connected apps I use, including when and how "
                              "I engage."),
                       "show_current_game");
    if (const auto names = program_names(host, host.rich_presence_activities()); !names.empty()) {
        std::string joined;
        for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
        activity_note(theme, i18n::tr_args("Rich Presence now: {names}", {{"names", joined}}));
        ImGui::Dummy({1, 12});
    }
    host.publish_activity();
    presence_switch(host, theme, proto::SettingPath::share_online, marked("Share when I come online"),
                  marked("Allow friends to receive a push notification when you come online."));
    presence_switch(host, theme, proto::SettingPath::share_streaming, marked("Share when I start streaming"),
                  marked("Allow members that you interact with the most to get a notification when you start "
                         "streaming in small servers."));

    ui::settings::section_heading(theme, 1, marked("Where I Share Activity"));
    where_shared(host, theme);
    ImGui::Dummy({1, 8});
    activity_note(theme, std::string(i18n::tr("Looking for per-server controls? Open the server's menu and choose Privacy "
                                     "Settings.")));
    ImGui::Dummy({1, 12});
    if (ui::settings::link_row(theme, "privacy", marked("Data & Privacy"),
                               marked("Control who can see your profile info – like your bio and connected accounts.")))
        open_settings(host.window(), UserSettingsPage::privacy, 1);

    ui::settings::section_heading(theme, 2, marked("Activity Joining"));
    activity_note(theme, std::string(i18n::tr("Some games allow users to join the game you're playing when viewing your "
                                     "activity.")));
    ImGui::Dummy({1, 12});
    if (!loaded) return;
    account_switch(host, theme, marked("Allow friends to join my game"),
                   marked("Allows friends to join without sending a request."), "allow_activity_party_privacy_friends");
    account_switch(host, theme, marked("Allow voice channel participants to join my game"),
                   marked("Allow anyone in a shared voice channel to join my game without sending a request. This "
                          "feature only works in non-Community-enabled servers."),
                   "allow_activity_party_privacy_voice_channel");
}

}  // namespace kestrava::settings
