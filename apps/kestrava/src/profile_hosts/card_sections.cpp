#include "profile_hosts/card_sections.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "profile_hosts/badge_paint.hpp"
#include "profile_hosts/badge_tooltip.hpp"
#include "profiles/badge_facts.hpp"
#include "profiles/card_sections.hpp"
#include "profiles/card_texts.hpp"
#include "ui/avatar.hpp"
#include "ui/close_glyph.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "ui/person.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

namespace card = ui::profile;
using Colour = style::Colour;

constexpr Colour kSectionQuietFill{19, 18, 17, 31};
constexpr Colour kSectionHoverFill{25, 24, 23, 41};

Colour unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return Colour::from_rgba_unmultiplied(r, g, b, a);
}

Colour section_rgb(std::uint32_t rgb) {
    return Colour::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb));
}

// Layout room without sensing input, so that the widgets inside it get the pointer.
ui::Response reserve(ImVec2 size) {
    ui::Response room;
    room.min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    room.max = {room.min.x + size.x, room.min.y + size.y};
    return room;
}

void image_or_nothing(ImDrawList& list, std::string_view url, ImVec2 min, ImVec2 max, float rounding) {
    const auto image = ui::load_image(url, {max.x - min.x, max.y - min.y});
    if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, min, max, rounding);
}

}  // namespace

Colour secondary_text(const style::Theme& theme) {
    if (theme.text_normal.a != 255) return theme.header_secondary;
    if (theme.light) return theme.text_muted;
    return Colour::from_rgb(181, 186, 193);
}

std::size_t badge_row_count(const BadgeRowInputs& in) { return in.earnable ? in.earnable->size() : in.badges.size(); }

BadgeRowClick badge_row(const BadgeRowInputs& in) {
    const bool listed = in.registry != profiles::RegistryStatus::not_listed;
    const std::size_t count = badge_row_count(in);
    if (count == 0 && !listed) return {};
    const float width = card::badge_row_width(count, listed, in.bot);
    const ui::Response frame = reserve({width, 24});
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (!in.bot) {
        const ImU32 outline = in.themed ? ui::imgui(Colour{6, 6, 6, 10}) : ui::imgui(kSectionHoverFill);
        list.AddRectFilled({frame.min.x + 0.5f, frame.min.y + 0.5f}, {frame.max.x - 0.5f, frame.max.y - 0.5f},
                           ui::imgui(kSectionQuietFill), 8.0f);
        list.AddRect({frame.min.x + 0.5f, frame.min.y + 0.5f}, {frame.max.x - 0.5f, frame.max.y - 0.5f}, outline, 8.0f);
    }
    BadgeRowClick click;
    float x = frame.min.x + (in.bot ? 0.0f : 5.0f);
    const float y = frame.min.y + 2;
    const std::size_t shown = std::min(count, card::kBadgesShown);
    for (std::size_t i = 0; i < shown; ++i, x += 22) {
        const ui::Response icon = ui::interact({x, y}, {x + 20, y + 20}, ImGui::GetID(fmt::format("badge:{}", i).c_str()), ui::Sense::click);
        if (icon.hovered) ui::pointing_hand_on_hover(icon);
        // One's own badge opens the badges page; another user's profile badge its link.
        if (icon.clicked && in.own) click.own_badges = true;
        if (in.earnable) {
            const auto& badge = (*in.earnable)[i];
            if (const auto url = badge.current_icon_url()) paint_image_fit(list, *url, icon.min, icon.max);
            if (icon.hovered && ui::tooltip_may_show(icon.id)) badge_tooltip(icon.min, icon.max, in.theme, badge);
            continue;
        }
        const auto& badge = in.badges[i];
        paint_image_fit(list, card::badge_icon_url(badge.icon), icon.min, icon.max);
        if (icon.hovered && ui::tooltip_may_show(icon.id)) profile_badge_hover(badge, in.theme);
        if (icon.clicked && !in.own && badge.link && !badge.link->empty()) click.link = *badge.link;
    }
    if (listed) {
        const ui::Response mark = ui::interact({x, y}, {x + 20, y + 20}, ImGui::GetID("program_badge"), ui::Sense::hover);
        paint_image_fit(list, profiles::kProductBadgeImage, mark.min, mark.max);
        if (mark.hovered && ui::tooltip_may_show(mark.id))
            product_badge_tooltip(mark.min, mark.max, in.theme, static_cast<std::int64_t>(in.user_since),
                                  in.registry == profiles::RegistryStatus::online);
        x += 22;
    }
    if (count > card::kBadgesShown) {
        const std::string more = fmt::format("+{}", count - card::kBadgesShown);
        const ui::Response chip = ui::interact({x, y}, {x + 20, y + 20}, ImGui::GetID("badge_overflow"), ui::Sense::hover);
        ui::paint_text(list, chip.center(), ui::Align2::center_center(), more, ui::default_font(14.0f), in.theme.header_primary);
        if (chip.hovered && ui::tooltip_may_show(chip.id)) {
            ImGui::BeginTooltip();
            if (in.earnable) earnable_overflow_list(in.earnable->subspan(card::kBadgesShown), in.theme);
            else legacy_overflow_list(in.badges.subspan(card::kBadgesShown), in.theme);
            ImGui::EndTooltip();
        }
    }
    return click;
}

