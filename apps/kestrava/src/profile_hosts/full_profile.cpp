#include "profile_hosts/full_profile.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/markup_text.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "profile_hosts/banner_backdrop.hpp"
#include "profile_hosts/card_sections.hpp"
#include "profile_hosts/connection_tile.hpp"
#include "profile_hosts/recent_activity.hpp"
#include "profiles/card_sections.hpp"
#include "profiles/gradient.hpp"
#include "profiles/theme_colors.hpp"
#include "ui/avatar.hpp"
#include "ui/centered_text.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/display_name.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/motion.hpp"
#include "ui/presence_line.hpp"
#include "ui/profile_pieces.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

using ui::profile::ProfileTab;

constexpr ui::Color32 kListRowHover{19, 18, 17, 31};
constexpr ui::Color32 kTranslucentFill{25, 24, 23, 41};
constexpr ui::Color32 kTranslucentHover{38, 36, 34, 61};

std::string shown_name(const discord::model::User& user) {
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

// The opaque colour of 0xRRGGBB.
ui::Color32 rgb(std::uint32_t colour) {
    return ui::Color32::from_rgb(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour));
}

// A centred text at the cursor, `width` wide.
void centred_text(std::string_view text, const ui::FontId& font, style::Colour colour, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Wrapped at the column's width, each line centred: a long line in a narrow window is not cut.
    ui::LayoutJob job = ui::LayoutJob::simple(std::string(text), font, colour, std::max(width, 1.0f));
    job.halign = 1;
    const ui::GalleyPtr block = ui::layout_job(std::move(job));
    ImGui::Dummy({width, ui::galley_size(*block).y});
    ui::paint_centered_block(*ImGui::GetWindowDrawList(), {at.x + width / 2, at.y}, block);
}

// A square button with a glyph, rounded 8; true when clicked.
bool glyph_button(std::string_view id, ImVec2 min, ImVec2 size, std::string_view glyph, float glyph_size,
                  ui::Color32 fill, ui::Color32 hover, style::Colour ink) {
    const ui::Response r = ui::interact(min, {min.x + size.x, min.y + size.y}, ImGui::GetID(std::string(id).c_str()),
                                        ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? hover : fill), 8);
    ui::paint_text(list, r.center(), ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", glyph_size),
                   ink);
    return r.clicked;
}

// The tab strip's ink of a tab neither shown nor hovered.
style::Colour quiet_tab_ink(const style::Theme& theme) {
    if (theme.text_normal.a != 255) return theme.header_secondary;
    return theme.light ? theme.text_muted : ui::Color32::from_rgb(0xB5, 0xBA, 0xC1);
}

// One mutual friend: avatar, status dot, name and custom status.
bool friend_row(const FriendRow& row, const style::Theme& theme, float width) {
    ImGui::PushID(static_cast<int>(row.user.id.get() ^ (row.user.id.get() >> 32)));
    const ui::Response r = ui::allocate({width, 48}, ui::Sense::click);
    ImGui::PopID();
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(kListRowHover), 4);
    ui::pointing_hand_on_hover(r);
    const ImVec2 avatar{r.min.x + 4, r.min.y + 4};
    const std::string name = shown_name(row.user);
    ui::avatar(list, avatar, {avatar.x + 40, avatar.y + 40}, ui::still_image_url(row.user.avatar_or_default(80)), name);
    ui::paint_status_dot(list, row.status, row.ring, {avatar.x + 35, avatar.y + 35}, 5);
    const float centre = (r.min.y + r.max.y) / 2;
    const bool has_status = !row.status_text.empty() || row.status_emoji;
    const float x = avatar.x + 50;
    const ImVec4 drawn = ui::paint_display_name(list, ui::Align2::left_center(), name, ui::default_font(16),
                                                {x, has_status ? centre - 8 : centre},
                                                row.user.display_name_styles ? &*row.user.display_name_styles : nullptr,
                                                theme.text_normal);
    if (const auto tag = row.user.server_tag())
        ui::paint_chip(list, tag->first, tag->second, drawn.z + 4, (drawn.y + drawn.w) / 2, ui::ui_palette(theme));
    if (has_status) {
        float text_x = x;
        if (row.status_emoji) {
            ui::paint_image_cover(list, {x, centre + 3}, {x + 14, centre + 17}, *row.status_emoji, 0);
            text_x += 18;
        }
        ui::paint_text(list, {text_x, centre + 10}, ui::Align2::left_center(),
                       ui::truncate_to_width(row.status_text, ui::default_font(12), std::max(0.0f, r.max.x - text_x - 4)),
                       ui::default_font(12), theme.text_normal);
    }
    return r.clicked;
}

