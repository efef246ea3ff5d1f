/*
 * Draws the message search panel and folds an arriving answer into the search it shows. Each frame
 * search_results_panel paints the header, then a scrolling body chosen by the search's state: the
 * error, a spinner, a line for no hits, or a card per hit. The title and the body both test the
 * error first, then the results, so they agree on the state. Clicks are not acted on here: closing
 * and jumping go back to the caller in the report.
 */
#include "pages/search_results.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "ui/close_glyph.hpp"
#include "ui/colors.hpp"
#include "ui/flow.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::pages {

namespace {

constexpr float kHeaderHeight = 44;  // 10 above and below a 24-point row
constexpr float kBodyMargin = 12;
constexpr float kCardMargin = 12;

// Close: the shared 24-point glyph button at `min`, the layout cursor left where it was.
bool close_button(const style::Theme& theme, ImVec2 min) {
    const ImVec2 resume = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(min);
    bool close = false;
    ui::search::close_button(theme.header_primary, theme.interactive_normal, close);
    ImGui::SetCursorScreenPos(resume);
    return close;
}

// Title and query share one row: the title is painted first, because its right edge is where the
// query's space begins.
bool header(const style::Theme& theme, const MessageSearch& search, const layout::Rect& area) {
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = area.y0 + kHeaderHeight / 2;
    const ImVec4 title = ui::paint_text(list, {area.x0 + 16, cy}, ui::Align2::left_center(), search_results_title(search),
                                        ui::default_font(16), theme.header_primary);
    // 16 points of margin and the 24-point glyph: with the area's right edge at 420 the button
    // starts at 380, and the query is clipped at 376.
    const float close_left = area.x1 - 16 - 24;
    // A long query is cut here, so it cannot run under the close button.
    list.PushClipRect({title.z, area.y0}, {close_left - 4, area.y0 + kHeaderHeight}, true);
    ui::paint_text(list, {title.z + 4, cy}, ui::Align2::left_center(),
                   i18n::tr_args("for \"{query}\"", {{"query", search.query}}), ui::default_font(14), theme.text_muted);
    list.PopClipRect();
    const bool close = close_button(theme, {close_left, cy - 12});
    list.AddLine({area.x0, area.y0 + kHeaderHeight - 0.5f}, {area.x1, area.y0 + kHeaderHeight - 0.5f},
                 ui::imgui(theme.border), 1);
    return close;
}

// The Jump button over a card while the pointer is inside the card; true when clicked.
bool jump_button(const style::Theme& theme, const layout::Rect& card, discord::model::Id message) {
    // The last argument limits the test to the current clip rectangle, so the part of a card
    // scrolled out of the body does not count as hovered.
    if (!ImGui::IsMouseHoveringRect({card.x0, card.y0}, {card.x1, card.y1}, true)) return false;
    const std::string text(i18n::tr("Jump"));
    const auto font = ui::default_font(12);
    const layout::Rect rect = jump_button_rect(card, ui::measure(text, font).x);
    // The message id makes the toolkit id differ from card to card; a fixed string would let all
    // the buttons share one.
    const ui::Response r = ui::interact({rect.x0, rect.y0}, {rect.x1, rect.y1},
                                        ImGui::GetID(("search_hit" + message.to_string()).c_str()), ui::Sense::click);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({rect.x0, rect.y0}, {rect.x1, rect.y1}, ui::imgui(r.hovered ? theme.bg_selected : theme.bg_tertiary), 4);
    list.AddRect({rect.x0, rect.y0}, {rect.x1, rect.y1}, ui::imgui(theme.border), 4, 0, 1);
    ui::paint_text(list, {rect.x0 + 6, (rect.y0 + rect.y1) / 2}, ui::Align2::left_center(), text, font, theme.text_normal);
    ui::pointing_hand_on_hover(r);
    return r.clicked;
}

// One hit: its channel's label, the card with the message, the Jump button over it.
bool hit_card(const SearchResultsInput& input, const discord::model::Message& message, float width) {
    const auto& theme = input.theme;
    ui::label(input.channel_label(message.channel_id), ui::default_font(12), theme.text_faint);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The card's fill goes beneath the message, painted once its height is known.
    list.ChannelsSplit(2);
    // Channel 1 takes the message and channel 0 the fill and border; the merge puts 0 first, so
    // the fill ends up beneath although it is painted later. Both drawing steps must stay between
    // the split and the merge.
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({origin.x + kCardMargin, origin.y + kCardMargin});
    ImGui::BeginGroup();
    input.message_body(message, std::max(width - 2 * kCardMargin, 1.0f));
    ImGui::EndGroup();
    // The group's bottom edge gives the body's height: with the origin at 100 and a body 50 high,
    // the message spans 112 to 162 and the card ends at 174.
    const layout::Rect card{origin.x, origin.y, origin.x + width, ImGui::GetItemRectMax().y + kCardMargin};
    list.ChannelsSetCurrent(0);
    list.AddRectFilled({card.x0, card.y0}, {card.x1, card.y1}, ui::imgui(theme.bg_primary), 8);
    list.AddRect({card.x0, card.y0}, {card.x1, card.y1}, ui::imgui(theme.border), 8, 0, 1);
    list.ChannelsMerge();
    ImGui::SetCursorScreenPos({origin.x, card.y1});
    // Moving the cursor alone does not extend the window's content in ImGui; this empty item makes
    // the card's lower margin count towards the scroll height.
    ImGui::Dummy({width, 0});
    // Runs after the merge, so the button is painted over the message.
    return jump_button(theme, card, message.id);
}

}  // namespace

