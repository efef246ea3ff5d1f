#include "hosts/people_menus.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "hosts/device_menus.hpp"
#include "hosts/menu_row_pass.hpp"
#include "i18n/i18n.hpp"
#include "nav/mutes.hpp"
#include "ui/voice_menu_rows.hpp"

namespace kestrava::hosts {
namespace {

using Action = VoiceMenuAction;
using Widget = MenuRow::Widget;

constexpr std::string_view kStreamGlyph = "\uE7F4";
constexpr std::string_view kCopyGlyph = "\uE8EC";
// Silencing another person here is for this user alone, which some languages word
// apart from their own microphone's Mute.
constexpr const char* kLocalMuteLabel =
    i18n::marked("a person's menu toggle that silences that person for you alone\x04" "Mute");

MenuRow item(std::string_view label, Action action, std::optional<std::string_view> icon = std::nullopt,
             bool danger = false) {
    return {.widget = Widget::item, .label = label, .icon = icon, .danger = danger, .action = action};
}
MenuRow toggle(std::string_view label, bool on, Action action) {
    return {.widget = Widget::toggle, .label = label, .on = on, .action = action};
}
MenuRow separator() { return {}; }
// A percent slider up to 200 for one user, its id the prefix and the user.
MenuRow volume(std::string_view label, std::string_view id, Action::Kind kind, std::uint64_t user, float percent) {
    return {.widget = Widget::slider,
            .label = label,
            .action = Action{.kind = kind, .user = user},
            .slider_id = std::string(id) + std::to_string(user),
            .value = percent,
            .max = 200};
}

}  // namespace

std::vector<MenuRow> participant_rows(const VoiceMenuView& view) {
    const std::uint64_t user = view.state.target;
    const bool self = view.is_self;
    std::vector<MenuRow> rows;
    rows.push_back(item(i18n::marked("Profile"), {.kind = Action::Kind::open_profile, .user = user}));
    rows.push_back(item(i18n::marked("Mention"), {.kind = Action::Kind::mention, .user = user}));
    if (self) {
        rows.push_back(separator());
        rows.push_back(toggle(i18n::marked("Deafen"), view.deafened, {.kind = Action::Kind::toggle_deafen}));
    } else {
        rows.push_back(item(i18n::marked("Message"), {.kind = Action::Kind::open_dm, .user = user}));
        if (view.streaming)
            rows.push_back(view.stream_watched
                               ? item(i18n::marked("Stop Watching"), {.kind = Action::Kind::stop_watching, .user = user},
                                      kStreamGlyph)
                               : item(i18n::marked("Watch Stream"), {.kind = Action::Kind::watch_stream, .user = user},
                                      kStreamGlyph));
        rows.push_back(separator());
        rows.push_back(volume(i18n::marked("User Volume"), "vm_user_vol", Action::Kind::user_volume, user,
                              view.user_volume));
        if (view.stream_watched)
            rows.push_back(volume(i18n::marked("Stream Volume"), "vm_stream_vol", Action::Kind::stream_volume, user,
                                  view.stream_volume));
        rows.push_back(toggle(kLocalMuteLabel, view.locally_muted, {.kind = Action::Kind::local_mute, .user = user}));
    }
    if (view.can_mute_members) {
        rows.push_back(separator());
        rows.push_back(toggle(i18n::marked("Server Mute"), view.server_muted,
                              {.kind = Action::Kind::server_mute, .flag = !view.server_muted, .user = user}));
    } else if (self || view.can_deafen_members || view.can_move_members) {
        rows.push_back(separator());
    }
    if (view.can_deafen_members)
        rows.push_back(toggle(i18n::marked("Server Deafen"), view.server_deafened,
                              {.kind = Action::Kind::server_deafen, .flag = !view.server_deafened, .user = user}));
    if (view.can_move_members || self)
        rows.push_back(item(i18n::marked("Disconnect"), {.kind = Action::Kind::disconnect, .user = user}, std::nullopt,
                            true));
    rows.push_back(separator());
    rows.push_back(item(i18n::marked("Copy User ID"), {.kind = Action::Kind::copy_id, .user = user}, kCopyGlyph));
    return rows;
}

std::vector<MenuRow> channel_notification_rows(const VoiceMenuView& view) {
    const std::uint64_t channel = view.state.target;
    std::vector<MenuRow> rows;
    if (view.channel_muted)
        rows.push_back(item(i18n::marked("Unmute Channel"), {.kind = Action::Kind::mute_channel, .flag = false,
                                                             .channel = channel}));
    else
        rows.push_back({.widget = Widget::submenu,
                        .label = i18n::marked("Mute Channel"),
                        .list = kMuteDurationList,
                        .value_text = i18n::marked("Stop notifications and unreads")});
    rows.push_back(separator());
    const std::pair<std::string_view, std::uint8_t> levels[] = {{i18n::marked("Use Category Default"), 3},
                                                                {i18n::marked("All Messages"), 0},
                                                                {i18n::marked("Only @mentions"), 1},
                                                                {i18n::marked("Nothing"), 2}};
    for (const auto& [label, level] : levels) {
        const bool current = view.notification_level == level;
        MenuRow row{.widget = Widget::radio, .label = label, .on = current};
        if (!current) row.action = Action{.kind = Action::Kind::notification_level, .channel = channel, .level = level};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<MenuRow> mute_duration_rows(std::uint64_t channel) {
    std::vector<MenuRow> rows;
    for (const auto& [label, seconds] : nav::kMuteDurations)
        rows.push_back(item(label, {.kind = Action::Kind::mute_channel, .flag = true, .channel = channel,
                                    .seconds = seconds}));
    return rows;
}

void draw_rows(MenuRowPass& pass, const std::vector<MenuRow>& rows) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    for (const auto& row : rows) {
        const Action action = row.action.value_or(Action{});
        switch (row.widget) {
            case Widget::separator: ui::voice_menu::separator(pass.view.theme); break;
            case Widget::submenu:
                pass.submenu(row.label, std::string(i18n::tr(row.value_text)), row.list);
                break;
            case Widget::slider: pass.slider(row.slider_id, row.label, row.value, row.max, action); break;
            case Widget::item:
            case Widget::toggle:
            case Widget::radio: {
                const std::size_t before = pass.body.actions.size();
                if (row.widget == Widget::item) pass.item(row.icon, row.label, action, row.danger);
                else if (row.widget == Widget::toggle) pass.toggle(row.label, row.on, action);
                else pass.radio(row.label, row.on, action);
                if (!row.action) pass.body.actions.resize(before);
                break;
            }
        }
    }
    ImGui::PopStyleVar();
}

float rows_width(const std::vector<MenuRow>& rows) {
    float widest = 0;
    for (const auto& row : rows) {
        float width = 0;
        switch (row.widget) {
            case Widget::separator: break;
            case Widget::submenu: width = ui::voice_menu::submenu_row_width(row.label, row.value_text); break;
            case Widget::item: width = ui::voice_menu::item_row_width(row.icon.has_value(), row.label); break;
            case Widget::slider: width = ui::voice_menu::item_row_width(false, row.label); break;
            case Widget::toggle:
            case Widget::radio: width = ui::voice_menu::marked_row_width(row.label); break;
        }
        widest = std::max(widest, width);
    }
    return widest;
}

float people_menu_width(const VoiceMenuView& view) {
    if (view.state.kind == VoiceMenuKind::participant) return rows_width(participant_rows(view));
    if (view.state.kind == VoiceMenuKind::channel_notifications) return rows_width(channel_notification_rows(view));
    return 0;
}

VoiceMenuBody people_menu_body(const VoiceMenuView& view) {
    MenuRowPass pass{view};
    const bool participant = view.state.kind == VoiceMenuKind::participant;
    if (participant) draw_rows(pass, participant_rows(view));
    else if (view.state.kind == VoiceMenuKind::channel_notifications) draw_rows(pass, channel_notification_rows(view));
    auto body = pass.finish();
    if (!participant && body.open_list == kMuteDurationList) {
        auto rows = std::make_shared<std::vector<MenuRow>>(mute_duration_rows(view.state.target));
        for (const auto& row : *rows) body.widest_label = std::max(body.widest_label, ui::voice_menu::label_width(row.label));
        const style::Theme* theme = &view.theme;
        body.list_rows = [rows, theme](std::vector<Action>& actions) {
            // The list draws after the menu: a pass of its own over the same view.
            static const VoicePrefs kNoPrefs{};
            const VoiceMenuState state{};
            const VoiceMenuView list_view{.theme = *theme, .state = state, .prefs = kNoPrefs};
            MenuRowPass list_pass{list_view};
            draw_rows(list_pass, *rows);
            for (auto& action : list_pass.body.actions) actions.push_back(std::move(action));
        };
    } else if (participant) {
        body.open_list = 0;
    }
    return body;
}

}  // namespace kestrava::hosts
