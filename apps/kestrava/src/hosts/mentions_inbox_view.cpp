/*
 * Draws the mentions inbox as a popup: a fixed header above a scrolling list that shows a spinner,
 * an error or cards, depending on which alternative input.content holds. For messages,
 * mention_groups cuts the list into runs and each run becomes one card. A click travels back up as
 * a return value, from inbox_card to inbox_list, which writes the run's first message into the
 * InboxOutput that inbox_popup owns and returns. Nothing is kept between frames, and the heights
 * rely on the zero item spacing that inbox_popup sets around it all.
 */
#include "hosts/mentions_inbox_view.hpp"

#include <span>

#include "hosts/pins_popup_view.hpp"
#include "hosts/popup_card.hpp"
#include "i18n/i18n.hpp"
#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "ui/image_paint.hpp"
#include "util/overloaded.hpp"
#include "ui/flow.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Message;
using ui::Color32;

constexpr std::string_view kInboxGlyph = "\uE715";
constexpr float kListMargin = 16.0f;
// The margin is taken off on both sides; inbox_popup applies the left one when it indents the
// list.
constexpr float kListWidth = kInboxWidth - 2 * kListMargin;
constexpr float kCardPadding = 12.0f;

using ui::space;

// tab colours both the label and the underline. The underline runs from 16 to 121.6, so its middle
// is 68.8, the same 16 + 52.8 at which the label is centred.
void header(const style::Theme& theme, Color32 tab) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float bottom = at.y + kInboxHeaderHeight;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_icon_glyph(list, {at.x + 26, at.y + 33}, kInboxGlyph, 20, theme.header_primary);
    ui::paint_text(list, {at.x + 44, at.y + 33}, ui::Align2::left_center(), std::string(i18n::tr("Inbox")),
                   ui::family_font("bold", 20), theme.header_primary);
    ui::paint_text(list, {at.x + 16 + 52.8f, bottom - 13}, ui::Align2::center_center(),
                   std::string(i18n::tr("Mentions")), ui::family_font("bold", 14), tab);
    list.AddRectFilled({at.x + 16, bottom - 2}, {at.x + 121.6f, bottom}, ui::imgui(tab), 2);
    list.AddLine({at.x, bottom - 0.5f}, {at.x + kInboxWidth, bottom - 0.5f}, ui::imgui(theme.border));
    ImGui::Dummy({kInboxWidth, kInboxHeaderHeight});
}

void spinner(const style::Theme& theme) {
    space(20);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 centre{at.x + kListWidth / 2, at.y + 10};
    // The angle comes from ImGui's clock, so no state is stored: 6 radians a second is about one
    // turn a second. The arc covers 4.5 radians, roughly 258 degrees, which leaves the gap that
    // makes the turning visible.
    const float turn = static_cast<float>(ImGui::GetTime()) * 6.0f;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.PathArcTo(centre, 10, turn, turn + 4.5f, 24);
    list.PathStroke(ui::imgui(theme.interactive_normal), 0, 3);
    ImGui::Dummy({kListWidth, 20});
    space(36);
}

// The two centred lines of an empty list.
void inbox_empty(const style::Theme& theme) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Lays the line out within the list width, then shifts it by half of the width left over. The
    // Dummy spans the full width and the text's own height, so the next line starts below it.
    const auto centred = [&](std::string_view line, const ui::FontId& font, Color32 colour) {
        const auto text = ui::layout(std::string(line), font, colour, kListWidth);
        const ImVec2 text_at = ImGui::GetCursorScreenPos();
        ui::paint_galley(list, {text_at.x + (kListWidth - ui::galley_size(*text).x) / 2, text_at.y}, text);
        ImGui::Dummy({kListWidth, ui::galley_size(*text).y});
    };
    centred(i18n::tr("Nobody's mentioned you yet."), ui::default_font(16), theme.header_primary);
    space(4);
    centred(i18n::tr("When someone @mentions you, it'll show up here."), ui::default_font(14), theme.text_muted);
}

