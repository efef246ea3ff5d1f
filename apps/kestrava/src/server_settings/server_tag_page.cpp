#include "server_settings/server_tag_page.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/locked_badges.hpp"
#include "server_settings/pages.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/tag_colour_popup.hpp"
#include "server_settings/tag_data.hpp"
#include "server_settings/tag_links.hpp"
#include "server_settings/tag_preview.hpp"
#include "server_tags/badge_art.hpp"
#include "server_tags/badge_paint.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/tile_popup.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

constexpr std::string_view kPlaceholderTag = "WUMP";

ui::Color32 opaque(std::uint32_t colour) {
    return ui::Color32::from_rgb((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

void medium_text(const style::Theme& theme, std::string_view english, ui::Color32 colour, float size = 14) {
    const ui::FontId font = ui::has_family("medium") ? ui::family_font("medium", size) : ui::default_font(size);
    ui::wrapped(std::string(i18n::tr_runtime(english)), font, colour);
    (void)theme;
}

void locked_state(const PageView& view) {
    space(32);
    medium_text(view.theme,
                i18n::marked("Create a tag that your server members can display next to their name! Anyone outside your "
                             "server can view your Server Profile through the Server Tag and, if applications are enabled, "
                             "they can apply to join."),
                view.theme.header_secondary);
    space(16);
    medium_text(view.theme, i18n::marked("Server Tags are a Boost perk."), view.theme.text_normal);
    space(10);
    if (ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Unlock with Boosting")).clicked)
        view.actions.push_back(act::OpenBoostPage{});
}

// A tinted box with a translated notice ending in a link, `width` wide; true when the link was clicked.
bool tag_notice(const PageView& view, std::string_view english, std::string_view link, std::string_view link_id,
                float width, float opacity, bool link_live) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string lead = std::string(i18n::tr_runtime(english)) + " ";
    const TextSection sections[] = {{lead, scale_colour(view.theme.text_normal, opacity)},
                                    {i18n::tr_runtime(link), scale_colour(view.theme.text_link, opacity)}};
    const ui::GalleyPtr text = layout_paragraph(sections, ui::family_font("medium", 12), 16, width - 52);
    const float height = std::max(ui::galley_size(*text).y, 24.0f) + 18;
    ui::allocate({width, height}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, {at.x + width, at.y + height}, ui::imgui(scale_colour({1, 5, 11, 20}, opacity)), 4);
    list.AddRect(at, {at.x + width, at.y + height}, ui::imgui(scale_colour(opaque(0x88B8F7), opacity)), 4);
    const ImVec2 centre{at.x + 21, at.y + height / 2};
    list.AddCircleFilled(centre, 11, ui::imgui(scale_colour(opaque(0x88B8F7), opacity)));
    list.AddCircleFilled({centre.x + 0.3f, centre.y - 4.7f}, 1.3f, ui::imgui(view.theme.bg_primary));
    list.AddLine({centre.x, centre.y - 1.2f}, {centre.x - 0.7f, centre.y + 4.4f}, ui::imgui(view.theme.bg_primary), 2);
    ui::paint_galley(list, {at.x + 43, at.y + 9}, text);
    if (!link_live) return false;
    return link_areas(section_rects(*text, 1, {at.x + 43, at.y + 9}), link_id, view.theme.text_link);
}

// The introduction, its "Server Profile" and "apply to join" links opening those pages.
void introduction(const PageView& view, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Color32 plain = view.theme.header_secondary, link = view.theme.text_link;
    const TextSection sections[] = {
        {i18n::tr("Create a tag that your server members can display next to their name! Anyone outside your server "
                  "can view your "),
         plain},
        {i18n::tr("Server Profile"), link},
        {i18n::tr(" through the Server Tag and, if applications are enabled, they can "), plain},
        {i18n::tr("apply to join"), link},
        {i18n::verbatim("."), plain}};
    const ui::GalleyPtr text = layout_paragraph(sections, ui::family_font("medium", 14), 18, width);
    ui::allocate({width, ui::galley_size(*text).y}, ui::Sense::hover);
    ui::paint_galley(*ImGui::GetWindowDrawList(), at, text);
    if (link_areas(section_rects(*text, 1, at), "ss_tag_profile_link", link))
        view.actions.push_back(act::SelectPage{kServerProfile});
    if (link_areas(section_rects(*text, 3, at), "ss_tag_apply_link", link))
        view.actions.push_back(act::SelectPage{kAccess});
}

void switch_row(const PageView& view, TagForm& edit, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({width, 48}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, {at.x + width, at.y + 48}, ui::imgui(view.theme.bg_secondary), 4);
    ui::paint_text(list, {at.x + 16, at.y + 24}, ui::Align2::left_center(), std::string(i18n::tr("Enable Server Tag")),
                   ui::family_font("bold", 16), view.theme.header_primary);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({at.x + width - 16 - 48, at.y + 12});
    bool on = edit.enabled;
    if (ui::settings::toggle_switch(view.theme, on).clicked) {
        toggle_tag(edit);
        if (!edit.enabled) view.draft.tag_page_flags[1] = 0;
    }
    ImGui::SetCursorScreenPos(after);
}

void tag_box(const PageView& view, TagForm& edit, float width, float opacity) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, {at.x + 166, at.y + 70}, ui::imgui(scale_colour(view.theme.bg_tertiary, opacity)), 4);
    server_tags::paint_badge(list, {at.x + 17, at.y + 13}, {at.x + 57, at.y + 53}, edit.badge.value_or(kDefaultBadge),
                             edit.badge_color_primary, edit.badge_color_secondary, opacity);
    ImGui::SetCursorScreenPos({at.x + 65, at.y + 20});
    ui::TextEditOptions options;
    options.width = 84;
    options.char_limit = 4;
    options.hint = std::string(kPlaceholderTag);
    options.font = ui::default_font(24);
    options.colors.text = scale_colour(view.theme.text_normal, opacity);
    options.colors.hint = scale_colour(view.theme.text_muted, 0.6f * opacity);
    ImGui::BeginDisabled(!edit.enabled);
    const auto field = ui::text_edit("ss_tag_text", edit.tag, options);
    ImGui::EndDisabled();
    if (edit.enabled && !view.draft.tag_page_flags[2]) {
        view.draft.tag_page_flags[2] = 1;
        ui::focus_text_edit(field.response.id);
    }
    const bool hovered = ImGui::IsMouseHoveringRect(at, {at.x + 166, at.y + 70});
    const ui::Color32 outline = edit.enabled && field.response.has_focus ? opaque(0x7487F8)
                                : edit.enabled && hovered                ? ui::Color32{63, 63, 67, 112}
                                                                         : view.theme.border;
    list.AddRect({at.x + 0.5f, at.y + 0.5f}, {at.x + 165.5f, at.y + 69.5f}, ui::imgui(outline), 4);
    const ui::GalleyPtr rule = ui::layout(std::string(i18n::tr("You may use max. 4 characters, alphabet and numbers.")),
                                          ui::default_font(12), scale_colour(view.theme.text_muted, opacity),
                                          std::max(width - 178, 60.0f));
    ui::paint_galley(list, {at.x + 178, at.y + 35 - ui::galley_size(*rule).y / 2}, rule);
    ImGui::SetCursorScreenPos({at.x, at.y + 70});
    space(1);
}

// One badge the server may use; a click chooses it.
void badge_tile(const PageView& view, TagForm& edit, std::uint8_t badge, float opacity) {
    ImGui::PushID(badge);
    const ui::Response r = ui::allocate({44, 44}, edit.enabled ? ui::Sense::click : ui::Sense::hover);
    ImGui::PopID();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool selected = edit.badge.value_or(kDefaultBadge) == badge;
    list.AddRectFilled(r.min, r.max, ui::imgui(scale_colour(view.theme.bg_tertiary, opacity)), 6);
    if (selected) list.AddRect(r.min, r.max, ui::imgui(scale_colour(opaque(0x7487F8), opacity)), 6, 0, 2);
    server_tags::paint_badge(list, {r.min.x + 8, r.min.y + 8}, {r.max.x - 8, r.max.y - 8}, badge, edit.badge_color_primary,
                             edit.badge_color_secondary, opacity);
    ui::pointing_hand_on_hover(r);
    if (r.clicked) edit.badge = badge;
}

void badge_chooser(const PageView& view, TagForm& edit, float width, float opacity) {
    section_heading(view.theme, i18n::marked("Choose Badge"));
    space(6);
    const Store& store = view.host.store();
    const auto guild = store.guilds.find(view.draft.target_id);
    const TagBadgeSets sets = badge_sets(guild == store.guilds.end() ? std::nullopt : guild->second.features);
    const int per_row = std::max(1, static_cast<int>((width + 8) / 52));
    int in_row = 0;
    const auto next = [&] {
        if (++in_row < per_row) ImGui::SameLine(0, 8);
        else in_row = 0;
    };
    for (const std::uint8_t badge : sets.unlocked) {
        badge_tile(view, edit, badge, opacity);
        next();
    }
    if (in_row != 0) ImGui::NewLine();
    locked_badges(view, sets.locked, edit.enabled, opacity);
}

bool takes_two_colours(const TagForm& edit) {
    const std::uint8_t badge = edit.badge.value_or(kDefaultBadge);
    return badge <= server_tags::kLastBadge && server_tags::kTagBadges[badge].colours >= 2;
}

// Above the custom tile while open; a press outside it and the tile closes it.
void colour_popup(const PageView& view, TagForm& edit, const ui::Response& tile) {
    const bool two = takes_two_colours(edit);
    ui::AreaOptions options;
    options.sublayer_of = ui::current_layer();
    options.pivot = {0.5f, 1.0f};
    const ui::TilePopupLook look{.width = two ? 350.0f : 184.0f, .max_height = 400, .fill = view.theme.bg_floating,
                                 .stroke = ui::Color32{63, 63, 67, 112}};
    const ui::Response area = ui::tile_popup("ss_tag_colours", {tile.center().x, tile.min.y - 8}, options, look, [&] {
        custom_colours(view.theme, {.tag = edit, .hex_text = view.draft.tag_color_texts, .hsv = view.draft.tag_hsv,
                                    .two_colours = two});
    });
    const ImVec2 p = ImGui::GetIO().MousePos;
    const auto inside = [&p](ImVec2 a, ImVec2 b) { return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y; };
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !inside(area.min, area.max) && !inside(tile.min, tile.max))
        view.draft.tag_page_flags[1] = 0;
}

