#include "settings/server_tag_picker.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <imgui/imgui.h>

#include "backend/command.hpp"
#include "i18n/i18n.hpp"
#include "settings/host.hpp"
#include "ui/context.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/palette.hpp"
#include "ui/person.hpp"
#include "ui/scroll_area.hpp"
#include "ui/server_tag_chip.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/tile_popup.hpp"

namespace kestrava::settings {

namespace {

using discord::model::Id;

// The warm grey (158, 150, 143) at alpha 31 and 41, premultiplied.
constexpr ui::Color32 kSelectedRow{19, 18, 17, 31}, kHoveredRow{25, 24, 23, 41};

void row_icon(ImDrawList& list, const style::Theme& theme, Id server, const discord::model::Guild& record, ImVec2 centre) {
    const ImVec2 min{centre.x - 12, centre.y - 12}, max{centre.x + 12, centre.y + 12};
    if (record.icon && !record.icon->empty()) {
        ui::paint_image_cover(list, min, max,
                              ui::cdn_prefix() + "icons/" + server.to_string() + "/" + *record.icon + ".png?size=48", 7);
        return;
    }
    list.AddRectFilled(min, max, ui::imgui(kHoveredRow), 7);
    ui::paint_shrunk_box_label(list, min, max, ui::acronym(record.name), ui::default_font(9), theme.text_normal, 6, 2);
}

void server_row(const ServerTagMenuInput& in, Id server, const discord::model::Guild& record, const ServerTagShown& shown) {
    ImGui::PushID(static_cast<int>(server.get() ^ (server.get() >> 32)));
    const ui::Response row = server_tag_row(in.theme, in.current == server);
    ImGui::PopID();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float centre_y = row.center().y;
    row_icon(list, in.theme, server, record, {row.min.x + 18, centre_y});
    const ui::GalleyPtr name = ui::layout_one_row(record.name, ui::default_font(14), in.theme.header_primary,
                                                  std::max(row.width() - 140, 0.0f));
    ui::paint_galley_at(list, {row.min.x + 30 + 10, centre_y}, ui::Align2::left_center(), name);
    if (shown.kind == ServerTagShown::Kind::shown)
        ui::paint_chip(list, shown.tag, shown.badge_url, row.max.x - 100, centre_y, ui::ui_palette(in.theme));
    else
        ui::paint_text(list, {row.max.x - 34, centre_y}, ui::Align2::right_center(), i18n::verbatim("…"), ui::default_font(13),
                       in.theme.text_muted);
    if (row.clicked) in.choice = std::optional<Id>(server);
}

std::string tag_badge_url(Id server, std::string_view hash) {
    return ui::cdn_prefix() + "guild-tag-badges/" + server.to_string() + "/" + std::string(hash) + ".png?size=32";
}

}  // namespace

ServerTagShown tag_worn(const discord::model::User& me, Id server, const ServerProfileCache& profiles) {
    ServerTagShown shown = server_tag_shown(server, profiles);
    if (shown.kind != ServerTagShown::Kind::loading) return shown;
    const auto* worn = me.primary_guild ? &*me.primary_guild : me.clan ? &*me.clan : nullptr;
    if (!worn || !worn->tag || worn->tag->empty()) return shown;
    shown = {.kind = ServerTagShown::Kind::shown, .tag = *worn->tag, .badge_url = std::nullopt};
    if (worn->badge && !worn->badge->empty()) shown.badge_url = tag_badge_url(server, *worn->badge);
    return shown;
}

ServerTagShown server_tag_shown(Id server, const ServerProfileCache& profiles) {
    const auto entry = profiles.find(server);
    if (entry == profiles.end() || !entry->second) return {};
    const discord::model::GuildProfile& profile = *entry->second;
    if (!profile.tag || profile.tag->empty()) return {.kind = ServerTagShown::Kind::skipped, .tag = {}, .badge_url = {}};
    ServerTagShown shown{.kind = ServerTagShown::Kind::shown, .tag = *profile.tag, .badge_url = std::nullopt};
    if (profile.badge_hash && !profile.badge_hash->empty())
        shown.badge_url = tag_badge_url(server, *profile.badge_hash);
    return shown;
}

ui::Response server_tag_row(const style::Theme& theme, bool selected) {
    const ui::Response row = ui::allocate({ui::available_width(), 38}, ui::Sense::click_and_focus);
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (selected || row.hovered) list.AddRectFilled(row.min, row.max, ui::imgui(selected ? kSelectedRow : kHoveredRow), 6);
    if (selected)
        ui::paint_text(list, {row.max.x - 12, row.center().y}, ui::Align2::center_center(), std::string(ui::kCheckGlyph),
                       ui::family_font("icons", 12), theme.accent);
    return row;
}

void server_tag_list(const ServerTagMenuInput& in) {
    for (const Id server : in.servers) {
        const auto record = in.records.find(server);
        if (record == in.records.end()) continue;
        const ServerTagShown shown = server_tag_shown(server, in.profiles);
        if (shown.kind == ServerTagShown::Kind::skipped) continue;
        server_row(in, server, record->second, shown);
    }
    if (in.servers.empty()) {
        ui::label(std::string(i18n::tr("None of your servers has a tag yet.")), ui::default_font(13), in.theme.text_muted);
        ImGui::Dummy({0, 6});
    }
    ImGui::PushID("no_tag");
    const ui::Response none = server_tag_row(in.theme, !in.current);
    ImGui::PopID();
    ui::paint_text(*ImGui::GetWindowDrawList(), {none.min.x + 10, none.center().y}, ui::Align2::left_center(),
                   std::string(i18n::tr("Don't show a tag")), ui::default_font(14), in.theme.header_primary);
    if (none.clicked) in.choice = std::optional<Id>();
}

void server_tag_menu(const ServerTagMenuInput& in) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    ImGui::BeginGroup();
    ui::label(std::string(i18n::tr("Server Tag")), ui::family_font("bold", 12), in.theme.header_secondary);
    ImGui::Dummy({260, 6});
    ui::scroll_area("server_tag_menu", {.max_height = 320, .width = 260}, [&] { server_tag_list(in); });
    ImGui::EndGroup();
    ImGui::PopStyleVar();
}

