/*
 * Draws two modal dialogs for one frame: a browser, with tile grids on the left and the selected
 * badge's detail on the right, and a customiser, where badges are dragged into order or hidden.
 * Both take their inputs by const reference and put what the user did into a report that starts
 * empty, so the caller applies the changes and passes the new state next time. The customiser
 * draws its panel first, collecting the dragged tile and the panel's layer on the way, then the
 * drag ghost, the tile menu and the unsaved bar as areas of their own. While a menu is open,
 * Escape and backdrop clicks stay out of the report.
 */
#include "profile_hosts/badges_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "profile_hosts/badge_paint.hpp"
#include "profiles/badge_facts.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/fitted_text.hpp"
#include "ui/host_frames.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

using Colour = style::Colour;
using profiles::BadgesPageState;

// In the four-number colours here no channel exceeds the alpha, as with premultiplied colours. A
// new translucent shade should keep to that to match its neighbours.
constexpr Colour kBadgeTileFill{19, 18, 17, 31};
constexpr Colour kBadgeTileHover{25, 24, 23, 41};
constexpr Colour kBadgeTileOutline{6, 6, 6, 10};
constexpr Colour kBadgeSelectedOutline = Colour::from_rgb(116, 135, 248);
constexpr Colour kBadgeNewDot = Colour::from_rgb(88, 101, 242);
constexpr Colour kBadgeSoftText = Colour::from_rgb(181, 186, 193);
constexpr Colour kBadgeEmptySlot{22, 22, 24, 40};
// The pitch is a tile plus a gap of 8. Both grids and the drop search use these values, so painted
// tiles and drop slots stay aligned.
constexpr float kBadgeTile = 48.0f, kBadgePitch = 56.0f;

// The fixed soft grey serves dark themes only; a light theme supplies its own muted text colour.
Colour badge_muted(const style::Theme& theme) { return theme.light ? theme.text_muted : kBadgeSoftText; }

// Unpacks red from the top byte down to alpha in the lowest: 0x5865F2FF gives 88, 101, 242 and
// alpha 255. Each cast keeps just the low eight bits of the shifted value.
Colour badge_colour(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16), static_cast<std::uint8_t>(rgba >> 8),
            static_cast<std::uint8_t>(rgba)};
}

// This is the list of the window current at the call, so code running inside another area must ask
// again and not keep a reference from outside it.
ImDrawList& badge_list() { return *ImGui::GetWindowDrawList(); }

// A rounded button with a centred label; the response of its rectangle.
ui::Response badge_panel_button(ImVec2 min, ImVec2 max, std::string_view id, std::string_view label) {
    // The corners are absolute screen positions. A caller that lays out in rows reserves the space
    // itself, as the customiser does with a Dummy before its button.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(std::string(id).c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = badge_list();
    list.AddRectFilled(min, max, ui::imgui(r.hovered ? kBadgeTileHover : kBadgeTileFill), 8.0f);
    list.AddRect(min, max, ui::imgui(kBadgeTileOutline), 8.0f);
    // The label arrives as an untranslated key and is translated here, so callers pass marked text
    // and not the result of a translation.
    ui::paint_box_label(list, min, max, std::string(i18n::tr(label)), ui::family_font("medium", 14.0f),
                        Colour::from_rgb(251, 251, 251));
    return r;
}

// A missing URL paints nothing, but the caller's layout stays as it is, because the position and
// size come from the caller and not from the image.
void paint_badge_icon(ImDrawList& list, const std::optional<std::string>& url, ImVec2 centre, float side, ImU32 tint = IM_COL32_WHITE) {
    if (!url) return;
    paint_image_fit(list, *url, {centre.x - side / 2, centre.y - side / 2}, {centre.x + side / 2, centre.y + side / 2}, tint);
}

