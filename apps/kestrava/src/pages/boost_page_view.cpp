/*
 * Paints a server's boost page anew each frame and reports what the user clicked as entries
 * appended to a shared list of actions; it changes no server data itself. page_view splits the
 * area into a header, a side panel and a central panel. The side panel shows either the boost
 * counts or the pitch, then recent activity, while the centre scrolls through the level cards and
 * the perk grid. Scrolled parts first reserve their height with a Dummy, then paint at absolute
 * coordinates, so the cursor must be read before the Dummy moves it. The level row's offset
 * belongs to the caller and is updated by reference. The geometry helpers and booster_preview
 * paint nothing.
 */
#include "pages/boost_page_view.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "i18n/i18n.hpp"
#include "layout/panels.hpp"
#include "pages/boost_explainer.hpp"
#include "pages/panel_frames.hpp"
#include "store/services.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/cursor.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/fitted_text.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::pages::boosts {

namespace {

using ui::Align2;
constexpr Color32 kWhite = Color32::from_rgb(255, 255, 255);
// Made up of a 1 wide edge line, 16 of padding, the 343 wide content column and 16 of padding: 1 +
// 16 + 343 + 16 = 376. The 343 recurs throughout pitch and counts, so the two must change
// together.
constexpr float kSideWidth = 376;

// Belongs to the window that is current at the moment of the call. Functions run inside a panel or
// scroll area therefore ask for it again instead of reusing a list fetched outside.
ImDrawList& painter() { return *ImGui::GetWindowDrawList(); }

// Looks the key up at drawing time, for text that arrives as data, such as card titles, or that
// was stored with i18n::marked in a table.
std::string tr_text(std::string_view key) { return std::string(i18n::tr_runtime(key)); }

// Hashes the word, the server and the extra part into one id, so the same widget on two servers
// keeps separate interaction state. The mask keeps the low 31 bits, which fit a non-negative int.
// The word is pushed as a pointer range and needs no terminating zero; the extra part tells
// repeated widgets apart, such as cards, and "#" stands in when there is none.
ui::Id salted(std::string_view word, discord::model::Id guild, std::string_view extra = {}) {
    ImGui::PushID(word.data(), word.data() + word.size());
    ImGui::PushID(static_cast<int>(guild.get() & 0x7fffffff));
    const ui::Id id = ImGui::GetID(extra.empty() ? "#" : std::string(extra).c_str());
    ImGui::PopID();
    ImGui::PopID();
    return id;
}

void hairline_h(const style::Theme& theme, ImDrawList& list, float x0, float x1, float y) {
    list.AddLine({x0, y}, {x1, y}, ui::imgui(hairline(theme)), 1);
}

void header_bar(const style::Theme& theme, const layout::Rect& r) {
    ui::panels::panel("gp_boosts_header", r, {}, [&] {
        auto& l = painter();
        surface(l, theme, {r.x0, r.y0}, {r.x1, r.y1}, theme.bg_primary, 0, surface_level1(theme));
        // Half a unit above the edge, so the 1 thick line fills exactly the bar's last row: a bar
        // from 0 to 48 gets its line at 47.5, covering 47 to 48.
        hairline_h(theme, l, r.x0, r.x1, r.y1 - 0.5f);
        const float cy = (r.y0 + r.y1) / 2;
        ui::paint_text(l, {r.x0 + 25, cy}, Align2::center_center(), "\U000F100B", ui::family_font("icons", 20), theme.text_muted);
        ui::paint_text(l, {r.x0 + 44, cy}, Align2::left_center(), std::string(i18n::tr("Server Boosts")),
                       ui::family_font("medium", 16), theme.header_primary);
    });
}

// A link whose hot area is its own glyphs: underlined and a hand while hovered.
bool link(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Id id, Color32 colour) {
    const ui::Response r = ui::interact(min, max, id, ui::Sense::click);
    if (r.hovered) list.AddLine({min.x, max.y - 1}, {max.x, max.y - 1}, ui::imgui(colour), 1);
    ui::pointing_hand_on_hover(r);
    return r.clicked;
}

// One paragraph of runs, each in its colour, its rows centred and 18 high
// (proportional 14), wrapped at `wrap`.
struct Run {
    std::string text;
    Color32 colour;
};
// Appends the runs in order, so a glyph's section index is the position of its run. pitch relies
// on this to find the glyphs of its link.
ui::GalleyPtr centred_paragraph(std::initializer_list<Run> runs, float wrap) {
    ui::LayoutJob job;
    job.wrap.max_width = wrap;
    job.halign = 1;
    auto format = ondrel::text::text_layout_types::TextFormat::simple(ui::default_font(14), Color32{});
    format.line_height = 18;
    for (const Run& run : runs) {
        format.color = run.colour;
        job.append(run.text, 0, format);
    }
    return ui::layout_job(std::move(job));
}

// Where a centred paragraph is painted so that its rows centre on `cx`.
ImVec2 centred_origin(const ui::GalleyPtr& paragraph, float cx, float top) {
    // Measures the paragraph's own middle, because centred rows need not start at x = 0. A
    // paragraph spanning -100 to 100 is placed at cx, one spanning 0 to 200 at cx - 100, and both
    // end up centred on cx.
    return {cx - (paragraph->rect.min.x + paragraph->rect.max.x) / 2, top};
}

// Centres gem and text as one unit: 24 is the 18 wide gem plus a gap of 6. In a box from 0 to 343,
// a text 100 wide puts the gem at 171.5 - 62 = 109.5 and the text at 133.5.
void gem_pair_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string text, const ui::FontId& font, Color32 gem,
                    Color32 colour) {
    const float w = ui::measure(text, font).x;
    const float cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
    const float x0 = cx - (w + 24) / 2;
    icon(list, "gem", gem, x0, cy - 9, 18);
    ui::paint_text(list, {x0 + 24, cy}, Align2::left_center(), std::move(text), font, colour);
}