void mutual_friends(const TabData& in, const style::Theme& theme, float width, FullProfileOutcome& out) {
    if (in.friends.empty()) {
        ImGui::Dummy({0, 60});
        centred_text(i18n::tr("No mutual friends"), ui::default_font(15), theme.text_muted, width);
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 2});
    // Only the rows in view are laid out: a long list costs what a short one does.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(in.friends.size()), 48 + 2);
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
            if (const auto& row = in.friends[static_cast<std::size_t>(i)]; friend_row(row, theme, width)) out.open_profile = row.user;
    clipper.End();
    ImGui::PopStyleVar();
}

void board(const TabData& in, const discord::model::UserProfile* profile, const style::Theme& theme, float width) {
    if (!profile) {
        ImGui::Dummy({0, 40});
        ui::settings::loading_spinner(theme, 24, false);
        return;
    }
    game_collection(in.collections, theme, width);
}

void no_activity(const TabData& in, const style::Theme& theme, float width, float height, FullProfileOutcome& out) {
    ImGui::Dummy({0, std::max(40.0f, 0.3f * height)});
    // My own profile speaks to me, and has no one to greet.
    const std::string title = in.own ? std::string(i18n::tr("You don\u2019t have any activity to share here"))
                                     : i18n::tr_args("{name} doesn\u2019t have any activity to share here", {{"name", in.name}});
    centred_text(title, ui::family_font("bold", 17), theme.header_primary, width);
    if (in.own) return;
    ImGui::Dummy({0, 6});
    ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + width);
    centred_text(i18n::tr("No activity shared yet \u2013 drop them a friendly hello to start chatting"),
                 ui::default_font(14), theme.text_normal, width);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({0, 16});
    const std::string label = "\uE8BD  " + std::string(i18n::tr("Message"));
    const auto font = ui::family_font("icons", 14);
    const float button = ui::measure(label, font).x + 32;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 min{at.x + (width - button) / 2, at.y};
    ImGui::Dummy({width, 32});
    const ui::Response r = ui::interact(min, {min.x + button, min.y + 32}, ImGui::GetID("##no_activity_message"),
                                        ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? kTranslucentHover : kTranslucentFill), 8);
    ui::paint_box_label(list, r.min, r.max, label, font, theme.header_primary, 8);
    if (r.clicked) out.message = true;
}

void activity(const TabData& in, const style::Theme& theme, float width, float height, FullProfileOutcome& out) {
    std::size_t shown = 0;
    for (std::size_t i = 0; i < in.activities.size(); ++i) {
        if (in.activities[i].activity.type == discord::model::ActivityType::custom_status) continue;
        ImGui::PushID(static_cast<int>(i));
        const auto report = activity_card(
            {.view = in.activities[i], .own = in.own, .listening_along = in.listening_along, .now_ms = in.now_ms, .theme = theme},
            width);
        ImGui::PopID();
        if (report.listen_along) out.listen_along = true;
        if (report.repaint_after && (!out.repaint_after || *report.repaint_after < *out.repaint_after))
            out.repaint_after = report.repaint_after;
        ImGui::Dummy({0, 12});
        ++shown;
    }
    if (!in.recent.empty()) {
        auto report = recent_activity(in.recent, theme, width, in.track_menu_link);
        if (report.open_link) out.open_link = std::move(report.open_link);
        if (report.track_menu) out.track_menu = std::move(report.track_menu);
        return;
    }
    if (shown == 0) no_activity(in, theme, width, height, out);
}

}  // namespace