// Four columns of 48-point tiles; the y just below them.
float badge_tile_grid(ImVec2 top_left, std::span<const EarnableBadge* const> badges, std::optional<std::uint32_t> selected,
                const std::set<std::uint32_t>& seen, std::optional<std::uint32_t>& clicked) {
    auto& list = badge_list();
    // Tiles fill row by row. Index 5 gives column 1 and row 1, so that tile starts 56 right of and
    // 56 below the grid's corner.
    for (std::size_t i = 0; i < badges.size(); ++i) {
        const auto& badge = *badges[i];
        const ImVec2 min{top_left.x + static_cast<float>(i % 4) * kBadgePitch, top_left.y + static_cast<float>(i / 4) * kBadgePitch};
        const ImVec2 max{min.x + kBadgeTile, min.y + kBadgeTile};
        // The id comes from the badge and not from its index, so a tile keeps its interaction
        // state when the list around it changes.
        const ui::Response r =
            ui::interact(min, max, ImGui::GetID(fmt::format("badge_tile{}", badge.badge_id).c_str()), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        const bool is_selected = selected == badge.badge_id;
        list.AddRectFilled(min, max, ui::imgui(r.hovered ? kBadgeTileHover : kBadgeTileFill), 8.0f);
        list.AddRect(min, max, ui::imgui(is_selected ? kBadgeSelectedOutline : kBadgeTileOutline), 8.0f);
        paint_badge_icon(list, profiles::tile_icon(badge), r.center(), 24.0f);
        if (profiles::shows_new_dot(badge.badge_id, is_selected, seen))
            list.AddCircleFilled({max.x - 8, min.y + 8}, 3.0f, ui::imgui(kBadgeNewDot));
        // Written only on a click and otherwise left alone, so the two grids can share one output
        // without the second erasing a click on the first.
        if (r.clicked) clicked = badge.badge_id;
    }
    // Adding 3 rounds a part-filled row up. Five badges make two rows, and the result is 2 × 56 −
    // 8 = 104 below the top, since no gap follows the last row. An empty grid returns 8 above its
    // top.
    const std::size_t rows = (badges.size() + 3) / 4;
    return top_left.y + static_cast<float>(rows) * kBadgePitch - 8.0f;
}

// The rarity pill at `left`, centred on `y`; its width.
float badge_rarity_pill(ImDrawList& list, float left, float y, const profiles::RarityStyle& style) {
    const auto font = ui::family_font("bold", 12.0f);
    const std::string label(i18n::tr(style.label));
    // The 32 extra points are 24 before the text, for the triangle and its margins, and 8 after
    // it. badge_fact_line adds the same amount to centre its line, so the two must change
    // together.
    const float width = ui::measure(label, font).x + 32.0f;
    const ImVec2 min{left, y - 9}, max{left + width, y + 9};
    list.AddRectFilled(min, max, ui::imgui(badge_colour(style.background)), 9.0f);
    const float middle = left + width / 2;
    // The outline has a different colour on each half. The whole rounded rectangle is stroked
    // twice, each time clipped at the middle, which keeps the corners round without building half
    // shapes. The clip reaches 1 beyond the edge so the stroke isn't shaved, and intersects the
    // current clip so that a scrolled pill stays inside its scroll area.
    list.PushClipRect({min.x - 1, min.y - 1}, {middle, max.y + 1}, true);
    list.AddRect(min, max, ui::imgui(badge_colour(style.left_border)), 9.0f);
    list.PopClipRect();
    list.PushClipRect({middle, min.y - 1}, {max.x + 1, max.y + 1}, true);
    list.AddRect(min, max, ui::imgui(badge_colour(style.right_border)), 9.0f);
    list.PopClipRect();
    const ImU32 ink = ui::imgui(badge_colour(style.text));
    list.AddTriangleFilled({left + 14, y - 4}, {left + 9, y + 4.5f}, {left + 19, y + 4.5f}, ink);
    ui::paint_text(list, {left + 24, y}, ui::Align2::left_center(), label, font, badge_colour(style.text));
    return width;
}

// The line of facts under the title: the label, the unlock date and the rarity pill, centred.
void badge_fact_line(ImDrawList& list, float left, float width, float y, const EarnableBadge& badge, const style::Theme& theme) {
    // Collected before any painting, because the line can be centred only once its full width is
    // known. An empty label or a missing date leaves no gap; the pill is always there.
    std::vector<std::string> items;
    if (!badge.info_label.empty()) items.push_back(badge.info_label);
    if (const auto date = profiles::unlock_date_text(badge))
        items.push_back(i18n::tr_args("Unlocked {date}", {{"date", profiles::unlocked_date(*date)}}));
    const auto font = ui::family_font("medium", 12.0f);
    const auto style = profiles::rarity_style(profiles::shown_rarity(badge));
    // Must use the font and padding that badge_rarity_pill uses, or the line would sit off centre.
    const float pill = ui::measure(std::string(i18n::tr(style.label)), ui::family_font("bold", 12.0f)).x + 32.0f;
    float group = pill;
    // The 11 is the space between an item and what follows it, with the dot in its middle at 5.5.
    // With a width of 413, a 90 wide pill and one item of 100, the group is 201 and starts 106 in;
    // the pill then begins 111 further on.
    for (const auto& item : items) group += ui::measure(item, font).x + 11.0f;
    float x = left + (width - group) / 2;
    for (const auto& item : items) {
        const float w = ui::measure(item, font).x;
        ui::paint_text(list, {x, y}, ui::Align2::left_center(), item, font, badge_muted(theme));
        list.AddCircleFilled({x + w + 5.5f, y}, 1.5f, ui::imgui(badge_muted(theme)));
        x += w + 11.0f;
    }
    badge_rarity_pill(list, x, y, style);
}

// Progress, description with its call to action, and the tiers, `width` wide from the cursor.
void progress_section(const EarnableBadge& badge, const style::Theme& theme, float width, std::optional<std::uint32_t>& action) {
    auto& list = badge_list();
    const auto text_font = ui::family_font("medium", 14.0f);
    // A badge without progress skips the bar and the dividing line, so its section starts straight
    // at the description.
    if (badge.progress) {
        const ui::Response title = ui::allocate({width, 18}, ui::Sense::hover);
        ui::paint_text(list, {title.min.x, title.center().y}, ui::Align2::left_center(), std::string(i18n::tr("Your progress")),
                       text_font, theme.text_normal);
        ImGui::Dummy({0, 16});
        const ui::Response row = ui::allocate({width, 35}, ui::Sense::hover);
        paint_badge_icon(list, badge.current_icon_url(), {row.min.x + 17.5f, row.min.y + 17.5f}, 35.0f);
        // The bar starts past the 35 wide icon and a gap of 12.
        const float bar_left = row.min.x + 47;
        float bar_right = row.max.x;
        const auto next = std::ranges::find(badge.tiers, badge.next_tier.value_or(std::string(1, '\0')), &EarnableBadgeTier::key);
        // The bar gives up room only when there is an icon to show at its right end. In a section
        // 333 wide it runs from 47 to 286 with the icon, and to 333 without.
        if (badge.next_tier && next != badge.tiers.end() && next->icon_url) {
            paint_badge_icon(list, next->icon_url, {row.max.x - 17.5f, row.min.y + 17.5f}, 35.0f);
            bar_right = row.max.x - 35 - 12;
        }
        ui::paint_text(list, {bar_left, row.min.y + 9}, ui::Align2::left_center(), badge.progress->progress_text, text_font,
                       theme.text_normal);
        list.AddRectFilled({bar_left, row.min.y + 26}, {bar_right, row.min.y + 32}, ui::imgui(Colour{32, 30, 29, 51}), 3.0f);
        // The fraction scales the track that is left after the icons: half of a 239 long track
        // fills 119.5.
        const float filled = (bar_right - bar_left) * profiles::progress_fraction(*badge.progress);
        // With nothing filled the rectangle is skipped, as it would have no width for its rounded
        // ends.
        if (filled > 0)
            list.AddRectFilled({bar_left, row.min.y + 26}, {bar_left + filled, row.min.y + 32}, ui::imgui(kBadgeNewDot), 3.0f);
        ImGui::Dummy({0, 16});
        const ui::Response line = ui::allocate({width, 1}, ui::Sense::hover);
        list.AddLine({line.min.x, line.min.y + 0.5f}, {line.max.x, line.min.y + 0.5f}, ui::imgui(theme.border));
        ImGui::Dummy({0, 16});
    }
    // The button is measured before the description is laid out, because the text may wrap only in
    // what the button and a gap of 16 leave. Without a call to action the text takes the full
    // width.
    const auto cta = profiles::call_to_action(badge);
    const std::string cta_label = cta ? std::string(i18n::tr(cta->label)) : std::string();
    const float button = cta ? ui::measure(cta_label, text_font).x + 24.0f : 0.0f;
    // The name stands in for an empty description, so the row still has text.
    const std::string& description = badge.description.empty() ? badge.name : badge.description;
    const auto galley = ui::layout(description, text_font, theme.text_normal, cta ? width - (button + 16) : width);
    const float text_height = ui::galley_size(*galley).y;
    // The row is as high as the taller of the text and the 32 high button, and both are centred on
    // it, so one line of text sits level with the button.
    const ui::Response row = ui::allocate({width, std::max(text_height, cta ? 32.0f : 0.0f)}, ui::Sense::hover);
    ui::paint_galley(list, {row.min.x, row.center().y - text_height / 2}, galley);
    if (cta) {
        const ImVec2 min{row.max.x - button, row.center().y - 16};
        if (badge_panel_button(min, {row.max.x, min.y + 32}, fmt::format("badge_cta{}", badge.badge_id), cta->label).clicked)
            action = badge.badge_id;
    }
    // Returning here also leaves out the 24 gap, so the frame around the section ends right after
    // the description.
    if (badge.tiers.empty()) return;
    ImGui::Dummy({0, 24});
    // Tiers go four to a row, and the last row takes what remains: six tiers give rows of four and
    // two.
    for (std::size_t first = 0; first < badge.tiers.size(); first += 4) {
        const std::size_t n = std::min<std::size_t>(4, badge.tiers.size() - first);
        const ui::Response tier_row = ui::allocate({width, 88}, ui::Sense::hover);
        // Columns are 77 wide and 4 apart, so four need 320. A shorter row is centred by its own
        // width: two tiers in a section 333 wide take 158, start 87.5 in and have their centres at
        // 126 and 207.
        const float group = static_cast<float>(n) * 77 + static_cast<float>(n - 1) * 4;
        for (std::size_t i = 0; i < n; ++i) {
            const auto& tier = badge.tiers[first + i];
            const float cx = tier_row.min.x + (width - group) / 2 + static_cast<float>(i) * 81 + 38.5f;
            const float y = tier_row.min.y;
            if (tier.icon_url)
                paint_image_fit(list, *tier.icon_url, {cx - 16, y}, {cx + 16, y + 32},
                                tier.owned ? IM_COL32_WHITE : ui::imgui(Colour{102, 102, 102, 102}));
            ui::paint_text(list, {cx, y + 44}, ui::Align2::center_center(), tier.name, ui::family_font("bold", 12.0f),
                           tier.owned ? theme.text_normal : theme.text_muted);
            // The icon and name are already painted by now; only the line beneath them is left
            // out.
            if (tier.milestone_text.empty()) continue;
            const auto milestone_font = ui::default_font(12.0f);
            const float text_w = ui::measure(tier.milestone_text, milestone_font).x;
            // A tier not yet owned puts an 8 point glyph before its text. The 10 covers the glyph
            // and a gap of 2, and centring the two as one unit keeps the line under the tier's
            // name.
            const float unit = tier.owned ? text_w : text_w + 10.0f;
            const float unit_left = cx - unit / 2;
            if (!tier.owned)
                ui::paint_text(list, {unit_left + 4, y + 60}, ui::Align2::center_center(), "\uE72E", ui::family_font("icons", 8.0f),
                               badge_muted(theme));
            ui::paint_text(list, {tier.owned ? unit_left : unit_left + 10, y + 60}, ui::Align2::left_center(), tier.milestone_text,
                           milestone_font, badge_muted(theme));
        }
    }
}

// One badge in detail, in the right column.
void badge_detail_view(const EarnableBadge& badge, const style::Theme& theme, float column_width, std::optional<std::uint32_t>& action) {
    auto& list = badge_list();
    const float content = column_width - 48.0f;
    // With the spacing at zero, the Dummy heights are the exact vertical gaps. The push needs its
    // matching pop at the end of this function.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::Dummy({0, 40});
    // The space is reserved whether or not there is an image, so the title stays at the same
    // height from badge to badge.
    const ui::Response hero = ui::allocate({column_width, 150}, ui::Sense::hover);
    if (const auto url = badge.hero_image_url()) {
        const ImVec2 c = hero.center();
        paint_image_fit(list, *url, {c.x - 90, c.y - 75}, {c.x + 90, c.y + 75});
    }
    // Its lines 26 apart, the row 26 for each (at least one).
    const auto title =
        ui::layout_spaced(i18n::upper_case(badge.display_name()), ui::family_font("strong-italic", 24.0f), Colour::white(), content, 26.0f);
    // A title of two rows gets 52, and one without rows still gets 26, so the facts never move up
    // into its place.
    const float title_h = 26.0f * static_cast<float>(std::max<std::size_t>(1, title->rows.size()));
    const ui::Response title_row = ui::allocate({column_width, title_h}, ui::Sense::hover);
    ui::paint_galley_at(list, {title_row.center().x, title_row.min.y}, {1, 0}, title);
    ImGui::Dummy({0, 5});
    const ui::Response facts = ui::allocate({column_width, 18}, ui::Sense::hover);
    badge_fact_line(list, facts.min.x, column_width, facts.center().y, badge, theme);
    ImGui::Dummy({0, 24});
    // The progress frame spans the content, 16 inside.
    const ImVec2 frame_min{ImGui::GetCursorScreenPos().x + 24, ImGui::GetCursorScreenPos().y};
    // The frame goes behind the section, but its height is known only after the section is laid
    // out. The content is therefore painted into channel 1 first and the frame into channel 0
    // afterwards; merging puts channel 0 underneath. A draw list's channels can't be split again
    // inside a split, so progress_section mustn't split this list.
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({frame_min.x + 16, frame_min.y + 16});
    ImGui::BeginGroup();
    progress_section(badge, theme, content - 32.0f, action);
    ImGui::EndGroup();
    // After EndGroup the last item is the whole group, so its rectangle gives the bottom of
    // whatever the section laid out; 16 is the inner margin.
    const float frame_bottom = ImGui::GetItemRectMax().y + 16;
    list.ChannelsSetCurrent(0);
    list.AddRectFilled(frame_min, {frame_min.x + content, frame_bottom}, ui::imgui(Colour{12, 12, 11, 20}), 12.0f);
    list.ChannelsMerge();
    // Moves back to the column's left edge, undoing the 24 inset. The Dummy after it adds the
    // bottom margin to the scrolled content.
    ImGui::SetCursorScreenPos({frame_min.x - 24, frame_bottom});
    ImGui::Dummy({column_width, 24});
    ImGui::PopStyleVar();
}

// The close glyph in a 32-point square; true when clicked.
bool badges_close_button(ImVec2 min, const style::Theme& theme) {
    const ui::Response r = ui::interact(min, {min.x + 32, min.y + 32}, ImGui::GetID("badges_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = badge_list();
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(kBadgeTileFill), 8.0f);
    ui::paint_text(list, r.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 16.0f),
                   r.hovered ? theme.header_primary : theme.interactive_normal);
    return r.clicked;
}

// The panel is a fixed 680 × 560 with everything placed from its top left corner. The left column
// takes 264, the dividing line is centred on 264.5, and the right column's fill starts at 265.
void badge_browser_panel(const BadgeBrowserInputs& in, const EarnableBadge* selected, profiles::BrowseReport& report) {
    auto& list = badge_list();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 end{o.x + 680, o.y + 560};
    list.AddRectFilled({o.x + 265, o.y}, end, ui::imgui(in.theme.bg_primary), 12.0f, ImDrawFlags_RoundCornersRight);
    list.AddLine({o.x + 264.5f, o.y}, {o.x + 264.5f, end.y}, ui::imgui(kBadgeTileOutline));
    ui::paint_text(list, {o.x + 24, o.y + 36}, ui::Align2::left_center(), std::string(i18n::tr("Your badges")),
                   ui::family_font("bold", 20.0f), in.theme.header_primary);
    const auto subtitle = ui::layout(std::string(i18n::tr("Browse your badges and discover new ones you can unlock.")),
                                     ui::family_font("medium", 14.0f), badge_muted(in.theme), 216.0f);
    ui::paint_galley(list, {o.x + 24, o.y + 56}, subtitle);
    // The grid follows the measured height of the subtitle, which may wrap to more lines in
    // another language.
    const float grid_top = o.y + 56 + ui::galley_size(*subtitle).y + 24;
    // An absent list means the badges haven't arrived and shows the spinner. An empty list goes
    // through the other branch and draws no tiles.
    if (!in.badges) {
        ImGui::SetCursorScreenPos({o.x + 24, grid_top});
        ui::settings::loading_spinner(in.theme, 32.0f, false);
    } else {
        const auto owned = profiles::owned_badges(*in.badges);
        const auto available = profiles::available_badges(*in.badges);
        // The heading and the second grid hang from the y returned here, so they move down as the
        // first grid gains rows.
        const float owned_end = badge_tile_grid({o.x + 24, grid_top}, owned, in.selected, in.seen, report.clicked);
        if (!available.empty()) {
            ui::paint_text(list, {o.x + 24, owned_end + 33}, ui::Align2::left_center(), std::string(i18n::tr("Available to unlock")),
                           ui::family_font("medium", 14.0f), in.theme.text_normal);
            badge_tile_grid({o.x + 24, owned_end + 54}, available, in.selected, in.seen, report.clicked);
        }
    }
    // The 65 is made up of 17 down to the button, the 32 high button and 16 below it.
    const float line_y = end.y - 65;
    list.AddLine({o.x, line_y}, {o.x + 264, line_y}, ui::imgui(in.theme.border));
    if (badge_panel_button({o.x + 16, line_y + 17}, {o.x + 16 + 232, line_y + 17 + 32}, "badges_customise",
                     i18n::marked("Customise Your Badges"))
            .clicked)
        report.customise = true;
    // Without a selection the right column stays blank. The detail area is inset by 1 from the
    // panel's edges, which leaves 680 − 266 − 1 = 413 across and 558 down.
    if (selected) {
        ImGui::SetCursorScreenPos({o.x + 266, o.y + 1});
        ui::ScrollAreaOptions scroll;
        scroll.max_height = 558;
        scroll.width = 413;
        ui::scroll_area("badge_detail", scroll, [&] { badge_detail_view(*selected, in.theme, 413, report.action); });
    }
    if (badges_close_button({end.x - 16 - 32, o.y + 16}, in.theme)) report.close = true;
    // The parts above were placed by absolute position and left the cursor anywhere. Going back to
    // the corner and claiming the full size gives the dialog its extent.
    ImGui::SetCursorScreenPos(o);
    ImGui::Dummy({680, 560});
}

// The settings both dialogs share. The browser passes a fixed height, while the customiser passes
// none because its height varies with its rows of tiles.
ui::ModalLayout badges_layout(std::optional<float> height, ImVec2 padding) {
    ui::ModalLayout layout;
    layout.height = height;
    layout.padding = padding;
    layout.backdrop_alpha = 160;
    return layout;
}

// The customiser's panel casts a smaller, fainter shadow than the browser's.
ui::ModalLayout customise_layout() {
    ui::ModalLayout layout = badges_layout(std::nullopt, {16, 16});
    layout.shadow_offset = 2;
    layout.shadow_blur = 4;
    layout.shadow_alpha = 51;
    return layout;
}

}  // namespace

