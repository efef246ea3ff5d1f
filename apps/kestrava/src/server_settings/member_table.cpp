#include "server_settings/member_table.hpp"

#include <fmt/format.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

#include <boost/json/object.hpp>

#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/moderation_pages.hpp"
#include "store/store.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/list_labels.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using discord::model::Role;
using discord::model::User;

std::vector<float> fitted_column_widths(std::span<const ColumnNeed> needs, float width) {
    std::vector<float> widths;
    const float natural =
        std::accumulate(needs.begin(), needs.end(), 0.0f, [](float sum, const ColumnNeed& n) { return sum + n.natural; });
    if (natural <= width) {
        const float share = natural > 0 ? width / natural : 0;
        for (const ColumnNeed& need : needs) widths.push_back(std::floor(need.natural * share));
        return widths;
    }
    // The one width `cap` to which the widest are cut: each column is then its
    // natural width, or the cap, or its least, whichever is in between.
    const auto given = [](const ColumnNeed& need, float cap) { return std::min(need.natural, std::max(cap, need.least)); };
    const auto filled = [&](float cap) {
        return std::accumulate(needs.begin(), needs.end(), 0.0f,
                               [&](float sum, const ColumnNeed& n) { return sum + given(n, cap); });
    };
    float low = 0, high = 0;
    for (const ColumnNeed& need : needs) high = std::max(high, need.natural);
    for (int step = 0; step < 40; ++step) {
        const float middle = (low + high) / 2;
        (filled(middle) > width ? high : low) = middle;
    }
    for (const ColumnNeed& need : needs) widths.push_back(std::floor(given(need, low)));
    return widths;
}