void tab_bar(std::span<const ui::profile::TabEntry> tabs, ui::profile::ProfileTab& tab, const style::Theme& theme) {
    const auto font = ui::family_font("bold", 14);
    auto& list = *ImGui::GetWindowDrawList();
    bool first = true;
    for (const auto& entry : tabs) {
        if (!first) ImGui::SameLine(0, 24);
        first = false;
        ImGui::PushID(static_cast<int>(entry.kind));
        const ui::Response r = ui::allocate({ui::measure(entry.title, font).x, 30}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        const bool lit = entry.kind == tab || r.hovered;
        ui::paint_text(list, {r.min.x, (r.min.y + r.max.y) / 2}, ui::Align2::left_center(), entry.title, font,
                       lit ? theme.header_primary : quiet_tab_ink(theme));
        if (lit) {
            const float alpha = ImGui::GetStyle().Alpha;
            list.AddRectFilled({r.min.x, r.max.y - 2}, r.max, ui::imgui(ui::faded(theme.header_primary, alpha)), 2);
        }
        if (r.clicked) tab = entry.kind;
    }
}

std::optional<discord::model::Id> mutual_server_list(std::span<const ServerRow> servers, const style::Theme& theme) {
    const float width = ui::available_width();
    if (servers.empty()) {
        ImGui::Dummy({0, 60});
        centred_text(i18n::tr("No servers in common"), ui::default_font(15), theme.text_muted, width);
        return std::nullopt;
    }
    std::optional<discord::model::Id> clicked;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 2});
    auto& list = *ImGui::GetWindowDrawList();
    for (const auto& server : servers) {
        ImGui::PushID(static_cast<int>(server.id.get() ^ (server.id.get() >> 32)));
        const ui::Response r = ui::allocate({width, 48}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(kListRowHover), 4);
        const ImVec2 icon{r.min.x + 4, r.min.y + 4}, icon_max{icon.x + 40, icon.y + 40};
        if (server.icon) {
            ui::paint_image_cover(list, icon, icon_max, *server.icon, 12);
        } else {
            list.AddRectFilled(icon, icon_max, ui::imgui(kTranslucentFill), 12);
            ui::paint_shrunk_box_label(list, icon, icon_max, server.acronym, ui::default_font(13), theme.text_normal, 8, 3);
        }
        const float centre = (r.min.y + r.max.y) / 2, x = icon_max.x + 10;
        const auto name_font = ui::family_font("medium", 16);
        const float name_y = server.nick ? centre - 8 : centre;
        ui::paint_text_with_emoji(list, server.name, name_font, theme.text_normal, x, name_y);
        if (server.nick)
            ui::paint_text(list, {x, centre + 10}, ui::Align2::left_center(), *server.nick, ui::family_font("medium", 12),
                           theme.text_normal);
        if (r.clicked) clicked = server.id;
    }
    ImGui::PopStyleVar();
    return clicked;
}

void tab_content(const TabData& in, ui::profile::ProfileTab tab, const discord::model::UserProfile* profile,
                 const style::Theme& theme, float width, FullProfileOutcome& out) {
    const float height = ImGui::GetContentRegionAvail().y;
    switch (tab) {
        case ProfileTab::mutual_friends: mutual_friends(in, theme, width, out); break;
        case ProfileTab::mutual_servers:
            if (const auto guild = mutual_server_list(in.servers, theme)) out.go_to_server = guild;
            break;
        case ProfileTab::board: board(in, profile, theme, width); break;
        default: activity(in, theme, width, height, out); break;
    }
}

