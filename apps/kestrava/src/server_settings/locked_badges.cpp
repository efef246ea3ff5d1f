#include "server_settings/locked_badges.hpp"

#include <algorithm>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/actions.hpp"
#include "server_settings/tag_tiles.hpp"
#include "server_tags/badge_paint.hpp"
#include "ui/colors.hpp"
#include "ui/image_loader.hpp"
#include "ui/response.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace {

constexpr float kLockedWidth = 352;
constexpr std::string_view kLockSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="currentColor" d="M7 10V7a5 5 0 0 1 10 0v3h1a1 1 0 0 1 1 1v9a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1v-9a1 1 0 0 1 1-1h1zm2 0h6V7a3 3 0 0 0-6 0v3z"/></svg>)";

ImDrawList& locked_list() { return *ImGui::GetWindowDrawList(); }

// A text followed by a chevron, centred in the 352-wide row at `centre_y`; its rectangle.
ImVec4 chevron_label(const style::Theme& theme, float left, float centre_y, std::string_view text, bool up) {
    const ui::GalleyPtr label = ui::layout(std::string(text), ui::family_font("bold", 14), theme.header_secondary);
    const float width = ui::galley_size(*label).x;
    const float x = left + (kLockedWidth - (width + 4 + 18)) / 2;
    ui::paint_galley_at(locked_list(), {x, centre_y}, ui::Align2::left_center(), label);
    const float right = x + width, tip = up ? -2.4f : 2.4f;
    const ImU32 ink = ui::imgui(theme.header_secondary);
    locked_list().AddLine({right + 8.4f, centre_y - tip}, {right + 13, centre_y + tip}, ink, 1.6f);
    locked_list().AddLine({right + 13, centre_y + tip}, {right + 17.6f, centre_y - tip}, ink, 1.6f);
    const float half = ui::galley_size(*label).y / 2;
    return {x, centre_y - half, right + 22, centre_y + half};
}

// The first five locked badges, faint under a fade, with "Show all badges"; the row's bottom.
float folded(const PageView& view, std::span<const LockedBadge> locked, bool enabled, float opacity, ImVec2 at) {
    ImGui::SetCursorScreenPos(at);
    const ui::Response row = ui::allocate({kLockedWidth, kTagTile}, enabled ? ui::Sense::click : ui::Sense::hover,
                                          ImGui::GetID("ss_tag_locked_row"));
    ImDrawList& list = locked_list();
    const std::size_t shown = std::min<std::size_t>(locked.size(), kTagTilesPerRow);
    for (std::size_t i = 0; i < shown; ++i) {
        ImGui::PushID(locked[i].badge);
        const ui::Response tile = choice_tile(view.theme, tag_tile_at(at, i), ImGui::GetID("ss_tag_locked_preview"), {}, opacity);
        ImGui::PopID();
        tile_badge(tile, locked[i].badge, std::nullopt, std::nullopt, 0.08f * opacity);
    }
    const ui::Color32 top = scale_colour(view.theme.bg_primary, 0.29f * opacity), full = scale_colour(view.theme.bg_primary, opacity);
    list.AddRectFilledMultiColor(at, {at.x + kLockedWidth, at.y + 54.4f}, ui::imgui(top), ui::imgui(top), ui::imgui(full),
                                 ui::imgui(full));
    list.AddRectFilled({at.x, at.y + 54.4f}, {at.x + kLockedWidth, at.y + 65}, ui::imgui(full));
    chevron_label(view.theme, at.x, at.y + 31, i18n::tr("Show all badges"), false);
    if (enabled) {
        ui::pointing_hand_on_hover(row);
        if (row.clicked) view.draft.tag_page_flags[0] = 1;
    }
    return at.y + kTagTile;
}

void locked_tile(const PageView& view, const LockedBadge& badge, ImVec2 at, bool enabled, float opacity) {
    ImGui::PushID(badge.badge);
    const ui::Response r = choice_tile(view.theme, at, ImGui::GetID("ss_tag_locked"),
                                       {.interactive = enabled, .enabled = enabled}, opacity);
    ImGui::PopID();
    ImDrawList& list = locked_list();
    const bool lit = r.hovered && enabled;
    tile_badge(r, badge.badge, std::nullopt, std::nullopt, (lit ? 0.08f : 0.2f) * opacity);
    if (lit) {
        const ui::ImageResult lock = ui::svg_icon("ss-tag-lock", kLockSvg, view.theme.header_secondary, {24, 24});
        const ImVec2 c = r.center();
        if (lock.state == ui::ImageState::ready) ui::paint_texture(list, lock, {c.x - 12, c.y - 12}, {c.x + 12, c.y + 12});
    }
    ui::tooltip_text_on_hover(r, i18n::tr_args("Unlock with the ‘{pack}’", {{"pack", std::string(i18n::tr_runtime(badge.pack))}}));
    if (r.clicked && enabled) view.actions.push_back(act::OpenBoostPage{});
}