// Draws the side panel's upper part for users who can't manage the server and returns the y just
// below its divider, where overview continues. The panel edges are passed in because the divider
// spans the whole panel, not just the 343 wide column.
float pitch(const PageViewInputs& in, float x, float y, float panel_left, float panel_right, std::vector<PageAction>& actions) {
    auto& list = painter();
    const style::Theme& t = in.theme;
    // The explainer card.
    const ImVec2 card_min{x, y}, card_max{x + 343, y + 193.8125f};
    // Inside the 1 wide border the picture is 341 by 191.8125, which is exactly 16:9; this is
    // where the card's fractional height comes from.
    explainer_picture(list, {card_min.x + 1, card_min.y + 1}, {card_max.x - 1, card_max.y - 1}, 10);
    vignette(list, {card_min.x + 1, card_min.y + 1}, {card_max.x - 1, card_max.y - 1}, Color32::from_rgb(0x1A, 0x1A, 0x1E), 9,
             0.2f, 0.85f);
    list.AddRect({card_min.x + 0.5f, card_min.y + 0.5f}, {card_max.x - 0.5f, card_max.y - 0.5f}, ui::imgui(hairline(t)), 10, 0, 1);
    ui::paint_text(list, {x + 13, y + 22}, Align2::left_center(), std::string(i18n::tr("How do Boosts work?")),
                   ui::family_font("bold", 14), kWhite);
    const ImVec2 c{(card_min.x + card_max.x) / 2, (card_min.y + card_max.y) / 2};
    list.AddCircleFilled(c, 24, ui::imgui(Color32{0, 0, 0, 153}), 32);
    icon(list, "play", Color32{153, 153, 153, 153}, c.x - 11, c.y - 12, 24);
    // The whole card is the hot area, not just the circle with the play icon.
    const ui::Response video = ui::interact(card_min, card_max, salted("gp_boost_video", in.guild), ui::Sense::click);
    ui::pointing_hand_on_hover(video);
    if (video.clicked) actions.push_back(action::PlayVideo{});
    // The pitch box.
    const float T = card_max.y + 16;
    const std::string title(in.i_boost_here ? i18n::tr("Unlock More Perks") : i18n::tr("Become a Server Booster"));
    const std::string lead(in.i_boost_here ? i18n::tr("Continue Boosting this server to unlock new perks for everyone! ")
                                           : i18n::tr("Boosting will unlock new perks for you and everyone in this server! "));
    const std::string more(i18n::tr("Learn More"));
    // One centred paragraph of two runs: the lead and the link.
    const auto paragraph = centred_paragraph({{lead, t.text_normal}, {more, t.text_link}}, 311);
    const float ph = ui::galley_size(*paragraph).y;
    // 114 is all the height apart from the paragraph: 40 above it, a gap of 16, the 40 high button
    // and 18 below. The preview adds 82, its 66 high row and a gap of 16, and has to match the
    // step that Y takes after drawing it. The box is painted before its contents, so this sum must
    // be kept in line with the positions used below.
    const float box_h = ph + 114 + (in.preview ? 82 : 0);
    surface(list, t, {x, T + 1}, {x + 343, T + 1 + box_h}, t.bg_primary, 16, surface_level1(t));
    list.AddRect({x + 0.5f, T + 1.5f}, {x + 342.5f, T + 0.5f + box_h}, ui::imgui(hairline(t)), 16, 0, 1);
    ui::paint_box_label(list, {x, T + 17}, {x + 343, T + 37}, title, ui::family_font("bold", 16), t.header_primary, 16);
    const ImVec2 origin = centred_origin(paragraph, x + 171.5f, T + 41);
    ui::paint_galley(list, origin, paragraph);
    // The link's hot area: the box of its own glyphs.
    ImVec2 lmin{1e9f, 1e9f}, lmax{-1e9f, -1e9f};
    for (const auto& row : paragraph->rows)
        for (const auto& glyph : row.glyphs) {
            // Section 1 is the second run, "Learn More"; the glyphs of the lead are skipped.
            if (glyph.section_index != 1) continue;
            lmin = {std::min(lmin.x, origin.x + glyph.pos.x), std::min(lmin.y, origin.y + row.rect.min.y)};
            lmax = {std::max(lmax.x, origin.x + glyph.max_x()), std::max(lmax.y, origin.y + row.rect.max.y)};
        }
    // The box starts inverted, so it stays so when no link glyph was found, and then no hot area
    // is made. counts uses the same id for its own link, which can't clash because overview draws
    // just one of the two in a frame.
    if (lmin.x < lmax.x && link(list, lmin, lmax, salted("gp_boost_learn", in.guild), t.text_link))
        actions.push_back(action::LearnMore{});
    float Y = T + 41 + ph + 16;
    if (in.preview) {
        const float B = Y;
        const auto name_font = ui::family_font("bold", 16), msg_font = ui::family_font("medium", 16);
        const std::string msg(i18n::tr("wow, this looks so cool"));
        const float name_w = ui::measure(in.preview->name, name_font).x;
        // The name line needs 18 more for the gem after it, a gap of 4 and 14 for the icon. The 78
        // is 13 of padding, the 40 wide avatar, a gap of 12 and 13 of padding on the right. With a
        // name 60 wide and a message 180 wide, the frame is max(78, 180) + 78 = 258 wide.
        const float w = std::max(name_w + 18, ui::measure(msg, msg_font).x) + 78;
        const float L = x + 171.5f - w / 2;
        list.AddRect({L + 0.5f, B + 0.5f}, {L + w - 0.5f, B + 65.5f}, ui::imgui(hairline(t)), 8, 0, 1);
        ui::avatar(list, {L + 13, B + 13}, {L + 53, B + 53}, in.preview->user.avatar_or_default(80), in.preview->name);
        ui::paint_text(list, {L + 65, B + 23}, Align2::left_center(), in.preview->name, name_font, in.preview->colour);
        icon(list, "gem", kPink, L + 65 + name_w + 4, B + 16, 14);
        ui::paint_text(list, {L + 65, B + 43}, Align2::left_center(), msg, msg_font, t.text_normal);
        Y = B + 66 + 16;
    }
    const ImVec2 bmin{x + 17, Y}, bmax{x + 326, Y + 40};
    if (button_frame(list, bmin, bmax, salted("gp_boost_apply", in.guild), 0, 1, true).clicked)
        actions.push_back(action::BoostServer{});
    gem_pair_label(list, bmin, bmax, std::string(i18n::tr("Boost This Server")), ui::family_font("medium", 16), kWhite, kWhite);
    hairline_h(t, list, panel_left + 1, panel_right, T + box_h + 16.5f);
    return T + box_h + 17;
}

