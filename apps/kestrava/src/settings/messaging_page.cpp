#include "settings/messaging_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <utility>

#include <boost/json/object.hpp>

#include "discord/settings_proto/user_settings.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace json = boost::json;
namespace proto = discord::settings_proto;
using i18n::marked;

namespace {

using Option = std::pair<std::uint64_t, std::string_view>;

// A drop-down over a synced number; a web-link row while the synced settings are not available.
// Its id is the path's numbers joined with ".".
void proto_choice_row(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                      proto::Path path, std::span<const Option> options, std::uint64_t fallback) {
    if (!synced_available(host)) return locked_row(theme, title, description, Locked::web_only);
    std::string id;
    for (const auto number : path) id += (id.empty() ? "" : ".") + std::to_string(number);
    std::vector<std::string> labels;
    std::size_t selected = 0;
    const std::uint64_t current = synced_uint(host, path).value_or(fallback);
    for (std::size_t i = 0; i < options.size(); ++i) {
        labels.emplace_back(options[i].second);
        if (options[i].first == current) selected = i;
    }
    const auto chosen = ui::settings::choice_row(theme, id, title, description, labels, selected);
    if (chosen.changed && chosen.index < options.size())
        set_synced_setting(host, path, {proto::SettingValue::U64{options[chosen.index].first}});
}

void content_filters(Host& host, const style::Theme& theme, bool loaded) {
    ui::settings::section_heading(theme, 0, marked("Content Filters"));
    ui::settings::heading(theme, marked("Sensitive content filters"));
    note(theme, marked("Choose how you want to see image-based media detected by Discord's sensitive content filters."));
    static constexpr std::array<Option, 3> kFilter{{{1, marked("Show")}, {2, marked("Blur")}, {3, marked("Block")}}};
    proto_choice_row(host, theme, marked("Direct messages from friends"),
                     marked("Show, blur or block mature sexual and graphic media."),
                     proto::SettingPath::explicit_filter_friend_dms, kFilter, 1);
    proto_choice_row(host, theme, marked("Direct messages from others"), "",
                     proto::SettingPath::explicit_filter_other_dms, kFilter, 2);
    proto_choice_row(host, theme, marked("Messages in server channels"), "",
                     proto::SettingPath::explicit_filter_servers, kFilter, 1);
    if (loaded) {
        account_switch(host, theme, marked("Allow access to age-restricted commands from apps in DMs"),
                       marked("Allows people 18+ to access commands marked as age-restricted in DMs. Applies to all apps."),
                       "view_nsfw_commands", false);
        account_switch(host, theme, marked("Allow access to age-restricted servers on iOS"),
                       marked("Access age-restricted servers (18+) on iOS devices, after joining them on desktop."),
                       "view_nsfw_guilds", false);
    }
    if (ui::settings::link_row(theme, "appearance", marked("Appearance"), marked("Show/hide media in chat, spoiler content")))
        open_settings(host.window(), UserSettingsPage::appearance);
    ui::settings::section_heading(theme, 1, marked("Spam Filters"));
    static constexpr std::array<Option, 3> kSpam{
        {{3, marked("Filter all")}, {2, marked("Filter from non-friends")}, {1, marked("Do not filter")}}};
    proto_choice_row(host, theme, marked("Automatically filter suspected spam messages"),
                     marked("Discord can filter out some messages that contain spam. These messages go to your Spam inbox."),
                     proto::SettingPath::spam_filter, kSpam, 2);
}

void friend_request_switches(Host& host, const style::Theme& theme) {
    FriendSources shown = friend_sources(account_setting_value(host, "friend_source_flags"));
    bool flipped = false, mutual_flipped = false;
    if (const auto on = ui::settings::row(theme, marked("Everyone"), "", shown.everyone)) {
        shown.everyone = *on;
        if (*on) shown.friends_of_friends = shown.server_members = true;
        flipped = true;
    }
    if (const auto on = ui::settings::row(theme, marked("Friend of friends"), "", shown.friends_of_friends)) {
        shown.friends_of_friends = *on;
        flipped = mutual_flipped = true;
    }
    if (const auto on = ui::settings::row(
            theme, marked("Server members"),
            marked("Server members can only send you friend requests from servers where you also allow Direct Messages."),
            shown.server_members)) {
        shown.server_members = *on;
        flipped = mutual_flipped = true;
    }
    if (flipped) set_account_setting(host, "friend_source_flags", friend_sources_value(shown, mutual_flipped));
}

void direct_messages(Host& host, const style::Theme& theme, bool loaded) {
    ui::settings::section_heading(theme, 2, marked("Direct Messages"));
    ui::settings::heading(theme, marked("Direct Message (DM) Permissions"));
    if (loaded) {
        if (const auto on = ui::settings::row(
                theme, marked("Allow DMs from other server members"),
                marked("Applies to servers you join from now on. Each server's own setting is under its Privacy Settings."),
                !user_setting_bool(host, "default_guilds_restricted", false)))
            set_account_setting(host, "default_guilds_restricted", json::value(!*on));
    }
    synced_switch_or_link(host, theme, marked("Message requests"),
                          marked("Filter messages from server members you may not know."),
                          proto::SettingPath::message_requests, true);
    ui::settings::section_heading(theme, 3, marked("Friend Requests"));
    ui::settings::heading(theme, marked("Friend Request Permissions"));
    note(theme, marked("Control who can send you friend requests and how they appear."));
    if (loaded) friend_request_switches(host, theme);
    inverted_synced_switch_or_link(
        host, theme, marked("Show personalised messages"),
        marked("Show personalised messages on incoming friend requests. If you accept, the message will still appear in "
               "your DMs."),
        proto::SettingPath::no_personalised_messages);
}

// The entry's name over its second text, from `left` and centred on `centre_y`.
void blocked_user_text(const style::Theme& theme, const AccountEntry& entry, float left, float centre_y) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {left, centre_y - 1}, ui::Align2{0, 2}, entry.primary, ui::family_font("medium", 16),
                   theme.header_primary);
    ui::paint_text(list, {left, centre_y + 1}, ui::Align2::left_top(), entry.secondary, ui::default_font(13),
                   theme.text_muted);
}