void colour_presets(const PageView& view, TagForm& edit, float opacity) {
    section_heading(view.theme, i18n::marked("Choose Colour"));
    space(6);
    const bool two = takes_two_colours(edit);
    const auto chosen_index = chosen_preset(edit, two);
    for (std::size_t i = 0; i < kTagColourPresets.size(); ++i) {
        const auto& preset = kTagColourPresets[i];
        ImGui::PushID(static_cast<int>(i));
        const ui::Response r = ui::allocate({32, 32}, edit.enabled ? ui::Sense::click : ui::Sense::hover);
        ImGui::PopID();
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(r.min, r.max, ui::imgui(scale_colour(opaque(preset.primary), opacity)), 6);
        if (two) list.AddRectFilled({r.center().x, r.min.y}, r.max, ui::imgui(scale_colour(opaque(preset.secondary), opacity)), 6,
                                    ImDrawFlags_RoundCornersRight);
        if (chosen_index == i) list.AddRect({r.min.x - 3, r.min.y - 3}, {r.max.x + 3, r.max.y + 3}, ui::imgui(view.theme.header_primary), 8, 0, 2);
        ui::pointing_hand_on_hover(r);
        if (r.clicked) {
            edit.badge_color_primary = preset.primary;
            edit.badge_color_secondary = preset.secondary;
        }
        ImGui::SameLine(0, 8);
    }
    // The custom tile: the pop-up's colours.
    const ui::Response custom = ui::allocate({32, 32}, edit.enabled ? ui::Sense::click : ui::Sense::hover, ImGui::GetID("custom"));
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(custom.min, custom.max, ui::imgui(scale_colour(view.theme.bg_tertiary, opacity)), 6);
    ui::paint_text(list, custom.center(), ui::Align2::center_center(), "\uE790", ui::family_font("icons", 16),
                   scale_colour(view.theme.text_normal, opacity));
    if (!chosen_index && (edit.badge_color_primary || edit.badge_color_secondary))
        list.AddRect({custom.min.x - 3, custom.min.y - 3}, {custom.max.x + 3, custom.max.y + 3}, ui::imgui(view.theme.header_primary), 8, 0, 2);
    ui::pointing_hand_on_hover(custom);
    if (custom.clicked) {
        view.draft.tag_page_flags[1] = !view.draft.tag_page_flags[1];
        if (view.draft.tag_page_flags[1]) view.draft.tag_color_texts = {};
    }
    if (view.draft.tag_page_flags[1] && edit.enabled) colour_popup(view, edit, custom);
}

}  // namespace

