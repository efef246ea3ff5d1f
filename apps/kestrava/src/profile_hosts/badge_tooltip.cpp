/*
 * Draws badge tooltips and the badge rows of hover and overflow lists. For a tooltip, the hovered
 * rectangle decides where an area opens; inside it a card frame holds the picture and centred text
 * lines, and the border and arrow are painted last from the frame's measured rectangle. The
 * callbacks capture their arguments by reference, so they have to run before the call that
 * received them returns. Vertical gaps are explicit, which works only while ImGui's item spacing
 * is pushed to zero.
 */
#include "profile_hosts/badge_tooltip.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "profile_hosts/badge_paint.hpp"
#include "profiles/badge_facts.hpp"
#include "profiles/card_sections.hpp"
#include "profiles/card_texts.hpp"
#include "ui/animation_switches.hpp"
#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"

namespace kestrava::profile_hosts {

namespace {

using Colour = style::Colour;

constexpr float kMarginX = 12.0f, kMarginY = 16.0f, kCorner = 8.0f;
// The text width plus a margin on both sides, 24 points more than the body; placement and the
// arrow's room rely on the same width.
constexpr float kFrameWidth = kBadgeTooltipWidth + 2 * kMarginX;
constexpr Colour kOnlineGreen = Colour::from_rgb(67, 162, 90);

// Shared by the frame and the arrow, so the two blend into one shape.
Colour dialog_surface(const style::Theme& theme) { return theme.token("bg_modal").value_or(theme.bg_floating); }

Colour muted(const style::Theme& theme) { return theme.light ? theme.text_muted : Colour::from_rgb(181, 186, 193); }

void skip(float height) { ImGui::Dummy({0, height}); }

// The framed content; `extra` draws below the body inside the frame.
void tooltip_frame(const style::Theme& theme, const EarnableBadge& badge, const std::function<void()>& extra) {
    // The card's own outline is transparent because border_and_arrow draws the border once the
    // frame's size is known.
    ui::CardStyle style{.fill = dialog_surface(theme), .outline = Colour{0, 0, 0, 0}, .margin_x = kMarginX, .margin_y = kMarginY,
                        .rounding = kCorner};
    style.shadow_offset = 12;
    style.shadow_blur = 24;
    style.shadow_alpha = 61;
    ui::framed_card(style, kFrameWidth, [&](float) {
        badge_tooltip_body(theme, badge);
        // An empty std::function throws when called, and the plain badge frame passes one.
        if (extra) extra();
    });
}

// The border over the frame, then the arrow below it pointing at the hovered badge.
void border_and_arrow(ImDrawList& list, ImVec2 min, ImVec2 max, float hovered_centre, const style::Theme& theme) {
    const ImU32 divider = ui::imgui(theme.border), fill = ui::imgui(dialog_surface(theme));
    // Half a point inwards puts the one-point line on whole pixels instead of blurring it across
    // two.
    list.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, divider, kCorner, 0, 1.0f);
    const float tip = profiles::arrow_tip_x(hovered_centre, min.x, max.x), bottom = max.y;
    // The fill starts one point above the bottom edge to cover the border line there, opening the
    // frame into the arrow. It must therefore come after the rectangle and before the two slanted
    // edges.
    list.AddTriangleFilled({tip - 8, bottom - 1}, {tip + 8, bottom - 1}, {tip, bottom + 7}, fill);
    list.AddLine({tip - 8, bottom - 0.5f}, {tip, bottom + 7.5f}, divider, 1.0f);
    list.AddLine({tip + 8, bottom - 0.5f}, {tip, bottom + 7.5f}, divider, 1.0f);
}

// A tooltip area hanging centred above the hovered rectangle, kept inside the screen's width.
void hanging_tooltip(std::uint32_t badge_id, ImVec2 hovered_min, ImVec2 hovered_max, const style::Theme& theme,
                     const std::function<void()>& frame) {
    const float centre = (hovered_min.x + hovered_max.x) / 2;
    const float screen = ImGui::GetIO().DisplaySize.x;
    // The inner max keeps the upper bound from going negative on a screen narrower than the frame,
    // since std::clamp requires ordered bounds; the tooltip then starts at 0.
    const float left = std::clamp(centre - kFrameWidth / 2, 0.0f, std::max(screen - kFrameWidth, 0.0f));
    ui::AreaOptions options;
    options.order = ui::Order::tooltip;
    options.keyboard = ui::Keyboard::never;
    // The position names the bottom left corner, so the area grows upwards whatever its height.
    // With the hovered top at 200 the area ends at 197, the frame at 189 and the arrow's tip at
    // 196, 4 above the badge.
    options.pivot = {0, 1};
    const std::string id = fmt::format("badge_tooltip{}", badge_id);
    // The arrow hangs 7 below the frame: room for it inside the area.
    ui::area(id, {left, hovered_min.y - 11 + 8}, options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        // Any spacing would add a gap between the frame and the space kept for the arrow, and lift
        // the frame.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        ImGui::BeginGroup();
        frame();
        ImGui::EndGroup();
        // The group makes the whole frame the last item, so its rectangle has to be read here,
        // before the Dummy below replaces it.
        border_and_arrow(list, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), centre, theme);
        ImGui::Dummy({kFrameWidth, 8});
        ImGui::PopStyleVar();
    });
}

}  // namespace

