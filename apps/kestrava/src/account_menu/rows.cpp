/*
 * Draws the account menu's rows and the contents of its pop-ups in immediate mode: each call lays
 * out, paints and reads the clicks of the current frame. The menu rows write into a shared
 * MenuFlags, which also carries the open submenu from frame to frame, while the pop-up bodies
 * return their choice. Hovering a submenu row opens its pop-up and hovering a plain row closes
 * open ones. Request flags are only raised here, so clearing them is left to whoever owns the
 * flags.
 */
#include "account_menu/rows.hpp"

#include <algorithm>
#include <cmath>

#include "account_menu/menu_data.hpp"
#include "discord/model/user.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "ui/avatar.hpp"
#include "ui/text.hpp"
#include "i18n/digit_groups.hpp"

namespace kestrava::account_menu {

namespace {

constexpr ui::Color32 kHoverFill{25, 24, 23, 41};
constexpr ui::Color32 kPlaceholder{16, 15, 15, 26};
constexpr std::string_view kChevron = "\U000F101C";

// Fetched anew on each call, because the list belongs to the window being drawn and these helpers
// serve the menu as well as its pop-ups.
ImDrawList& painter() { return *ImGui::GetWindowDrawList(); }

// Opens one submenu, closes the others and anchors it at the row's top-right.
void open_submenu(MenuFlags& flags, bool MenuFlags::*which, const ui::Response& r) {
    // Hovering is enough to open. The closing has to come first, or it could take back the flag
    // set after it.
    if (r.hovered || r.clicked) {
        flags.close_submenus();
        flags.*which = true;
    }
    // Runs without a hover too: the anchor follows the open row each frame, and the pointer can
    // leave the row for the pop-up without closing it.
    if (flags.*which) flags.submenu_anchor = ImVec2{r.max.x, r.min.y};
}

void plain_hover(MenuFlags& flags, const ui::Response& r) {
    if (r.hovered) flags.close_submenus();
}

}  // namespace

// Takes the full available width at a height of 32. The marker is centred 16 points in, the label
// starts at 32 and the chevron is centred 16 from the right edge. A status dot takes precedence
// over an icon when both are given.
ui::Response row(const RowLook& look) {
    const ui::Response r = ui::allocate({ui::available_width(), 32.0f}, ui::Sense::click);
    ImDrawList& list = painter();
    if (r.hovered) {
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(r.min, r.max, ui::imgui(kHoverFill), 8.0f);
    }
    const float y = r.center().y;
    if (look.status)
        ui::paint_status_dot(list, *look.status == "invisible" ? "offline" : *look.status, ui::Color32{}, {r.min.x + 16, y}, 5.0f);
    else if (look.icon)
        ui::paint_text(list, {r.min.x + 16, y}, ui::Align2::center_center(), std::string(*look.icon),
                       ui::family_font("icons", 16.0f), look.colour);
    ui::paint_text(list, {r.min.x + 32, y}, ui::Align2::left_center(), look.label,
                   ui::default_font(14.0f), look.colour);
    if (look.submenu)
        ui::paint_text(list, {r.max.x - 16, y}, ui::Align2::center_center(), std::string(kChevron),
                       ui::family_font("icons", 16.0f), look.colour);
    return r;
}

// Takes 17 points of height besides the item spacing, 8 before the line and 9 from it on. The half
// point puts a 1-point line on pixel centres when the cursor is at a whole position.
void separator(ui::Color32 colour) {
    ImGui::Dummy({0.0f, 8.0f});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ui::available_width();
    painter().AddLine({at.x + 4, at.y + 0.5f}, {at.x + width - 4, at.y + 0.5f}, ui::imgui(colour), 1.0f);
    ImGui::Dummy({0.0f, 9.0f});
}

// Each row either opens its own submenu or calls plain_hover. A new row must do one of the two, or
// a submenu opened earlier stays beside it.
void upper_rows(const UpperInputs& in, MenuFlags& flags) {
    const auto edit = row({.icon = "\uE70F", .status = {}, .label = std::string(i18n::tr("Edit Profile")), .submenu = false, .colour = in.text});
    if (edit.clicked) flags.edit_profile = true;
    plain_hover(flags, edit);

    separator(in.separator);
    const auto status = row({.icon = {}, .status = in.status, .label = ui::status_text(in.status), .submenu = true,
                             .colour = in.text});
    open_submenu(flags, &MenuFlags::status_open, status);
    const auto custom = row({.icon = "\uE7F2", .status = {}, .label = std::string(i18n::tr("Edit Custom Status")),
                             .submenu = false, .colour = in.text});
    if (custom.clicked) flags.edit_custom_status = true;
    plain_hover(flags, custom);

    // Each optional block brings its own separator, so leaving one out never puts two lines
    // together.
    if (in.has_badges) {
        separator(in.separator);
        const auto badges = row({.icon = "\U000F1019", .status = {}, .label = std::string(i18n::tr("Badges")), .submenu = false, .colour = in.text});
        if (badges.clicked) flags.badges = true;
        plain_hover(flags, badges);
    }
    // Only presence is tested, so a balance of 0 still gets its row, and a known balance wins over
    // the loading state.
    if (in.orbs) {
        separator(in.separator);
        const auto orbs = row({.icon = "\U000F101A", .status = {},
                               .label = i18n::tr_count("{n} Orbs", "n", *in.orbs),
                               .submenu = true, .colour = in.text});
        open_submenu(flags, &MenuFlags::orbs_open, orbs);
    } else if (in.orbs_loading) {
        separator(in.separator);
        // Same icon and height as the finished row, with a 72 by 12 bar where the label will
        // stand, so the menu doesn't jump when the balance arrives.
        const auto loading = row({.icon = "\U000F101A", .status = {}, .label = "", .submenu = false, .colour = in.text});
        const float y = loading.center().y;
        painter().AddRectFilled({loading.min.x + 32, y - 6}, {loading.min.x + 104, y + 6}, ui::imgui(kPlaceholder), 6.0f);
        plain_hover(flags, loading);
    }
}

// Shares its flags with upper_rows, so hovering a row here also closes a submenu opened from
// there.
void lower_rows(ui::Color32 separator_colour, ui::Color32 text, MenuFlags& flags) {
    const auto switcher =
        row({.icon = "\U000F101B", .status = {}, .label = std::string(i18n::tr("Switch Accounts")), .submenu = true, .colour = text});
    open_submenu(flags, &MenuFlags::switch_open, switcher);
    separator(separator_colour);
    const auto copy = row({.icon = "\uE8EC", .status = {}, .label = std::string(i18n::tr("Copy User ID")), .submenu = false, .colour = text});
    if (copy.clicked) flags.copy_user_id = true;
    plain_hover(flags, copy);
}

namespace {

// The value is compared with the current status and returned on a click. The explanation is the
// text to translate when drawn; null makes a one-line row.
struct StatusEntry {
    std::string_view value;
    const char* explanation;
};
constexpr StatusEntry kStatusEntries[] = {
    {"online", nullptr},
    {"idle", nullptr},
    {"dnd", i18n::marked("You will not receive desktop notifications")},
    {"invisible", i18n::marked("You will appear offline")},
};

// A row's texts start 36 in; the label keeps the check mark's 28 after it, an explanation 10.
constexpr float kStatusTextLeft = 36.0f, kStatusCheckRoom = 28.0f, kStatusEndRoom = 10.0f;

}  // namespace

// Measures with the fonts and insets that status_submenu draws with; keep them in step, or a long
// translation runs past the edge. With a least width of 274, a label 100 wide needs 164 and an
// explanation 240 wide needs 286, so the result is 286.
float status_submenu_width(float least) {
    float width = least;
    for (const auto& entry : kStatusEntries) {
        width = std::max(width, kStatusTextLeft + ui::measure(ui::status_text(entry.value), ui::default_font(14.0f)).x +
                                    kStatusCheckRoom);
        if (entry.explanation)
            width = std::max(width, kStatusTextLeft +
                                        ui::measure(i18n::tr_runtime(entry.explanation), ui::default_font(12.0f)).x +
                                        kStatusEndRoom);
    }
    return std::ceil(width);
}

std::optional<std::string> status_submenu(const style::Theme& theme, std::string_view current, float width) {
    std::optional<std::string> chosen;
    ImDrawList& list = painter();
    for (const auto& entry : kStatusEntries) {
        // Scopes the row's ID by its status value, passed as begin and end because a string_view
        // need not be null-terminated.
        ImGui::PushID(entry.value.data(), entry.value.data() + entry.value.size());
        const ui::Response r = ui::allocate({width, entry.explanation ? 52.0f : 36.0f}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(kHoverFill), 6.0f);
        // A two-line row is 52 high, with its label centred at 17 and its explanation at 35; a
        // plain row centres the label in its 36.
        const float y = entry.explanation ? r.min.y + 17 : r.center().y;
        // Invisible shows as offline.
        ui::paint_status_dot(list, entry.value == "invisible" ? "offline" : entry.value, ui::Color32{}, {r.min.x + 18, y}, 5.0f);
        ui::paint_text(list, {r.min.x + kStatusTextLeft, y}, ui::Align2::left_center(), ui::status_text(entry.value),
                       ui::default_font(14.0f), theme.header_primary);
        if (entry.explanation)
            ui::paint_text(list, {r.min.x + kStatusTextLeft, y + 18}, ui::Align2::left_center(),
                           std::string(i18n::tr_runtime(entry.explanation)), ui::default_font(12.0f), theme.text_muted);
        if (entry.value == current)
            ui::paint_text(list, {r.max.x - 14, y}, ui::Align2::center_center(), "\uE73E", ui::family_font("icons", 12.0f),
                           theme.accent);
        // The current status can be clicked as well and is returned like the others.
        if (r.clicked) chosen = std::string(entry.value);
    }
    return chosen;
}

SwitchOutcome switch_submenu(const style::Theme& theme, const std::vector<accounts::Account>& list,
                             std::optional<accounts::Id> active) {
    SwitchOutcome outcome;
    ImDrawList& draw = painter();
    for (const auto& account : list) {
        // PushID takes an int, so the account id is reduced to fit one before the cast.
        ImGui::PushID(static_cast<int>(account.id.value % 0x7fffffff));
        const ui::Response r = ui::allocate({202.0f, 40.0f}, ui::Sense::click);
        ImGui::PopID();
        if (r.hovered) draw.AddRectFilled(r.min, r.max, ui::imgui(kHoverFill), 4.0f);
        // The display name goes to the avatar only; the row's text is the username.
        const std::string& name = discord::model::display_name(account);
        const float y = r.center().y;
        ui::avatar(draw, {r.min.x + 8, y - 12}, {r.min.x + 32, y + 12}, accounts::avatar_url(account, 64), name);
        const ImVec4 text = ui::paint_text(draw, {r.min.x + 40, y}, ui::Align2::left_center(), account.username,
                                           ui::default_font(14.0f), theme.header_primary);
        // The active account gets a check badge and skips the click test below, so pressing it
        // chooses nothing. With no active account, every row can be chosen.
        if (active == account.id) {
            // The badge follows the end of the username: its centre is 17 points on and its radius
            // 8.25, which leaves a gap of 8.75.
            const ImVec2 centre{text.z + 17.0f, y};
            draw.AddCircleFilled(centre, 8.25f, IM_COL32(0xC4, 0x51, 0x1F, 0xFF));
            const ImVec2 check[] = {{centre.x - 3.75f, centre.y + 0.75f},
                                    {centre.x - 1.7625f, centre.y + 2.7375f},
                                    {centre.x + 3.75f, centre.y - 2.25f}};
            draw.AddPolyline(check, 3, IM_COL32_WHITE, ImDrawFlags_None, 1.5f);
            continue;
        }
        ui::pointing_hand_on_hover(r);
        if (r.clicked) outcome = {SwitchOutcome::Kind::switch_to, account.id};
    }
    ImGui::Dummy({0.0f, 8.0f});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    draw.AddLine({at.x, at.y + 0.5f}, {at.x + 202.0f, at.y + 0.5f}, ui::imgui(theme.border), 1.0f);
    ImGui::Dummy({0.0f, 9.0f});
    const ui::Response manage = ui::allocate({202.0f, 34.0f}, ui::Sense::click);
    if (manage.hovered) draw.AddRectFilled(manage.min, manage.max, ui::imgui(kHoverFill), 4.0f);
    ui::paint_text(draw, {manage.min.x + 8, manage.center().y}, ui::Align2::left_center(),
                   std::string(i18n::tr("Manage Accounts")), ui::family_font("medium", 14.0f), theme.header_primary);
    ui::pointing_hand_on_hover(manage);
    if (manage.clicked) outcome = {SwitchOutcome::Kind::manage, {}};
    return outcome;
}

namespace {

bool store_button(const style::Theme& theme, const char* id, std::string_view glyph, std::string_view label) {
    constexpr ui::Color32 kFill{0x13, 0x12, 0x11, 0x1F}, kHover{0x20, 0x1E, 0x1D, 0x33};
    const ui::Response r = ui::allocate({148, 40}, ui::Sense::click, ImGui::GetID(id));
    ui::pointing_hand_on_hover(r);
    auto& list = painter();
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? kHover : kFill), 8.0f);
    const auto font = ui::family_font("medium", 16);
    const std::string text(label);
    // Icon and label are centred as one group, in which 26 points hold the 18-point icon and a gap
    // of 8. A label 54 wide makes a group of 80, which starts 34 points into the 148-wide button.
    const float group = ui::measure(text, font).x + 26;
    const float left = (r.min.x + r.max.x - group) / 2, y = r.center().y;
    ui::paint_text(list, {left + 9, y}, ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", 18),
                   theme.header_primary);
    ui::paint_text(list, {left + 26, y}, ui::Align2::left_center(), text, font, theme.header_primary);
    return r.clicked;
}

