#include "profile_hosts/connection_tile.hpp"

#include <algorithm>
#include <variant>

#include <imgui/imgui.h>

#include "connections/account_card.hpp"
#include "connections/providers.hpp"
#include "i18n/i18n.hpp"
#include "profiles/card_texts.hpp"
#include "profiles/connection_stats.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

namespace card = ui::profile;

void paint_icon(ImDrawList& list, std::string_view type, ImVec2 min, float side) {
    connections::paint_picture(list, connections::provider_icon(type), min, {min.x + side, min.y + side});
}

// The chips from `x` along the line centred at `cy`.
void stats_row(ImDrawList& list, const std::vector<card::ConnectionStat>& stats, float x, float cy, style::Colour ink) {
    const auto small = ui::default_font(10), bold = ui::family_font("bold", 10);
    for (const auto& stat : stats) {
        if (const auto* count = std::get_if<card::CountStat>(&stat)) {
            ui::paint_text(list, {x, cy}, ui::Align2::left_center(), count->text, small, ink);
            x += ui::measure(count->text, small).x + 8;
        } else if (const auto* icon = std::get_if<card::IconCountStat>(&stat)) {
            paint_icon(list, icon->icon, {x, cy - 9}, 18);
            x += 22;
            for (const auto& piece : icon->pieces) {
                const auto font = piece.bold ? bold : small;
                ui::paint_text(list, {x, cy}, ui::Align2::left_center(), piece.text, font, ink);
                x += ui::measure(piece.text, font).x;
            }
            x += 8;
        } else if (const auto* badge = std::get_if<card::BadgeStat>(&stat)) {
            const std::string label(i18n::tr_runtime(badge->label));
            const float width = ui::measure(label, small).x + 16;
            list.AddRectFilled({x, cy - 7}, {x + width, cy + 7},
                               ui::imgui(badge->highlighted ? ui::Color32{0, 128, 67, 255} : ui::Color32{19, 18, 17, 31}), 12);
            ui::paint_text(list, {x + 8, cy}, ui::Align2::left_center(), label, small,
                           badge->highlighted ? ui::Color32::white() : ink);
            x += width + 8;
        }
    }
}

}  // namespace

std::optional<std::string> connection_tile(const discord::model::ConnectedAccount& account, const style::Theme& theme,
                                           float width, std::optional<std::string_view> locale) {
    const boost::json::value* metadata = account.metadata ? &*account.metadata : nullptr;
    const auto stats = card::connection_stats(account.type, metadata);
    const auto created = card::connection_created_ms(metadata);
    const bool icons = std::ranges::any_of(stats, [](const auto& s) { return std::holds_alternative<card::IconCountStat>(s); });
    const float row = icons ? 22.0f : 16.0f;
    const float stats_height = stats.empty() ? 0.0f : 4 + row;
    const float content = (created ? 34.0f : 18.0f) + stats_height;
    const std::string tile_id = "conn_tile" + account.type + account.id;
    const ui::Response tile = ui::allocate({width, std::max(24.0f, content)}, ui::Sense::hover,
                                           ImGui::GetID(tile_id.c_str()));
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min = tile.min;
    const style::Colour ink = theme.text_normal;
    list.AddRect(min, {min.x + 24, min.y + 24}, ui::imgui(theme.border), 8);
    paint_icon(list, account.type, {min.x + 3, min.y + 3}, 18);
    if (tile.hovered) ui::tooltip_text(connections::provider_name(account.type));

    const ImVec2 origin{min.x + 32, min.y + std::max(0.0f, (24 - content) / 2)};
    const auto link = account.link();
    const float link_width = link ? 18.0f : 0.0f;
    const auto font = ui::default_font(14);
    const float room = std::max(20.0f, width - 32 - link_width);
    const std::string name = ui::truncate_to_width(account.name, font, room);
    const ImVec2 name_size = ui::measure(name, font);
    const ImVec2 name_min{origin.x, origin.y + 9 - name_size.y / 2};
    ui::paint_text(list, {origin.x, origin.y + 9}, ui::Align2::left_center(), name, font, ink);
    std::optional<std::string> clicked;
    const ui::Response name_area = ui::interact(name_min, {name_min.x + name_size.x + link_width, name_min.y + name_size.y},
                                                ImGui::GetID(("conn_name" + account.type + account.id).c_str()),
                                                link ? ui::Sense::click : ui::Sense::hover);
    if (link) {
        const float arrow = name_min.x + name_size.x + 2;
        ui::paint_text(list, {arrow, origin.y + 9}, ui::Align2::left_center(), "\uE8A7", ui::family_font("icons", 14), ink);
        ui::pointing_hand_on_hover(name_area);
        if (name_area.hovered)
            list.AddLine({name_min.x, name_min.y + name_size.y - 1.5f}, {name_min.x + name_size.x, name_min.y + name_size.y - 1.5f},
                         ui::imgui(ink));
        if (name_area.clicked) clicked = *link;
    }
    if (name_area.hovered && name != account.name) ui::tooltip_text(account.name);
    float top = origin.y + 18;
    if (created) {
        ui::paint_text(list, {origin.x, top}, ui::Align2::left_top(),
                       i18n::tr_args("Member since {date}", {{"date", card::date_text(*created, locale)}}),
                       ui::default_font(12), ink);
        top += 16;
    }
    if (!stats.empty()) stats_row(list, stats, origin.x, top + 4 + row / 2 + 2, ink);
    return clicked;
}

}  // namespace kestrava::profile_hosts
