/*
 * Draws a server's members page with ImGui, laid out afresh on each call: a card with a header, an
 * optional notice, column headings, the current page's rows and a footer. `in.state` is the shared
 * state, and the search box, the sort and the page size write into it directly while they are
 * drawn. Nothing here sends a request; a search, a load of more rows or the opening of a user is
 * left in `action` for the caller, and a later assignment in the same pass replaces an earlier
 * one. One set of column positions, worked out from the width, places headings and cells alike.
 * Widgets at fixed places move the layout cursor, so the functions reserve their space first and
 * put the cursor back afterwards.
 */
#include "pages/members_page.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/chips.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/dropdown.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::pages {

namespace {

using ui::Align2;
using ui::Color32;

// Used for the search field's focus outline and for the disc behind the current page's number.
constexpr Color32 kMembersAccent = Color32::from_rgb(196, 81, 31);
constexpr Color32 kMembersChipFill{19, 18, 17, 31};
constexpr Color32 kMembersPillFill{12, 12, 11, 20};
// Fixed, and tall enough for the 32-high avatar and the two text lines drawn 8 above and 10 below
// the row's centre.
constexpr float kMembersRowHeight = 56;

ImU32 members_col(Color32 c) { return ui::imgui(c); }
// Looked up on each call, so shapes go to the window current at that moment. The channel split in
// members_page relies on its shapes reaching this same list.
ImDrawList& members_painter() { return *ImGui::GetWindowDrawList(); }

// Alpha is multiplied together with the colour channels, so 0.12 turns an opaque 255 into
// lround(30.6) = 31. `f` has to stay within 0 to 1, since a larger product may not fit the byte.
Color32 members_scaled(Color32 c, float f) {
    const auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

// Screen positions across the page: `x` and `w` are the whole page, `tx` and `tw` the table inside
// it, `c1` to `c4` the left edges of the second to fifth columns, and `r` the table's right edge.
struct MembersColumns {
    float x, w, tx, tw, c1, c2, c3, c4, r;
};

// The table is inset by 32 on both sides and the columns are fixed shares of what remains. With x
// = 0 and w = 1064 the table is 1000 wide from 32, the columns start at 332, 472, 612 and 772, and
// the right edge is 1032.
MembersColumns members_columns_for(float x, float w) {
    const float tx = x + 32, tw = w - 64;
    return {x, w, tx, tw, tx + 0.30f * tw, tx + 0.44f * tw, tx + 0.58f * tw, tx + 0.74f * tw, tx + tw};
}

void members_hline(float x0, float x1, float y, Color32 colour) { members_painter().AddLine({x0, y}, {x1, y}, members_col(colour), 1); }

// The default branch names the oldest-accounts order, and also catches a value outside the four
// constants, so there is always a text to show.
std::string_view members_sort_name(std::uint8_t sort) {
    switch (sort) {
    case kNewestMembers: return i18n::tr("Newest members");
    case kOldestMembers: return i18n::tr("Oldest members");
    case kNewestAccounts: return i18n::tr("Newest accounts");
    default: return i18n::tr("Oldest accounts");
    }
}

// The drop-downs of the page: framed lists as the toolkit draws them.
template <class T>
void members_value_dropdown(const MembersPageInputs& in, std::string_view id, float width, std::string shown,
                    std::span<const std::pair<T, const char*>> options, T& value, bool& changed) {
    // `changed` is only ever raised in this function, not cleared, so the caller must start it at
    // false. The choice goes into `value` by reference.
    const ui::Palette palette = ui::ui_palette(in.theme);
    ui::Dropdown settings = ui::Dropdown::make(id);
    settings.text = std::move(shown);
    settings.width = width;
    settings.height = 32;
    ui::dropdown(palette, settings, [&] {
        // Without the zero spacing the option rows would stand apart. The pop has to stay in the
        // same lambda, as the style stack must be balanced within the list being drawn.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        for (const auto& [v, label] : options)
            if (ui::option_row_value(palette, value, v, label).changed) changed = true;
        ImGui::PopStyleVar();
    });
}

void members_search_box(const MembersPageInputs& in, MembersAction& action) {
    auto& state = in.state;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + 260, min.y + 34};
    // Reserves the box's space and notes where the layout continues, then goes back to draw the
    // field over that space. Restoring `after` at the end keeps the field's own layout from
    // shifting what follows.
    ImGui::Dummy({260, 34});
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(min);
    ui::TextEditOptions options;
    options.hint = std::string(i18n::tr("Search by username or ID"));
    options.font = ui::default_font(14);
    options.colors.text = in.theme.text_normal;
    options.colors.hint = in.theme.text_muted;
    // The server's id is part of the widget's id, which keeps one server's field apart from
    // another's. The mask keeps the low 31 bits so the cast to int cannot turn negative.
    ImGui::PushID(static_cast<int>(state.guild.get() & 0x7fffffff));
    // The accent outline shows the keyboard is here while the window has it.
    const ui::FieldFrame look{.width = 260,
                              .height = 34,
                              .padding = {8, 1 + (32 - 18) / 2},
                              .lead = 22,
                              .fill = members_col(in.theme.input_bg),
                              .border = {.colour = members_col(in.theme.border)},
                              .focus = {.colour = ui::context().window_focused() ? members_col(kMembersAccent) : 0u},
                              .painter = &members_painter()};
    const auto edit = ui::framed_field("gp_members_search", state.query, options, look).edit;
    ImGui::PopID();
    ui::paint_text(members_painter(), {min.x + 16, (min.y + max.y) / 2}, Align2::center_center(), "\uE721",
                   ui::family_font("icons", 13), in.theme.interactive_normal);
    // An edit only records its time; run_members_timers later turns that into a search. The
    // delayed repaint makes sure a frame comes for it even when no further input arrives.
    if (edit.response.changed) {
        state.query_edited_at = in.now;
        ui::context().request_repaint_after(std::chrono::milliseconds(360));
    }
    // A submitted field asks for its search at once instead of waiting for the debounce.
    if (edit.submitted) action = members_action::Search{};
    ImGui::SetCursorScreenPos(after);
}

void members_sort_dropdown(const MembersPageInputs& in, MembersAction& action) {
    // Static because the drop-down receives a span over it. The labels are marked for translation
    // here and stay plain pointers; the order is that of the list.
    static constexpr std::pair<std::uint8_t, const char*> kSorts[] = {
        {kNewestMembers, i18n::marked("Newest members")},
        {kOldestMembers, i18n::marked("Oldest members")},
        {kNewestAccounts, i18n::marked("Newest accounts")},
        {kOldestAccounts, i18n::marked("Oldest accounts")},
    };
    bool changed = false;
    members_value_dropdown<std::uint8_t>(
        in, "gp_members_sort", 190,
        i18n::tr_args("Sort: {sort}", {{"sort", std::string(members_sort_name(in.state.sort))}}), kSorts,
        in.state.sort, changed);
    // The drop-down has already written the new order into the state, so the search that answers
    // this action reads the new one.
    if (changed) action = members_action::Search{};
}

// The header row's right end, right to left: the sort, then the search box.
void members_search_and_sort(const MembersPageInputs& in, float right, float cy, MembersAction& action) {
    // Both controls are centred on `cy` by half their heights, 32 and 34, and their widths here
    // must match those they are drawn with. With right = 1064 the sort starts at 842 and the
    // search box at 574, ending at 834 and leaving the gap of 8.
    ImGui::SetCursorScreenPos({right - 32 - 190, cy - 16});
    members_sort_dropdown(in, action);
    ImGui::SetCursorScreenPos({right - 32 - 190 - 8 - 260, cy - 17});
    members_search_box(in, action);
}

void members_header_row(const MembersPageInputs& in, const MembersColumns& c, MembersAction& action) {
    auto& state = in.state;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Dummy({c.w, 60});
    const float cy = top.y + 30;
    // "Recent Members" stands only for the unfiltered list with the newest first. The test uses
    // the query of the last search started, not the text being typed, so the title doesn't change
    // with each key.
    const std::string_view title =
        !state.last_query.empty() || state.sort != kNewestMembers ? i18n::tr("Members") : i18n::tr("Recent Members");
    const ImVec4 drawn = ui::paint_text(members_painter(), {top.x + 32, cy}, Align2::left_center(), std::string(title),
                                        ui::family_font("bold", 16), in.theme.header_primary);
    // `drawn.z` is the right edge of the painted title, so the total follows it whatever the
    // translation's length. Until a total is known nothing is shown.
    if (state.total)
        ui::paint_text(members_painter(), {drawn.z + 6, cy}, Align2::left_center(), std::to_string(*state.total),
                       ui::family_font("bold", 13), in.theme.text_muted);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // The controls are placed at absolute positions and move the cursor; it is put back below the
    // 60-high row afterwards.
    members_search_and_sort(in, top.x + c.w, cy, action);
    ImGui::SetCursorScreenPos(after);
}

// Needs `state.error` to be set, since both texts dereference it; members_page checks this before
// the call.
void members_notice_strip(const MembersPageInputs& in, const MembersColumns& c) {
    const auto& state = in.state;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Dummy({c.w, 30});
    // The same error has two meanings: with the fallback the rows below come from the client's own
    // store, otherwise the rows already listed stay and only the load of more failed.
    const std::string text =
        state.fallback ? i18n::tr_args("Discord's member search didn't answer ({e}). Showing the members Kestrava has "
                                       "seen here instead.",
                                       {{"e", *state.error}})
                       : i18n::tr_args("Couldn't load more members: {e}", {{"e", *state.error}});
    const ImVec2 min{c.x + 32, top.y}, max{c.x + c.w - 32, top.y + 26};
    members_painter().AddRectFilled(min, max, members_col(members_scaled(in.theme.danger, 0.12f)), 6);
    ui::paint_text(members_painter(), {min.x + 10, (min.y + max.y) / 2}, Align2::left_center(), text, ui::default_font(12.5f),
                   in.theme.text_normal);
    ImGui::Dummy({c.w, 6});
}

void members_column_header(const MembersPageInputs& in, const MembersColumns& c) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Dummy({c.w, 36});
    const float cy = top.y + 18;
    const auto font = ui::family_font("bold", 12.5f);
    const Color32 ink = in.theme.header_secondary;
    // Each heading ends in "…" before the next column, as the cells under it do.
    const auto heading = [&](float x, float right, std::string_view text) {
        ui::paint_fitted_text(members_painter(), {x, cy}, Align2::left_center(), std::string(text), font, ink, right - x);
    };
    heading(c.tx + 8, c.c1 - 10, i18n::tr("Name"));
    // What comes before \x04 is context for translators, in the manner of gettext; only the part
    // after it is the heading.
    heading(c.c1, c.c2 - 8, i18n::tr_contextual(i18n::marked("the members list's column with the date each member joined the server\x04" "Member Since")));
    heading(c.c2, c.c3 - 8, i18n::tr("Joined Discord"));
    heading(c.c3, c.c4 - 8, i18n::tr("Join Method"));
    heading(c.c4, c.r, i18n::tr("Roles"));
    members_hline(c.tx, c.r, top.y + 35.5f, in.theme.border);
}

