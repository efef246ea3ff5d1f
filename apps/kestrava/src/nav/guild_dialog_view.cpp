#include <algorithm>
#include <cctype>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/mutes.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/layers.hpp"

namespace kestrava::nav {

namespace {

constexpr std::string_view kDialogId = "guild_dialog";

// Title row with the close button; true when closing was asked.
bool dialog_header(const NavFrame& frame, std::string_view title, float width) {
    const ui::Response row = ui::allocate({width, 36}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    text_at(list, {row.min.x, row.center().y}, ui::Align2::left_center(), title, "bold", 20, frame.theme.header_primary);
    const ImVec2 c{row.max.x - 12, row.center().y};
    const ui::Response close =
        ui::interact({c.x - 12, c.y - 12}, {c.x + 12, c.y + 12}, ImGui::GetID("dialog_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    text_at(list, c, ui::Align2::center_center(), "\uE711", "icons", 14,
            close.hovered ? frame.theme.header_primary : frame.theme.interactive_normal);
    ImGui::Dummy({width, 8});
    return close.clicked;
}

void divider(const NavFrame& frame, float width) {
    ImGui::Dummy({width, 14});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + width, at.y}, col(frame.theme.border), 1);
    ImGui::Dummy({width, 14});
}

bool radio_row(const NavFrame& frame, std::string_view label, bool selected, float width) {
    const ui::Response row = ui::allocate({width, 36}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    auto& list = *ImGui::GetWindowDrawList();
    if (row.hovered) list.AddRectFilled(row.min, row.max, col(frame.theme.bg_hover), 4);
    const ImVec2 c{row.min.x + 14, row.center().y};
    if (selected) {
        list.AddCircleFilled(c, 10, col(frame.theme.accent));
        list.AddCircleFilled(c, 4, IM_COL32_WHITE);
    } else {
        list.AddCircle(c, 9.5f, col({101, 96, 91, 163}), 0, 1);
    }
    text_at(list, {row.min.x + 32, row.center().y}, ui::Align2::left_center(), label, "medium", 15,
            frame.theme.header_primary);
    return row.clicked && !selected;
}

void notification_settings(const NavFrame& frame, const GuildDialog& dialog, NavActions& actions, float width) {
    const Store& store = frame.view.store();
    const auto guild = frame.view.guild(dialog.guild);
    const auto found = store.guild_settings.find(dialog.guild);
    const GuildSettings settings = found == store.guild_settings.end() ? GuildSettings{} : found->second;
    const auto level_found = store.guild_notify_levels.find(dialog.guild);
    const std::uint8_t level = level_found == store.guild_notify_levels.end() ? 0 : level_found->second;
    const auto act = [&](MenuAction action) { actions.dialog_actions.emplace_back(dialog.guild, std::move(action)); };

    bool muted = store.muted_guilds.contains(dialog.guild);
    const std::string title = i18n::tr_args("Mute {name}", {{"name", guild->name}});
    if (ui::setting_row(frame.palette, title,
                        // clang-format off
                        i18n::tr("Muting a server prevents unread indicators and notifications from appearing unless you are mentioned."),
                        // clang-format on
                        muted))
        act(muted ? MenuAction::of(MenuAction::mute, kMuteForever) : MenuAction::of(MenuAction::unmute));
    if (store.muted_guilds.contains(dialog.guild)) {
        ImGui::Dummy({width, 8});
        const auto when = settings.mute_end ? muted_until_text(*settings.mute_end, std::chrono::system_clock::now())
                                            : std::nullopt;
        ui::label(when.value_or(std::string(i18n::tr("Until I turn it back on"))), ui::family_font("medium", 14),
                  frame.theme.text_muted);
    }
    divider(frame, width);
    ui::label(std::string(i18n::tr("Server Notification Settings")), ui::family_font("bold", 16),
              frame.theme.header_primary);
    ImGui::Dummy({width, 8});
    const std::string_view levels[] = {i18n::tr("All Messages"), i18n::tr("Only @mentions"), i18n::tr("Nothing")};
    for (std::uint8_t l = 0; l < 3; ++l) {
        ImGui::PushID(l);
        if (radio_row(frame, levels[l], level == l, width)) act(MenuAction::of(MenuAction::set_notifications, l));
        ImGui::PopID();
    }
    divider(frame, width);
    const auto toggle = [&](std::string_view label, std::optional<std::string_view> description, bool value,
                            MenuAction::Tag tag) {
        ImGui::PushID(static_cast<int>(tag));
        if (ui::setting_row(frame.palette, label, description, value)) act(MenuAction::of(tag));
        ImGui::PopID();
        ImGui::Dummy({width, 6});
    };
    toggle(i18n::tr("Suppress @everyone and @here"), std::nullopt, settings.suppress_everyone,
           MenuAction::toggle_suppress_everyone);
    toggle(i18n::tr("Suppress All Role @mentions"), std::nullopt, settings.suppress_roles,
           MenuAction::toggle_suppress_roles);
    toggle(i18n::tr("Suppress Highlights"),
           i18n::tr("Highlights provide occasional updates when your friends are chatting in busy servers and more."),
           settings.notify_highlights == 1, MenuAction::toggle_suppress_highlights);
    toggle(i18n::tr("Mute New Events"), std::nullopt, settings.mute_scheduled_events, MenuAction::toggle_mute_events);
    toggle(i18n::tr("Mobile Push Notifications"), std::nullopt, settings.mobile_push, MenuAction::toggle_mobile_push);
}

// True when a thread was chosen.
bool active_threads(const NavFrame& frame, const GuildDialog& dialog, NavActions& actions, float width) {
    const auto rows = active_thread_rows(frame.view.store(), dialog.guild);
    if (rows.empty()) {
        ui::label(std::string(i18n::tr("There are no active threads.")), ui::default_font(), frame.theme.text_muted);
        return false;
    }
    std::string heading;
    bool chosen = false;
    auto& list = *ImGui::GetWindowDrawList();
    for (const auto& thread : rows) {
        if (thread.parent_name != heading) {
            heading = thread.parent_name;
            std::string upper = "# " + heading;
            std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            ImGui::Dummy({width, 8});
            ui::label(upper, ui::family_font("proportional", 12), frame.theme.text_muted);
            ImGui::Dummy({width, 4});
        }
        ImGui::PushID(static_cast<int>(thread.id.get() & 0x7fffffff));
        const ui::Response row = ui::allocate({width, 44}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(row);
        list.AddRectFilled(row.min, row.max, col(row.hovered ? frame.theme.bg_hover : frame.theme.bg_secondary), 8);
        const float cy = row.center().y;
        text_at(list, {row.min.x + 20, cy}, ui::Align2::center_center(), "\U000F1005", "icons", 18,
                frame.theme.interactive_normal);
        text_at(list, {row.min.x + 40, cy}, ui::Align2::left_center(), thread.name, "medium", 15,
                frame.theme.header_primary);
        const std::string count = thread.message_count == 1
                                      ? std::string(i18n::tr("1 Message"))
                                      : i18n::tr_args("{count} Messages", {{"count", std::to_string(thread.message_count)}});
        text_at(list, {row.max.x - 12, cy}, ui::Align2::right_center(), count, "proportional", 13,
                frame.theme.text_muted);
        if (row.clicked) {
            actions.select_channel = thread.id;
            chosen = true;
        }
        ImGui::Dummy({width, 6});
    }
    return chosen;
}

}  // namespace

void draw_guild_dialog(const NavFrame& frame, NavPanelState& state, NavActions& actions) {
    if (!state.guild_dialog) return;
    const GuildDialog dialog = *state.guild_dialog;
    if (!frame.view.guild(dialog.guild)) {
        state.guild_dialog.reset();
        return;
    }
    const bool threads = dialog.kind == GuildDialog::Kind::active_threads;
    const float width = threads ? 520.0f - 32 : 480.0f - 32;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto previous = ui::previous_area_rect(kDialogId);
    const float height = previous ? previous->w - previous->y : 400.0f;
    bool close = false;
    ui::AreaOptions options;
    options.order = ui::Order::tooltip;
    const ui::Response area =
        ui::area(kDialogId, {(screen.x - width - 32) / 2, std::max(16.0f, (screen.y - height) / 2)}, options, [&] {
            framed({16, 16}, width + 32, [&] {
                close = dialog_header(frame, threads ? i18n::tr("Active Threads") : i18n::tr("Notification Settings"),
                                      width);
                if (threads)
                    close = active_threads(frame, dialog, actions, width) || close;
                else
                    notification_settings(frame, dialog, actions, width);
            }, [&](ImDrawList& list, ImVec2 min, ImVec2 max) {
                // The window behind is dimmed.
                list.PushClipRectFullScreen();
                list.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, 150));
                list.PopClipRect();
                list.AddRectFilled(min, max, col(frame.theme.bg_primary), 8);
                list.AddRect(min, max, col(frame.theme.border), 8);
            });
        });
    const ImGuiIO& io = ImGui::GetIO();
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    const bool pressed_outside = ImGui::IsMouseClicked(0) && !area.contains(io.MousePos) &&
                                 ui::context().pass() > dialog.opened_pass + 1;
    if (close || escape || pressed_outside) state.guild_dialog.reset();
}

}  // namespace kestrava::nav