// The avatar and both names of an ignored account; a blocked one's row adds "Unblock".
void ignored_account_row(const style::Theme& theme, const AccountEntry& entry) {
    const float width = ImGui::GetContentRegionAvail().x;
    const ui::Response r = ui::allocate({width, 48}, ui::Sense::hover);
    if (!r.visible) return;
    const float cy = r.center().y;
    ui::avatar(*ImGui::GetWindowDrawList(), {r.min.x, cy - 16}, {r.min.x + 32, cy + 16}, entry.avatar, entry.primary);
    blocked_user_text(theme, entry, r.min.x + 44, cy);
}

// "Unblock" at the right end of the row starting at `top`; true when clicked.
bool unblock_button(const style::Theme& theme, const AccountEntry& entry, ImVec2 top, float width) {
    const std::string_view label = marked("Unblock");
    ImGui::SetCursorScreenPos({top.x + width - ui::settings::button_width(label), top.y + 8});
    ImGui::PushID(static_cast<int>(entry.user.value));
    const bool clicked = ui::settings::button(theme, label, ui::settings::SettingsButtonKind::secondary).clicked;
    ImGui::PopID();
    return clicked;
}

// True when "Unblock" was clicked.
bool blocked_account_row(const style::Theme& theme, const AccountEntry& entry) {
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ignored_account_row(theme, entry);
    const bool clicked = unblock_button(theme, entry, top, width);
    ImGui::SetCursorScreenPos({top.x, top.y + 48});
    ImGui::Dummy({width, 0});
    return clicked;
}

void count_line(const style::Theme& theme, std::size_t n) {
    ui::label(i18n::tr_count("{n} accounts", "n", n),
              ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 8});
}

void ignore_and_block(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 5, marked("Ignore & Block"));
    const auto blocked = account_entries(host.store(), true);
    ui::settings::heading(theme, marked("Blocked accounts"));
    count_line(theme, blocked.size());
    std::optional<discord::model::Id> unblock;
    for (const auto& entry : blocked)
        if (blocked_account_row(theme, entry)) unblock = entry.user;
    if (unblock) host.unblock(*unblock);
    ImGui::Dummy({1, 16});
    const auto ignored = account_entries(host.store(), false);
    ui::settings::heading(theme, marked("Ignored accounts"));
    count_line(theme, ignored.size());
    for (const auto& entry : ignored) ignored_account_row(theme, entry);
    if (!ignored.empty()) note(theme, marked("To stop ignoring someone, open their profile."));
}

}  // namespace

FriendSources friend_sources(const std::optional<json::value>& flags) {
    if (!flags) return {};
    const json::object* object = flags->if_object();
    if (!object) return {false, false, false};
    const auto flag = [&](std::string_view key, bool fallback) {
        const json::value* value = object->if_contains(key);
        return value && value->is_bool() ? value->get_bool() : fallback;
    };
    const bool everyone = flag("all", false);
    return {everyone, flag("mutual_friends", everyone), flag("mutual_guilds", everyone)};
}

json::value friend_sources_value(const FriendSources& shown, bool mutual_flipped) {
    if (!mutual_flipped && shown.everyone) return json::object{{"all", true}};
    return json::object{{"mutual_friends", shown.friends_of_friends}, {"mutual_guilds", shown.server_members}};
}

std::vector<AccountEntry> account_entries(const Store& store, bool blocked) {
    std::vector<AccountEntry> entries;
    for (const auto& [id, relationship] : store.relationships) {
        const bool is_blocked = relationship.type == discord::model::RelationshipType::blocked;
        if (blocked ? !is_blocked : (is_blocked || !relationship.user_ignored)) continue;
        AccountEntry entry{.primary = std::to_string(id.value), .secondary = {}, .user = id, .avatar = std::nullopt};
        if (const auto& user = relationship.user) {
            entry.primary = user->global_name && !user->global_name->empty() ? *user->global_name : user->username;
            entry.secondary = user->username;
            entry.avatar = user->avatar_or_default(64);
        }
        entries.push_back(std::move(entry));
    }
    // The store's map has no order: ids first, so equal names keep one order.
    std::ranges::sort(entries, {}, [](const AccountEntry& e) { return e.user.value; });
    std::ranges::stable_sort(entries, {}, [](const AccountEntry& e) { return ui::expression::lower_unicode(e.primary); });
    return entries;
}

void messaging_page(Host& host, const style::Theme& theme) {
    const bool loaded = account_settings_ready(host, theme);
    content_filters(host, theme, loaded);
    direct_messages(host, theme, loaded);
    ui::settings::section_heading(theme, 4, marked("Connected Games"));
    note(theme, marked("These are settings for games that use Discord to power their social experiences. Games you've "
                       "connected are managed under Connected Apps → Authorised Apps."));
    if (ui::settings::link_row(theme, "connections", marked("Authorised Apps"), marked("Manage your games in Authorised Apps")))
        open_settings(host.window(), UserSettingsPage::connected_apps, 1);
    ignore_and_block(host, theme);
}

}  // namespace kestrava::settings