profiles::BrowseReport badge_browser(const BadgeBrowserInputs& in) {
    profiles::BrowseReport report;
    // Stays null when the list is absent, nothing is selected or the selected id isn't in the
    // list, and then no detail is drawn. Otherwise it points into the caller's list and is used
    // only during this call.
    const EarnableBadge* selected = nullptr;
    if (in.badges && in.selected)
        if (const auto found = std::ranges::find(*in.badges, *in.selected, &EarnableBadge::badge_id); found != in.badges->end())
            selected = &*found;
    // The browser's panel: the dialog surface in the light or dark stroke, on a short faint shadow.
    const ui::ModalColours colours{.fill = ui::modal_colours(in.theme).fill, .border = ui::modal_stroke(in.theme.light)};
    ui::ModalLayout layout = badges_layout(560, {0, 0});
    layout.shadow_offset = 4;
    layout.shadow_blur = 8;
    layout.shadow_alpha = 41;
    const bool backdrop = ui::modal_dialog_frame("##badges_page", colours, 680,
                                                 [&](float) { badge_browser_panel(in, selected, report); }, layout);
    // Adds the backdrop and Escape to the close button, which may already have set the same flag
    // inside the panel.
    if (backdrop || in.escape) report.close = true;
    return report;
}

namespace {

// Puts an area at tooltip order, over the dialog, and never gives it the keyboard. The drag ghost
// uses it.
ui::AreaOptions on_top() {
    ui::AreaOptions options;
    options.order = ui::Order::tooltip;
    options.keyboard = ui::Keyboard::never;
    return options;
}

// One slot of the customiser's grid. The badge is borrowed from the arrangement and must outlive
// the tile.
struct CustomiseTile {
    const EarnableBadge* badge;
    // Only shown badges that aren't pinned can be dragged; pinned and hidden ones have draggable
    // false.
    bool draggable, hidden;
};

// The order of pinned, shown, hidden is relied on when a tile is dropped: the shown badges must
// start at index pinned.size() and be contiguous, as the search for a slot and the reported
// position count on it.
std::vector<CustomiseTile> customise_tiles(const profiles::Arrangement& arranged) {
    std::vector<CustomiseTile> tiles;
    for (const auto* b : arranged.pinned) tiles.push_back({b, false, false});
    for (const auto* b : arranged.visible) tiles.push_back({b, true, false});
    for (const auto* b : arranged.hidden) tiles.push_back({b, false, true});
    return tiles;
}

// Six columns of 48 with five gaps of 8 make 328, the inner width of the panel. A change to the
// columns must be carried into the row count in badge_customise_grid.
ImVec2 badge_slot(ImVec2 top_left, std::size_t i) {
    return {top_left.x + static_cast<float>(i % 6) * kBadgePitch, top_left.y + static_cast<float>(i / 6) * kBadgePitch};
}

// The shown slot (first to last draggable tile) nearest to the pointer; ties to the earlier.
std::size_t nearest_badge_slot(ImVec2 top_left, std::size_t first, std::size_t count, ImVec2 pointer) {
    // With a count of zero the loop doesn't run and this first slot is the answer.
    std::size_t best = first;
    float best_distance = INFINITY;
    for (std::size_t i = first; i < first + count; ++i) {
        const ImVec2 p = badge_slot(top_left, i);
        const float dx = p.x + kBadgeTile / 2 - pointer.x, dy = p.y + kBadgeTile / 2 - pointer.y;
        // Squared distances order the slots just as real ones would, so no root is needed.
        const float d = dx * dx + dy * dy;
        // The strict comparison settles ties for the earlier slot. Slots 0 and 1 have their
        // centres at 24 and 80, so a pointer at 52, being 28 from both, picks slot 0.
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

// Mixes in 5% of white, 12.75 being 0.05 × 255. A channel of 100 becomes 107.75 and rounds to 108;
// 0 becomes 13 and 255 stays 255, so the result fits a byte. Alpha is treated the same way.
Colour lightened(Colour c) {
    const auto up = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.95 + 12.75)); };
    return {up(c.r), up(c.g), up(c.b), up(c.a)};
}