namespace {

enum Column : std::size_t { kName, kMemberSince, kJoinedDiscord, kJoinMethod, kRoles, kColumnCount };

// Right of the roles, the More Options button's room.
constexpr float kButtonRoom = 44;
// A cell's texts end this far before the next column; the name's start right
// of the avatar, the titles 8 into their columns.
constexpr float kColumnGap = 8, kNameInset = 48, kFirstTitleInset = 8;
constexpr float kLeastRowHeight = 60, kRowPadding = 12, kLineGap = 2, kLeastTitleHeight = 28;
// After a role chip that is not the last, the room kept for the "+n" of those after it.
constexpr float kRoleCountRoom = 30;

constexpr std::array<const char*, kColumnCount> kTitles = {i18n::marked("NAME"), i18n::marked("MEMBER SINCE"),
                                                          i18n::marked("JOINED DISCORD"), i18n::marked("JOIN METHOD"),
                                                          i18n::marked("ROLES")};

ui::FontId title_font() { return ui::family_font("bold", 12); }
ui::FontId chip_font() { return ui::default_font(12); }

// A cell's lines, each laid out on one row until it is given a width.
using Cell = std::vector<ui::LayoutJob>;

ui::LayoutJob cell_line(std::string text, const ui::FontId& font, ui::Color32 colour) {
    return ui::LayoutJob::simple(std::move(text), font, colour, std::numeric_limits<float>::infinity());
}

// A cell of two lines, the second smaller and muted; none when the first is empty.
Cell two_line_cell(std::pair<std::string, std::string> lines, const style::Theme& theme) {
    if (lines.first.empty()) return {};
    return {cell_line(std::move(lines.first), ui::default_font(14), theme.text_normal),
            cell_line(std::move(lines.second), ui::default_font(12), theme.text_muted)};
}

bool timed_out(const json::object& member, std::chrono::sys_seconds now) {
    const auto until = i18n::parse_rfc3339(fields::get_text(member, "communication_disabled_until"));
    return until && *until > now;
}

// One entry of the member search: {"member": {...}, "join_source_type": n, "source_invite_code": text}.
struct MemberEntry {
    const json::object* entry = nullptr;
    const json::object* member = nullptr;
    User user;
};

std::vector<MemberEntry> member_entries(const json::array& members) {
    std::vector<MemberEntry> out;
    for (const auto& value : members) {
        const json::object* entry = value.if_object();
        const json::value* member = entry ? entry->if_contains("member") : nullptr;
        if (!member || !member->is_object()) continue;
        if (auto user = read_user(member->get_object().if_contains("user")))
            out.push_back({entry, &member->get_object(), std::move(*user)});
    }
    return out;
}

// The name with the time-out mark after it, the user name under them.
Cell member_name_cell(const MemberEntry& row, const style::Theme& theme) {
    const std::string nick = fields::get_text(*row.member, "nick");
    ui::LayoutJob name = cell_line(nick.empty() ? shown_user_name(row.user) : nick, ui::family_font("bold", 14),
                                  theme.header_primary);
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(util::wall_clock::now());
    if (timed_out(*row.member, now))
        name.append(i18n::tr("Timed out"), 6,
                    ondrel::text::text_layout_types::TextFormat::simple(ui::default_font(12), theme.danger));
    return {std::move(name), cell_line(row.user.username, ui::default_font(12), theme.text_muted)};
}

Cell member_date_cell(std::optional<std::int64_t> seconds, const style::Theme& theme) {
    if (!seconds) return {};
    return two_line_cell(member_date_texts(*seconds, i18n::system_clock()), theme);
}

std::optional<std::int64_t> joined_seconds(const json::object& member) {
    const auto joined = i18n::parse_rfc3339(fields::get_text(member, "joined_at"));
    if (!joined) return std::nullopt;
    return joined->time_since_epoch().count();
}

std::array<Cell, kRoles> text_cells(const MemberEntry& row, const style::Theme& theme) {
    const json::value* source = row.entry->if_contains("join_source_type");
    return {member_name_cell(row, theme), member_date_cell(joined_seconds(*row.member), theme),
            member_date_cell(account_created_seconds(row.user.id), theme),
            two_line_cell(join_method(source && source->is_int64() ? source->get_int64() : 0,
                                  fields::get_text(*row.entry, "source_invite_code")),
                      theme)};
}

std::vector<const Role*> member_roles(const Store& store, Id guild, const json::object& member) {
    std::vector<const Role*> out;
    const auto found = store.guilds.find(guild);
    const json::value* ids = member.if_contains("roles");
    if (found == store.guilds.end() || !ids || !ids->is_array()) return out;
    for (const auto& role : found->second.roles) {
        const std::string id = role.id.to_string();
        if (std::ranges::any_of(ids->get_array(), [&](const json::value& v) { return v.is_string() && v.get_string() == id; }))
            out.push_back(&role);
    }
    std::ranges::sort(out, [](const auto* a, const auto* b) { return a->position > b->position; });
    return out;
}

float chip_width(const Role& role) { return ui::measure(role.name, chip_font()).x + 24; }

// Where a text of a cell starts, from its column's left edge.
float cell_inset(std::size_t column) { return column == kName ? kNameInset : 0; }

float one_row_width(const Cell& cell) {
    float widest = 0;
    for (const auto& line : cell) widest = std::max(widest, ui::galley_size(*ui::layout_job(line)).x);
    return widest;
}

// A line of several parts (a name and its mark) split into a line per part.
std::vector<ui::LayoutJob> parts_of(const ui::LayoutJob& line) {
    std::vector<ui::LayoutJob> parts;
    for (const auto& section : line.sections) {
        const auto& range = section.byte_range;
        parts.push_back(ui::LayoutJob::simple(line.text.substr(range.start, range.end - range.start), section.format.font_id,
                                              section.format.color, std::numeric_limits<float>::infinity()));
    }
    return parts;
}

// The cell's lines wrapped in `room`; a line of parts that does not fit on one
// row puts each part on a line of its own first.
std::vector<ui::GalleyPtr> wrapped_lines(const Cell& cell, float room) {
    std::vector<ui::GalleyPtr> out;
    const auto add = [&](ui::LayoutJob line) {
        line.wrap.max_width = std::max(room, 1.0f);
        out.push_back(ui::layout_job(std::move(line)));
    };
    for (const ui::LayoutJob& line : cell) {
        if (line.sections.size() < 2 || ui::galley_size(*ui::layout_job(line)).x <= room) add(line);
        else
            for (ui::LayoutJob& part : parts_of(line)) add(std::move(part));
    }
    return out;
}

float cell_lines_height(const std::vector<ui::GalleyPtr>& lines) {
    float height = 0;
    for (const auto& line : lines) height += ui::galley_size(*line).y;
    return lines.empty() ? 0 : height + kLineGap * static_cast<float>(lines.size() - 1);
}

// Each column's left edge from the table's, and the table's right end before the button.
struct ColumnEdges {
    std::array<float, kColumnCount + 1> x{};
    float room(std::size_t column) const { return x[column + 1] - x[column] - kColumnGap - cell_inset(column); }
};

ColumnEdges edges_of(const std::vector<float>& widths) {
    ColumnEdges edges;
    for (std::size_t i = 0; i < kColumnCount; ++i) edges.x[i + 1] = edges.x[i] + (i < widths.size() ? widths[i] : 0);
    return edges;
}

float member_row_height(const std::array<Cell, kRoles>& cells, const ColumnEdges& edges) {
    float tallest = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) tallest = std::max(tallest, cell_lines_height(wrapped_lines(cells[i], edges.room(i))));
    return std::max(kLeastRowHeight, tallest + 2 * kRowPadding);
}