void tooltip_text_line(std::string text, const ui::FontId& font, Colour colour, float line_height) {
    auto job = ui::LayoutJob::simple(std::move(text), font, colour, kBadgeTooltipWidth);
    // Has to happen before the job is moved into the layout, which uses this height for its rows.
    for (auto& section : job.sections) section.format.line_height = line_height;
    job.halign = 1;
    const auto galley = ui::layout_job(std::move(job));
    // Empty text still takes one line, so the lines below keep their place. Two rows at a line
    // height of 18 reserve 36.
    const float lines = static_cast<float>(std::max<std::size_t>(galley->rows.size(), 1));
    const ui::Response room = ui::allocate({kBadgeTooltipWidth, lines * line_height}, ui::Sense::hover);
    // Centred rows are laid out around x = 0.
    ui::paint_galley(*ImGui::GetWindowDrawList(), {room.center().x, room.min.y}, galley);
}

void badge_tooltip_body(const style::Theme& theme, const EarnableBadge& badge) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    // The space is taken even when the badge has no picture, so the title sits at the same height
    // either way.
    const ui::Response hero = ui::allocate({kBadgeTooltipWidth, 64}, ui::Sense::hover);
    if (const auto url = badge.hero_image_url()) {
        // An animated badge is drawn larger than its space, around the same centre: 64 * 1.4 =
        // 89.6, so 12.8 spill over at the top and at the bottom without moving the text.
        const float scale = badge.animated_icon_url && ui::animation::images_allowed() ? 1.4f : 1.0f;
        const ImVec2 c = hero.center(), half{kBadgeTooltipWidth * scale / 2, 64 * scale / 2};
        paint_image_fit(*ImGui::GetWindowDrawList(), *url, {c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y});
    }
    skip(12);
    const auto title = profiles::tooltip_title(badge);
    if (title.badge_name) tooltip_text_line(*title.badge_name, ui::family_font("medium", 14.0f), muted(theme), 18);
    skip(4);
    tooltip_text_line(i18n::upper_case(title.title), ui::family_font(title.black_italic ? "ginto-900i" : "ginto-700", 16.0f),
                      theme.header_primary, 16);
    if (!badge.info_label.empty()) {
        skip(4);
        tooltip_text_line(badge.info_label, ui::family_font("medium", 14.0f), muted(theme), 18);
    } else {
        // Without a label the body ends in a fixed gap of 8 instead of 4 plus an 18 point line.
        skip(8);
    }
    ImGui::PopStyleVar();
}

void badge_tooltip_frame(const style::Theme& theme, const EarnableBadge& badge) { tooltip_frame(theme, badge, {}); }

void product_badge_tooltip_frame(const style::Theme& theme, const EarnableBadge& badge, bool online_now) {
    tooltip_frame(theme, badge, [&] {
        // Nothing is added when offline, not even the gap, so the frame then has the same height
        // as a plain badge's.
        if (!online_now) return;
        skip(4);
        tooltip_text_line(std::string(i18n::tr("Using Kestrava right now")), ui::family_font("medium", 14.0f), kOnlineGreen, 18);
    });
}