// Draws the panel and reports presses, drags and drops. The dragged tile is handed back through
// `ghost` and not drawn here, because it has to float outside the panel.
void badge_customise_grid(const BadgeCustomiserInputs& in, profiles::CustomiseReport& report, std::optional<CustomiseTile>& ghost) {
    auto& list = badge_list();
    const auto& theme = in.theme;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    const ui::Response header = ui::allocate({328, 20}, ui::Sense::hover);
    ui::paint_text(list, {header.min.x + 8, header.min.y + 10}, ui::Align2::center_center(), "\uE945", ui::family_font("icons", 16.0f),
                   theme.text_normal);
    ui::paint_text(list, {header.min.x + 20, header.center().y}, ui::Align2::left_center(), std::string(i18n::tr("Customise your badges")),
                   ui::family_font("bold", 16.0f), theme.header_primary);
    ImGui::Dummy({0, 4});
    const auto hint = ui::layout(std::string(i18n::tr("Drag to reorder and hide the ones that you don’t want others to see.")),
                                 ui::default_font(12.0f), badge_muted(theme), 328.0f);
    const ui::Response hint_row = ui::allocate({328, ui::galley_size(*hint).y}, ui::Sense::hover);
    ui::paint_galley(list, hint_row.min, hint);
    ImGui::Dummy({0, 16});

    const auto arranged = profiles::arrange(in.state, in.badges);
    const auto tiles = customise_tiles(arranged);
    // At least one row is kept, since no rows at all would make the height −8. Seven tiles need
    // two rows, 104 high.
    const std::size_t rows = std::max<std::size_t>(1, (tiles.size() + 5) / 6);
    const ui::Response grid = ui::allocate({328, static_cast<float>(rows) * kBadgePitch - 8}, ui::Sense::hover);
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // The pointer can be unavailable, in which case its coordinates mean nothing and must not
    // place the ghost or choose a slot.
    const bool pointer_known = ImGui::IsMousePosValid(&pointer);
    const auto& drag = in.state.drag;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto& tile = tiles[i];
        const std::uint32_t id = tile.badge->badge_id;
        const ImVec2 min = badge_slot(grid.min, i), max{min.x + kBadgeTile, min.y + kBadgeTile};
        const ui::Response r = ui::interact(min, max, ImGui::GetID(fmt::format("badge_ctile{}", id).c_str()), ui::Sense::click);
        // Its more button lies over it.
        ui::allow_overlap(r);
        // The dragged tile leaves an outline in its slot and skips the normal painting and its
        // more button.
        if (drag && drag->id == id) {
            list.AddRect(min, max, ui::imgui(kBadgeEmptySlot), 8.0f);
            // Without a valid pointer there is neither a ghost nor a drop, so the drag simply
            // waits for the pointer to return.
            if (!pointer_known) continue;
            ghost = tile;
            // Tests that the button is up, not that it was released in this very frame, so a
            // release that went unseen still ends the drag. The drop is reported again until the
            // caller clears the drag.
            if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
                const std::size_t slot = nearest_badge_slot(grid.min, arranged.pinned.size(), arranged.visible.size(), pointer);
                // The reported position counts among the shown badges only: with one pinned badge,
                // slot 3 of the grid is position 2.
                report.dropped = {{id, slot - arranged.pinned.size()}};
            }
            continue;
        }
        if (tile.draggable && r.hovered && !drag) ui::set_cursor(ui::CursorIcon::grab);
        // A press on the tile that moved on while held starts a drag.
        const ImVec2 press = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
        // A drag needs 3 points of movement, so a slightly shaky click isn't one. The press
        // position is tested, not the current one, so a press begun elsewhere can't pick up a tile
        // it passes over. What is kept is the press relative to the tile's corner: a press at 130
        // on a tile starting at 112 gives 18, which later holds the ghost at the same spot under
        // the pointer.
        if (tile.draggable && !drag && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 3.0f) && press.x >= min.x && press.x < max.x &&
            press.y >= min.y && press.y < max.y && (r.held || ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)))
            report.drag_started = profiles::BadgeDrag{.id = id, .grab_x = press.x - min.x, .grab_y = press.y - min.y};
        // The pointer over the tile keeps it active while its own more button holds the press.
        const bool pointer_over = ImGui::IsMouseHoveringRect(min, max) && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        // An open menu keeps its tile raised although the pointer has moved off to the menu.
        const bool active = r.hovered || pointer_over || (in.state.menu && in.state.menu->id == id);
        const float grow = active ? 2.0f : 0.0f;
        list.AddRectFilled({min.x - grow, min.y - grow}, {max.x + grow, max.y + grow}, ui::imgui(kBadgeTileFill), 8.0f);
        list.AddRect({min.x - grow, min.y - grow}, {max.x + grow, max.y + grow}, ui::imgui(kBadgeTileOutline), 8.0f);
        paint_badge_icon(list, tile.badge->current_icon_url(), r.center(), active ? 30.0f : 28.0f,
                           tile.hidden ? ui::imgui(Colour{77, 77, 77, 77}) : IM_COL32_WHITE);
        if (tile.hidden)
            ui::paint_text(list, {min.x + 34, min.y + 14}, ui::Align2::center_center(), "\U000F1020", ui::family_font("icons", 20.0f),
                           theme.text_normal);
        // The more button exists only on an active tile, and not during a drag, when it could get
        // in the way of the drop.
        if (!active || drag) continue;
        // The centre is 6 in from the corner and the radius is 12, so the button sticks out 6 past
        // the tile's top and right edges.
        const ImVec2 c{max.x - 6, min.y + 6};
        const ui::Response more =
            ui::interact({c.x - 12, c.y - 12}, {c.x + 12, c.y + 12}, ImGui::GetID(fmt::format("badge_ctile_more{}", id).c_str()), ui::Sense::click);
        ui::pointing_hand_on_hover(more);
        list.AddCircleFilled(c, 12.0f, ui::imgui(lightened(theme.bg_floating)));
        ui::paint_text(list, c, ui::Align2::center_center(), "\uE712", ui::family_font("icons", 12.0f), theme.text_normal);
        // The menu opens at the button's lower edge, 12 below its centre. The pass is recorded so
        // that tile_menu_frame can tell the opening click from a later one.
        if (more.clicked) report.open_menu = profiles::BadgeMenu{.id = id, .x = c.x, .y = c.y + 12, .opened_pass = in.pass};
    }
    ImGui::Dummy({0, 16});
    // The position is taken before the Dummy moves the cursor on, so the button lands in the row
    // the Dummy reserves.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({328, 32});
    if (badge_panel_button(at, {at.x + 328, at.y + 32}, "badges_view", i18n::marked("View Badges")).clicked) report.view_badges = true;
    ImGui::PopStyleVar();
}