void members_empty_page(const MembersPageInputs& in, const MembersColumns& c) {
    const auto& state = in.state;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Dummy({c.w, 120});
    const ImVec2 centre{c.x + c.w / 2, top.y + 60};
    const std::string_view indexing = i18n::tr("Discord is still indexing this server's members…");
    // A wait for the index takes precedence over a plain load in the choice of text. This also
    // covers a page chosen before its rows arrived, which would otherwise claim that there are no
    // members.
    if (state.loading || state.retry_at) {
        const std::string_view text = state.retry_at ? indexing : i18n::tr("Loading members…");
        ui::paint_text(members_painter(), centre, Align2::center_center(), std::string(text), ui::default_font(14),
                       in.theme.text_muted);
        return;
    }
    // Reached only when no search is running or waiting, so the empty result is final. The query
    // of the last search started decides between an empty list and a search without matches.
    ui::paint_text(members_painter(), {centre.x, centre.y - 8}, Align2::center_center(),
                   std::string(state.last_query.empty() ? i18n::tr("No members to show.")
                                                        : i18n::tr("No members match that search.")),
                   ui::family_font("bold", 15), in.theme.header_primary);
    ui::paint_text(members_painter(), {centre.x, centre.y + 14}, Align2::center_center(),
                   std::string(i18n::tr("Search by username, display name or user ID.")), ui::default_font(13),
                   in.theme.text_muted);
}