// Draws the side panel's upper part for users who can manage the server and returns the y where
// the activity heading may start. That y depends on which notices are shown and how many rows they
// take.
float counts(const PageViewInputs& in, float x, float y, std::vector<PageAction>& actions) {
    auto& list = painter();
    const style::Theme& t = in.theme;
    ui::paint_text(list, {x, y + 10}, Align2::left_center(), std::string(i18n::tr("Server Boosts")), ui::family_font("bold", 16),
                   t.header_primary);
    const std::string more(i18n::tr("Learn More"));
    const auto link_font = ui::family_font("medium", 14);
    const float lw = ui::measure(more, link_font).x;
    ui::paint_text(list, {x + 343, y + 26}, Align2::right_center(), more, link_font, t.text_link);
    if (link(list, {x + 343 - lw, y + 17}, {x + 343, y + 34.5f}, salted("gp_boost_learn", in.guild), t.text_link))
        actions.push_back(action::LearnMore{});
    struct Box {
        const char* label;
        std::uint32_t value;
        Color32 gem, number;
    };
    // The labels are only marked for translation here; tr_text looks them up when they are drawn.
    // Only the available Boosts get the pink gem and the strong text colour.
    const Box boxes[] = {{i18n::marked("Available"), in.available, kPink, t.header_primary},
                         {i18n::marked("Spent"), in.in_use, t.text_muted, t.text_muted},
                         {i18n::marked("Total"), in.total, t.text_muted, t.text_muted}};
    for (int i = 0; i < 3; ++i) {
        // Three boxes 109 wide with gaps of 8 fill the column exactly: 3 * 109 + 2 * 8 = 343.
        const float bx = x + 117.0f * i, by = y + 44;
        list.AddRectFilled({bx, by}, {bx + 109, by + 76}, ui::imgui(Color32{12, 12, 11, 20}), 8);
        list.AddRect({bx + 0.5f, by + 0.5f}, {bx + 108.5f, by + 75.5f}, ui::imgui(Color32{6, 6, 6, 10}), 8, 0, 1);
        const std::string number = std::to_string(boxes[i].value);
        const auto number_font = ui::family_font("bold", 20);
        const float nw = ui::measure(number, number_font).x;
        // Centres the 18 wide gem, a gap of 4 and the number as one unit on the middle of the box.
        const float left = bx + 54.5f - (nw + 22) / 2;
        icon(list, "gem", boxes[i].gem, left, by + 20, 18);
        ui::paint_text(list, {left + 22, by + 29}, Align2::left_center(), number, number_font, boxes[i].number);
        // A longer word ("Использовано") is drawn smaller before it would be cut.
        ui::paint_shrunk_box_label(list, {bx, by + 40}, {bx + 109, by + 60}, tr_text(boxes[i].label),
                                   ui::default_font(14), t.text_muted, 11, 4);
    }
    const ImVec2 bmin{x, y + 128}, bmax{x + 343, y + 172};
    if (button_frame(list, bmin, bmax, salted("gp_boost_apply", in.guild), 1, 1, true).clicked)
        actions.push_back(action::BoostServer{});
    gem_pair_label(list, bmin, bmax, std::string(i18n::tr("Boost This Server")), ui::family_font("medium", 14), kPink,
                   t.text_normal);
    // The button ends at 172, so this leaves a gap of 16. With neither notice to show, the heading
    // is left out too and this y is the result.
    y += 188;
    if (!in.has_override && !in.loss_notice) return y;
    ui::paint_text(list, {x, y + 10}, Align2::left_center(), std::string(i18n::tr("Notices")), ui::family_font("bold", 16),
                   t.header_primary);
    y += 28;
    if (in.has_override) {
        const auto text = ui::layout_spaced(std::string(i18n::tr("Your server has the perks of every level, plus some additional ones. "
                                                                 "Any other perks still need to be purchased with boosts")),
                                            ui::default_font(14), t.text_normal, 317, 18);
        const float h = ui::galley_size(*text).y;
        // The box is 13 of padding above and below the text; the step of h + 26 + 8 that follows
        // adds a gap of 8 before the next box.
        list.AddRectFilled({x, y}, {x + 343, y + h + 26}, ui::imgui(Color32{19, 18, 17, 31}), 8);
        list.AddRect({x, y}, {x + 343, y + h + 26}, ui::imgui(hairline(t)), 8, 0, 1);
        ui::paint_galley(list, {x + 13, y + 13}, text);
        y += h + 26 + 8;
    }
    if (in.loss_notice) {
        const Color32 warning = with_tint(t, Color32::from_rgb(0xEA, 0x98, 0x00));
        const auto text = centred_paragraph({{tr_text(*in.loss_notice), t.text_normal}}, 293);
        const ImVec2 size = ui::galley_size(*text);
        // 106 is the 81 above the text, taken by icon and title, plus 25 below it, so the box
        // grows with the number of wrapped rows.
        list.AddRectFilled({x, y}, {x + 343, y + size.y + 106}, ui::imgui(Color32{26, 19, 5, 26}), 8);
        icon(list, "error", warning, x + 171.5f - 12, y + 25, 24);
        ui::paint_box_label(list, {x, y + 57}, {x + 343, y + 77}, std::string(i18n::tr("You’re about to lose perks!")),
                            ui::family_font("bold", 16), warning, 16);
        ui::paint_galley(list, centred_origin(text, x + 171.5f, y + 81), text);
        y += size.y + 106 + 8;
    }
    // Together with the 8 already added after a notice this leaves 16 below the last box, the same
    // gap as in the early return.
    return y + 8;
}