std::string title_text(std::size_t column) { return std::string(i18n::tr_runtime(kTitles[column])); }

// What each column needs for its title and every row's texts.
std::array<ColumnNeed, kColumnCount> column_needs(const PageView& view, const std::vector<MemberEntry>& rows) {
    std::array<ColumnNeed, kColumnCount> needs;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const float title = ui::measure(title_text(i), title_font()).x + (i == kName ? kFirstTitleInset : 0);
        needs[i].natural = title + kColumnGap;
    }
    for (const MemberEntry& row : rows) {
        const auto cells = text_cells(row, view.theme);
        for (std::size_t i = 0; i < cells.size(); ++i)
            needs[i].natural = std::max(needs[i].natural, cell_inset(i) + one_row_width(cells[i]) + kColumnGap);
        // Roles past the first give way to a "+n": the column needs room for the first and the count.
        const auto roles = member_roles(view.host.store(), view.draft.target_id, *row.member);
        if (!roles.empty())
            needs[kRoles].natural = std::max(needs[kRoles].natural, chip_width(*roles.front()) + kRoleCountRoom + kColumnGap);
    }
    needs[kName].least = kNameInset + 48;
    for (const std::size_t i : {kMemberSince, kJoinedDiscord, kJoinMethod}) needs[i].least = 64;
    needs[kRoles].least = needs[kRoles].natural;
    return needs;
}

bool fit_is_current(const MemberTableFit& fit, std::uint64_t revision, float width) {
    return fit.revision == revision && fit.width == width && fit.language == i18n::current_language() &&
           fit.font_epoch == ui::context().fonts().atlas_epoch();
}

void measure_table(const PageView& view, const std::vector<MemberEntry>& rows, std::uint64_t revision, float width,
             MemberTableFit& fit) {
    fit = {.revision = revision,
           .language = i18n::current_language(),
           .font_epoch = ui::context().fonts().atlas_epoch(),
           .width = width,
           .columns = {},
           .row_heights = {}};
    const auto needs = column_needs(view, rows);
    fit.columns = fitted_column_widths(needs, std::max(width - kButtonRoom, 0.0f));
    const ColumnEdges edges = edges_of(fit.columns);
    for (const MemberEntry& row : rows) fit.row_heights.push_back(member_row_height(text_cells(row, view.theme), edges));
}

void column_titles(const PageView& view, const ColumnEdges& edges, float width) {
    ui::TextMemo& texts = ui::text_memo("member_table_titles");
    std::array<ui::GalleyPtr, kColumnCount> titles;
    float tallest = 0;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const float inset = i == kName ? kFirstTitleInset : 0;
        // A title its column cannot hold on two rows ends in "…", whole in its tooltip.
        titles[i] = ui::two_row_label(texts, title_text(i), title_font(), edges.x[i + 1] - edges.x[i] - kColumnGap - inset);
        tallest = std::max(tallest, ui::galley_size(*titles[i]).y);
    }
    const float height = std::max(kLeastTitleHeight, tallest + 12);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({width, height}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < kColumnCount; ++i)
        ui::paint_row_label(list, at.x + edges.x[i] + (i == kName ? kFirstTitleInset : 0), at.y + height / 2, titles[i],
                            view.theme.text_muted);
    list.AddLine({at.x, at.y + height}, {at.x + width, at.y + height}, ui::imgui(view.theme.border), 1);
}

void role_chips(const PageView& view, ImDrawList& list, ImVec2 at, float right, const std::vector<const Role*>& roles) {
    float x = at.x;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const auto& role = *roles[i];
        const float chip = chip_width(role);
        const float limit = roles.size() - i > 1 ? right - kRoleCountRoom : right;
        if (x + chip > limit) {
            ui::paint_text(list, {x, at.y}, ui::Align2::left_center(), fmt::format("+{}", roles.size() - i), chip_font(),
                           view.theme.text_muted);
            return;
        }
        list.AddRectFilled({x, at.y - 10}, {x + chip, at.y + 10}, ui::imgui(view.theme.bg_tertiary), 4);
        const ui::Color32 dot = role.color == 0 ? view.theme.text_muted
                                                : ui::Color32::from_rgb((role.color >> 16) & 0xFF, (role.color >> 8) & 0xFF,
                                                                        role.color & 0xFF);
        list.AddCircleFilled({x + 10, at.y}, 4, ui::imgui(dot), 12);
        ui::paint_text(list, {x + 18, at.y}, ui::Align2::left_center(), role.name, chip_font(), view.theme.text_normal);
        x += chip + 4;
    }
}