float tag_text_column(float page_width) { return std::clamp(page_width - 288 - 40, 200.0f, 352.0f); }

bool tag_profile_public(const Answer* profile) {
    if (!profile || !*profile) return true;
    const json::value* visibility = fields::find(**profile, "visibility");
    return visibility && visibility->is_int64() && (visibility->get_int64() == 1 || visibility->get_int64() == 3);
}

void toggle_tag(TagForm& tag) {
    tag.enabled = !tag.enabled;
    if (!tag.enabled) tag.tag.clear();
    else if (!tag.badge) tag.badge = kDefaultBadge;
}

std::string_view previewed_tag(const TagForm& tag) { return tag.tag.empty() ? kPlaceholderTag : std::string_view(tag.tag); }

float paint_tag_chip(ImDrawList& list, const style::Theme& theme, std::string_view text, std::optional<std::uint8_t> badge,
                     std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, ImVec2 at) {
    const ui::FontId font = ui::family_font("bold", 12);
    const float width = ui::measure(text, font).x + 24;
    list.AddRectFilled(at, {at.x + width, at.y + 16}, ui::imgui(ui::Color32{32, 30, 29, 51}), 4);
    server_tags::paint_badge(list, {at.x + 4, at.y + 2}, {at.x + 16, at.y + 14}, badge.value_or(kDefaultBadge), primary,
                             secondary, 1.0f);
    ui::paint_text(list, {at.x + 20, at.y + 8}, ui::Align2::left_center(), std::string(text), font, theme.text_normal);
    return width;
}

