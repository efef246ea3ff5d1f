/*
 * Draws the open server dialog as a modal: a title with a close button, a scrolled body chosen by
 * the dialog's kind, and the buttons that end it. draw_guild_dialog works on a copy of the dialog
 * from the panel state, lets the body edit that copy, and finally either stores it back or clears
 * the state, so a half-made choice lasts from frame to frame only through it. The bodies read the
 * store and the inputs without changing them and leave each request in NavActions. A body that can
 * finish the dialog reports so, and this is joined with the close button, Escape and a press
 * outside.
 */
#include <algorithm>
#include <limits>
#include <span>
#include <string>

#include <imgui/imgui.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/mutes.hpp"
#include "nav/paint.hpp"
#include "nav/privacy_security.hpp"
#include "nav/panels.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/buttons.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/dropdown.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::nav {

namespace {

constexpr std::string_view kDialogId = "guild_dialog";

// The title with the close button 10 in from the right edge and 12 below the
// top, a wrapped subtitle, then 18 before the content; true when closing was asked.
bool dialog_header(const NavFrame& frame, std::string_view title, float width,
                   std::optional<std::string_view> subtitle = std::nullopt) {
    // Taken before the title row moves the cursor, because the close button is placed from this
    // corner. At a width of 440 its centre is 430 from the left and its click area runs from 418
    // to 442, while the title may use 408, which leaves 10 between them. The 2 beyond the width
    // fall in the modal's padding.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const auto font = ui::family_font("bold", 20);
    // The height is measured from a fixed sample with a tall and a descending letter, so it is the
    // same for every title and the content below does not shift.
    const ui::Response row = ui::allocate({width, ui::measure("Ag", font).y}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    // A long title (a long server name) is cut with "…" short of the close button.
    constexpr float kCloseRoom = 32;
    ui::paint_fitted_text(list, row.min, ui::Align2::left_top(), std::string(title), font, frame.theme.header_primary,
                          std::max(width - kCloseRoom, 0.0f));
    const ImVec2 c{top.x + width - 10, top.y + 12};
    const ui::Response close =
        ui::interact({c.x - 12, c.y - 12}, {c.x + 12, c.y + 12}, ImGui::GetID("dialog_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    text_at(list, c, ui::Align2::center_center(), "\uE711", "icons", 15,
            close.hovered ? frame.theme.header_primary : frame.theme.interactive_normal);
    if (subtitle) {
        ImGui::Dummy({width, 4});
        ui::wrapped(std::string(*subtitle), ui::family_font("proportional", 14), frame.theme.text_muted);
    }
    ImGui::Dummy({width, 18});
    return close.clicked;
}

// Clicks of the current frame only. cancel stays false when the footer is drawn without a Cancel
// button, so callers may test both.
struct FooterClicks {
    bool primary = false;
    bool cancel = false;
};

// The footer's buttons at the right edge: the primary one rightmost, Cancel to its left.
FooterClicks footer(const NavFrame& frame, std::string_view primary, bool with_cancel, float width) {
    // The row reserves the space and the buttons are then placed inside it by hand, each 96 wide
    // and 38 high. In a row from 0 to 440 the primary button covers 344 to 440; Cancel's right
    // edge is 104 further left, at 336, so it covers 240 to 336 and a gap of 8 remains.
    const ui::Response row = ui::allocate({width, 40}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const auto button = [&](std::string_view id, float right, std::string_view label, ui::Color32 fill,
                            ui::Color32 text) {
        const ImVec2 min{right - 96, row.center().y - 19}, max{right, row.center().y + 19};
        // The id is hashed from its begin and end, since a string_view need not end in a zero. The
        // two buttons need different ids, or ImGui could not tell their clicks apart.
        const ui::Response r = ui::interact(min, max, ImGui::GetID(id.data(), id.data() + id.size()), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, col(r.hovered ? at_factor(fill, 0.9f) : fill), 8);
        text_at(list, {(min.x + max.x) / 2, row.center().y}, ui::Align2::center_center(), label, "medium", 14, text);
        return r.clicked;
    };
    FooterClicks clicks;
    clicks.primary = button("footer_primary", row.max.x, primary, frame.theme.accent, {255, 255, 255, 255});
    if (with_cancel)
        clicks.cancel = button("footer_cancel", row.max.x - 104, i18n::tr("Cancel"), kWarmVeil,
                               frame.theme.header_primary);
    return clicks;
}

// A turning arc while something loads.
void spinner(const NavFrame& frame, float width) {
    const ui::Response box = ui::allocate({width, 48}, ui::Sense::hover);
    const float t = static_cast<float>(ImGui::GetTime());
    auto& list = *ImGui::GetWindowDrawList();
    // The start angle follows the clock at 6 radians a second, about one turn in 1.05 seconds, and
    // the arc spans 4.2 radians, roughly 240 degrees. It turns only while new frames are drawn,
    // which is why draw_guild_dialog asks for repaints during loading.
    list.PathArcTo(box.center(), 10, t * 6.0f, t * 6.0f + 4.2f, 24);
    list.PathStroke(col(frame.theme.accent), 0, 3);
}

void divider(const NavFrame& frame, float width) {
    ImGui::Dummy({width, 14});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The line goes straight to the draw list and takes no layout space; the two spacers alone set
    // the distance, 14 above and 14 below.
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
    // A click on the row that is already selected reports nothing, so the caller can send a
    // request on true without comparing the old and new value.
    return row.clicked && !selected;
}

// A cell of the override grid centred at `c`, sensing clicks.
ui::Response grid_cell(ImVec2 c, std::string_view key, std::uint64_t n) {
    // The click area is 36 by 22, wider than the 20 point circle painted in it and as high as a
    // grid row, so neighbouring rows do not overlap. It reserves no space, as the row has done
    // that already. The key keeps a radio and a checkbox apart should their numbers be equal.
    const ui::Response cell = ui::interact({c.x - 18, c.y - 11}, {c.x + 18, c.y + 11}, keyed_id(key, n), ui::Sense::click);
    ui::pointing_hand_on_hover(cell);
    return cell;
}

// A round cell; true when clicked while not selected.
bool grid_radio(const NavFrame& frame, ImVec2 c, std::uint64_t n, bool selected) {
    const ui::Response cell = grid_cell(c, "gm_grid_radio", n);
    auto& list = *ImGui::GetWindowDrawList();
    if (selected) {
        list.AddCircleFilled(c, 10, col(frame.theme.accent));
        list.AddCircleFilled(c, 4, IM_COL32_WHITE);
    } else {
        list.AddCircleFilled(c, 9.5f, col({0, 0, 0, 20}));
        list.AddCircle(c, 9.5f, col(cell.hovered ? frame.theme.header_primary : Color32{101, 96, 91, 163}), 0, 1);
    }
    return cell.clicked && !selected;
}

bool grid_checkbox(const NavFrame& frame, ImVec2 c, std::uint64_t n, bool checked) {
    const ui::Response cell = grid_cell(c, "gm_grid_check", n);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{c.x - 9, c.y - 9}, max{c.x + 9, c.y + 9};
    if (checked) {
        list.AddRectFilled(min, max, col(frame.theme.accent), 4);
        text_at(list, c, ui::Align2::center_center(), "\uE73E", "icons", 12, {255, 255, 255, 255});
    } else {
        list.AddRect(min, max, col(cell.hovered ? frame.theme.header_primary : frame.theme.interactive_normal), 4, 0, 1.5f);
    }
    // Each click counts, checked or not, unlike grid_radio: the box itself is not changed, and the
    // caller sends the opposite of the value it passed in.
    return cell.clicked;
}

// The overrides as a grid: the label, the three levels, the mute box and a
// remove button, in columns 14 points apart, rows 8 apart.
void override_grid(const NavFrame& frame, std::span<const OverrideRow> rows, NavActions& actions, float width) {
    constexpr float kCell = 56, kGap = 14, kRemove = 24;
    width -= 16;  // clear of the scroll bar
    // What the fixed columns leave goes to the label. The dialog's width of 560 becomes 544 after
    // the scroll bar, and 544 - 224 - 24 - 70 gives 226. Changing a column or gap size here must
    // go along with centre_x, which lays out the same sum.
    const float label_width = width - 4 * kCell - kRemove - 5 * kGap;
    // Columns 0 to 3 are the wide cells, anything above is the remove button. With a label of 226
    // the centres lie at 268, 338, 408 and 478, and the remove button at 532, so its 24 points end
    // exactly at 544.
    const auto centre_x = [&](float left, int column) {
        return column < 4 ? left + label_width + kGap + column * (kCell + kGap) + kCell / 2
                          : left + label_width + kGap + 4 * (kCell + kGap) + kRemove / 2;
    };
    auto& list = *ImGui::GetWindowDrawList();
    const ui::Response header = ui::allocate({width, 18}, ui::Sense::hover);
    text_at(list, {header.min.x, header.center().y}, ui::Align2::left_center(), i18n::tr("Channel or Category"), "medium",
            12, frame.theme.text_muted);
    // Silencing the channel, not the microphone the bare word is read as.
    static constexpr const char* kMuteColumn =
        i18n::marked("the notification settings' column that silences a channel or category\x04" "Mute");
    // The order matters: the first three headings stand over the radios for levels 0, 1 and 2, and
    // the fourth over the mute box in column 3.
    const std::string_view headings[] = {i18n::tr("All"), i18n::tr("Mentions"), i18n::tr("Nothing"),
                                         i18n::tr_contextual(kMuteColumn)};
    for (int k = 0; k < 4; ++k)
        text_at(list, {centre_x(header.min.x, k), header.center().y}, ui::Align2::center_center(), headings[k], "medium", 12,
                frame.theme.text_muted);
    // Only the fields that change are put in the object. There is one slot for it, so a second
    // change in the same frame would replace the first.
    const auto change = [&](Id channel, boost::json::object object) {
        actions.override_change = NavActions::OverrideChange{channel, std::move(object)};
    };
    for (const auto& row : rows) {
        ImGui::Dummy({width, 8});
        const ui::Response line = ui::allocate({width, 22}, ui::Sense::hover);
        const float cy = line.center().y;
        // Keeps a long label from running under the radios. Passing true intersects with the clip
        // already in force, so a row partly scrolled away is still cut at the edge of the scroll
        // area. It has to be popped before the cells are painted, as they lie outside it.
        list.PushClipRect(line.min, {line.min.x + label_width, line.max.y}, true);
        text_at(list, {line.min.x, cy}, ui::Align2::left_center(), row.label, "medium", 14, frame.theme.header_primary);
        list.PopClipRect();
        const std::uint64_t id = row.channel.get();
        // Each radio needs a number of its own, and three levels fit in a step of four: channel 10
        // uses 40, 41 and 42, channel 11 starts at 44. A row whose level is none of 0, 1 and 2
        // shows no radio selected.
        for (std::uint8_t k = 0; k < 3; ++k)
            if (grid_radio(frame, {centre_x(line.min.x, k), cy}, id * 4 + k, row.level == k))
                change(row.channel, {{"message_notifications", k}});
        if (grid_checkbox(frame, {centre_x(line.min.x, 3), cy}, id, row.muted)) change(row.channel, {{"muted", !row.muted}});
        const ImVec2 rc{centre_x(line.min.x, 4), cy};
        const ui::Response remove =
            ui::interact({rc.x - 12, rc.y - 11}, {rc.x + 12, rc.y + 11}, keyed_id("gm_grid_remove", id), ui::Sense::click);
        ui::pointing_hand_on_hover(remove);
        text_at(list, rc, ui::Align2::center_center(), "\uE711", "icons", 11,
                remove.hovered ? frame.theme.header_primary : frame.theme.interactive_normal);
        ui::tooltip_text_on_hover(remove, i18n::tr_args("Remove notification override for {label}", {{"label", row.label}}));
        // Removing is an ordinary change that sets both fields at once, with a level that none of
        // the three radios sends. Sending the level alone would leave a muted channel's mute out
        // of the request.
        if (remove.clicked) change(row.channel, {{"message_notifications", 3}, {"muted", false}});
    }
}

void overrides_section(const NavFrame& frame, GuildDialog& dialog, std::uint8_t level, NavActions& actions,
                       float width) {
    const Store& store = frame.view.store();
    ui::label(std::string(i18n::tr("Notification Overrides")), ui::family_font("bold", 16), frame.theme.header_primary);
    ImGui::Dummy({width, 4});
    ui::label(std::string(i18n::tr("Add a channel to override its default notification settings")),
              ui::family_font("proportional", 13), frame.theme.text_muted);
    ImGui::Dummy({width, 8});
    // Built before the picker, because override_candidates takes the present rows, and used again
    // for the grid below, so both work from the same list within a frame.
    const auto rows = override_rows(store, dialog.guild);
    const std::string pick_text(i18n::tr("Select a channel or category…"));
    if (dialog.picker_open) {
        const auto candidates = override_candidates(store, dialog.guild, rows);
        ui::Dropdown settings = ui::Dropdown::make("gm_override_pick");
        settings.text = pick_text;
        ui::dropdown(frame.palette, settings, [&] {
            for (const auto& candidate : candidates) {
                // PushID takes an int, so the low 31 bits of the id are used, which also keeps the
                // cast from giving a negative number.
                ImGui::PushID(static_cast<int>(candidate.channel.get() & 0x7fffffff));
                // An infinite wrap width keeps the label on one line.
                const auto label = ui::LayoutJob::simple(candidate.label, ui::default_font(16.0f), frame.theme.header_primary,
                                                         std::numeric_limits<float>::infinity());
                if (ui::option_row(frame.palette, false, label).clicked) {
                    // A new override starts with the server's own level, handed in by
                    // notification_settings, so the grid has a definite level to send for it. The
                    // list is then given up for the button, which opens it again for the next
                    // channel.
                    actions.override_change =
                        NavActions::OverrideChange{candidate.channel, {{"message_notifications", level}}};
                    dialog.picker_open = false;
                }
                ImGui::PopID();
            }
        });
    } else if (ui::button(frame.palette, ui::ButtonKind::secondary, pick_text).clicked) {
        dialog.picker_open = true;
    }
    if (rows.empty()) return;
    ImGui::Dummy({width, 10});
    override_grid(frame, rows, actions, width);
}

void notification_settings(const NavFrame& frame, GuildDialog& dialog, NavActions& actions, float width) {
    // Needs a server that the view can find, as its name is read without a test; draw_guild_dialog
    // makes sure of that before it draws a body. The settings and the level may be absent from the
    // store: then default settings and level 0 are shown, which selects "All Messages".
    const Store& store = frame.view.store();
    const auto guild = frame.view.guild(dialog.guild);
    const auto found = store.guild_settings.find(dialog.guild);
    const GuildSettings settings = found == store.guild_settings.end() ? GuildSettings{} : found->second;
    const auto level_found = store.guild_notify_levels.find(dialog.guild);
    const std::uint8_t level = level_found == store.guild_notify_levels.end() ? 0 : level_found->second;
    // Requests are appended with the server's id, so several made in one frame are all kept, in
    // order.
    const auto act = [&](MenuAction action) { actions.dialog_actions.emplace_back(dialog.guild, std::move(action)); };

    // setting_row changes this local copy when clicked, so afterwards it holds the wanted state:
    // true asks for a mute without end, false for an unmute. The store is untouched until the
    // request is carried out.
    bool muted = store.muted_guilds.contains(dialog.guild);
    const std::string title = i18n::tr_args("Mute {name}", {{"name", guild->name}});
    if (ui::setting_row(frame.palette, title,
                        // clang-format off
                        i18n::tr("Muting a server prevents unread indicators and notifications from appearing unless you are mentioned."),
                        // clang-format on
                        muted))
        act(muted ? MenuAction::of(MenuAction::mute, kMuteForever) : MenuAction::of(MenuAction::unmute));
    // Asks the store again instead of using the local copy, which may just have been flipped. The
    // duration list thus appears once the mute is really recorded, not on the click itself.
    if (store.muted_guilds.contains(dialog.guild)) {
        ImGui::Dummy({width, 8});
        ui::label(std::string(i18n::tr("Mute duration")), ui::family_font("medium", 14), frame.theme.header_primary);
        ImGui::Dummy({width, 4});
        ui::Dropdown duration = ui::Dropdown::make("gm_mute_duration");
        duration.text = mute_duration_text(settings.mute_end, util::wall_clock::now());
        ui::dropdown(frame.palette, duration, [&] {
            // Choosing a duration sends another mute with the new number of seconds; no unmute
            // goes before it.
            for (const auto& [label, seconds] : kMuteDurations)
                if (ui::option_row(frame.palette, false, label).clicked) act(MenuAction::of(MenuAction::mute, seconds));
        });
    }
    divider(frame, width);
    ui::label(std::string(i18n::tr("Server Notification Settings")), ui::family_font("bold", 16),
              frame.theme.header_primary);
    ImGui::Dummy({width, 8});
    const std::string_view levels[] = {i18n::tr("All Messages"), i18n::tr("Only @mentions"), i18n::tr("Nothing")};
    for (std::uint8_t l = 0; l < 3; ++l) {
        // The three rows come from the same call, so the pushed level is what gives each its own
        // id.
        ImGui::PushID(l);
        if (radio_row(frame, levels[l], level == l, width)) act(MenuAction::of(MenuAction::set_notifications, l));
        ImGui::PopID();
    }
    divider(frame, width);
    // value is the lambda's own copy, so a flip by setting_row ends with the call. The request
    // carries just the tag and not the new state, and the switch shows the change when the
    // settings do. The tag also serves as the ImGui id, so no two switches may share one.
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
    divider(frame, width);
    overrides_section(frame, dialog, level, actions, width);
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
        // A heading is drawn whenever the parent's name differs from the one before, so the rows
        // must arrive grouped: parents a, a, b give two headings, but a, b, a would give three. As
        // heading starts empty, threads with an empty parent name at the front get none.
        if (thread.parent_name != heading) {
            heading = thread.parent_name;
            const std::string upper = i18n::upper_case("# " + heading);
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
        const std::string count = i18n::tr_count("{count} Messages", "count", thread.message_count);
        text_at(list, {row.max.x - 12, cy}, ui::Align2::right_center(), count, "proportional", 13,
                frame.theme.text_muted);
        if (row.clicked) {
            actions.select_channel = thread.id;
            // The loop goes on to lay out the remaining rows; the result then closes the dialog in
            // draw_guild_dialog.
            chosen = true;
        }
        ImGui::Dummy({width, 6});
    }
    return chosen;
}

// One switch per account settings list; on while the server is not listed.
void privacy(const NavFrame& frame, const GuildDialog& dialog, const GuildDialogInputs& inputs, NavActions& actions,
             float width, bool& done) {
    // done is left as the caller set it while the settings are loading, so the dialog can then be
    // closed only by the header, Escape or a press outside.
    if (!inputs.account_settings) {
        spinner(frame, width);
        return;
    }
    // clang-format off
    const std::array<std::pair<std::string_view, std::string_view>, kPrivacyLists.size()> rows{{
        {i18n::tr("Direct Messages"), i18n::tr("Allow DMs from other members in this server")},
        {i18n::tr("Message requests"), i18n::tr("Filter messages from server members you may not know.")},
        {i18n::tr("Share my activity"), i18n::tr("Share activity information from games and connected apps I use, including when and how I engage.")},
        {i18n::tr("Activity joining"), i18n::tr("Allow users to join your activity in this server.")},
    }};
    // clang-format on
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Texts and keys are matched by index alone. The array's size follows kPrivacyLists, but
        // the order of the texts has to be kept in step by hand, or a switch would change another
        // list than it describes.
        const std::string_view key = kPrivacyLists[i];
        // The switch is the inverse of the list: a listed server shows off. A click sends the same
        // flip in either direction, and the local value is dropped, so the next frame reads the
        // account settings afresh.
        bool on = !guild_listed(*inputs.account_settings, key, dialog.guild);
        ImGui::PushID(static_cast<int>(i));
        if (ui::setting_row(frame.palette, rows[i].first, rows[i].second, on))
            actions.privacy_flip = std::pair{dialog.guild, std::string(key)};
        ImGui::PopID();
        ImGui::Dummy({width, 10});
    }
    ui::wrapped(std::string(i18n::tr("Learn about enhanced safety measures in Community Servers here.")),
                ui::family_font("proportional", 13), frame.theme.text_muted);
    ImGui::Dummy({width, 16});
    done = footer(frame, i18n::tr("Done"), false, width).primary;
}

// True when the dialog is done with (saved or cancelled).
bool security_actions(const NavFrame& frame, GuildDialog& dialog, const GuildDialogInputs& inputs, NavActions& actions,
                      bool invites_disabled, float width) {
    if (dialog.pause_invites == kPauseUnknown || dialog.pause_dms == kPauseUnknown) {
        // The pauses start from the server's record: without it there is nothing to change.
        if (inputs.guild_record_error)
            ui::wrapped(i18n::tr_args("Couldn't load this: {e}", {{"e", *inputs.guild_record_error}}),
                        ui::family_font("proportional", 14), frame.theme.danger_text);
        else
            spinner(frame, width);
        return false;
    }
    ui::Dropdown hours = ui::Dropdown::make("gm_pause_hours");
    hours.text = pause_hours_text(dialog.pause_hours);
    ui::dropdown(frame.palette, hours, [&] {
        for (const std::uint32_t h : kPauseHours) {
            ImGui::PushID(static_cast<int>(h));
            ui::option_row_value(frame.palette, dialog.pause_hours, h, pause_hours_text(h));
            ImGui::PopID();
        }
    });
    ImGui::Dummy({width, 14});
    if (invites_disabled)
        ui::label(std::string(i18n::tr("Invites to this server are currently permanently disabled.")),
                  ui::family_font("proportional", 13), frame.theme.text_muted);
    // Past the guard at the top the state is 0 or 1, and the row needs a bool it can write to. The
    // result goes back into the dialog only, where it waits for Save.
    bool invites = dialog.pause_invites == 1;
    if (ui::setting_row(frame.palette, i18n::tr("Pause Invites"),
                        i18n::tr("Temporarily stop new members from joining this server via invite or vanity links."),
                        invites))
        dialog.pause_invites = invites ? 1 : 0;
    ImGui::Dummy({width, 10});
    bool dms = dialog.pause_dms == 1;
    // clang-format off
    if (ui::setting_row(frame.palette, i18n::tr("Pause DMs"),
                        i18n::tr("Temporarily stop new direct messages from being sent between members in your server. Friends can still DM each other, moderators can still DM members and your Apps can still DM members."),
                        dms))
        dialog.pause_dms = dms ? 1 : 0;
    // clang-format on
    ImGui::Dummy({width, 18});
    const FooterClicks clicks = footer(frame, i18n::tr("Save"), true, width);
    // The whole dialog is copied, so the request holds the server, the hours and both pauses. The
    // copy is needed because returning true makes draw_guild_dialog clear the state. Cancel
    // returns true as well but sends nothing, and the edits vanish with the state.
    if (clicks.primary) actions.save_incident_actions = dialog;
    return clicks.primary || clicks.cancel;
}

// True when the dialog is done with (submitted or cancelled).
bool raid_report(const NavFrame& frame, GuildDialog& dialog, NavActions& actions, float width) {
    auto& list = *ImGui::GetWindowDrawList();
    const std::array<std::string_view, kRaidReasons.size()> labels{
        i18n::tr("Spamming channels"), i18n::tr("Spamming DMs"), i18n::tr("Spamming mentions"),
        i18n::tr("Nothing yet, but suspicious new members"), i18n::tr("Changing server and channel settings")};
    // The label and the key of a reason share an index, so both lists must have the same order.
    // The size is tied to kRaidReasons, the order is not.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string_view key = kRaidReasons[i];
        ImGui::PushID(static_cast<int>(i));
        const ui::Response row = ui::allocate({width, 40}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(row);
        if (row.hovered) list.AddRectFilled(row.min, row.max, col(frame.theme.bg_hover), 6);
        const bool chosen = std::ranges::find(dialog.reasons, key) != dialog.reasons.end();
        const ImVec2 c{row.min.x + 16, row.center().y};
        if (chosen) {
            list.AddRectFilled({c.x - 10, c.y - 10}, {c.x + 10, c.y + 10}, col(frame.theme.accent), 4);
            text_at(list, c, ui::Align2::center_center(), "\uE73E", "icons", 13, {255, 255, 255, 255});
        } else {
            list.AddRect({c.x - 9.5f, c.y - 9.5f}, {c.x + 9.5f, c.y + 9.5f}, col(frame.theme.interactive_normal), 4, 0, 1.5f);
        }
        // The text may run from 36 to 8 short of the right edge, 396 points in a dialog 440 wide,
        // and is fitted to that.
        ui::paint_fitted_text(list, {row.min.x + 36, row.center().y}, ui::Align2::left_center(), std::string(labels[i]),
                              ui::default_font(15), frame.theme.header_primary, row.max.x - 8 - (row.min.x + 36));
        // The box above was painted from the old choice; the tick follows in the next frame, since
        // the chosen keys are kept in the dialog.
        if (row.clicked) toggle_reason(dialog.reasons, key);
    }
    ImGui::Dummy({width, 18});
    const FooterClicks clicks = footer(frame, i18n::tr("Submit"), true, width);
    if (clicks.primary) actions.submit_raid_report = dialog.guild;
    return clicks.primary || clicks.cancel;
}

// The pause switches start from the server's record once it is there; the
// user's changes are kept when it is refreshed.
void take_pause_states(GuildDialog& dialog, const GuildDialogInputs& inputs, bool invites_disabled) {
    // Without the record both states stay unknown, and security_actions shows its spinner or the
    // error in place of the switches.
    if (!inputs.guild_record) return;
    const auto states = pause_states(*inputs.guild_record, invites_disabled, inputs.now);
    // Runs every frame, but fills a state only while it is unknown. If the record says paused, the
    // state becomes 1; when the user then switches it to 0, a later record that still says paused
    // does not set it back.
    if (dialog.pause_invites == kPauseUnknown) dialog.pause_invites = states.invites ? 1 : 0;
    if (dialog.pause_dms == kPauseUnknown) dialog.pause_dms = states.dms ? 1 : 0;
}

std::string dialog_title(GuildDialog::Kind kind, const std::string& guild_name) {
    // There is no default case, so compilers that check enum switches can point out a new kind
    // that has no title. The last return also gives the function a value on every path.
    switch (kind) {
    case GuildDialog::Kind::active_threads: return std::string(i18n::tr("Active Threads"));
    case GuildDialog::Kind::privacy: return i18n::tr_args("Privacy Settings—{name}", {{"name", guild_name}});
    case GuildDialog::Kind::security_actions: return std::string(i18n::tr("Security Actions"));
    case GuildDialog::Kind::raid_report: return std::string(i18n::tr("Report a Raid"));
    case GuildDialog::Kind::notification_settings: break;
    }
    return std::string(i18n::tr("Notification Settings"));
}

// The width of the content. The modal is made 48 wider for its padding of 24 on each side, so 440
// gives a frame of 488.
float dialog_width(GuildDialog::Kind kind) {
    switch (kind) {
    case GuildDialog::Kind::active_threads: return 520;
    case GuildDialog::Kind::notification_settings: return 560;
    default: return 440;
    }
}

}  // namespace

void draw_guild_dialog(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                       const GuildDialogInputs& inputs) {
    if (!state.guild_dialog) return;
    // A working copy: the bodies change it freely, and one place at the end decides whether it is
    // kept.
    GuildDialog dialog = *state.guild_dialog;
    const auto guild = frame.view.guild(dialog.guild);
    // The server can disappear while its dialog is open. The dialog is dropped then, as the title
    // and the bodies need the server.
    if (!guild) {
        state.guild_dialog.reset();
        return;
    }
    using Kind = GuildDialog::Kind;
    const bool invites_disabled = guild_has_feature(*guild, "INVITES_DISABLED");
    // Must come before the body is drawn, so that a record that has just arrived shows the
    // switches in this same frame.
    if (dialog.kind == Kind::security_actions) take_pause_states(dialog, inputs, invites_disabled);
    const float width = dialog_width(dialog.kind);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    bool close = false;
    // A drop-down's list opened in the dialog lies above it, and a press there is no press outside.
    const bool list_was_open = ui::context().open_popup().has_value();
    const std::optional<std::string_view> subtitle =
        dialog.kind == Kind::raid_report
            ? std::optional(i18n::tr("Which behaviour best describes how this raid is currently disrupting your server?"))
            : std::nullopt;
    // The pop-up fill the events pop-up uses too.
    const ui::ModalColours colours{.fill = col(frame.theme.token("bg_popup").value_or(frame.theme.bg_floating)),
                                   .border = col(frame.theme.border)};
    const ui::ModalLayout layout{.height = std::nullopt, .padding = {24, 24}, .backdrop_alpha = 150, .shadow = false};
    const bool backdrop = ui::modal_dialog_frame(kDialogId, colours, width + 48, [&](float) {
        close = dialog_header(frame, dialog_title(dialog.kind, guild->name), width, subtitle);
        bool done = false;
        // The bodies lay out in a region of the dialog's width.
        ui::ScrollAreaOptions scroll;
        const bool listing = dialog.kind == Kind::notification_settings || dialog.kind == Kind::active_threads;
        // A limit relative to the screen: on one 1000 high the two listing kinds scroll beyond 600
        // and the others beyond 800. Shorter bodies are not held to a fixed height, as the modal
        // gets none either.
        scroll.max_height = screen.y * (listing ? 0.6f : 0.8f);
        scroll.width = width;
        ui::scroll_area("gm_dialog_body", scroll, [&] {
            switch (dialog.kind) {
            case Kind::active_threads: done = active_threads(frame, dialog, actions, width); break;
            case Kind::privacy: privacy(frame, dialog, inputs, actions, width, done); break;
            case Kind::security_actions:
                done = security_actions(frame, dialog, inputs, actions, invites_disabled, width);
                break;
            case Kind::raid_report: done = raid_report(frame, dialog, actions, width); break;
            case Kind::notification_settings: notification_settings(frame, dialog, actions, width); break;
            }
        });
        // This footer is drawn after the scroll area, so Done stays in view however many overrides
        // there are. The other kinds draw their buttons, if they have some, inside the scrolled
        // body.
        if (dialog.kind == Kind::notification_settings) {
            ImGui::Dummy({width, 16});
            done = footer(frame, i18n::tr("Done"), false, width).primary;
        }
        close = close || done;
    }, layout);
    // Frames are requested about 60 times a second while the settings are awaited. They keep the
    // spinner turning, and the inputs are looked at again each time.
    if (dialog.kind == Kind::privacy && !inputs.account_settings) actions.repaint_within(std::chrono::milliseconds(16));
    // Testing one of the pauses is enough to notice a record that has not come, since
    // take_pause_states fills both in the same call.
    if (dialog.kind == Kind::security_actions && dialog.pause_invites == kPauseUnknown)
        actions.repaint_within(std::chrono::milliseconds(16));
    const bool escape = ui::escape_pressed();
    // The open list was noted before the modal ran, because the press may close that list while
    // the body is drawn and would then look like a press outside. The pass count keeps the click
    // that opened the dialog from closing it: opened in pass 100, presses count from pass 102.
    const bool pressed_outside = backdrop && !list_was_open && ui::context().pass() > dialog.opened_pass + 1;
    // Requests made in this frame are already in actions, so clearing the state loses only edits
    // that were not sent. Otherwise the edited copy must go back, or the picker, the hours and the
    // chosen reasons would be forgotten every frame.
    if (close || escape || pressed_outside)
        state.guild_dialog.reset();
    else
        state.guild_dialog = std::move(dialog);
}

}  // namespace kestrava::nav