namespace {

// Faces overlapping by 3 points, then the text; true when clicked.
bool faces_and_text(const MutualsInputs& in, std::span<const discord::model::User> users, std::span<const ServerFace> servers,
                    const std::string& text, float text_size, float row_height, const char* id) {
    const std::size_t faces = std::min<std::size_t>(std::max(users.size(), servers.size()), 3);
    const float faces_w = card::faces_width(faces);
    const auto font = ui::default_font(text_size);
    const ImVec2 text_size_pts = ui::measure(text, font);
    const ui::Response row = ui::allocate({text_size_pts.x + faces_w, row_height}, ui::Sense::click, ImGui::GetID(id));
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float top = row.center().y - 8;
    for (std::size_t i = 0; i < faces; ++i) {
        const ImVec2 min{row.min.x + 13.0f * static_cast<float>(i), top};
        const ImVec2 max{min.x + 16, min.y + 16};
        if (i < users.size()) {
            if (i > 0) list.AddCircleFilled({min.x + 8, min.y + 8}, 9.5f, ui::imgui(in.ring));
            const auto& user = users[i];
            std::optional<std::string> url;
            if (user.avatar) url = ui::cdn_prefix() + "avatars/" + user.id.to_string() + "/" + *user.avatar + ".png?size=32";
            const std::string name = user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
            ui::avatar(list, min, max, url, name);
        } else if (i < servers.size()) {
            if (i > 0) list.AddRectFilled({min.x - 1.5f, min.y - 1.5f}, {max.x + 1.5f, max.y + 1.5f}, ui::imgui(in.ring), 5.0f);
            const auto& server = servers[i];
            if (server.icon) {
                image_or_nothing(list, *server.icon, min, max, 4.0f);
            } else {
                list.AddRectFilled(min, max, ui::imgui(kSectionHoverFill), 4.0f);
                const std::string first = server.acronym.empty() ? " " : server.acronym.substr(0, 1);
                ui::paint_text(list, {min.x + 8, min.y + 8}, ui::Align2::center_center(), first, ui::default_font(8.0f),
                               in.theme.text_normal);
            }
        }
    }
    const ImVec2 text_at{row.min.x + faces_w, row.center().y};
    ui::paint_text(list, text_at, ui::Align2::left_center(), text, font, in.theme.header_secondary);
    if (row.hovered) {
        const float bottom = text_at.y + text_size_pts.y / 2 - 1.5f;
        list.AddLine({text_at.x, bottom}, {text_at.x + text_size_pts.x, bottom}, ui::imgui(in.theme.header_secondary));
    }
    return row.clicked;
}

}  // namespace