// The card's header: the place's icon, title and subtitle.
void card_header(const style::Theme& theme, const MentionPlace& place, ImVec2 at, float width) {
    // Paints at fixed offsets from the card's corner and claims no layout space; inbox_card
    // reserves the 60 high strip for it.
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 icon_min{at.x + 12, at.y + 14}, icon_max{at.x + 44, at.y + 46};
    if (place.icon_url) {
        // A radius of 16 on the 32 wide icon gives a circle; a server card gets a rounded square.
        // Without an icon the place's letter stands on a plain tile.
        ui::paint_image_cover(list, icon_min, icon_max, *place.icon_url, place.server_card ? 8.0f : 16.0f);
    } else {
        list.AddRectFilled(icon_min, icon_max, ui::imgui(theme.bg_primary), 8);
        ui::paint_text(list, {at.x + 28, at.y + 30}, ui::Align2::center_center(), place.letter,
                       ui::family_font("medium", 14), theme.header_primary);
    }
    const float x = at.x + 56;
    // A title alone is centred on the icon, whose middle is at 14 + 16 = 30. With a subtitle it
    // moves up to 22 to make room for the line at 40.
    const float title_y = at.y + (place.subtitle ? 22.0f : 30.0f);
    // Long titles are cut 12 before the card's right edge. The max keeps the clip rectangle from
    // turning inside out if the card is narrower than that.
    list.PushClipRect({x, at.y}, {std::max(x, at.x + width - 12), at.y + 60}, true);
    float title_x = x;
    if (place.server_card) {
        ui::paint_text(list, {x + 8, title_y}, ui::Align2::center_center(), "\U000F1001", ui::family_font("icons", 16),
                       theme.text_faint);
        title_x = x + 18;
    }
    ui::paint_text(list, {title_x, title_y}, ui::Align2::left_center(), place.title, ui::family_font("bold", 16),
                   theme.header_primary);
    if (place.subtitle)
        ui::paint_text(list, {x, at.y + 40}, ui::Align2::left_center(), *place.subtitle, ui::family_font("medium", 12),
                       theme.text_muted);
    list.PopClipRect();
}