// The ghost is 52 wide, a 48 tile grown by 2 on each side like an active one. Starting 2 up and
// left of the position given keeps the tile inside it where the grab offset puts it.
void badge_drag_ghost(const CustomiseTile& tile, ImVec2 at, const style::Theme& theme) {
    ui::area("##badge_drag_ghost", {at.x - 2, at.y - 2}, on_top(), [&] {
        auto& list = badge_list();
        const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + 52, min.y + 52};
        ui::allocate({52, 52}, ui::Sense::hover);
        ui::paint_panel_shadow(list, min, max, {.rounding = 8.0f, .shadow_offset = 4.0f, .shadow_blur = 12.0f, .shadow_alpha = 90});
        list.AddRectFilled(min, max, ui::imgui(theme.bg_floating), 8.0f);
        list.AddRect(min, max, ui::imgui(kBadgeEmptySlot), 8.0f);
        paint_badge_icon(list, tile.badge->current_icon_url(), {min.x + 26, min.y + 26}, 30.0f);
    });
    ui::set_cursor(ui::CursorIcon::move);
}

// The menu's content: the badge's name, then its four rows; 161 wide, or as
// wide as its longest label needs (a translation may be longer).
void tile_menu(const BadgeCustomiserInputs& in, const EarnableBadge& badge, profiles::CustomiseReport& report) {
    const bool hidden = in.state.hidden.contains(badge.badge_id);
    const auto rows = profiles::tile_menu_rows(badge.badge_id, hidden);
    const ui::Palette palette = ui::ui_palette(in.theme);
    const std::string_view hide_label = hidden ? i18n::marked("Show Badge") : i18n::marked("Hide Badge");
    const std::string_view labels[]{i18n::marked("View Badge Details"), i18n::marked("Move to Front"),
                                    i18n::marked("Move to Back"), hide_label};
    // Takes the widest of the labels, rounded up to whole points: one needing 173.2 makes the menu
    // 174 wide. The badge's name in the heading isn't measured, so a long name doesn't widen the
    // menu.
    float width = 161;
    for (const auto label : labels) width = std::max(width, std::ceil(ui::menu_item_width(label, true)));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    // The rows are as wide as the menu, not as the area grown to hold them.
    const ui::NarrowedLayout rows_width(ImGui::GetCursorScreenPos().x + width);
    const ui::Response head = ui::allocate({width, 36}, ui::Sense::hover);
    ui::paint_text(badge_list(), {head.min.x + 8, head.center().y}, ui::Align2::left_center(), badge.name,
                   ui::family_font("medium", 14.0f), in.theme.text_muted);
    using profiles::TileAction;
    const auto row = [&](std::string_view glyph, std::string_view label, TileAction action, bool enabled) {
        // The id is scoped by the action, so two rows stay distinct even if their labels translate
        // to the same words.
        ImGui::PushID(static_cast<int>(action));
        const ui::Response r = ui::menu_item(palette, glyph, i18n::tr_runtime(label), std::nullopt, false, enabled);
        ImGui::PopID();
        // A disabled row is still drawn, but a click on it reports nothing.
        if (enabled && r.clicked) report.menu_action = {{badge.badge_id, action}};
        return r;
    };
    row("\U000F101D", labels[0], TileAction::view, true);
    row("\U000F101E", labels[1], TileAction::front, rows.move);
    row("\U000F101F", labels[2], TileAction::back, rows.move);
    // The response is kept because the reason this row is disabled, when there is one, is shown as
    // a tooltip over it.
    const auto hide = row(hidden ? "\uE7B3" : "\U000F1020", hide_label, TileAction::toggle_hidden, rows.hide);
    if (!rows.hide_reason.empty()) ui::tooltip_text_on_hover(hide, std::string(i18n::tr(rows.hide_reason)));
    ImGui::PopStyleVar();
}