struct ShownName {
    std::string text;
    Color32 colour;
};

// Prefers the nickname and role colour of the member record. Without a record the username is
// shown in the normal text colour, which also serves members for whom member_color gives nothing.
// The colour is packed as red, green, blue from the high byte down: 0xEA9800 becomes 234, 152, 0.
ShownName booster_name(const PageViewInputs& in, const discord::model::User& user) {
    const auto member = in.store.members.find(GuildUser{in.guild, user.id});
    if (member == in.store.members.end()) return {user.username, in.theme.text_normal};
    const auto colour = in.store.member_color(in.guild, member->second.roles);
    return {member->second.nick.value_or(user.username),
            colour ? Color32::from_rgb((*colour >> 16) & 0xFF, (*colour >> 8) & 0xFF, *colour & 0xFF) : in.theme.text_normal};
}

// Reserves the height of all rows, so the scroll range is right, but lays out and paints just
// those inside the clip rectangle. The row height of 28 is also built into visible_rows and has to
// be changed there as well.
void activity_list(const PageViewInputs& in, float L, std::vector<PageAction>& actions) {
    auto& list = painter();
    const style::Theme& t = in.theme;
    const std::size_t count = in.activity.size();
    // Read before the Dummy, which moves the cursor below the whole list.
    const float y0 = ImGui::GetCursorScreenPos().y;
    ImGui::Dummy({ui::available_width(), 28.0f * static_cast<float>(count) + 8});
    const LocalDay today = local_today(in.clock);
    const RowSpan rows = visible_rows(y0, list.GetClipRectMin().y, list.GetClipRectMax().y, count);
    for (std::size_t i = rows.first; i < rows.end; ++i) {
        const ActivityEntry& entry = in.activity[i];
        const float T = y0 + 28.0f * static_cast<float>(i);
        const float cy = T + 10;
        // Kind 0 is a Boost given, 1 one that is running out and has an end date to show, and any
        // other value one that has expired. The icon, its colour and the sentence follow the same
        // split.
        const Color32 icon_colour = entry.kind == 0   ? t.text_muted
                                    : entry.kind == 1 ? with_tint(t, Color32::from_rgb(0xEA, 0x98, 0x00))
                                                      : with_tint(t, Color32::from_rgb(0xF8, 0x7E, 0x7A));
        icon(list, entry.kind == 0 ? "gem" : "gem-slash", icon_colour, L + 16, T + 1, 18);
        const std::string sentence = entry.kind == 0   ? std::string(i18n::tr("gave 1 boost."))
                                     : entry.kind == 1 ? i18n::tr_args("boost expiring {date}.",
                                                                       {{"date", short_date(entry.end_time, in.clock)}})
                                                       : std::string(i18n::tr("1 boost expired."));
        const auto sentence_font = ui::default_font(16);
        const float sw = ui::measure(sentence, sentence_font).x;
        const std::string day = day_label(entry.event_time, today, in.clock);
        const auto day_font = ui::family_font("medium", 12);
        const float dw = ui::measure(day, day_font).x;
        ui::paint_text(list, {L + 351 - dw, cy}, Align2::left_center(), day, day_font, ui::dimmed(t.interactive_normal, 0.5f));
        const ShownName name = booster_name(in, entry.user);
        // The name gets what the date, the sentence and the gaps leave over, and is cut to that
        // width. With a date 40 wide and a sentence 100 wide this is 351 - 40 - 8 - 100 - 4 - 38 =
        // 161. The floor of 24 keeps the width from reaching zero or below when the sentence is
        // long.
        const float room = std::max(L + 351 - dw - 8 - sw - 4 - (L + 38), 24.0f);
        const auto name_galley = ui::layout_one_row(name.text, ui::family_font("bold", 16), name.colour, room);
        const ImVec2 ns = ui::galley_size(*name_galley);
        ui::paint_galley(list, {L + 38, cy - ns.y / 2}, name_galley);
        ui::paint_text(list, {L + 38 + ns.x + 4, cy}, Align2::left_center(), sentence, sentence_font, t.text_normal);
        // The two hot areas have the same names in each row, so the row index keeps their ids
        // apart.
        ImGui::PushID(static_cast<int>(i));
        const ui::Response who = ui::interact({L + 38, T}, {L + 38 + ns.x, T + 20}, ImGui::GetID("gp_boost_who"), ui::Sense::click);
        const ui::Response when = ui::interact({L + 351 - dw, T}, {L + 351, T + 20}, ImGui::GetID("gp_boost_when"), ui::Sense::hover);
        ImGui::PopID();
        ui::pointing_hand_on_hover(who);
        // Along with the user goes a screen position, level with the row and 330 to the left of
        // its icon.
        if (who.clicked) actions.push_back(action::ShowUser{entry.user, L + 16 - 330, T});
        ui::tooltip_text_on_hover(when, full_date_time(entry.event_time, in.clock));
    }
}

}  // namespace

// Takes its left edge from the cursor, so the caller has to place the cursor first, as overview
// does. The edge is read before the scroll area opens, and the list then draws relative to it.
void activity_area(const PageViewInputs& in, float width, float height, std::vector<PageAction>& actions) {
    const float left = ImGui::GetCursorScreenPos().x;
    // Makes the server part of the scroll area's id, so lists of different servers are different
    // widgets.
    ImGui::PushID(static_cast<int>(in.guild.get() & 0x7fffffff));
    ui::ScrollAreaOptions options;
    options.max_height = height;
    options.width = width;
    ui::scroll_area("gp_boost_activity", options, [&] { activity_list(in, left, actions); });
    ImGui::PopID();
}

