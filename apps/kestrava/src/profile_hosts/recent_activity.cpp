/*
 * Paints a heading and a column of 84-point cards, one per recent entry, straight into the current
 * ImGui window, and gathers what was clicked. The entry point makes one report and hands it by
 * reference through each card to its link areas and More button, so nothing is opened here: the
 * caller gets a link or a menu request back. Only the caller's `menu_link` carries state from
 * frame to frame, and it keeps the More button lit while that track's menu is open.
 */
#include "profile_hosts/recent_activity.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "profile_hosts/card_sections.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

using ui::profile::RecentEntry;

// A rectangle that opens `link` when clicked, underlined while hovered when `underline` is given.
void link_area(const std::string& id, std::string_view kind, ImVec2 min, ImVec2 max, const std::optional<std::string>& link,
               std::optional<style::Colour> underline, std::optional<std::string>& clicked) {
    // Without a link the area is never registered, so it shows no hand cursor, underline or click.
    if (!link) return;
    // The kind is appended so that the album, track and artist areas of one entry get different
    // ImGui IDs.
    const ui::Response r = ui::interact(min, max, ImGui::GetID((id + std::string(kind)).c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (r.hovered && underline)
        ImGui::GetWindowDrawList()->AddLine({min.x, max.y - 1}, {max.x, max.y - 1}, ui::imgui(*underline), 1.0f);
    if (r.clicked) clicked = link;
}

// The return mark: a ring with an arrowhead at its point 40 degrees above the right-hand side.
void paint_return_icon(ImDrawList& list, ImVec2 min, ImVec2 max, style::Colour colour) {
    const ImU32 ink = ui::imgui(colour);
    const ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
    // In the 12-point box that `line_item` passes, the radius is 12 * 0.36 = 4.32.
    const float r = (max.x - min.x) * 0.36f;
    list.AddCircle(c, r, ink, 0, 1.3f);
    // The factors are the cosine and sine of 40 degrees; y is subtracted because screen y grows
    // downwards.
    const ImVec2 a{c.x + r * 0.76604444f, c.y - r * 0.6427876f};
    // These offsets are fixed points, so the arrowhead does not scale with the box as the ring
    // does.
    list.AddTriangleFilled({a.x + 2.6f, a.y + 0.6f}, {a.x - 2.2f, a.y + 0.8f}, {a.x + 0.4f, a.y - 3.0f}, ink);
}

// One mark of the line at `x`; returns where the next starts.
float line_item(ImDrawList& list, const ui::profile::EntryMark& mark, float x, float y, style::Colour muted) {
    // Either icon is centred in the same 12-point slot, so the text starts at x + 16 in both
    // cases.
    if (mark.glyph)
        ui::paint_text(list, {x + 6, y}, ui::Align2::center_center(), *mark.glyph, ui::family_font("icons", 12), muted);
    else
        paint_return_icon(list, {x, y - 6}, {x + 12, y + 6}, muted);
    const auto font = ui::default_font(12);
    const float width = ui::measure(mark.text, font).x;
    ui::paint_text(list, {x + 16, y}, ui::Align2::left_center(), mark.text, font, muted);
    if (mark.tooltip) {
        const ui::Response r = ui::interact({x - 8, y - 8}, {x + 16 + width, y + 8}, ImGui::GetID(mark.text.c_str()),
                                            ui::Sense::hover);
        if (r.hovered) ui::tooltip_text(*mark.tooltip);
    }
    // Icon slot, text and an 8-point gap: a text 30 wide at x = 100 puts the next mark at 154.
    return x + 16 + width + 8;
}

// The 16-point "More" button of a track's card, at the card's right, level with the picture.
void more_button(const RecentEntry& entry, ImVec2 card_max, float top, const style::Theme& theme,
                 const std::optional<std::string>& menu_link, RecentActivityReport& report) {
    // Needs `entry.track_link` to be set, since a click dereferences it; `entry_card` checks this
    // before calling. The constant ID "recent_more" also relies on the entry's ID pushed there, or
    // the buttons of all cards would collide.
    const ImVec2 min{card_max.x - 32, top}, max{min.x + 16, min.y + 16};
    const ui::Response r = ui::interact(min, max, ImGui::GetID("recent_more"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    // Matching is by link, so two entries of the same track both light up.
    const bool lit = r.hovered || (menu_link && entry.track_link == *menu_link);
    ui::paint_text(*ImGui::GetWindowDrawList(), r.center(), ui::Align2::center_center(), "\uE712",
                   ui::family_font("icons", 16), lit ? theme.header_primary : theme.interactive_normal);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("More")));
    if (r.clicked) {
        const ImVec2 at = ImGui::GetIO().MousePos;
        report.track_menu = TrackMenuAsk{*entry.track_link, at.x, at.y};
    }
}

void entry_card(const RecentEntry& entry, const style::Theme& theme, float width,
                const std::optional<std::string>& menu_link, RecentActivityReport& report) {
    std::optional<std::string>& clicked = report.open_link;
    const style::Colour muted = secondary_text(theme);
    // Scopes the IDs of the marks and the More button to this entry; it must be matched by the
    // PopID at the end, so an early return in between would unbalance the stack.
    ImGui::PushID(entry.id.c_str());
    const ui::Response card = ui::allocate({width, 84}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(card.min, card.max, ui::imgui(ui::Color32{25, 24, 23, 41}), 12);
    const ImVec2 box{card.min.x + 12, card.min.y + 12}, box_max{box.x + 60, box.y + 60};
    list.AddRectFilled(box, box_max, ui::imgui(ui::Color32{19, 18, 17, 31}), 8);
    const std::string_view glyph = entry.kind == RecentEntry::Kind::spotify ? "\U000F1025" : "\U000F1021";
    // While a picture is still awaited, only the dark tile shows; the glyph stands in once there
    // is none to wait for.
    if (entry.image)
        ui::paint_image_cover(list, box, box_max, *entry.image, 8);
    else if (!entry.waiting)
        ui::paint_text(list, {box.x + 30, box.y + 30}, ui::Align2::center_center(), std::string(glyph),
                       ui::family_font("icons", 28), theme.interactive_normal);
    link_area(entry.id, "album", box, box_max, entry.album_link, std::nullopt, clicked);

    const float x = box_max.x + 12, mid = card.min.y + 42;
    // Centres the text block on the card: title 18, subtitle 16 and marks 20 make 54, half of
    // which is 27; without a subtitle 38 remain, half of which is 19.
    const float y0 = entry.subtitle ? mid - 27 : mid - 19;
    const auto title_font = ui::family_font("bold", 14);
    // Ends the title 4 points short of the More button, which starts 32 from the right edge. A
    // card 300 wide leaves 300 - 84 - 36 = 180; the clamp keeps a card under 120 from giving a
    // negative width.
    const std::string title = ui::truncate_to_width(entry.title, title_font, std::max(0.0f, card.max.x - 36 - x));
    const ImVec2 title_size = ui::measure(title, title_font);
    ui::paint_text(list, {x, y0 + 9}, ui::Align2::left_center(), title, title_font, theme.text_normal);
    link_area(entry.id, "track", {x, y0 + 9 - title_size.y / 2}, {x + title_size.x, y0 + 9 + title_size.y / 2},
              entry.track_link, theme.text_normal, clicked);
    float y1 = y0 + 18;
    if (entry.subtitle) {
        const auto font = ui::default_font(12);
        const ImVec2 size = ui::measure(*entry.subtitle, font);
        ui::paint_text(list, {x, y1 + 8}, ui::Align2::left_center(), *entry.subtitle, font, theme.text_normal);
        link_area(entry.id, "artist", {x, y1 + 8 - size.y / 2}, {x + size.x, y1 + 8 + size.y / 2}, entry.artist_link,
                  theme.text_normal, clicked);
        y1 += 16;
    }
    float line = x;
    for (const auto& mark : entry.marks) line = line_item(list, mark, line, y1 + 12, muted);
    if (entry.track_link) more_button(entry, card.max, box.y, theme, menu_link, report);
    ImGui::PopID();
    ImGui::Dummy({0, 8});
}

}  // namespace

RecentActivityReport recent_activity(std::span<const RecentEntry> entries, const style::Theme& theme, float width,
                                     const std::optional<std::string>& menu_link) {
    RecentActivityReport report;
    // With no entries even the heading is left out, and no layout space is taken.
    if (entries.empty()) return report;
    const auto heading = ui::family_font("medium", 12);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::paint_text(*ImGui::GetWindowDrawList(), at, ui::Align2::left_top(), std::string(i18n::tr("Recent activity")), heading,
                   secondary_text(theme));
    // Painting through the draw list does not move the layout cursor, so the heading's height is
    // reserved here. Measuring "Ag" keeps that height independent of the translated text.
    ImGui::Dummy({width, ui::measure("Ag", heading).y});
    ImGui::Dummy({0, 8});
    for (const auto& entry : entries) entry_card(entry, theme, width, menu_link, report);
    return report;
}

}  // namespace kestrava::profile_hosts