// 44 points in, the balance in large figures with its digits grouped ("1,234,567").
void orbs_balance_row(const style::Theme& theme, std::uint64_t balance) {
    // The zero spacing in SameLine keeps the indent at exactly 44; the item spacing of 12 set by
    // orbs_popup would otherwise be added.
    ImGui::Dummy({44, 1});
    ImGui::SameLine(0, 0);
    const std::string figures = i18n::digit_groups(balance);
    const auto big = ui::family_font("strong", 32);
    const ui::Response row = ui::allocate({ui::measure(figures, big).x, 40}, ui::Sense::hover);
    ui::paint_text(painter(), {row.min.x, row.center().y}, ui::Align2::left_center(), figures, big, theme.header_primary);
}

// "Quests" (page 2) then "Shop" (page 1); the page of the one clicked.
std::optional<std::uint8_t> orbs_store_buttons(const style::Theme& theme) {
    // The host passes this number on as the choice's store_tab, so it must match the pages named
    // there.
    std::optional<std::uint8_t> chosen;
    if (store_button(theme, "orbs_quests", "\U000F1007", i18n::tr("Quests"))) chosen = 2;
    ImGui::SameLine();
    if (store_button(theme, "orbs_shop", "\uE7BF", i18n::tr("Shop"))) chosen = 1;
    return chosen;
}

}  // namespace

// The spacing of 12 separates the two buttons, and its vertical 0 leaves the 16-point dummy as the
// whole gap below the balance. Two buttons of 148 and that 12 make 308, the inner width the host
// gives this pop-up, so a change to one needs the other changed too.
std::optional<std::uint8_t> orbs_popup(const style::Theme& theme, std::uint64_t balance) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {12, 0});
    orbs_balance_row(theme, balance);
    ImGui::Dummy({1, 16});
    const auto chosen = orbs_store_buttons(theme);
    ImGui::PopStyleVar();
    return chosen;
}

}  // namespace kestrava::account_menu