namespace {

// The person card's edge: a whole outline when the card stands free, the
// sides it does not fill otherwise.
void card_edge(ImDrawList& list, ImVec2 min, ImVec2 max, float radius, const PersonCardInputs& in) {
    const ImU32 edge = in.base.light ? IM_COL32(0, 0, 0, 30) : ui::imgui(ui::Color32{29, 29, 30, 51});
    if (!in.fills_width && !in.fills_height) {
        list.AddRect(min, max, edge, radius, 0, 1);
    } else if (in.fills_height && !in.fills_width) {
        list.AddLine(min, {min.x, max.y}, edge);
        list.AddLine({max.x - 1, min.y}, {max.x - 1, max.y}, edge);
    } else if (in.fills_width && !in.fills_height) {
        list.AddLine(min, {max.x, min.y}, edge);
        list.AddLine({min.x, max.y - 1}, {max.x, max.y - 1}, edge);
    }
}

void connection_list(const PersonCardInputs& in, float width, FullProfileOutcome& out);

// The connections (mine with "Add Connection"), then another user's note.
void connections_and_note(const PersonCardInputs& in, float width, FullProfileOutcome& out) {
    const auto& card = in.card;
    const bool own = card.own;
    if (own && in.hide_personal) return;
    if (own || !in.connections.empty()) connection_list(in, width, out);
    if (!own && !in.hide_personal) note_field(card, width, out.card);
}

void connection_list(const PersonCardInputs& in, float width, FullProfileOutcome& out) {
    const auto& card = in.card;
    const bool own = card.own;
    ImGui::Dummy({0, 24});
    ui::paint_text(*ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), ui::Align2::left_top(),
                   std::string(i18n::tr("Connections")), ui::family_font("medium", 12), secondary_text(card.theme));
    ImGui::Dummy({0, 16 + 12});
    for (std::size_t i = 0; i < in.connections.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (auto link = connection_tile(in.connections[i], card.theme, width, in.locale)) out.open_link = std::move(*link);
        ImGui::PopID();
        ImGui::Dummy({0, 16});
    }
    if (!own) return;
    const std::string label = "\uE710  " + std::string(i18n::tr("Add Connection"));
    const auto font = ui::family_font("icons", 14);
    const ui::Response r = ui::allocate(ui::measure(label, font), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::paint_text(*ImGui::GetWindowDrawList(), r.min, ui::Align2::left_top(), label, font, card.theme.text_link);
    if (r.clicked) out.add_connection = true;
}

}  // namespace

void person_card(const PersonCardInputs& in, ui::profile::ProfileTab& tab, FullProfileOutcome& out) {
    // The card opens growing from 0.7 of its size as it fades in.
    ui::motion::spawn_effect({.kind = 2});
    const auto& card = in.card;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 size = in.size;
    const ImVec2 max{min.x + size.x, min.y + size.y};
    const float radius = in.fills_width || in.fills_height ? 0.0f : 16.0f;
    list.AddRectFilled(min, max, ui::imgui(card.themed ? card.themed->card_primary : in.base.bg_primary), radius);
    if (const auto banner = card.themed && card.profile ? card.profile->banner_url() : std::nullopt)
        banner_backdrop(list, {min.x, min.y, max.x, max.y}, *banner, radius, in.base.light ? 0.35f : 0.5f);
    card_edge(list, min, max, radius, in);

    // The column: the profile card, its connections and the note.
    ImGui::SetCursorScreenPos(min);
    const std::string column_id = "##full_profile_column" + card.popout.user.id.to_string();
    ImGui::BeginChild(column_id.c_str(), {in.left_column, size.y}, false, ImGuiWindowFlags_NoBackground);
    {
        std::string no_text;
        // The card fills what the column shows: less its scroll bar, when it has one.
        PopoutInputs fitted = card;
        fitted.width = std::min(card.width, std::max(1.0f, ImGui::GetContentRegionAvail().x));
        profile_card(fitted, no_text, out.card);
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x + 32, ImGui::GetCursorScreenPos().y});
        ImGui::BeginGroup();
        connections_and_note(in, std::max(1.0f, in.left_column - 56), out);
        ImGui::EndGroup();
        ImGui::Dummy({0, 32});
    }
    ImGui::EndChild();

    // The tabs beside it.
    const float right_min = min.x + in.left_column + 24, right_width = std::max(1.0f, max.x - right_min - 32);
    ImGui::SetCursorScreenPos({right_min, min.y + 48});
    ImGui::BeginGroup();
    tab_bar(in.tabs.tabs, tab, card.theme);
    ImGui::EndGroup();
    const float line = ImGui::GetItemRectMax().y;
    list.AddLine({right_min, line}, {right_min + right_width, line}, ui::imgui(card.theme.border));
    ImGui::SetCursorScreenPos({right_min, line + 18});
    const std::string content_id = "##full_profile_tab" + card.popout.user.id.to_string();
    ImGui::BeginChild(content_id.c_str(), {right_width, std::max(1.0f, max.y - line - 18 - 16)}, false,
                      ImGuiWindowFlags_NoBackground);
    tab_content(in.tabs, tab, card.profile, card.theme, ImGui::GetContentRegionAvail().x, out);
    ImGui::EndChild();

    // The close button over the card's top-right corner.
    if (glyph_button("##full_profile_close", {max.x - 32 - 12, min.y + 12}, {32, 32}, "\uE711", 14,
                     ui::Color32{19, 18, 17, 31}, ui::Color32{32, 30, 29, 51}, card.theme.header_primary))
        out.close = true;
}