// Sets one of results and error and clears the other, which leaves the search in one state
// whatever it held before.
void take_search_answer(std::optional<MessageSearch>& search, std::string_view query,
                        std::expected<SearchHits, std::string> answer) {
    if (!search || search->query != query) return;
    if (answer) {
        search->error.reset();
        search->results = std::move(*answer);
    } else {
        search->results.reset();
        search->error = std::move(answer.error());
    }
}

std::string search_results_title(const MessageSearch& search) {
    if (search.error) return std::string(i18n::tr("Search failed"));
    if (!search.results) return std::string(i18n::tr("Searching\u2026"));
    return i18n::tr_count("{n} Results", "n", static_cast<std::uint64_t>(search.results->total));
}

// The label gets 6 points on each side, the same inset jump_button paints it with. For a card
// ending at 400 and a label 30 wide, the button runs from 350 to 392.
layout::Rect jump_button_rect(const layout::Rect& card, float text_width) {
    const float x0 = card.x1 - (text_width + 20);
    return {x0, card.y0 + 6, x0 + text_width + 12, card.y0 + 6 + 22};
}

SearchResultsReport search_results_panel(const SearchResultsInput& input) {
    SearchResultsReport report;
    const auto& theme = input.theme;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const layout::Rect area{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    report.close = header(theme, input.search, area);

    ImGui::SetCursorScreenPos({area.x0, area.y0 + kHeaderHeight});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {kBodyMargin, kBodyMargin});
    // A borderless child ignores WindowPadding unless AlwaysUseWindowPadding is set. The padding
    // is read when the child begins, so it can be popped straight after and does not reach the
    // windows inside.
    ImGui::BeginChild("search_results_body", {area.width(), std::max(area.height() - kHeaderHeight, 1.0f)}, false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    const float width = ui::available_width();
    const MessageSearch& search = input.search;
    if (search.error) {
        ui::wrapped(*search.error, ui::default_font(14), theme.danger);
    } else if (!search.results) {
        ui::space(30);
        const float spinner = ImGui::GetFrameHeight();
        const ui::Response r = ui::allocate({width, spinner}, ui::Sense::hover);
        chat::paint_spinner(*ImGui::GetWindowDrawList(), r.center(), spinner, theme.text_muted);
        report.animating = true;
    } else if (search.results->messages.empty()) {
        ui::wrapped(std::string(i18n::tr("No results. Try a different search.")), ui::default_font(14), theme.text_muted);
    } else {
        for (const auto& message : search.results->messages) {
            if (hit_card(input, message, width)) report.jump = std::pair{message.channel_id, message.id};
            ui::space(10);
        }
    }
    ImGui::EndChild();
    return report;
}

}  // namespace kestrava::pages