// One card for a run of mentions in one channel; true when clicked on a channel the store holds.
bool inbox_card(const InboxInput& input, std::span<const Message> run) {
    // run must not be empty, since its first message supplies the place, the hit target's id and
    // the jump. mention_groups' ranges are what inbox_list passes in.
    const style::Theme& theme = input.theme;
    const Message& first = run.front();
    const MentionPlace place = input.place ? input.place(first) : MentionPlace{};
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The frame's height is known only after the messages are laid out, yet it has to lie under
    // them. Content goes into channel 1 first, the frame into channel 0 afterwards, and Merge puts
    // channel 0 at the bottom.
    ImDrawListSplitter splitter;  // the frame goes beneath the content
    splitter.Split(&list, 2);
    splitter.SetCurrentChannel(&list, 1);
    card_header(theme, place, at, kListWidth);
    ImGui::Dummy({kListWidth, 60});
    for (const Message& message : run) {
        // PushID takes an int, so the low 31 bits of the 64-bit id are used; the mask keeps the
        // value from becoming negative.
        ImGui::PushID(static_cast<int>(message.id.get() & 0x7fffffff));
        space(2);
        // Indents the body by 16, and the group holds its following lines at that same left edge.
        // The width of kListWidth - 32 leaves 16 on the right as well.
        ImGui::SetCursorScreenPos({at.x + 16, ImGui::GetCursorScreenPos().y});
        ImGui::BeginGroup();
        // The caller may supply its own renderer for a message; without one the plain card text is
        // drawn, bounded by the same right edge.
        if (input.message_body) input.message_body(message, kListWidth - 32);
        else message_card_text(message, {theme.header_primary, theme.text_normal, theme.text_muted}, at.x + kListWidth - 16);
        ImGui::EndGroup();
        space(2);
        ImGui::PopID();
    }
    space(12);
    const ImVec2 max{at.x + kListWidth, ImGui::GetCursorScreenPos().y};
    splitter.SetCurrentChannel(&list, 0);
    list.AddRectFilled(at, max, ui::imgui(theme.bg_floating), 12);
    list.AddRect(at, max, ui::imgui(theme.border), 12);
    splitter.Merge(&list);
    // One target covers the whole card, so its rectangle can be set only now that the bottom is
    // known.
    const std::string id = "inbox_hit" + first.id.to_string();
    const ui::Response r = ui::interact(at, max, ImGui::GetID(id.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Jump")));
    // A card for an unknown place still shows the hand and the tooltip, but its click is not
    // reported.
    return place.known && r.clicked;
}

void inbox_list(const InboxInput& input, InboxOutput& out) {
    const style::Theme& theme = input.theme;
    // Exactly one of the three handlers runs, by the alternative the content holds; a new
    // alternative would need a handler here to compile.
    std::visit(util::Overloaded{
                   [&](const MentionsLoading&) { spinner(theme); },
                   [&](const std::string& error) {
                       // ImGui wants the wrap position in window coordinates, not as a width, so
                       // the cursor's own x is added.
                       ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kListWidth);
                       ui::wrapped(error, ui::default_font(14), theme.danger);
                       ImGui::PopTextWrapPos();
                       space(16);
                   },
                   [&](const std::vector<Message>& mentions) {
                       if (mentions.empty()) {
                           space(24);
                           inbox_empty(theme);
                           space(40);
                           return;
                       }
                       const auto groups = mention_groups(mentions);
                       for (std::size_t i = 0; i < groups.size(); ++i) {
                           if (i > 0) space(16);
                           ImGui::PushID(static_cast<int>(i));
                           // The groups are half-open ranges: begin 2 and end 5 give the three
                           // messages 2, 3 and 4. The span only views input.content, so nothing is
                           // copied for a card.
                           const auto run = std::span(mentions).subspan(groups[i].begin, groups[i].end - groups[i].begin);
                           // A jump opens the run's first message, whichever row was under the pointer.
                           if (inbox_card(input, run)) out.jump = std::pair{run.front().channel_id, run.front().id};
                           ImGui::PopID();
                       }
                       space(16);
                   },
               },
               input.content);
}

}  // namespace

// corner is the popup's top right; the width is subtracted because the popup area is placed by its
// left edge. The callbacks capture out by reference and fill it while they run.
InboxOutput inbox_popup(ImVec2 corner, const InboxInput& input) {
    InboxOutput out;
    const style::Theme& theme = input.theme;
    const auto response = ui::popup_area("mentions_inbox", {corner.x - kInboxWidth, corner.y}, [&] {
        popup_card(kInboxWidth, theme.bg_surface, [&](ImVec2 origin) {
            // Zero spacing makes each space() and Dummy count for exactly its own height. The pop
            // below has to stay inside this same callback to balance it.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            header(theme, input.tab_colour);
            ui::ScrollAreaOptions scroll;
            scroll.max_height = input.max_list_height;
            scroll.width = kInboxWidth;
            // The header is drawn before this area and so stays in place while the list scrolls.
            ui::scroll_area("mentions_list", scroll, [&] {
                space(kListMargin);
                // x comes from the card's origin and y from the current cursor, which follows the
                // scrolling. The group then keeps every card at this left margin, where a new line
                // would otherwise fall back to the window's edge.
                ImGui::SetCursorScreenPos({origin.x + kListMargin, ImGui::GetCursorScreenPos().y});
                ImGui::BeginGroup();
                inbox_list(input, out);
                ImGui::EndGroup();
        });
        ImGui::PopStyleVar();
        });
    });
    // The popup's size depends on its content, so the rectangle is taken from the response once
    // everything is drawn.
    out.rect = {response.min.x, response.min.y, response.max.x, response.max.y};
    return out;
}

}  // namespace kestrava::hosts