// A date cell: the age in words, the moment itself in a tooltip.
void members_date_cell(const MembersPageInputs& in, ImVec2 at, float right, std::optional<MemberJoinTime> when) {
    const auto font = ui::default_font(13.5f);
    if (!when) {
        ui::paint_text(members_painter(), at, Align2::left_center(), "\u2014", font, in.theme.text_muted);
        return;
    }
    // Cut to whole seconds, the unit relative_age takes; floor rounds towards the past for every
    // moment, including those before 1970.
    const auto instant = std::chrono::floor<std::chrono::seconds>(*when);
    const std::int64_t age = (in.utc_now - instant).count();
    const ImVec4 r = ui::paint_fitted_text(members_painter(), at, Align2::left_center(), relative_age(age), font,
                                           in.theme.text_normal, right - at.x);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The tooltip answers across the cell's width up to `right`, not just over the words, but only
    // within the text's height. IsWindowHovered keeps it from showing when another window covers
    // the row.
    if (mouse.x >= at.x && mouse.x < right && mouse.y >= r.y && mouse.y <= r.w && ImGui::IsWindowHovered())
        ui::tooltip_text(i18n::format_date_time(i18n::zoned_moment(in.clock, instant), "%-d %B %Y, %H:%M"));
}

// Shows the highest role as a pill and the others as a "+N" chip, whose tooltip lists them. The
// order comes from shown_member_roles, so its first entry is the highest.
void members_roles_cell(const MembersPageInputs& in, const MembersColumns& c, const MemberRow& row, float cy) {
    const auto shown = shown_member_roles(in.roles, row.roles, in.state.guild);
    if (shown.empty()) {
        ui::paint_text(members_painter(), {c.c4, cy}, Align2::left_center(), std::string(i18n::tr("No roles")),
                       ui::default_font(13), in.theme.text_muted);
        return;
    }
    const auto bold = ui::family_font("bold", 12);
    const auto& first = *shown.front();
    const float name_width = ui::measure(first.name, bold).x;
    // The 30 is 22 before the name, for the dot, and 8 after it. At least 40 of the column is left
    // for the "+N" chip: a column 260 wide caps the pill at 220 and its name at 190. The outer max
    // keeps a very narrow column from giving a negative width.
    const float width = std::max(0.0f, std::min(name_width + 30, c.r - c.c4 - 40));
    const ImVec2 min{c.c4, cy - 12}, max{c.c4 + width, cy + 12};
    members_painter().AddRectFilled(min, max, members_col(kMembersChipFill), 6);
    // The colour is packed as 0xRRGGBB, so 0x336699 gives 51, 102, 153. Zero means that the role
    // has no colour, and the dot is drawn muted instead of black.
    members_painter().AddCircleFilled({c.c4 + 12, cy}, 5,
                              members_col(first.color ? Color32::from_rgb((first.color >> 16) & 0xFF, (first.color >> 8) & 0xFF,
                                                                  first.color & 0xFF)
                                              : in.theme.interactive_muted));
    ui::paint_fitted_text(members_painter(), {c.c4 + 22, cy}, Align2::left_center(), first.name, bold,
                          in.theme.header_primary, max.x - 8 - (c.c4 + 22));
    if (shown.size() < 2) return;
    const std::string more = "+" + std::to_string(shown.size() - 1);
    const float x = max.x + 6;
    const float more_width = ui::measure(more, bold).x + 14;
    const ImVec2 mmin{x, cy - 12}, mmax{x + more_width, cy + 12};
    members_painter().AddRectFilled(mmin, mmax, members_col(kMembersPillFill), 6);
    ui::paint_text(members_painter(), {x + 7, cy}, Align2::left_center(), more, bold, in.theme.interactive_normal);
    // The member's id in the widget's id keeps the chips of different rows apart.
    const ui::Response chip =
        ui::interact(mmin, mmax, ImGui::GetID(("gp_member_roles" + row.user.id.to_string()).c_str()), ui::Sense::hover);
    // Starts at 1 because the first role is already named in the pill; the newline goes before
    // each name but the first, so none trails.
    std::string names;
    for (std::size_t i = 1; i < shown.size(); ++i) names += (i > 1 ? "\n" : "") + shown[i]->name;
    ui::tooltip_text_on_hover(chip, names);
}