void badge_tooltip(ImVec2 hovered_min, ImVec2 hovered_max, const style::Theme& theme, const EarnableBadge& badge) {
    hanging_tooltip(badge.badge_id, hovered_min, hovered_max, theme, [&] { badge_tooltip_frame(theme, badge); });
}

void product_badge_tooltip(ImVec2 hovered_min, ImVec2 hovered_max, const style::Theme& theme, std::int64_t since,
                           bool online_now) {
    // The frame callback refers to this local badge, so it must be drawn before this function
    // returns.
    const auto badge = profiles::product_badge(since);
    hanging_tooltip(badge.badge_id, hovered_min, hovered_max, theme,
                    [&] { product_badge_tooltip_frame(theme, badge, online_now); });
}

void profile_badge_hover_row(const discord::model::ProfileBadge& badge, const style::Theme& theme) {
    // The icon at 32 × 32, its title and description 10 points to its right.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the icon's space; the corner was read first because this call moves the cursor.
    ImGui::Dummy({32, 32});
    paint_image_fit(*ImGui::GetWindowDrawList(), ui::profile::badge_icon_url(badge.icon), at, {at.x + 32, at.y + 32});
    ImGui::SameLine(0, 10);
    // Keeps both labels in one column beside the icon; without the group the second would start
    // under the icon.
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 2});
    // Tier badges show the tier's name with the description below it in smaller type. For others
    // the description is the only line and takes the header colour.
    if (const auto tier = ui::profile::zovar_tier_name(badge.id)) {
        ui::label(std::string(*tier), ui::default_font(14.0f), theme.header_primary);
        ui::label(badge.description, ui::default_font(12.5f), theme.text_normal);
    } else {
        ui::label(badge.description, ui::default_font(13.5f), theme.header_primary);
    }
    ImGui::PopStyleVar();
    ImGui::EndGroup();
}

void profile_badge_hover(const discord::model::ProfileBadge& badge, const style::Theme& theme) {
    // An ImGui tooltip follows the mouse, unlike the hanging ones above, which stay fixed over
    // their badge.
    ImGui::BeginTooltip();
    profile_badge_hover_row(badge, theme);
    ImGui::EndTooltip();
}

void badge_overflow_row(const EarnableBadge& badge, const style::Theme& theme) {
    // Reserved even if the badge has no icon address, so the names in a list stay aligned.
    const ui::Response icon = ui::allocate({20, 20}, ui::Sense::hover);
    if (const auto url = badge.current_icon_url()) paint_image_fit(*ImGui::GetWindowDrawList(), *url, icon.min, icon.max);
    ImGui::SameLine(0, 8);
    ui::label(badge.display_name(), ui::family_font("medium", 14.0f), theme.header_primary);
}

void legacy_badge_row(const discord::model::ProfileBadge& badge, const style::Theme& theme) {
    const ui::Response icon = ui::allocate({18, 18}, ui::Sense::hover);
    paint_image_fit(*ImGui::GetWindowDrawList(), ui::profile::badge_icon_url(badge.icon), icon.min, icon.max);
    ImGui::SameLine(0, 8);
    ui::label(badge.description, ui::default_font(13.0f), theme.header_primary);
}

void earnable_overflow_list(std::span<const EarnableBadge> badges, const style::Theme& theme) {
    // The 6 separates the rows; the gap between icon and name comes from the explicit 8 in
    // SameLine.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    for (const auto& badge : badges) {
        // Scopes the ids of each row's items by badge, so equal rows do not share one.
        ImGui::PushID(static_cast<int>(badge.badge_id));
        badge_overflow_row(badge, theme);
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
}

void legacy_overflow_list(std::span<const discord::model::ProfileBadge> badges, const style::Theme& theme) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 6});
    for (const auto& badge : badges) legacy_badge_row(badge, theme);
    ImGui::PopStyleVar();
}

}  // namespace kestrava::profile_hosts