// The menu at its place: a frame 8 inside with a soft shadow; a click
// outside it or Escape dismisses it.
void tile_menu_frame(const BadgeCustomiserInputs& in, const profiles::BadgeMenu& menu, profiles::CustomiseReport& report) {
    // The badge may have left the list since the menu was opened. There is then nothing to show,
    // and the caller is told to drop the menu.
    const auto found = std::ranges::find(in.badges, menu.id, &EarnableBadge::badge_id);
    if (found == in.badges.end()) {
        report.menu_dismissed = true;
        return;
    }
    const ui::Response area = ui::popup_area("##badge_tile_menu", {menu.x, menu.y}, [&] {
        auto& list = badge_list();
        const ImVec2 min = ImGui::GetCursorScreenPos();
        // As with the progress frame, the panel's size is known only after the rows are laid out,
        // so they go into the upper channel first and the panel is painted beneath them.
        list.ChannelsSplit(2);
        list.ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos({min.x + 8, min.y + 8});
        ImGui::BeginGroup();
        tile_menu(in, *found, report);
        ImGui::EndGroup();
        const ImVec2 max{ImGui::GetItemRectMax().x + 8, ImGui::GetItemRectMax().y + 8};
        list.ChannelsSetCurrent(0);
        ui::paint_panel(list, min, max, ui::channel_menu_frame(in.theme).look);
        list.ChannelsMerge();
        // The area takes the frame's margins too.
        ImGui::SetCursorScreenPos(min);
        ImGui::Dummy({max.x - min.x, max.y - min.y});
    });
    // A click outside counts only from two passes after the opening one, so the click on the more
    // button doesn't close the menu it has just opened: opened in pass 10, the menu takes outside
    // clicks from pass 12. Escape isn't delayed.
    const bool counts = in.pass >= menu.opened_pass + 2;
    // When a row was chosen in the same pass, the action is reported and the dismissal isn't, so
    // the caller gets one outcome.
    if (in.escape || (counts && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !area.contains(ImGui::GetIO().MousePos)))
        if (!report.menu_action) report.menu_dismissed = true;
}