void members_member_row(const MembersPageInputs& in, const MembersColumns& c, const MemberRow& row, MembersAction& action) {
    const ui::Response r = ui::allocate({c.w, kMembersRowHeight}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    // Carries a copy of the user, so the action does not depend on the row staying in the list,
    // along with a screen position at the second column and the row's top.
    if (r.clicked) action = members_action::OpenUser{row.user, c.c1, r.min.y};
    // A row out of view has already taken up its height, so the scroll length stays right while
    // its painting is skipped.
    if (!r.visible) return;
    const float cy = r.center().y;
    // The hover fill is painted before the line and the cells so that it lies beneath them.
    if (r.hovered) members_painter().AddRectFilled({c.tx, r.min.y + 2}, {c.r, r.max.y - 2}, members_col(in.theme.bg_hover), 6);
    members_hline(c.tx, c.r, r.max.y - 0.5f, in.theme.border);
    const std::string name(member_display_name(row));
    ui::avatar(members_painter(), {c.tx + 8, cy - 16}, {c.tx + 40, cy + 16}, row.user.avatar_or_default(64), name);
    const auto colour = member_name_colour(in.roles, row.roles);
    const Color32 ink = colour ? Color32::from_rgb((*colour >> 16) & 0xFF, (*colour >> 8) & 0xFF, *colour & 0xFF)
                               : in.theme.header_primary;
    // Each cell is clipped to its column. The `true` intersects with the clip already in force,
    // without which a half-scrolled row would paint outside the scroll area.
    const auto cell = [&](float x0, float x1, auto&& draw) {
        members_painter().PushClipRect({x0, r.min.y}, {x1, r.max.y}, true);
        draw();
        members_painter().PopClipRect();
    };
    cell(c.tx + 48, c.c1 - 10, [&] {
        // The name gives way to the app tag after it; both end before the next column.
        const float room = c.c1 - 10 - (c.tx + 50);
        // A width of 0 means no tag, and then the name gets all the room. With 240 of room and a
        // tag 30 wide, the name is fitted into 206, leaving 4 between them.
        const float tag = ui::app_tag_width(row.user);
        const ImVec4 drawn = ui::paint_fitted_text(members_painter(), {c.tx + 50, cy - 8}, Align2::left_center(), name,
                                                   ui::family_font("bold", 14), ink, room - (tag > 0 ? tag + 4 : 0));
        (void)ui::paint_app_tag(members_painter(), row.user, ui::ui_palette(in.theme), drawn.z + 4, cy - 8);
        ui::paint_fitted_text(members_painter(), {c.tx + 50, cy + 10}, Align2::left_center(), row.user.username,
                              ui::default_font(12), in.theme.text_muted, room);
    });
    cell(c.c1, c.c2 - 8, [&] { members_date_cell(in, {c.c1, cy}, c.c2 - 8, row.joined_at); });
    // The creation time is derived from the user's id, so this cell has a date even where the join
    // date is missing.
    cell(c.c2, c.c3 - 8, [&] { members_date_cell(in, {c.c2, cy}, c.c3 - 8, account_created_at(row.user.id)); });
    cell(c.c3, c.c4 - 8, [&] {
        // Fallback rows come from the store and not from a search answer, so a dash stands in
        // place of a join method.
        if (in.state.fallback) {
            ui::paint_text(members_painter(), {c.c3, cy}, Align2::left_center(), "\u2014", ui::default_font(13.5f),
                           in.theme.text_muted);
            return;
        }
        const auto [glyph, label] = MemberRow::join_method_label(row);
        const auto font = ui::default_font(13);
        // The text starts at 26 to clear the glyph centred at 14, or at 10 when there is none.
        const float pad = glyph ? 26.0f : 10.0f;
        // The pill ends before the next column; a longer label ends in "…" inside it.
        const float width = std::min(ui::measure(label, font).x, std::max(c.c4 - 8 - c.c3 - pad - 10, 0.0f));
        // The pill is its left pad, the text and 10 on the right. With columns at 612 and 772 and
        // a glyph, the text gets at most 116, so the pill is at most 152 wide and ends at 764, 8
        // before the next column.
        const ImVec2 min{c.c3, cy - 12}, max{c.c3 + width + pad + 10, cy + 12};
        members_painter().AddRectFilled(min, max, members_col(kMembersPillFill), 6);
        members_painter().AddRect(min, max, members_col(in.theme.border), 6);
        if (glyph)
            ui::paint_text(members_painter(), {c.c3 + 14, cy}, Align2::center_center(), std::string(*glyph),
                           ui::family_font("icons", 12), in.theme.interactive_normal);
        ui::paint_fitted_text(members_painter(), {c.c3 + pad, cy}, Align2::left_center(), label, font,
                              in.theme.text_normal, width);
    });
    cell(c.c4, c.r, [&] { members_roles_cell(in, c, row, cy); });
}

// The pager's buttons: "Previous" and "Next" with a glyph beside the text.
bool members_pager_button(const MembersPageInputs& in, std::string_view text, std::string_view glyph, bool glyph_first,
                  bool enabled, ImVec2 at) {
    const auto font = ui::family_font("bold", 14);
    const float width = ui::measure(text, font).x + 30;
    const ImVec2 max{at.x + width, at.y + 30};
    // A disabled button still takes part in hovering but not in clicks; the return value checks
    // `enabled` as well.
    const ui::Response r = ui::interact(at, max, ImGui::GetID(text.data(), text.data() + text.size()),
                                        enabled ? ui::Sense::click : ui::Sense::hover);
    ui::pointing_hand_on_hover(r);
    const Color32 ink = !enabled ? in.theme.interactive_muted
                        : r.hovered ? in.theme.header_primary
                                    : in.theme.interactive_normal;
    if (enabled && r.hovered) members_painter().AddRectFilled(at, max, members_col(in.theme.bg_hover), 6);
    const float cy = at.y + 15;
    ui::paint_text(members_painter(), {glyph_first ? at.x + 9 : max.x - 9, cy}, Align2::center_center(), std::string(glyph),
                   ui::family_font("icons", 9), ink);
    ui::paint_text(members_painter(), {glyph_first ? at.x + 20 : at.x + 8, cy}, Align2::left_center(), std::string(text), font,
                   ink);
    return enabled && r.clicked;
}

// Has to agree with the width worked out inside members_pager_button, because the pager places a
// button by this width before it is drawn.
float members_pager_button_width(std::string_view text) { return ui::measure(text, ui::family_font("bold", 14)).x + 30; }

void members_pager(const MembersPageInputs& in, float right, float top, std::size_t pages, MembersAction& action) {
    auto& state = in.state;
    const std::string_view next = i18n::tr("Next"), previous = i18n::tr("Previous");
    const auto items = pager_items(pages, state.page);
    const auto ellipsis_font = ui::default_font(14);
    const float ellipsis_width = ui::measure("\u2026", ellipsis_font).x;
    // Laid out right to left with 4 between items.
    float x = right - 32 - members_pager_button_width(next);
    // The choice is only noted while the items are drawn and applied once at the end, so
    // `state.page` stays the same for all of them.
    std::optional<std::size_t> target;
    // Written as page + 1 < pages, and not with pages - 1, which would wrap around for an unsigned
    // 0.
    if (members_pager_button(in, next, "\uE76C", false, state.page + 1 < pages, {x, top})) target = state.page + 1;
    // Walked backwards because `x` moves left from "Next", which puts the items on screen in page
    // order.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (!*item) {
            x -= 4 + ellipsis_width;
            ui::paint_text(members_painter(), {x, top + 15}, Align2::left_center(), "\u2026", ellipsis_font, in.theme.text_muted);
            continue;
        }
        x -= 4 + 30;
        const std::size_t page = **item;
        const ui::Response r = ui::interact({x, top}, {x + 30, top + 30},
                                            ImGui::GetID(("gp_members_page" + std::to_string(page)).c_str()),
                                            ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        const bool current = page == state.page;
        if (current) members_painter().AddCircleFilled(r.center(), 13, members_col(kMembersAccent));
        else if (r.hovered) members_painter().AddCircleFilled(r.center(), 13, members_col(in.theme.bg_hover));
        // Pages count from 0 in the state and from 1 on screen.
        ui::paint_text(members_painter(), r.center(), Align2::center_center(), std::to_string(page + 1),
                       ui::family_font("bold", 13.5f), current ? Color32::white() : in.theme.interactive_normal);
        if (r.clicked && !target) target = page;
    }
    x -= 4 + members_pager_button_width(previous);
    // On page 0 the button is disabled and returns false, so the unsigned subtraction is never
    // reached there.
    if (members_pager_button(in, previous, "\uE76B", true, state.page != 0, {x, top})) target = state.page - 1;
    if (target) choose_members_page(state, *target, action);
}