namespace {

void bot_card_body(const AppCardInputs& in, ProfileTab tab, float width, FullProfileOutcome& out) {
    if (!in.profile) {
        ImGui::Dummy({0, 20});
        ui::settings::loading_spinner(in.theme, 24, false);
        return;
    }
    if (tab == ProfileTab::mutual_servers) {
        if (const auto guild = mutual_server_list(in.servers, in.theme)) out.go_to_server = guild;
        return;
    }
    ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + width);
    if (in.bio) {
        content::markup_text(*in.bio, in.palette,
                             {.size = 14, .color = in.theme.text_normal, .line_height = std::nullopt, .mention_name = in.mention_name},
                             width);
        ImGui::Dummy({0, 14});
    }
    ui::wrapped(std::string(i18n::tr_contextual(i18n::marked("a profile's section with the date the account was created\x04" "Member Since"))), ui::default_font(12), in.theme.header_secondary);
    ImGui::Dummy({0, 2});
    ui::wrapped(in.member_since, ui::default_font(14), in.theme.text_normal);
    ImGui::PopTextWrapPos();
    if (in.roles.empty()) return;
    ImGui::Dummy({0, 14});
    ui::wrapped(std::string(i18n::tr("Roles")), ui::default_font(12), in.theme.header_secondary);
    ImGui::Dummy({0, 4});
    std::vector<float> chips;
    for (const auto& role : in.roles)
        chips.push_back(ui::profile::role_chip_width(ui::measure(role.name, ui::default_font(12)).x, false, false, width));
    ui::profile_roles_wrap(chips, width, [&](std::size_t i) {
        const auto& role = in.roles[i];
        ImGui::PushID(static_cast<int>(i));
        role_chip({.id = discord::model::Id(i + 1), .name = role.name, .color = role.color, .icon = std::nullopt, .removable = false},
                  in.user.id.get(), ui::imgui(in.theme.border), in.theme, width);
        ImGui::PopID();
    });
}

}  // namespace