// A cell's lines wrapped in its column, centred on the row's middle.
void paint_cell(ImDrawList& list, const std::vector<ui::GalleyPtr>& lines, float left, float middle) {
    float y = middle - cell_lines_height(lines) / 2;
    for (const auto& line : lines) {
        ui::paint_galley(list, {left, std::round(y)}, line);
        y += ui::galley_size(*line).y + kLineGap;
    }
}

struct ChosenMember {
    User user;
    ImVec2 at;
};

// A row `height` high, or as high as its texts need when it is in view.
void member_row(const PageView& view, const MemberEntry& row, const ColumnEdges& edges, float width, float height,
                std::optional<ChosenMember>& chosen) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (!ImGui::IsRectVisible(at, {at.x + width, at.y + height})) {
        ui::allocate({width, height}, ui::Sense::click);
        return;
    }
    const auto cells = text_cells(row, view.theme);
    std::array<std::vector<ui::GalleyPtr>, kRoles> lines;
    float tallest = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        lines[i] = wrapped_lines(cells[i], edges.room(i));
        tallest = std::max(tallest, cell_lines_height(lines[i]));
    }
    const float shown_height = std::max(kLeastRowHeight, tallest + 2 * kRowPadding);
    const ui::Response r = ui::allocate({width, shown_height}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, IM_COL32(128, 128, 128, 10), 6);
    list.AddLine({at.x, r.max.y}, {at.x + width, r.max.y}, ui::imgui(view.theme.border), 1);
    const float cy = at.y + shown_height / 2;
    person_avatar(list, row.user, {at.x + 24, cy});
    for (std::size_t i = 0; i < lines.size(); ++i) paint_cell(list, lines[i], at.x + edges.x[i] + cell_inset(i), cy);
    role_chips(view, list, {at.x + edges.x[kRoles], cy}, at.x + edges.x[kRoles + 1] - kColumnGap,
               member_roles(view.host.store(), view.draft.target_id, *row.member));
    // The "More Options" button: three dots in a square at the row's end.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    const ImVec2 button_centre{at.x + width - 20, cy};
    ImGui::SetCursorScreenPos({button_centre.x - 16, button_centre.y - 16});
    ImGui::PushID(row.user.id.to_string().c_str());
    const ui::Response more = ui::allocate({32, 32}, ui::Sense::click);
    ImGui::PopID();
    ImGui::SetCursorScreenPos(after);
    if (more.hovered) list.AddRectFilled(more.min, more.max, IM_COL32(128, 128, 128, 31), 4);
    for (const float dx : {-6.0f, 0.0f, 6.0f})
        list.AddCircleFilled({button_centre.x + dx, button_centre.y}, 2, ui::imgui(view.theme.interactive_normal), 8);
    ui::tooltip_text_on_hover(more, std::string(i18n::tr("More Options")));
    if (more.clicked || more.secondary_clicked)
        chosen = ChosenMember{row.user, {more.min.x - 220, more.min.y + 4}};
    else if (r.clicked || r.secondary_clicked)
        chosen = ChosenMember{row.user, ImGui::GetIO().MousePos};
}

}  // namespace

void member_table(const PageView& view, const json::array& members, std::uint64_t revision, MemberTableFit& fit) {
    if (!view.host.store().guilds.contains(view.draft.target_id)) return;
    const float width = std::min(view.width, ui::available_width());
    const std::vector<MemberEntry> rows = member_entries(members);
    if (!fit_is_current(fit, revision, width) || fit.row_heights.size() != rows.size())
        measure_table(view, rows, revision, width, fit);
    const ColumnEdges edges = edges_of(fit.columns);
    column_titles(view, edges, width);
    std::optional<ChosenMember> chosen;
    for (std::size_t i = 0; i < rows.size(); ++i) member_row(view, rows[i], edges, width, fit.row_heights[i], chosen);
    if (!chosen) return;
    const Id guild = view.draft.target_id;
    view.actions.push_back(act::Call{.run = [guild, user = std::move(chosen->user), at = chosen->at](Host& host) {
        host.open_member_menu(guild, user, at.x, at.y);
    }});
}

}  // namespace kestrava::server_settings