std::optional<std::uint8_t> mutuals_row(const MutualsInputs& in, float) {
    if (in.friends == 0 && in.servers == 0) return std::nullopt;
    const bool both = in.friends > 0 && in.servers > 0;
    const float text_size = both ? 12.0f : 14.0f;
    const float row_height =
        std::max(both ? 16.0f : 18.0f, in.friends > 0 ? 16.0f : (!in.server_faces.empty() ? 19.0f : 0.0f)) + 8.0f;
    std::optional<std::uint8_t> clicked;
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    if (in.friends > 0) {
        if (faces_and_text(in, in.friend_faces, {}, card::mutual_friends_text(in.friends), text_size, row_height,
                           "mutual_friends"))
            clicked = 1;
        ImGui::SameLine();
    }
    if (both) {
        const ui::Response dot = ui::allocate({16, row_height}, ui::Sense::hover);
        ImGui::GetWindowDrawList()->AddCircleFilled(dot.center(), 2.0f, ui::imgui(in.theme.header_secondary));
        ImGui::SameLine();
    }
    if (in.servers > 0 &&
        faces_and_text(in, {}, in.server_faces, card::mutual_servers_text(in.servers), text_size, row_height, "mutual_servers"))
        clicked = 2;
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    return clicked;
}

namespace {

void activity_picture(const ActivityView& view, float side, const style::Theme& theme) {
    const auto& activity = view.activity;
    const ui::Response square = ui::allocate({side, side}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const auto& assets = activity.assets;
    const auto large = assets && assets->large_image ? activity.asset_url(*assets->large_image) : std::nullopt;
    const auto small = assets && assets->small_image ? activity.asset_url(*assets->small_image) : std::nullopt;
    const auto main = large ? large : small ? small : view.app_icon;
    if (main) {
        image_or_nothing(list, *main, square.min, square.max, 6.0f);
    } else {
        list.AddRectFilled(square.min, square.max, ui::imgui(kSectionHoverFill), 6.0f);
        ui::paint_text(list, square.center(), ui::Align2::center_center(), "\uE7FC", ui::family_font("icons", 0.4f * side),
                       theme.interactive_normal);
    }
    bool on_small = false;
    if (large && small) {
        const float corner = side * 0.35f;
        const ImVec2 centre{square.max.x - 0.3f * corner, square.max.y - 0.3f * corner};
        const ImVec2 small_min{centre.x - corner / 2, centre.y - corner / 2}, small_max{centre.x + corner / 2, centre.y + corner / 2};
        list.AddCircleFilled(centre, corner / 2 + 2, ui::imgui(theme.light ? theme.bg_secondary : theme.bg_floating));
        image_or_nothing(list, *small, small_min, small_max, corner / 2);
        on_small = square.hovered && ImGui::IsMouseHoveringRect({small_min.x - 2, small_min.y - 2}, {small_max.x + 2, small_max.y + 2}, false);
    }
    if (!square.hovered || !assets) return;
    if (const auto words = card::picture_tooltip(*assets, on_small)) ui::tooltip_text(*words);
}

// The texts right of the picture; answers the repaint for a progress bar.
std::optional<double> activity_texts(const discord::model::Activity& activity, bool spotify, std::uint64_t now,
                                     const style::Theme& theme, float width) {
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 2});
    // Each text is one row cut with "…" at the card's edge.
    const auto row = [width](std::string text, const ui::FontId& font, ui::Color32 colour) {
        ui::galley_widget(ui::layout_one_row(std::move(text), font, colour, width));
    };
    row(card::activity_title(activity), ui::family_font("bold", 14.0f), theme.header_primary);
    if (activity.type == discord::model::ActivityType::playing && activity.details)
        row(*activity.details, ui::default_font(12.5f), theme.text_normal);
    if (activity.state) row(card::activity_state(*activity.state, spotify), ui::default_font(12.5f), theme.text_normal);
    std::optional<double> repaint;
    if (const auto span = card::progress_span(activity)) {
        ImGui::Dummy({0, 6});
        const std::uint64_t elapsed = card::progress_elapsed(*span, now);
        const std::string left = card::clock_text(elapsed), right = card::clock_text(span->second - span->first);
        const auto font = ui::default_font(11.5f);
        const ui::Response row = ui::allocate({width, 14}, ui::Sense::hover);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const auto l = ui::paint_text(list, {row.min.x, row.center().y}, ui::Align2::left_center(), left, font, theme.text_normal);
        const auto r = ui::paint_text(list, {row.max.x, row.center().y}, ui::Align2::right_center(), right, font, theme.text_normal);
        const float bar_min = l.z + 8, bar_max = r.x - 8;
        if (bar_max - bar_min > 4) {
            const float y = row.center().y;
            list.AddRectFilled({bar_min, y - 2}, {bar_max, y + 2}, ui::imgui(Colour{32, 30, 29, 51}), 2.0f);
            const float share = static_cast<float>(elapsed) / static_cast<float>(span->second - span->first);
            list.AddRectFilled({bar_min, y - 2}, {bar_min + (bar_max - bar_min) * share, y + 2}, ui::imgui(theme.header_primary), 2.0f);
        }
        repaint = static_cast<double>(card::next_second_in(span->first, now)) / 1000.0;
    } else if (activity.timestamps && activity.timestamps->start && *activity.timestamps->start < now) {
        row(card::activity_for_text(now - *activity.timestamps->start), ui::default_font(12.5f), theme.text_muted);
    }
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    return repaint;
}

}  // namespace