void bot_card(const AppCardInputs& in, ui::profile::ProfileTab& tab, FullProfileOutcome& out) {
    constexpr float kBanner = 212;
    ui::motion::spawn_effect({.kind = 2});
    const auto& user = in.user;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 size = in.size;
    const ImVec2 max{min.x + size.x, min.y + size.y};
    const float border = in.themed ? 2.0f : 1.0f;
    if (const auto& colours = in.card_colours) {
        ui::profile::themed_card(list, min, max, 12, border, ui::profile::opaque(colours->primary),
                                 ui::profile::opaque(colours->accent), colours->card_primary, colours->card_accent);
    } else {
        list.AddRectFilled(min, max, ui::imgui(in.theme.bg_floating), 12);
        list.AddRect(min, max, ui::imgui(in.theme.border), 12, 0, border);
    }

    // Banner: the accent colour, the picture over it.
    const ImVec2 banner_min{min.x + border, min.y + border}, banner_max{max.x - border, min.y + kBanner};
    const ui::Color32 banner = in.banner_colour ? rgb(*in.banner_colour) : ui::Color32::from_rgb(0x1E, 0x1F, 0x22);
    list.AddRectFilled(banner_min, banner_max, ui::imgui(banner), 12 - border, ImDrawFlags_RoundCornersTop);
    if (const auto url = in.profile ? in.profile->banner_url() : std::nullopt)
        ui::paint_image_cover(list, banner_min, banner_max, ui::still_image_url(*url), 12 - border, ImDrawFlags_RoundCornersTop);

    // Close: a dark disc 24 in from the top-right corner.
    {
        const ImVec2 centre{max.x - 24, min.y + 24};
        const ui::Response r = ui::interact({centre.x - 15, centre.y - 15}, {centre.x + 15, centre.y + 15},
                                            ImGui::GetID("##app_profile_close"), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        list.AddCircleFilled(centre, 15, IM_COL32(0, 0, 0, r.hovered ? 190 : 140), 32);
        ui::paint_text(list, centre, ui::Align2::center_center(), "\uE711", ui::family_font("icons", 12),
                       ui::Color32::from_rgb(255, 255, 255));
        if (r.clicked) out.close = true;
    }

    // Avatar on the banner's edge, with its status.
    const ImVec2 centre{min.x + border + 84, min.y + kBanner};
    const ui::Color32 ring = in.card_colours ? in.card_colours->card_primary : in.theme.bg_floating;
    list.AddCircleFilled(centre, 66, ui::imgui(ring), 64);
    const ImVec2 avatar_min{centre.x - 60, centre.y - 60}, avatar_max{centre.x + 60, centre.y + 60};
    ui::avatar(list, avatar_min, avatar_max, ui::still_image_url(ui::animated_avatar_address(user, 240)), in.name);
    const ui::Response face = ui::interact(avatar_min, avatar_max, ImGui::GetID(("bot_avatar" + user.id.to_string()).c_str()),
                                           ui::Sense::click);
    ui::pointing_hand_on_hover(face);
    if (face.clicked) out.open_image = ui::animated_avatar_address(user, 1024);
    ui::paint_status_dot(list, in.status, ring, {avatar_max.x - 18, avatar_max.y - 18}, 12);

    // "Add App" and the message button under the banner's right end.
    const std::string add = "\uE710  " + std::string(i18n::tr("Add App"));
    const auto add_font = ui::family_font("icons", 14);
    const float add_width = ui::measure(add, add_font).x + 28;
    const ImVec2 add_min{max.x - 24 - add_width, min.y + kBanner + 14};
    {
        const ui::Response r = ui::interact(add_min, {add_min.x + add_width, add_min.y + 34}, ImGui::GetID("##add_app"),
                                            ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? kTranslucentHover : kTranslucentFill), 8);
        ui::paint_box_label(list, r.min, r.max, add, add_font, in.theme.header_primary, 8);
        if (r.clicked) out.add_app = true;
    }
    if (glyph_button("##app_message", {add_min.x - 8 - 34, add_min.y}, {34, 34}, "\uE8BD", 15, kTranslucentFill, kTranslucentHover,
                     in.theme.header_primary))
        out.message = true;
    if (ImGui::IsItemHovered()) ui::tooltip_text(i18n::tr("Message"));

    // The column: names, tabs and the body.
    const float left = min.x + 24, width = std::max(1.0f, max.x - 24 - left);
    ImGui::SetCursorScreenPos({left, min.y + kBanner + 70});
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 4});
    ui::profile_name_row(in.name, user, in.palette, in.theme.header_primary);
    std::string handle = user.username;
    if (user.discriminator && !user.discriminator->empty() && *user.discriminator != "0") handle += "#" + *user.discriminator;
    ui::wrapped(handle, ui::default_font(14), in.theme.header_primary);
    ImGui::Dummy({0, 14});
    const std::size_t servers = in.profile ? in.profile->mutual_guilds.size() : 0;
    const std::string servers_title = i18n::tr_count("{n} Mutual Servers", "n", servers);
    const ProfileTab kinds[] = {ProfileTab::bio, ProfileTab::mutual_servers};
    const std::string labels[] = {std::string(i18n::tr("Bio")), servers_title};
    const auto shown = std::ranges::find(kinds, tab);
    const std::optional<std::size_t> selected =
        shown == std::end(kinds) ? std::nullopt : std::optional(static_cast<std::size_t>(shown - std::begin(kinds)));
    if (const auto clicked = ui::profile_tabs(labels, selected, in.theme.header_primary, quiet_tab_ink(in.theme)))
        tab = kinds[*clicked];
    ImGui::Dummy({0, 12});
    const float line = ImGui::GetCursorScreenPos().y;
    list.AddLine({left, line}, {left + width, line}, ui::imgui(in.theme.border));
    ImGui::Dummy({0, 4});
    ImGui::PopStyleVar();
    const float body = std::max(1.0f, max.y - 20 - ImGui::GetCursorScreenPos().y);
    ImGui::BeginChild(("##app_profile_body" + user.id.to_string()).c_str(), {width, body}, false, ImGuiWindowFlags_NoBackground);
    bot_card_body(in, tab, ImGui::GetContentRegionAvail().x, out);
    ImGui::EndChild();
    ImGui::EndGroup();
}

}  // namespace kestrava::profile_hosts