// "Careful — you have unsaved changes!" with Reset and Save Changes; both wait while `busy`.
void badges_unsaved_bar(const style::Theme& theme, float width, bool busy, profiles::CustomiseReport& report) {
    auto& list = badge_list();
    const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + width, min.y + 54};
    ui::allocate({width, 54}, ui::Sense::hover);
    ui::paint_panel_shadow(list, min, max, {.rounding = 8.0f, .shadow_offset = 2.0f, .shadow_blur = 10.0f, .shadow_alpha = 51});
    list.AddRectFilled(min, max, ui::imgui(theme.bg_secondary), 8.0f);
    list.AddRect(min, max, ui::imgui(theme.border), 8.0f);
    const float middle = (min.y + max.y) / 2;
    ui::paint_text(list, {min.x + 16, middle}, ui::Align2::left_center(), std::string(i18n::tr("Careful — you have unsaved changes!")),
                   ui::family_font("medium", 16.0f), Colour::white());
    const auto font = ui::family_font("medium", 14.0f);
    const std::string save_label(i18n::tr("Save Changes")), reset_label(i18n::tr("Reset"));
    // The buttons are placed from the right edge inwards, Save first and then Reset 16 to its
    // left, because both widths depend on the translation.
    const float save_width = ui::measure(save_label, font).x + 32;
    const ImVec2 save_min{max.x - 10 - save_width, middle - 16};
    const ui::Response save = ui::interact(save_min, {save_min.x + save_width, middle + 16}, ImGui::GetID("badges_save"), ui::Sense::click);
    ui::pointing_hand_on_hover(save);
    list.AddRectFilled(save.min, save.max, ui::imgui(save.hovered ? Colour::from_rgb(0, 117, 61) : Colour::from_rgb(0, 133, 69)), 8.0f);
    ui::paint_box_label(list, save.min, save.max, save_label, font, Colour::white(), 8);
    const ImVec2 reset_size = ui::measure(reset_label, font);
    const float reset_right = save_min.x - 16;
    const ImVec2 reset_min{reset_right - reset_size.x, middle - reset_size.y / 2};
    // The clickable area reaches 4 beyond the text on each side, which makes the small link easier
    // to hit.
    const ui::Response reset = ui::interact({reset_min.x - 4, reset_min.y - 4}, {reset_right + 4, reset_min.y + reset_size.y + 4},
                                            ImGui::GetID("badges_reset"), ui::Sense::click);
    ui::pointing_hand_on_hover(reset);
    const Colour link = Colour::from_rgb(140, 160, 253);
    ui::paint_text(list, reset_min, ui::Align2::left_top(), reset_label, font, link);
    if (reset.hovered) list.AddLine({reset_min.x, reset_min.y + reset_size.y}, {reset_right, reset_min.y + reset_size.y}, ui::imgui(link));
    // While busy the bar looks the same, but clicks are dropped here, so a second save can't be
    // asked for during the first.
    if (busy) return;
    report.save = save.clicked;
    report.reset = reset.clicked;
}

}  // namespace