// A new page size starts again from the first page; nothing is searched.
void members_per_page_dropdown(const MembersPageInputs& in) {
    static constexpr std::pair<std::size_t, const char*> kSizes[] = {
        {12, i18n::verbatim("12")}, {25, i18n::verbatim("25")}, {50, i18n::verbatim("50")}, {100, i18n::verbatim("100")}};
    bool changed = false;
    members_value_dropdown<std::size_t>(in, "gp_members_per_page", 76, std::to_string(in.state.per_page), kSizes,
                                        in.state.per_page, changed);
    // The page index counts in units of the page size: index 3 starts at row 36 with 12 per page,
    // but at row 300 with 100, which may lie beyond the loaded rows.
    if (changed) in.state.page = 0;
}

void members_footer(const MembersPageInputs& in, const MembersColumns& c, bool page_has_rows, MembersAction& action) {
    auto& state = in.state;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Dummy({c.w, 60});
    const float cy = top.y + 30;
    const auto font = ui::default_font(14);
    const ImVec4 showing = ui::paint_text(members_painter(), {c.x + 32, cy}, Align2::left_center(),
                                          std::string(i18n::tr("Showing")), font, in.theme.text_muted);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // The drop-down is centred on the line by half its height of 32. Its width of 76 appears again
    // in the position of the count after it, with a gap of 6 on each side.
    ImGui::SetCursorScreenPos({showing.z + 6, cy - 16});
    members_per_page_dropdown(in);
    const std::string count = state.total ? i18n::tr_args("members of {n}", {{"n", *state.total}})
                                          : std::string(i18n::tr("members"));
    const ImVec4 counted = ui::paint_text(members_painter(), {showing.z + 6 + 76 + 6, cy}, Align2::left_center(), count, font,
                                          in.theme.text_muted);
    // The spinner shows only next to listed rows; without any, members_empty_page already says
    // that members are loading.
    if (state.loading && page_has_rows) {
        // The angle comes from the clock at 6 radians a second, about one turn a second, and the
        // arc covers 4.2 of the circle's 6.28. The repaint request keeps it turning when there is
        // no input.
        const float t = static_cast<float>(ImGui::GetTime()) * 6.0f;
        members_painter().PathArcTo({counted.z + 8 + 10, cy}, 8, t, t + 4.2f, 24);
        members_painter().PathStroke(members_col(in.theme.text_muted), 0, 2.5f);
        ui::context().request_repaint();
    }
    // Runs after the rows were drawn, so a page chosen here shows its rows in the next pass.
    members_pager(in, c.x + c.w, cy - 15, members_page_count(state), action);
    ImGui::SetCursorScreenPos(after);
}

}  // namespace

