/*
 * Draws a server's member list frame by frame and reports what the pointer did and whether more
 * items are wanted. member_list walks the items, passes over those outside the clip rectangle and
 * hands the rest to group_heading or member_row; the rows write into one shared MemberListReport.
 * The report's shown and wants_more fit the arguments of member_ranges_after, and the range count
 * that returns is what member_subscription turns into JSON. The lower-casing, count texts and
 * group names need no window.
 */
#include "pages/member_panels.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include <unicode/ucasemap.h>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/chips.hpp"
#include "ui/display_name.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/member_row_text.hpp"
#include "ui/nameplate.hpp"
#include "ui/palette.hpp"
#include "ui/settings_rows.hpp"
#include "ui/tooltip.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "i18n/digit_groups.hpp"

namespace kestrava::pages {

// `text` must not point into `out`, which is cleared before `text` is read.
void unicode_lower_into(std::string_view text, std::string& out) {
    out.clear();
    // ASCII lowers the same by the Unicode rules, without the round trip through UTF-16.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.resize(text.size());
        std::ranges::transform(text, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        return;
    }
    // Straight from UTF-8 to UTF-8 with the root rules; one case map per thread.
    thread_local const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<UCaseMap, decltype(&ucasemap_close)>(ucasemap_open("", 0, &status), &ucasemap_close);
    }();
    const auto length = static_cast<std::int32_t>(text.size());
    // Lower case can take more bytes than the original: "İ" grows from 2 bytes to 3. Eight spare
    // bytes cover short texts in one go. Nine such letters need 27 bytes where 26 are there, so
    // the first attempt overflows.
    out.resize(text.size() + 8);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t written = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<std::int32_t>(out.size()),
                                                          text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU reports the full length needed, so the second attempt has exactly
            // enough room. The missing terminator is then just a warning, which U_FAILURE does not
            // count as an error.
            out.resize(static_cast<std::size_t>(written));
            continue;
        }
        if (U_FAILURE(status)) break;
        out.resize(static_cast<std::size_t>(written));
        return;
    }
    out.assign(text);  // not UTF-8: kept as it is
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    unicode_lower_into(text, out);
    return out;
}

// The count grows by at most one a call and never shrinks. With `current` 1 and more wanted, 99
// items keep it at 1, as the first range is not full yet; 100 items raise it to 2.
std::uint8_t member_ranges_after(std::uint8_t current, bool drawn, std::size_t shown, bool wants_more) {
    if (!drawn) return current;
    if (current == 0) return 1;
    if (wants_more && current < kMaxMemberRanges && shown >= std::size_t{current} * 100) return current + 1;
    return current;
}

// Two ranges give [[0,99],[100,199]], both ends included. The channel id becomes text because it
// serves as an object key.
boost::json::value member_subscription(discord::model::Id channel, std::uint8_t ranges) {
    boost::json::array spans;
    for (std::uint32_t i = 0; i < ranges; ++i) spans.push_back(boost::json::array{i * 100, i * 100 + 99});
    boost::json::object channels;
    channels[std::to_string(channel.get())] = std::move(spans);
    return boost::json::object{{"typing", true}, {"threads", true}, {"activities", true}, {"channels", std::move(channels)}};
}

std::optional<MemberCountTexts> member_count_texts(const Store& store, const MemberList& list, discord::model::Id guild) {
    // A count of 0 is taken as unknown, so the server's own count is tried next. That one is
    // capped before the cast, since a larger value would wrap to a wrong small number.
    std::uint32_t members = list.member_count;
    if (members == 0)
        if (const auto server = store.guilds.find(guild); server != store.guilds.end())
            members = static_cast<std::uint32_t>(std::min<std::uint64_t>(server->second.member_count.value_or(0), UINT32_MAX));
    if (members == 0) return std::nullopt;
    // The counts keep their comma grouping in every language.
    MemberCountTexts texts{.online = std::nullopt,
                           .members = i18n::tr_count("{n} Members", "n", members)};
    if (list.online_count > 0)
        texts.online = i18n::tr_count("{n} Online", "n", list.online_count);
    return texts;
}

// The two fixed ids are tested before the roles, whose numeric ids are compared as decimal text.
std::string member_group_name(std::string_view id, std::span<const discord::model::Role> roles) {
    if (id == "online") return std::string(i18n::tr("Online"));
    if (id == "offline") return std::string(i18n::tr("Offline"));
    for (const auto& role : roles)
        if (std::to_string(role.id.get()) == id) return role.name;
    return std::string(id);
}