namespace {

void overview(const PageViewInputs& in, const layout::Rect& r, std::vector<PageAction>& actions) {
    auto& list = painter();
    surface(list, in.theme, {r.x0, r.y0}, {r.x1, r.y1}, in.theme.bg_primary, 0, surface_level1(in.theme));
    list.AddLine({r.x0 + 0.5f, r.y0}, {r.x0 + 0.5f, r.y1}, ui::imgui(hairline(in.theme)), 1);
    const float x = r.x0 + 17;
    float y = r.y0 + 16;
    // Both functions return the y below what they drew, so the activity list gets whatever height
    // remains.
    y = in.can_manage ? counts(in, x, y, actions) : pitch(in, x, y, r.x0, r.x1, actions);
    if (in.activity.empty()) return;
    ui::paint_text(list, {x, y + 18}, Align2::left_center(), std::string(i18n::tr("Recent Activity")),
                   ui::family_font("bold", 16), in.theme.header_primary);
    const float top = y + 36;
    // On a low window the upper part can fill the panel; the list is then left out instead of
    // being given a zero or negative height.
    if (top >= r.y1) return;
    // Painting through the draw list does not move the cursor, so it is set by hand. The 1 keeps
    // the list clear of the line on the panel's left edge, and the width passed on is smaller by
    // the same amount.
    ImGui::SetCursorScreenPos({r.x0 + 1, top});
    activity_area(in, r.x1 - r.x0 - 1, r.y1 - top, actions);
}

// Lays the description out first, since its wrapped height decides how much to reserve: 24 for the
// title plus the text, so two rows of 18 take 60. Title and description are untranslated keys.
void section_heading(const style::Theme& t, float left, float width, float inner, std::string_view title,
                     std::string_view description) {
    auto& list = painter();
    const auto text = ui::layout_spaced(tr_text(description), ui::default_font(14), t.text_normal, inner, 18);
    const float top = ImGui::GetCursorScreenPos().y;
    const float h = ui::galley_size(*text).y + 24;
    ImGui::Dummy({width, h});
    ui::paint_text(list, {left + 24, top + 12}, Align2::left_center(), tr_text(title), ui::family_font("bold", 20), t.header_primary);
    ui::paint_galley(list, {left + 24, top + 24}, text);
}

struct LevelPerkLine {
    const char* icon;
    const char* text;
};
// One row per level with four lines each. level_card caps its index at 2, so a fourth card would
// repeat the last row.
constexpr LevelPerkLine kLevelLines[3][4] = {
    {{"emoji", i18n::marked("100 Emoji Slots")}, {"soundboard", i18n::marked("24 Soundboard Slots")},
     {"gif", i18n::marked("Animated Server Icon")}, {"audio", i18n::marked("Better Quality Audio")}},
    {{"stream", i18n::marked("HD Streaming")}, {"upload", i18n::marked("50MB File Uploads")},
     {"role-icon", i18n::marked("Custom Role Icons")}, {"banner", i18n::marked("Server Banner")}},
    {{"star", i18n::marked("Custom Server Invite Link")}, {"upload", i18n::marked("100MB File Uploads")},
     {"audio", i18n::marked("Highest Quality Audio")}, {"gif", i18n::marked("Animated server banner")}},
};

// Kind 1 is a status without an end date and 2 one with it. The caller decides about the date:
// level_card takes a formatted status as having one, perk_card reads the card's own flag.
FooterStatus footer_status(const StatusLabel& label, bool has_end) {
    if (label.kind == StatusLabel::Kind::none) return {};
    return {static_cast<std::uint8_t>(has_end ? 2 : 1), label.text};
}

// Kind 1 is a button that spends Boosts, with its cost, and kind 0 one with a plain label. The
// last line assumes the button holds one of these two; with a further alternative std::get would
// throw.
FooterButton footer_button(const CardButton& button) {
    if (const auto* enable = std::get_if<EnableButton>(&button))
        return {.kind = 1, .enabled_anyway = enable->enabled, .count = enable->cost};
    return {.kind = 0, .text = std::get<LabelButton>(button).text};
}

// Positions come from the frame that card_frame returns rather than from the min and max passed
// in, so the contents stay with the frame wherever it is drawn.
void level_card(const PageViewInputs& in, const PerkCard& card, std::size_t j, ImVec2 min, ImVec2 max,
                std::vector<PageAction>& actions) {
    auto& list = painter();
    const style::Theme& t = in.theme;
    const bool has_end = card.status.kind == StatusLabel::Kind::formatted;
    const FooterStatus status = footer_status(card.status, has_end);
    const CardFrame f = card_frame(list, t, min, max, salted("gp_boost_level", in.guild, std::to_string(j)), card.active,
                                   status.kind == 2);
    const float x = f.min.x, y = f.min.y, x2 = f.max.x;
    const Color32 off{19, 18, 17, 31};
    // The first card's band starts inset with its contents; on later cards it starts at the
    // border, so it reads as going on from the card before.
    const float band_left = j == 0 ? x + 17 : x + 1;
    // Chooses how the band ends on the right: 2 stops 17 short with a round end, and 1 runs to the
    // border in one colour. Otherwise an active card fades from pink to the dull colour, and an
    // inactive one stays dull up to the border.
    const std::uint8_t connector = card.next == 2 ? 2 : card.next == 1 ? 1 : 0;
    if (connector == 2)
        list.AddRectFilled({band_left, y + 33}, {x2 - 17, y + 39}, ui::imgui(card.active ? kPink : off), 3,
                           ImDrawFlags_RoundCornersRight);
    else if (connector == 0 && card.active)
        hgradient(list, {band_left, y + 33}, {x2 - 1, y + 39}, kPink, off);
    else
        list.AddRectFilled({band_left, y + 33}, {x2 - 1, y + 39}, ui::imgui(card.active ? kPink : off));
    const ImVec2 e{x + 33, y + 37};
    const float o1 = surface_level1(t);
    // A status with an end date gives the pink emblem even to a card that is not active.
    if (card.active || status.kind == 2) {
        list.AddCircleFilled(e, 20, ui::imgui(raised(t)), 32);
        if (t.gradient) surface(list, t, {e.x - 16, e.y - 16}, {e.x + 16, e.y + 16}, kPink, 16, o1);
        else list.AddCircleFilled(e, 16, ui::imgui(kPink), 32);
    } else {
        // The opacity moves from o1 at rest to the panel's opacity, capped at 0.97, at full hover.
        // With o1 = 0.5, a panel opacity of 1 and hover 0.5 it is 0.5 + 0.5 * 0.47 = 0.735.
        surface(list, t, {e.x - 20, e.y - 20}, {e.x + 20, e.y + 20}, mix(t.bg_secondary_alt, t.bg_primary, f.hover), 20,
                o1 + f.hover * (std::min(panel_opacity(t), 0.97f) - o1));
    }
    list.AddCircleFilled(e, 16, ui::imgui(Color32{32, 30, 29, 51}), 32);
    level_emblem(list, std::min<std::size_t>(j, 2), {e.x - 12, e.y - 12}, {e.x + 12, e.y + 12});
    const Color32 c = card.active ? t.text_normal : t.text_muted;
    // Long texts end in "…" inside the card, after a whole letter, and show whole as a tooltip.
    const float right = x2 - 12;
    const auto line_text = [&](ImVec2 at, std::string text, const ui::FontId& font) {
        ui::paint_fitted_text(list, at, Align2::left_center(), std::move(text), font, c, right - at.x);
    };
    line_text({x + 17, y + 81}, tr_text(card.title), ui::family_font("bold", 16));
    for (int k = 0; k < 4; ++k) {
        const auto& line = kLevelLines[std::min<std::size_t>(j, 2)][k];
        icon(list, line.icon, c, x + 17, y + 107 + 26.0f * k, 18);
        line_text({x + 43, y + 116 + 26.0f * k}, tr_text(line.text), ui::default_font(14));
    }
    line_text({x + 17, y + 220}, std::string(i18n::tr("...and more!")), ui::default_font(14));
    std::optional<std::string> cost;
    if (!card.included) cost = cost_text(card.boost_price);
    const FooterButton button = footer_button(card.button);
    const bool clicked = card_footer(list, t, f.min, f.max, f.response.id, cost, status, f.hover, button, card.blocked_reason);
    // The enable button is tested first, so one click yields one action. Any other click, on the
    // footer or the card, opens the level's details, with the index capped at 2.
    if (clicked && button.kind == 1) actions.push_back(action::EnablePerk{card.sku_id});
    else if (clicked || f.response.clicked) actions.push_back(action::ShowLevel{std::min<std::size_t>(j, 2)});
}

// The level row's scroll thumb: a warm grey, 40 % toward the darkest background over a gradient.
Color32 thumb_colour(const style::Theme& theme) {
    const Color32 grey = Color32::from_rgb(0x5A, 0x53, 0x4D);
    return theme.gradient ? mix(theme.bg_tertiary, grey, 0.4f) : grey;
}

// Cards share the width equally but never get narrower than 224; beyond that the row scrolls
// sideways. At a content width of 600, inner is 552, three cards of 224 with two gaps of 16 make R
// = 704, and the offset can go up to M = 152. At 1200 the cards are about 373 wide, R equals inner
// and nothing scrolls.
void levels_row(const PageViewInputs& in, float left, float width, float content, float& offset,
                std::vector<PageAction>& actions) {
    const float inner = std::max(content - 48, 0.0f);
    const float cw = std::max((inner - 32) / 3, 224.0f);
    const auto n = static_cast<float>(std::max<std::size_t>(in.levels.size(), 1));
    const float R = (n - 1) * 16 + n * cw;
    const float M = std::max(R - inner, 0.0f);
    // Clamped again on each frame, because a wider panel or fewer levels can make the kept offset
    // too large.
    offset = std::clamp(offset, 0.0f, M);
    const float top = ImGui::GetCursorScreenPos().y;
    const float h = level_row_height(content, in.levels.size());
    ImGui::Dummy({width, h});
    const bool over = ImGui::IsMouseHoveringRect({left, top}, {left + content, top + h});
    // Applied before the cards are placed, so a sideways wheel move shows in the same frame.
    if (over && M > 0.5f) offset = std::clamp(offset - ImGui::GetIO().MouseWheelH * 40, 0.0f, M);
    auto& list = painter();
    list.PushClipRect({left, top - 32}, {left + content, top + h + 40}, true);
    for (std::size_t j = 0; j < in.levels.size(); ++j) {
        const float x = left + 24 + static_cast<float>(j) * (cw + 16) - offset;
        // Cards wholly outside the row are neither painted nor given hot areas.
        if (x + cw < left || x > left + content) continue;
        level_card(in, in.levels[j], j, {x, top}, {x + cw, top + 296}, actions);
    }
    // An edge fades only while more cards lie beyond it; the tolerance of 1 hides the fade at
    // either end of the range.
    if (offset > 1) edge_fade(in.theme, list, {left, top}, {left + 80, top + h}, true);
    if (offset < M - 1) edge_fade(in.theme, list, {left + content - 48, top}, {left + content, top + h}, false);
    // Besides hiding a useless bar, this test keeps M away from zero for the division that places
    // the thumb.
    if (M > 0.5f) {
        const float track_l = left + 24, track_r = left + content - 24, ty = top + h - 8;
        const float I = track_r - track_l;
        // The thumb covers the same share of the track as the visible part of the row, but at
        // least 24. With a track of 552 and R = 704 it is about 433 wide and can travel about 119.
        const float tw = std::max(I * I / R, 24.0f);
        const ui::Response bar = ui::interact({track_l, ty - 4}, {track_r, ty + 8}, salted("gp_boost_levels_bar", in.guild),
                                              ui::Sense::click);
        // Scales the mouse's movement so the thumb stays under it: in the example above, dragging
        // by 119 covers the full offset of 152. The cards were already drawn, so they follow a
        // drag on the next frame.
        if (bar.held) offset = std::clamp(offset + ImGui::GetIO().MouseDelta.x * M / std::max(I - tw, 1.0f), 0.0f, M);
        const float thumb = track_l + offset * (I - tw) / M;
        if (bar.held || over)
            list.AddRectFilled({thumb, ty + 2}, {thumb + tw, ty + 6}, ui::imgui(thumb_colour(in.theme)), 2);
    }
    list.PopClipRect();
}

// A perk card's description for a card `width` wide: 14 on rows of 18.
ui::GalleyPtr perk_description(const EntryCard& card, Color32 colour, float width) {
    // Takes off 17 of padding on either side. perk_grid measures with this function and perk_card
    // paints with it, so the reserved height fits the text as long as both go through here.
    return ui::layout_spaced(tr_text(card.description), ui::default_font(14), colour, width - 34, 18);
}

// From the top: a picture area 180 high, the title centred at 207, the description from 223 and
// the footer at the bottom. The 290 that perk_grid adds to the description's height covers all but
// the description, so moving anything here means adjusting it there.
void perk_card(const PageViewInputs& in, const EntryCard& card, ImVec2 min, ImVec2 max, std::vector<PageAction>& actions) {
    auto& list = painter();
    const style::Theme& t = in.theme;
    const FooterStatus status = footer_status(card.status, card.has_end);
    const CardFrame f = card_frame(list, t, min, max, salted("gp_boost_perk", in.guild, card.sku_id), card.active, card.has_end);
    const float x = f.min.x, y = f.min.y, x2 = f.max.x;
    const ImVec2 bmin{x + 1, y + 1}, bmax{x2 - 1, y + 181};
    bottom_shade(list, bmin, bmax, t.light ? 0.1f : 0.4f);
    // An address that fails this check is not loaded, and the card shows just the shaded area, as
    // it does without a picture.
    if (card.image && ui::is_service_media_url(*card.image)) {
        // The picture is twice as wide as high, at most 360 by 180, and centred in the area; a
        // role style card leaves 32 free. A card 276 wide gives 274 by 137, with 21.5 free above
        // and below.
        const float w = std::min(bmax.x - bmin.x - (card.role_style ? 32.0f : 0.0f), 360.0f);
        const ImVec2 pmin{(bmin.x + bmax.x - w) / 2, (bmin.y + bmax.y - w / 2) / 2}, pmax{pmin.x + w, pmin.y + w / 2};
        const auto image = ui::load_image(*card.image, {w, w / 2});
        // The corners are rounded just when the picture reaches the top of the area, as at 360 by
        // 180; a lower one floats inside and keeps square corners.
        if (image.state == ui::ImageState::ready)
            ui::paint_texture(list, image, pmin, pmax, pmin.y - bmin.y <= 0.5f ? 15 : 0, {0, 0}, {1, 1}, IM_COL32_WHITE,
                              ImDrawFlags_RoundCornersTop);
        else if (image.state == ui::ImageState::pending)
            ui::paint_image_status(list, pmin, pmax, image.state);
        else
            ui::paint_text(list, {(pmin.x + pmax.x) / 2, (pmin.y + pmax.y) / 2}, Align2::center_center(), "⚠",
                           ui::default_font(20), t.danger);
    }
    if (card.beta) {
        const auto font = ui::family_font("bold", 12);
        const float w = ui::measure("BETA", font).x;
        // Built from the right edge inwards: 13 to the border, 6 of padding, the word, 6 of
        // padding. The word is drawn verbatim, so its width is measured from the same fixed text.
        list.AddRectFilled({x2 - 13 - w - 12, y + 13}, {x2 - 13, y + 29}, ui::imgui(kOrange), 8);
        ui::paint_text(list, {x2 - 13 - w - 6, y + 21}, Align2::left_center(), i18n::verbatim("BETA"), font, kWhite);
    }
    const Color32 title_colour = card.active ? t.text_normal : t.text_muted;
    ui::paint_fitted_text(list, {x + 17, y + 207}, Align2::left_center(), tr_text(card.title), ui::family_font("bold", 16),
                          title_colour, x2 - x - 34);
    ui::paint_galley(list, {x + 17, y + 223}, perk_description(card, title_colour, x2 - x));
    const FooterButton button = footer_button(card.button);
    const bool clicked = card_footer(list, t, f.min, f.max, f.response.id, card.cost_text, status, f.hover, button,
                                     card.blocked_reason);
    if (clicked && button.kind == 1) actions.push_back(action::EnablePerk{card.sku_id});
    else if (clicked && button.text == "Configure") actions.push_back(action::ConfigurePerk{card.sku_id});
    else if (clicked || f.response.clicked) {
        if (card.is_group) actions.push_back(action::ShowPacks{});
        else actions.push_back(action::ShowPerk{card.sku_id});
    }
}

// Goes row by row in two passes: the first measures the descriptions, the second draws all cards
// of the row as tall as the longest one needs. The column count is at least 1, so neither the
// division nor the loop's step can meet a zero. At a content width of 1200 there are four columns
// of (1152 - 48) / 4 = 276.
void perk_grid(const PageViewInputs& in, float left, float width, float content, std::vector<PageAction>& actions) {
    const float inner = std::max(content - 48, 0.0f);
    const std::size_t k = perk_columns(content);
    const float pw = std::max((inner - static_cast<float>(k - 1) * 16) / static_cast<float>(k), 0.0f);
    for (std::size_t first = 0; first < in.perks.size(); first += k) {
        float tallest = 0;
        for (std::size_t i = first; i < std::min(first + k, in.perks.size()); ++i)
            tallest = std::max(tallest, ui::galley_size(*perk_description(in.perks[i], in.theme.text_normal, pw)).y);
        // Only between rows, since levels_page has already put a gap above the first.
        if (first > 0) ImGui::Dummy({1, 16});
        const float top = ImGui::GetCursorScreenPos().y;
        const float h = 290 + tallest;
        ImGui::Dummy({width, h});
        // A last row with fewer perks keeps the same card width and leaves the remaining columns
        // empty.
        for (std::size_t i = first; i < std::min(first + k, in.perks.size()); ++i) {
            const float x = left + 24 + static_cast<float>(i - first) * (pw + 16);
            perk_card(in, in.perks[i], {x, top}, {x + pw, top + h}, actions);
        }
    }
    ImGui::Dummy({1, 64});
}

void levels_page(const PageViewInputs& in, float& offset, std::vector<PageAction>& actions) {
    // With no item spacing the Dummies add up to exactly the heights they name. ImGui would
    // otherwise put its own gap after each one, and the matching pop has to stay at the end.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    const float page_left = ImGui::GetCursorScreenPos().x;
    const float W = std::max(ui::available_width() - 8, 0.0f);
    // The content is at most 1200 wide and centred in what is available: with W = 1400 it starts
    // 100 in from the page's left edge. The Dummies still take the full W.
    const float C = std::min(W, 1200.0f);
    const float left = page_left + (W - C) / 2;
    const float inner = std::max(C - 48, 0.0f);
    ImGui::Dummy({1, 24});
    section_heading(in.theme, left, W, inner, i18n::marked("Levels"),
                    i18n::marked("Your server will automatically “level up” once it has enough available Boosts."));
    ImGui::Dummy({1, 16});
    levels_row(in, left, W, C, offset, actions);
    ImGui::Dummy({1, 40});
    section_heading(in.theme, left, W, inner, i18n::marked("Additional Perks"),
                    i18n::marked("Individual perks that can be unlocked using available Boosts. No level required."));
    ImGui::Dummy({1, 16});
    perk_grid(in, left, W, C, actions);
    ImGui::PopStyleVar();
}

// The central panel: its surface and the levels page scrolling over it.
void levels_panel(const PageViewInputs& in, const layout::Rect& centre, float& levels_view, std::vector<PageAction>& actions) {
    surface(painter(), in.theme, {centre.x0, centre.y0}, {centre.x1, centre.y1}, in.theme.bg_primary, 0,
            surface_level2(in.theme));
    ImGui::PushID(static_cast<int>(in.guild.get() & 0x7fffffff));
    // No taller than the panel, so a page longer than it scrolls.
    ui::scroll_area("gp_boosts_scroll", {.max_height = ImGui::GetContentRegionAvail().y},
                    [&] { levels_page(in, levels_view, actions); });
    ImGui::PopID();
}

}  // namespace