// The colour of the member's highest role that has one. Roles without a colour are passed over
// even when they rank higher: a colourless role at position 5 and a coloured one at 3 give the
// latter's colour. At equal positions the later role in `roles` wins; none is returned when no
// role qualifies.
std::optional<std::uint32_t> member_name_colour(const std::vector<discord::model::Role>& roles,
                                                const std::vector<Id>& member_roles) {
    const discord::model::Role* best = nullptr;
    for (const auto& role : roles)
        if (role.color != 0 && std::ranges::find(member_roles, role.id) != member_roles.end() &&
            (!best || role.position >= best->position))
            best = &role;
    return best ? std::optional(best->color) : std::nullopt;
}

// The result points into `roles`, so it must not outlive that vector or a change to it. Role ids
// of the member that the list doesn't hold are dropped. The role whose id equals the server's is
// Discord's @everyone, which every member has, so it is left out.
std::vector<const discord::model::Role*> shown_member_roles(const std::vector<discord::model::Role>& roles,
                                                            const std::vector<Id>& member_roles, Id guild) {
    std::vector<const discord::model::Role*> shown;
    for (const auto& role : roles)
        if (role.id != guild && std::ranges::find(member_roles, role.id) != member_roles.end()) shown.push_back(&role);
    // Highest position first; the stable sort keeps roles of equal position in list order, so the
    // pill doesn't switch between them.
    std::ranges::stable_sort(shown, [](const auto* a, const auto* b) { return a->position > b->position; });
    return shown;
}

