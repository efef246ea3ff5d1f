/*
 * Draws a poll's card each frame and turns clicks into either a changed pending choice or a queued
 * VotePoll action. poll_card computes the figures and the mode once, then answer_row draws each
 * answer and the footer draws the totals, the link and the button. The rows and the footer share
 * one PollChoice kept in the UI memory under the message's id. A click changes that state or
 * queues an action but never the poll itself, so the rows show a new choice from the next frame
 * on.
 */
#include "chat/poll_view.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "chat/bold_chip.hpp"
#include "chat/card_frame.hpp"
#include "chat/poll_rules.hpp"
#include "chat/reaction_rules.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::Message;
using discord::model::PollAnswer;

constexpr Color32 kAccent = Color32::from_rgb(196, 81, 31);
constexpr Color32 kRowFill{8, 8, 7, 13};
constexpr Color32 kRowHover{16, 15, 15, 26};
constexpr Color32 kMyBar{88, 36, 14, 115};
constexpr Color32 kWinnerBar{29, 27, 26, 46};
constexpr float kRowHeight = 46;
constexpr float kCardMaxWidth = 460;

// What the card remembers between frames: the answers picked but not sent,
// and whether the user asked for the results before voting.
struct PollChoice {
    std::vector<std::uint32_t> selection;
    bool show_results = false;
};

// Returns a reference into the UI memory, so edits made through it are still there in the next
// frame. Two cards drawn for the same message share one choice.
PollChoice& choice_of(const Message& message) {
    return ui::context().memory().get_or_insert_with<PollChoice>(widget_id("poll_sel", message.id.value),
                                                                  ui::Memory::Lifetime::persistent,
                                                                  [] { return PollChoice{}; });
}

// Values that are the same for each row of a card, computed once by poll_card. `top` and `total`
// matter only in results mode.
struct RowInputs {
    bool results = false;
    bool closed = false;
    bool multiselect = false;
    std::uint32_t total = 0;
    std::uint32_t top = 0;
};

// One answer's row; true when clicked as a choice.
bool answer_row(const BodyContext& body, const Message& message, const PollAnswer& answer, const RowInputs& in,
                bool selected, float width) {
    // In results mode the row senses hovering only, so a vote cannot be picked while the bars are
    // shown.
    const ui::Response row = ui::allocate({width, kRowHeight}, in.results ? ui::Sense::hover : ui::Sense::click,
                                          widget_id("poll_row", message.id.value, answer.answer_id));
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const AnswerTally tally = answer_tally(*message.poll, answer.answer_id);
    const float cy = row.center().y;
    if (in.results) {
        list.AddRectFilled(row.min, row.max, ui::imgui(kRowFill), 8.0f);
        if (in.total > 0 && tally.count > 0) {
            // My own answer keeps its colour even when it wins. The winner's colour waits until
            // the poll is closed, and tied answers all get it, since each equals `top`.
            const Color32 bar = tally.mine ? kMyBar : (in.closed && tally.count == in.top ? kWinnerBar : kRowHover);
            // The bar's length is the answer's part of all votes: 3 of 4 votes in a row 400 wide
            // fills 300. The check above keeps a zero total out of the division.
            const float share = static_cast<float>(tally.count) / static_cast<float>(in.total);
            list.AddRectFilled(row.min, {row.min.x + width * share, row.max.y}, ui::imgui(bar), 8.0f);
        }
        if (tally.mine) list.AddRect(row.min, row.max, ui::imgui(kAccent), 8.0f, 0, 1.5f);
    } else {
        ui::pointing_hand_on_hover(row);
        list.AddRectFilled(row.min, row.max, ui::imgui(row.hovered ? kRowHover : kRowFill), 8.0f);
        if (selected) list.AddRect(row.min, row.max, ui::imgui(kAccent), 8.0f, 0, 1.5f);
    }
    float text_left = row.min.x + 14;
    if (const auto& emoji = answer.poll_media.emoji) {
        if (const auto url = emoji_image_url(*emoji, 48))
            ui::paint_image_cover(list, {text_left, cy - 11}, {text_left + 22, cy + 11}, *url, 0);
        text_left += 32;
    }
    // Room kept on the right: 120 for the percentage, votes and check disc, or 36 for the choice
    // mark. The text's width is held at 1 or more, because a narrow card could otherwise make it
    // negative.
    const float text_right = row.max.x - (in.results ? 120 : 36);
    const auto text = ui::layout(answer.poll_media.text.value_or(""), ui::family_font("bold", 15.0f),
                                 body.palette.header_primary, std::max(1.0f, text_right - text_left));
    ui::paint_galley(list, {text_left, cy - ui::galley_size(*text).y / 2}, text);
    if (in.results) {
        const std::string percent = std::to_string(vote_percent(tally.count, in.total)) + "%";
        // The result figures are placed from right to left: the percentage ends 14 before the
        // edge, the votes end 8 before its left side, and the disc is centred 14 before theirs. A
        // longer number therefore pushes its neighbours left.
        const ImVec4 pct = ui::paint_text(list, {row.max.x - 14, cy}, ui::Align2::right_center(), percent,
                                          ui::family_font("bold", 14.0f), body.palette.header_primary);
        const ImVec4 votes = ui::paint_text(list, {pct.x - 8, cy}, ui::Align2::right_center(), votes_text(tally.count),
                                            ui::default_font(13.0f), body.palette.text_muted);
        if (tally.mine) {
            const ImVec2 disc{votes.x - 14, cy};
            list.AddCircleFilled(disc, 8, ui::imgui(kAccent));
            ui::paint_icon_glyph(list, disc, "\uE73E", 8, Color32::white());
        }
    } else {
        const ImVec2 mark{row.max.x - 22, cy};
        if (in.multiselect) {
            if (selected) {
                list.AddRectFilled({mark.x - 9, cy - 9}, {mark.x + 9, cy + 9}, ui::imgui(kAccent), 4.0f);
                ui::paint_icon_glyph(list, mark, "\uE73E", 10, Color32::white());
            } else {
                list.AddRect({mark.x - 9, cy - 9}, {mark.x + 9, cy + 9}, ui::imgui(body.palette.interactive_normal), 4.0f, 0,
                             1.5f);
            }
        } else if (selected) {
            list.AddCircleFilled(mark, 9, ui::imgui(kAccent));
            list.AddCircleFilled(mark, 3.5f, IM_COL32_WHITE);
        } else {
            list.AddCircle(mark, 8.5f, ui::imgui(body.palette.interactive_normal), 0, 1.5f);
        }
    }
    return !in.results && row.clicked;
}