ActivityReport activity_card(const ActivityInputs& in, float width) {
    ActivityReport report;
    const auto& activity = in.view.activity;
    const auto form = card::activity_form(activity);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const Colour fill = unmultiplied(158, 150, 143, 31);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImDrawListSplitter layers;
    layers.Split(&list, 2);
    layers.SetCurrentChannel(&list, 1);
    const float pad = 10.0f;
    ImGui::SetCursorScreenPos({top.x + pad, top.y + (form == card::ActivityForm::line ? 8.0f : pad)});
    ImGui::BeginGroup();
    const float inner = width - 2 * pad;
    if (form == card::ActivityForm::line) {
        const ui::Response row = ui::allocate({inner, 18}, ui::Sense::hover);
        ui::paint_icon_glyph(list, {row.min.x + 7, row.center().y}, "\uE7FC", 14, in.theme.interactive_normal);
        const auto text = ui::layout_one_row(card::activity_header(activity, form), ui::default_font(13.0f),
                                             in.theme.text_normal, std::max(inner - 22, 1.0f));
        ui::paint_galley(list, {row.min.x + 22, row.center().y - ui::galley_size(*text).y / 2}, text);
    } else {
        const bool spotify = card::is_spotify(activity);
        ui::label(card::activity_header(activity, form), ui::default_font(12.0f), in.theme.header_secondary);
        ImGui::Dummy({0, 6});
        activity_picture(in.view, 56, in.theme);
        ImGui::SameLine(0, 12);
        report.repaint_after = activity_texts(activity, spotify, in.now_ms, in.theme, inner - 56 - 12);
        if (spotify && activity.sync_id && !in.own) {
            ImGui::Dummy({0, 8});
            const std::string label(in.listening_along ? i18n::tr("Stop Listening Along") : i18n::tr("Listen Along"));
            const ui::Response button = ui::allocate({inner, 32}, ui::Sense::click, ImGui::GetID("listen_along"));
            ui::pointing_hand_on_hover(button);
            list.AddRectFilled(button.min, button.max, ui::imgui(unmultiplied(158, 150, 143, in.listening_along ? 61 : 41)), 8.0f);
            ui::paint_box_label(list, button.min, button.max, "\uE7F6  " + label, ui::family_font("icons", 13.0f),
                                in.theme.header_primary);
            report.listen_along = button.clicked;
        }
    }
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + (form == card::ActivityForm::line ? 8.0f : pad);
    layers.SetCurrentChannel(&list, 0);
    list.AddRectFilled(top, {top.x + width, bottom}, ui::imgui(fill), 8.0f);
    layers.Merge(&list);
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy({width, bottom - top.y});
    return report;
}