void members_page_scroll(const MembersPageInputs& in, MembersAction& action) {
    // No taller than the panel, so a long list of members scrolls.
    ui::scroll_area("gp_members_scroll", {.max_height = ImGui::GetContentRegionAvail().y},
                    [&] { members_page(in, action); });
}

// Draws the page from top to bottom in the order its parts take up space. Each part starts at the
// cursor the previous one left, so moving a call moves that part on screen.
void members_page(const MembersPageInputs& in, MembersAction& action) {
    auto& state = in.state;
    // No vertical spacing, so the heights reserved by the parts add up exactly and rows touch. It
    // is undone at the end, and a return added in between would leave the style stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    const float x = ImGui::GetCursorScreenPos().x;
    const MembersColumns c = members_columns_for(x, ui::available_width());
    ImGui::Dummy({c.w, 16});
    const float card_top = ImGui::GetCursorScreenPos().y;
    // The card is painted behind everything: its shapes go first.
    members_painter().ChannelsSplit(2);
    // The content goes to the upper channel because the card's height is known only once
    // everything is laid out. The fill is then added to channel 0, which the merge puts
    // underneath.
    members_painter().ChannelsSetCurrent(1);
    members_header_row(in, c, action);
    if (state.error) members_notice_strip(in, c);
    members_column_header(in, c);
    // With page 2, 12 per page and 30 rows this gives 24 to 30, six rows. With only 20 rows loaded
    // the start lies past the end, so the loop doesn't run and the empty page is drawn.
    const std::size_t start = state.page * state.per_page;
    const std::size_t end = std::min(state.rows.size(), start + state.per_page);
    const bool page_has_rows = start < end;
    if (!page_has_rows) members_empty_page(in, c);
    for (std::size_t i = start; i < end; ++i) {
        // The row's index separates the widget ids of one row from those of the next.
        ImGui::PushID(static_cast<int>(i));
        members_member_row(in, c, state.rows[i], action);
        ImGui::PopID();
    }
    members_footer(in, c, page_has_rows, action);
    const float card_bottom = ImGui::GetCursorScreenPos().y;
    members_painter().ChannelsSetCurrent(0);
    members_painter().AddRectFilled({c.x + 16, card_top}, {c.x + c.w - 16, card_bottom}, members_col(in.theme.bg_secondary), 10);
    members_painter().ChannelsMerge();
    // Painted after the merge, so the outline lies over the content and the fill.
    members_painter().AddRect({c.x + 16, card_top}, {c.x + c.w - 16, card_bottom}, members_col(in.theme.border), 10);
    ImGui::Dummy({c.w, 40});
    ImGui::PopStyleVar();
}

}  // namespace kestrava::pages