// `results` is the mode poll_card chose before drawing, so flipping `show_results` here does not
// change the current frame.
void footer(const BodyContext& body, const Message& message, const PollFigures& figures, PollChoice& choice,
            bool results, float width) {
    const float line_left = ImGui::GetCursorScreenPos().x;
    const auto small = ui::default_font(13.0f);
    std::string votes = votes_text(figures.total);
    if (!figures.time_text.empty()) votes += "  •  " + figures.time_text;
    // Saved before the first label moves the cursor; the button is placed from it later.
    const float line_top = ImGui::GetCursorPosY();
    ui::label(votes, small, body.palette.text_muted);
    if (!figures.closed) {
        ImGui::SameLine(0, 6);
        ui::label("•", small, body.palette.text_muted);
        ImGui::SameLine(0, 6);
        // A vote takes precedence over the toggle: results already show because of the vote, so
        // the link offers to remove it rather than to switch the view.
        const std::string_view link = figures.voted         ? i18n::tr("Remove Vote")
                                      : choice.show_results ? i18n::tr("Go back to vote")
                                                            : i18n::tr("Show results");
        if (link_text(std::string(link), small, body.palette.text_normal, widget_id("poll_link", message.id.value))) {
            if (figures.voted) {
                // An empty answer list is how a vote is withdrawn. The rows go back to choices
                // only once the poll's own counts no longer report my vote.
                body.actions.push_back({ChatAction::VotePoll{{}, message.channel_id, message.id}});
                choice.selection.clear();
            } else {
                choice.show_results = !choice.show_results;
            }
        }
    }
    // A closed or voted poll is in results mode and leaves here, so the button is reached only
    // while a vote can still be cast.
    if (results) return;
    const float right = ImGui::GetItemRectMax().x;
    ImGui::SameLine();
    // Lifts the button, 34 high, by 9 above the line's top, which puts its middle 8 below that
    // top, about level with the small text.
    ImGui::SetCursorPosY(line_top - 9);
    const float end = line_left + width - 72;
    // The button, 72 wide, ends at the card's right side unless the text is in the way: with a
    // width of 400 it starts at 328, or 6 after the link when that is further right.
    ImGui::SetCursorScreenPos({std::max(right + 6, end), ImGui::GetCursorScreenPos().y});
    if (bold_chip(i18n::tr("Vote"), kAccent, Color32::white(), {72, 34}, !choice.selection.empty(),
                  widget_id("poll_vote", message.id.value))) {
        // The action has to be built before the selection is cleared; the other way round it would
        // carry an empty list, which means removing the vote.
        body.actions.push_back({ChatAction::VotePoll{choice.selection, message.channel_id, message.id}});
        choice.selection.clear();
        choice.show_results = false;
    }
}

}  // namespace

void poll_card(const BodyContext& body, const Message& message) {
    if (!message.poll) return;
    const discord::model::Poll& poll = *message.poll;
    PollChoice& choice = choice_of(message);
    const PollFigures figures = poll_figures(poll, body.services.now());
    // Without results no vote of mine is known, so only closing or the user's request shows the
    // bars, each then at 0%.
    const bool results = poll.results ? shows_results(figures, choice.show_results)
                                      : (figures.closed || choice.show_results);
    const float width = std::min(body.width, kCardMaxWidth);
    framed_card({.fill = body.palette.bg_secondary}, width, [&](float inner) {
        // With no vertical item spacing, the gaps in the card come from the Dummy items alone. The
        // push must be matched by the pop at the end of this same lambda.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
        ui::galley_widget(ui::layout(poll.question.text.value_or(""), ui::family_font("bold", 17.0f),
                                     body.palette.header_primary, inner));
        ImGui::Dummy({0, 4});
        ui::label(std::string(poll.allow_multiselect ? i18n::tr("Select one or more answers") : i18n::tr("Select one answer")),
                  ui::default_font(13.0f), body.palette.text_muted);
        ImGui::Dummy({0, 12});
        const RowInputs in{results, figures.closed, poll.allow_multiselect, figures.total, figures.top};
        bool first = true;
        for (const PollAnswer& answer : poll.answers) {
            if (!first) ImGui::Dummy({0, 8});
            first = false;
            // Read before the row is drawn, so a click on the row shows its outline one frame
            // later.
            const bool selected =
                std::find(choice.selection.begin(), choice.selection.end(), answer.answer_id) != choice.selection.end();
            if (answer_row(body, message, answer, in, selected, inner)) toggle_choice(choice.selection, answer.answer_id, poll.allow_multiselect);
        }
        ImGui::Dummy({0, 14});
        footer(body, message, figures, choice, results, inner);
        ImGui::PopStyleVar();
    });
}

}  // namespace kestrava::chat