std::vector<Id> tag_picker_guilds(std::span<const Id> order, const RecordMap<Id, discord::model::Guild>& guilds) {
    std::vector<Id> ids;
    for (const Id id : order) {
        const auto guild = guilds.find(id);
        if (guild == guilds.end() || !guild->second.features) continue;
        if (std::ranges::find(*guild->second.features, "GUILD_TAGS") != guild->second.features->end()) ids.push_back(id);
    }
    return ids;
}

void server_tag_picker_row(Host& host, const style::Theme& theme) {
    const ServerProfileCache* profiles = host.server_profiles();
    const auto& me = host.store().me;
    if (!profiles || !me) return;
    const std::optional<Id> current = ui::shown_tag_server(*me);
    ImGui::Dummy({0, 16});
    ui::label(std::string(i18n::tr("Server Tag")), ui::family_font("bold", 12), theme.header_secondary);
    const ui::Response button = ui::allocate({260, 38}, ui::Sense::click_and_focus, ImGui::GetID("profile_tag_picker"));
    ui::pointing_hand_on_hover(button);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(button.min, button.max, ui::imgui(theme.input_bg), 6);
    const ServerTagShown shown = current ? tag_worn(*me, *current, *profiles) : ServerTagShown{};
    if (current && shown.kind == ServerTagShown::Kind::shown)
        ui::paint_chip(list, shown.tag, shown.badge_url, button.min.x + 10, button.center().y, ui::ui_palette(theme));
    else
        ui::paint_fitted_text(list, {button.min.x + 10, button.center().y}, ui::Align2::left_center(),
                              std::string(current ? i18n::verbatim("…") : i18n::tr("Don't show a tag")),
                              ui::default_font(14), theme.text_normal, button.width() - 40);
    // The list is the window's open pop-up: a click on it, where it hangs
    // below the window, is not a click outside the window.
    ui::Context& ctx = ui::context();
    const ImGuiID open_id = ImGui::GetID("profile_tag_picker_open");
    bool open = ctx.is_popup_open(open_id);
    if (button.clicked) {
        open = !open;
        // The tags come with the servers' public profiles: those not cached yet are asked for.
        if (open)
            for (const Id server : tag_picker_guilds(host.store().guild_ids, host.store().guilds))
                if (!profiles->contains(server)) host.send({backend::Command::LoadGuildProfile{server}});
    }
    if (open) {
        const std::vector<Id> servers = tag_picker_guilds(host.store().guild_ids, host.store().guilds);
        ServerTagChoice choice;
        ui::AreaOptions options;
        options.sublayer_of = ui::current_layer();
        const ui::TilePopupLook look{.width = 272,
                                     .max_height = 400,
                                     .content_height = std::nullopt,
                                     .fill = theme.bg_floating,
                                     .stroke = theme.border};
        const ui::Response area = ui::tile_popup("profile_tag_picker_menu", {button.min.x, button.max.y + 4}, options, look, [&] {
            server_tag_menu({.theme = theme, .servers = servers, .records = host.store().guilds, .profiles = *profiles,
                             .current = current, .choice = choice});
        });
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        const bool pressed_outside =
            ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !area.contains(pointer) && !button.contains(pointer);
        if (choice) host.set_server_tag(*choice);
        if (choice || pressed_outside || ui::escape_pressed()) open = false;
    }
    if (open) ctx.set_open_popup(open_id);
    else if (ctx.is_popup_open(open_id)) ctx.set_open_popup(std::nullopt);
}

}  // namespace kestrava::settings