void server_tag_page(const PageView& view) {
    const ImVec2 page_origin = ImGui::GetCursorScreenPos();
    page_title(view.theme, i18n::marked("Server Tag"));
    const Id guild = view.draft.target_id;
    if (!has_feature(view.host.store(), guild, "GUILD_TAGS")) {
        locked_state(view);
        return;
    }
    if (!view.draft.tag_form) {
        loaded_or_status(view, "ss:profile:" + guild.to_string(), "/guilds/" + guild.to_string() + "/profile");
        return;
    }
    const float width = tag_text_column(std::min(view.width, ui::available_width()));
    auto& edit = view.draft.tag_form->edit;
    const auto& saved = view.draft.tag_form->saved;
    const float opacity = edit.enabled ? 1.0f : 0.3f;
    introduction(view, width);
    if (!tag_profile_public(view.host.result("ss:profile:" + guild.to_string()))) {
        space(16);
        if (tag_notice(view, i18n::marked("Your Server Profile is private. Users will not be able to see it from a Server Tag."),
                       i18n::marked("Edit Setting"), "ss_tag_private_link", width, 1.0f, true))
            view.actions.push_back(act::ShowToast{std::string(i18n::marked("Kestrava can't change a Server Profile's visibility yet."))});
    }
    space(24);
    switch_row(view, edit, width);
    space(24);
    ui::label(std::string(i18n::tr("Choose Name")), ui::family_font("bold", 16), scale_colour(view.theme.header_primary, opacity));
    space(10);
    tag_box(view, edit, width, opacity);
    if (!(saved.enabled && (edit.enabled ? edit.tag : std::string()) == saved.tag)) {
        space(12);
        if (tag_notice(view,
                       i18n::marked("Updating your Server Tag will require all your members to manually reapply the tag to "
                                    "their profile. We do this to prevent abuse."),
                       i18n::marked("Learn more"), "ss_tag_learn_link", width, opacity, edit.enabled))
            view.actions.push_back(act::OpenUrl{"https://support.discord.com/hc/en-us/articles/31444248479639"});
    }
    space(20);
    badge_chooser(view, edit, width, opacity);
    space(20);
    colour_presets(view, edit, opacity);
    const float column_bottom =
        tag_preview_column(view, {page_origin.x + width + 40, page_origin.y + 48});
    // The page reaches 40 below the right column.
    const float below = column_bottom + 40 - ImGui::GetCursorScreenPos().y;
    if (below > 0) ui::allocate({1, below}, ui::Sense::hover);
}

}  // namespace kestrava::server_settings