void boost_box(const PageView& view, bool enabled) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({kLockedWidth, 62}, ui::Sense::hover);
    ImDrawList& list = locked_list();
    list.AddRect({at.x + 0.5f, at.y + 0.5f}, {at.x + kLockedWidth - 0.5f, at.y + 61.5f}, ui::imgui(view.theme.border), 8);
    const float centre = at.y + 31;
    const ui::GalleyPtr text = ui::layout(std::string(i18n::tr("Stand out with exclusive badges")), ui::default_font(14),
                                          view.theme.text_normal, 150.5f);
    ui::paint_galley_at(list, {at.x + 13, centre}, ui::Align2::left_center(), text);
    const ImVec2 min{at.x + kLockedWidth - 13 - 171.5f, centre - 16}, max{at.x + kLockedWidth - 13, centre + 16};
    const ui::Response button =
        ui::interact(min, max, ImGui::GetID("ss_tag_locked_boost"), enabled ? ui::Sense::click : ui::Sense::hover);
    const ui::Color32 fill = button.hovered && enabled ? ui::Color32::from_rgb(0xE1, 0xE1, 0xE1) : ui::Color32::white();
    list.AddRectFilled(min, max, ui::imgui(fill), 8);
    ui::paint_text(list, {min.x + 20, centre}, ui::Align2::center_center(), i18n::verbatim("\U000F100B"), ui::family_font("icons", 16),
                   ui::Color32::from_rgb(0, 0, 0));
    // A longer label (another language, the fallback face) ends in "…" inside the button.
    const ui::GalleyPtr label = ui::layout_one_row(std::string(i18n::tr("Unlock with Boosting")), ui::family_font("medium", 14),
                                                   ui::Color32::from_rgb(0, 0, 0), max.x - 8 - (min.x + 32));
    ui::paint_galley_at(list, {min.x + 32, centre}, ui::Align2::left_center(), label);
    if (!enabled) return;
    ui::pointing_hand_on_hover(button);
    if (button.clicked) view.actions.push_back(act::OpenBoostPage{});
}

// Every locked badge, the box offering boosts and "Hide locked badges"; the bottom of it all.
float unfolded(const PageView& view, std::span<const LockedBadge> locked, bool enabled, float opacity, ImVec2 at) {
    ImGui::SetCursorScreenPos(at);
    const ImVec2 grid = reserve_tag_grid(locked.size());
    for (std::size_t k = 0; k < locked.size(); ++k) locked_tile(view, locked[k], tag_tile_at(grid, k), enabled, opacity);
    const float box_top = grid.y + tag_grid_height(locked.size()) + 8;
    ImGui::SetCursorScreenPos({at.x, box_top});
    boost_box(view, enabled);
    const float box_bottom = box_top + 62;
    const ImVec4 hide = chevron_label(view.theme, at.x, box_bottom + 17, i18n::tr("Hide locked badges"), true);
    ImGui::SetCursorScreenPos({at.x, box_bottom});
    ui::allocate({kLockedWidth, 26}, ui::Sense::hover);
    if (enabled) {
        const ui::Response r = ui::interact({hide.x - 4, hide.y - 4}, {hide.z + 4, hide.w + 4},
                                            ImGui::GetID("ss_tag_hide_locked"), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        if (r.clicked) view.draft.tag_page_flags[0] = 0;
    }
    return box_bottom + 26;
}

}  // namespace

float locked_badges(const PageView& view, std::span<const LockedBadge> locked, bool enabled, float opacity, ImVec2 at) {
    if (locked.empty()) return at.y;
    const ImVec2 below{at.x, at.y + 8};
    return view.draft.tag_page_flags[0] ? unfolded(view, locked, enabled, opacity, below)
                                        : folded(view, locked, enabled, opacity, below);
}

}  // namespace kestrava::server_settings