float level_row_height(float content_width, std::size_t cards) {
    const float inner = std::max(content_width - 48, 0.0f);
    const float cw = std::max((inner - 32) / 3, 224.0f);
    const auto n = static_cast<float>(std::max<std::size_t>(cards, 1));
    return (n - 1) * 16 + n * cw - inner > 0.5f ? 312 : 304;
}

// The width includes the 48 of side padding. At the thresholds the cards come out 264 wide for
// four columns, 224 for three and 228 for two; below 520 a single column takes whatever there is.
std::size_t perk_columns(float c) { return c >= 1152 ? 4 : c >= 752 ? 3 : c >= 520 ? 2 : 1; }

// Returns a half-open range that includes rows cut by either edge. With y0 = 100, a clip from 184
// to 484 and 50 rows, it runs from floor(84 / 28) = 3 to ceil(384 / 28) = 14. A list wholly above
// or below the clip gives an empty range.
RowSpan visible_rows(float y0, float clip_top, float clip_bottom, std::size_t count) {
    const auto clamp = [count](float v) {
        // Clamped while still a float, because converting a negative or too large float to an
        // unsigned integer is undefined.
        return static_cast<std::size_t>(std::clamp(v, 0.0f, static_cast<float>(count)));
    };
    return {clamp(std::floor((clip_top - y0) / 28)), clamp(std::ceil((clip_bottom - y0) / 28))};
}