float member_row_height(std::uint8_t density) {
    return density == 0 ? 38.0f : density == 1 ? 44.0f : 50.0f;
}

namespace {

using discord::model::User;
using ui::Color32;

constexpr Color32 kOwnerCrown = Color32::from_rgb(0xCE, 0x81, 0x00);
constexpr Color32 kBooster = Color32::from_rgb(0xFF, 0x73, 0xFA);
constexpr Color32 kOnlineDot = Color32::from_rgb(0x4C, 0xB5, 0x9B);

// Takes 0xRRGGBB; the casts keep the low 8 bits of each shift, so anything above bit 23 is
// dropped. 0xFF73FA splits into FF, 73 and FA.
Color32 opaque(std::uint32_t rgb) {
    return Color32::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                             static_cast<std::uint8_t>(rgb));
}

void counts_line(const MemberListInput& input) {
    const auto texts = member_count_texts(input.store, *input.list, input.guild);
    // Without a count nothing is laid out, so the groups start right at the top.
    if (!texts) return;
    ImGui::Dummy({1, 10});
    const ui::Response row = ui::allocate({ui::available_width(), 20}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const auto font = ui::family_font("medium", 12);
    const float y = row.center().y;
    float x = row.min.x + 16;
    // Paints a dot and its text at `x`, then moves `x` 10 points past the text's right edge. The
    // order of the calls is therefore the order on screen, and a missing online part leaves no
    // gap.
    const auto part = [&](Color32 dot, const std::string& text) {
        list.AddCircleFilled({x + 3.5f, y}, 3.5f, ui::imgui(dot));
        x = ui::paint_text(list, {x + 10, y}, ui::Align2::left_center(), text, font, input.theme.text_muted).z + 10;
    };
    if (texts->online) part(kOnlineDot, *texts->online);
    part(input.theme.text_muted, texts->members);
}

// A nick that is set wins as it stands, while an empty global name gives way to the username.
std::string shown_name(const MemberListMember& member, const User& user) {
    if (member.nick) return *member.nick;
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

// "mobile" for someone online on a phone alone.
std::string_view row_status(const Presence& presence) {
    // The view returned can point into `presence`, which must outlive it. Someone idle on a phone
    // keeps "idle"; an empty status reads as offline.
    const auto& client = presence.client_status;
    if (presence.status == "online" && client.mobile == "online" && !client.desktop && !client.web) return "mobile";
    return presence.status.empty() ? std::string_view("offline") : std::string_view(presence.status);
}

// The name's colour: the highest coloured role's, unless the name's own style
// colours show (no coloured role, styles on).
Color32 list_member_name_colour(const MemberListInput& input, const MemberListMember& member,
                           const discord::model::DisplayNameStyle* style, bool& styled) {
    // A coloured role turns the name's own style off even when `role_colors` is not 0 and the name
    // is drawn in the normal text colour. `styled` comes back true only with a non-null `style`
    // that has a colour, which the caller relies on.
    const auto role_colour = input.store.member_color(input.guild, member.roles);
    styled = !role_colour && style && !style->colors.empty() && ui::display_name_styles();
    if (styled) return opaque(style->colors.front());
    return role_colour && input.role_colors == 0 ? opaque(*role_colour) : input.theme.text_normal;
}

void member_row(const MemberListInput& input, const MemberListMember& member, const User& user, bool offline,
                std::size_t index, MemberListReport& report) {
    const auto& theme = input.theme;
    ImGui::PushID(static_cast<int>(index));
    // Space is taken before the visibility test, so a row that is not painted still holds its
    // height.
    const ui::Response row = ui::allocate({ui::available_width(), member_row_height(input.density)}, ui::Sense::click);
    ImGui::PopID();
    if (!row.visible) return;
    ui::pointing_hand_on_hover(row);
    auto& list = *ImGui::GetWindowDrawList();
    const bool faded = offline && !row.hovered;
    // Marks where this row's vertices begin. The fade at the end works from here, so whatever the
    // row paints into this list has to come after this line.
    const int first = list.VtxBuffer.Size;
    const ImVec2 inner_min{row.min.x + 8, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    // The nameplate lies under the highlight and the row's content.
    if (!faded)
        ui::add_shapes(list, ui::paint_nameplate({.min = inner_min, .max = inner_max, .kind = ui::NameplateRow::member_row,
                                                  .hovered = row.hovered, .corner_radius = 6},
                                                 user, {list.GetClipRectMin().x, list.GetClipRectMin().y,
                                                        list.GetClipRectMax().x, list.GetClipRectMax().y}));
    if (row.hovered) list.AddRectFilled(inner_min, inner_max, ui::imgui(theme.bg_hover), 6);
    const float cy = row.center().y;
    const std::string name = shown_name(member, user);
    const ImVec2 avatar_min{row.min.x + 16, cy - 16}, avatar_max{row.min.x + 48, cy + 16};
    ui::avatar(list, avatar_min, avatar_max, ui::user_avatar_uri(user, 64, row.hovered), name);
    if (const auto decoration = ui::avatar_decoration_url(user, row.hovered))
        ui::paint_image_cover(list, {avatar_min.x - 3.2f, avatar_min.y - 3.2f}, {avatar_max.x + 3.2f, avatar_max.y + 3.2f},
                              *decoration, 0);
    if (!faded)
        ui::paint_status_dot(list, row_status(member.presence), row.hovered ? theme.bg_hover : theme.bg_primary,
                             {avatar_max.x - 3, avatar_max.y - 3}, 5);
    const auto line = ui::presence_line(member.presence.activities);
    const float x = avatar_max.x + 12, right = row.max.x - 8;
    // With a presence line the name moves up 8 points to make room for the text drawn 9 below the
    // centre.
    const float name_y = line ? cy - 8 : cy;
    // The store's members table has the newer display-name style.
    const auto* style = member.display_name_styles ? &*member.display_name_styles : nullptr;
    if (const auto stored = input.store.members.find({input.guild, user.id});
        stored != input.store.members.end() && stored->second.display_name_styles)
        style = &*stored->second.display_name_styles;
    bool styled = false;
    const Color32 colour = list_member_name_colour(input, member, style, styled);
    const auto name_font = ui::display_name_font(style, ui::family_font("medium", 16));
    // Besides being painted, this text tells further down whether the name was cut.
    const std::string name_shown = ui::truncate_to_width(name, name_font, right - x);
    // A styled name carries its own effect; a role colour wins over it.
    float after = styled ? ui::paint_display_name_within(list, name, ui::family_font("medium", 16), x, name_y,
                                                         right - x, style, colour).z
                         : ui::paint_text_with_emoji(list, name_shown, name_font, colour, x, name_y).z;
    // The maximum keeps the clip rectangle from turning inside out when the row is too narrow to
    // leave room for a name.
    list.PushClipRect({x, row.min.y}, {std::max(right, x), row.max.y}, true);
    // The row's index was popped from the id stack above, so the icons' hover areas take their ids
    // from the user instead. The suffixes "owner" and "boost" keep the two apart.
    const std::string key = "server_member" + user.id.to_string();
    // Badges appear only after a name shown in full; a cut name already fills the width. `after`
    // is the running right edge: with a name ending at 100 the crown's box spans 104 to 118, and
    // the booster icon then starts at 121.
    if (name_shown == name) {
        if (const auto tag = user.server_tag())
            after += 4 + ui::paint_chip(list, tag->first, tag->second, after + 4, name_y, input.palette);
        if (const auto [tagged, tag_end] = ui::paint_app_tag(list, user, input.palette, after + 4, name_y); tagged)
            after = tag_end;
        // Without a known owner the comparison is false, so no crown is drawn.
        if (input.owner == user.id) {
            const ImVec2 box_min{after + 4, name_y - 7}, box_max{after + 18, name_y + 7};
            ui::paint_text(list, {(box_min.x + box_max.x) / 2, name_y}, ui::Align2::center_center(), "\U000F1029",
                           ui::family_font("icons", 14), kOwnerCrown);
            ui::tooltip_text_on_hover(ui::interact(box_min, box_max, ImGui::GetID((key + "owner").c_str()), ui::Sense::hover),
                                      std::string(i18n::tr("Server Owner")));
            after = box_max.x;
        }
        if (member.premium_since) {
            const ImVec2 box_min{after + 3, name_y - 6}, box_max{after + 17, name_y + 8};
            ui::paint_text(list, {(box_min.x + box_max.x) / 2, (box_min.y + box_max.y) / 2}, ui::Align2::center_center(),
                           "\U000F100B", ui::family_font("icons", 14), kBooster);
            // A date that cannot be read leaves its place in the tooltip blank; the icon is shown
            // all the same.
            const auto since = i18n::parse_rfc3339(*member.premium_since);
            const auto date = since ? ui::short_date(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         since->time_since_epoch()).count())
                                    : std::nullopt;
            ui::tooltip_text_on_hover(ui::interact(box_min, box_max, ImGui::GetID((key + "boost").c_str()), ui::Sense::hover),
                                      i18n::tr_args("Server boosting since {date}", {{"date", date.value_or("")}}));
            after = box_max.x;
        }
        if (input.platform_dots != 2)
            ui::platform_dots(list, ui::online_platforms(member.presence.client_status), input.platform_dots == 0,
                              theme.text_muted, {after + 4, name_y});
    }
    if (line) ui::member_row_text(*line, list, theme.text_muted, x, cy + 9);
    list.PopClipRect();
    // An offline member's row is drawn at 30 % opacity until hovered.
    if (faded) ui::fade_to_30_percent(list, first);
    // Hovered rows add up in a list, while a click or a secondary click fills a single slot that a
    // later row would overwrite.
    if (row.hovered) report.hovered.push_back(user.id);
    if (row.clicked) report.open_profile = std::pair{user, row.min};
    if (row.secondary_clicked)
        report.open_menu = std::pair{user, ImGui::IsMousePosValid() ? ImGui::GetIO().MousePos : row.center()};
}

// The height an item takes; a member the store lacks keeps a row's place.
float item_height(const MemberListItem& item, std::uint8_t density) {
    // Must match what is really laid out, because member_list adds these heights up to find its
    // place. A heading takes 20 + 18 + 4 = 42 points, which is kMemberGroupHeight.
    return item.group() ? kMemberGroupHeight : member_row_height(density);
}

void group_heading(const MemberListInput& input, const MemberListGroup& group) {
    // The list's table of groups is asked first; the count carried by the heading item itself
    // serves when the table lacks the id.
    const auto counted = input.list->groups.find(group.id);
    const std::uint32_t count = counted != input.list->groups.end() ? counted->second : group.count;
    ImGui::Dummy({1, 20});
    const ui::Response heading = ui::allocate({ui::available_width(), 18}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {heading.min.x + 16, heading.center().y}, ui::Align2::left_center(),
                   member_group_name(group.id, input.roles) + " \u2014 " + std::to_string(count),
                   ui::family_font("medium", 14), input.theme.text_faint);
    ImGui::Dummy({1, 4});
}

}  // namespace

MemberListReport member_list(const MemberListInput& input) {
    MemberListReport report;
    if (!input.list) {
        ImGui::Dummy({1, 30});
        const float side = ImGui::GetFrameHeight();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ui::available_width() - side) / 2));
        ui::settings::loading_spinner(input.theme, side, false);
        return report;
    }
    // With the default spacing between items the real positions would drift from the sum of
    // heights kept in `y`. The early return above comes before this push, so it needs no pop.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    if (input.show_counts) counts_line(input);
    const float clip_top = ImGui::GetWindowDrawList()->GetClipRectMin().y;
    const float clip_bottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    // Read after the counts line, whose height has already moved the cursor; `y` and the clip
    // edges are both screen coordinates.
    float y = ImGui::GetCursorScreenPos().y;
    float skipped = 0;  // the height of the items passed over since the last one laid out
    bool offline = false;
    const auto& items = input.list->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto* group = item.group();
        // Set before the visibility test, so that members under an "Offline" heading that has
        // scrolled out of view are still drawn as offline.
        if (group) offline = group->id == "offline";
        const float height = item_height(item, input.density);
        // Touching an edge is not enough: an item that ends exactly at the top of the clip
        // rectangle is passed over.
        const bool visible = y + height > clip_top && y < clip_bottom;
        y += height;
        if (!visible) {
            skipped += height;
            continue;
        }
        // One spacer stands in for the whole run of passed-over items: forty rows of 44 points
        // become a single one of 1760.
        if (skipped > 0) ImGui::Dummy({1, skipped});
        skipped = 0;
        if (group) {
            group_heading(input, *group);
        } else if (const auto* member = item.member()) {
            const auto user = input.store.users.find(member->user_id);
            if (user != input.store.users.end()) member_row(input, *member, user->second, offline, i, report);
            else ImGui::Dummy({1, height});
        } else {
            // A position the service has not sent yet keeps its place.
            ImGui::Dummy({1, height});
        }
    }
    // Items below the visible part also need their height, or the scroll range would end at the
    // last row drawn.
    if (skipped > 0) ImGui::Dummy({1, skipped});
    report.shown = items.size();
    // `y` is now the bottom of the last item. More is wanted while that edge lies inside the
    // visible part and, say, 100 of 250 members are listed; an empty list asks for nothing.
    report.wants_more = report.shown > 0 && report.shown < input.list->member_count && y <= clip_bottom && y >= clip_top;
    // Added after `y` was last used, so this bottom margin does not count as part of the list.
    ImGui::Dummy({1, 36});
    ImGui::PopStyleVar();
    return report;
}

}  // namespace kestrava::pages