profiles::CustomiseReport badge_customiser(const BadgeCustomiserInputs& in) {
    profiles::CustomiseReport report;
    // Filled by the grid while the dialog is drawn and read after it.
    std::optional<CustomiseTile> ghost;
    ui::LayerId panel_layer;
    ui::ModalColours colours{.fill = ui::imgui(in.theme.bg_floating), .border = ui::imgui(in.theme.border)};
    const bool backdrop = ui::modal_dialog_frame("##badges_customise", colours, 328 + 32,
                                                 [&](float) {
                                                     // The layer has to be read inside the dialog's
                                                     // callback, where the panel's layer is the current
                                                     // one. The unsaved bar is attached to it further
                                                     // down.
                                                     panel_layer = ui::current_layer();
                                                     badge_customise_grid(in, report, ghost);
                                                 },
                                                 customise_layout());
    // Drawn after the dialog in an area of its own, so the panel's edges don't clip it. Taking the
    // grab offset from the pointer gives the tile's corner: a pointer at 300 with a grab of 18
    // puts it at 282.
    if (ghost && in.state.drag) {
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        badge_drag_ghost(*ghost, {pointer.x - in.state.drag->grab_x, pointer.y - in.state.drag->grab_y}, in.theme);
    }
    if (in.state.menu) tile_menu_frame(in, *in.state.menu, report);
    // The bar is placed from the screen's size and not the panel's, and is there only while there
    // are changes to save.
    if (in.state.dirty) {
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        const auto bar = profiles::unsaved_bar_rect(screen.x, screen.y);
        // Above the panel's layer, and so above its backdrop.
        ui::AreaOptions above;
        above.sublayer_of = panel_layer;
        above.keyboard = ui::Keyboard::never;
        ui::area("##badges_unsaved", {bar.x, bar.y}, above, [&] { badges_unsaved_bar(in.theme, bar.width, in.state.saving, report); });
    }
    // An open menu takes Escape and the outside click first.
    if (in.state.menu) return report;
    // A click on the backdrop isn't reported while a popup is open, since that click belongs to
    // the popup.
    report.backdrop_clicked = backdrop && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    report.escape = in.escape;
    return report;
}

}  // namespace kestrava::profile_hosts