// The order of the carver calls sets the layout: the header is taken first, then the side panel,
// and the centre gets the rest. levels_view has to outlive the frame on the caller's side, or the
// level row would jump back to its start.
void page_view(const PageViewInputs& in, const layout::Rect& area, float& levels_view, std::vector<PageAction>& actions) {
    layout::PanelCarver carver(area);
    header_bar(in.theme, carver.top(48));
    const layout::Rect side = carver.right(kSideWidth);
    ui::panels::panel("gp_boosts_side", side, {}, [&] { overview(in, side, actions); });
    const layout::Rect centre = carver.rest();
    ui::panels::panel("gp_boosts_centre", centre, {}, [&] { levels_panel(in, centre, levels_view, actions); });
}

namespace {

// The premium-subscriber role: the highest, the later one on equal positions.
const discord::model::Role* booster_role(const discord::model::Guild& record) {
    // Points into record.roles, so it is valid only while the record is unchanged; null when no
    // role carries the tag.
    const discord::model::Role* best = nullptr;
    for (const auto& role : record.roles)
        if (role.tags.value_or(false) && (!best || role.position >= best->position)) best = &role;
    return best;
}

}  // namespace

// Shows the user how their name would look as a booster. There is none without a signed-in user or
// a booster role, or when the user already boosts here; pitch then draws a lower box without the
// sample message.
std::optional<BoosterPreview> booster_preview(const Store& store, const discord::model::Guild& record,
                                              discord::model::Id guild, Color32 default_colour, bool i_boost_here) {
    const auto* role = booster_role(record);
    if (!store.me || !role || i_boost_here) return std::nullopt;
    BoosterPreview preview{.user = *store.me};
    const auto member = store.members.find(GuildUser{guild, store.me->id});
    // The nickname on this server comes first, then a global name that is not empty, then the
    // username.
    if (member != store.members.end() && member->second.nick) preview.name = *member->second.nick;
    else if (store.me->global_name && !store.me->global_name->empty()) preview.name = *store.me->global_name;
    else preview.name = store.me->username;
    // A role colour of 0 stands for no colour, so the caller's default is used. Any other value
    // goes through saturated_color before it is split into its red, green and blue bytes.
    if (role->color == 0) {
        preview.colour = default_colour;
    } else {
        const std::uint32_t rgb = store::saturated_color(role->color);
        preview.colour = Color32::from_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return preview;
}

}  // namespace kestrava::pages::boosts