bool game_collection_row(std::span<const GameView> games, bool themed, const style::Theme& theme, float width) {
    const ui::Response row = ui::allocate({width, 40}, ui::Sense::click, ImGui::GetID("game_collection"));
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    Colour fill = unmultiplied(158, 150, 143, row.hovered ? 61 : 41);
    if (themed) {
        const auto lift = [](std::uint8_t v, int n) { return static_cast<std::uint8_t>(std::min(255, v + n)); };
        fill = row.hovered ? (theme.light ? Colour::white()
                                          : Colour::from_rgb(lift(theme.bg_floating.r, 5), lift(theme.bg_floating.g, 5),
                                                             lift(theme.bg_floating.b, 6)))
                           : theme.bg_floating;
    }
    list.AddRectFilled(row.min, row.max, ui::imgui(fill), 8.0f);
    ui::paint_text(list, {row.min.x + 8, row.center().y}, ui::Align2::left_center(), std::string(i18n::tr("Game Collection")),
                   ui::family_font("medium", 12.0f), theme.header_primary);
    const auto tiles = card::game_tiles(games.size());
    float x = row.max.x - 8 - 28.0f * static_cast<float>(tiles.shown) + 4;
    for (std::size_t i = 0; i < tiles.shown; ++i, x += 28) {
        const ImVec2 min{x, row.center().y - 12}, max{x + 24, row.center().y + 12};
        list.AddRectFilled(min, max, ui::imgui(themed ? Colour{61, 61, 61, 61} : Colour{38, 36, 34, 61}), 4.0f);
        const bool covered = tiles.more > 0 && i == tiles.shown - 1;
        if (games[i].icon) {
            const auto image = ui::load_image(*games[i].icon, {24, 24});
            if (image.state == ui::ImageState::ready)
                ui::paint_texture(list, image, min, max, 4.0f, {0, 0}, {1, 1}, covered ? IM_COL32(128, 128, 128, 128) : IM_COL32_WHITE);
        }
        if (covered) {
            list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 153), 4.0f);
            const ui::PaintedBox box(min, max);
            ui::paint_text(list, {min.x + 12, min.y + 12}, ui::Align2::center_center(), fmt::format("+{}", tiles.more),
                           ui::family_font("medium", 12.0f), Colour{224, 224, 227, 255});
        } else if (!games[i].name.empty() && ImGui::IsMouseHoveringRect(min, max)) {
            ui::tooltip_text(games[i].name);
        }
    }
    return row.clicked;
}

bool role_chip(const RoleChipView& role, std::uint64_t salt, ImU32 outline, const style::Theme& theme, float available) {
    const auto font = ui::default_font(12.0f);
    const float name_width = ui::measure(role.name, font).x;
    const float width = card::role_chip_width(name_width, role.icon.has_value(), role.removable, available);
    const ui::Response chip = reserve({width, 24});
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRect({chip.min.x + 0.5f, chip.min.y + 0.5f}, {chip.max.x - 0.5f, chip.max.y - 0.5f}, outline, 8.0f);
    const ImVec2 dot{chip.min.x + 13, chip.center().y};
    list.AddCircleFilled(dot, 6.0f, ui::imgui(role.color ? section_rgb(role.color) : theme.interactive_normal));
    const float text_end = std::min(chip.min.x + 23 + name_width, chip.max.x - (role.removable ? 24.0f : 9.0f));
    list.PushClipRect({chip.min.x, chip.min.y}, {text_end, chip.max.y}, true);
    ui::paint_text(list, {chip.min.x + 23, chip.center().y}, ui::Align2::left_center(), role.name, font, theme.text_normal);
    list.PopClipRect();
    if (role.icon) {
        const ImVec2 c{text_end + 10, chip.center().y};
        image_or_nothing(list, *role.icon, {c.x - 6, c.y - 6}, {c.x + 6, c.y + 6}, 0);
    }
    if (!role.removable) return false;
    const ImGuiID id = ImGui::GetID(fmt::format("role_remove:{}:{}", salt, role.id.get()).c_str());
    const ui::Response remove = ui::interact({chip.max.x - 24, chip.min.y}, chip.max, id, ui::Sense::click);
    const Colour ink = remove.hovered ? theme.header_primary : secondary_text(theme);
    ui::paint_text(list, remove.center(), ui::Align2::center_center(), std::string(ui::kCloseGlyph),
                   ui::family_font("icons", 8.0f), ink);
    if (remove.hovered) {
        ui::pointing_hand_on_hover(remove);
        ui::tooltip_text(i18n::tr("Remove role"));
    }
    return remove.clicked;
}

}  // namespace kestrava::profile_hosts
