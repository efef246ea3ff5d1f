/*
 * Draws the card that leads to the Blocked tab and keeps its dismissal as a marker file, whose
 * existence alone is checked. The drawing function returns at most one action per call and touches
 * neither the file nor the visibility, so a click has an effect only once the caller acts on the
 * result. The link is laid out before the question, because its size decides whether both share
 * one row. The link's clickable area ends where the dismiss button's begins, so one click can't
 * land on both.
 */
#include "friends/blocked_notice.hpp"

#include <algorithm>
#include <system_error>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/text_edit_state.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/file_io.hpp"

namespace kestrava::friends {

bool blocked_notice_visible(const std::optional<std::filesystem::path>& data_dir) {
    std::error_code error;
    // A missing marker is no error for exists(), it just gives false. A check that fails for
    // another reason sets `error` and also counts as visible, and `error` has to be read after the
    // call that fills it.
    return !data_dir || !std::filesystem::exists(*data_dir / kBlockedNoticeFile, error) || error;
}

void dismiss_blocked_notice(const std::optional<std::filesystem::path>& data_dir) {
    if (!data_dir) return;
    std::error_code error;
    // A directory that is already there is no failure, and this overload reports real ones through
    // `error` instead of throwing them.
    std::filesystem::create_directories(*data_dir, error);
    (void)::util::write_file_atomically(*data_dir / kBlockedNoticeFile, "1");  // the notice stays hidden for the run anyway
}

namespace {

// Paints the question left-centred at `at` in `room` points and returns the
// left-centre point where the link goes: after the question on one row where
// both fit; else on two rows around `at`, the question's first wrapped row
// above and its rest, then the link, below. Only a rest that leaves the link
// no room ends in "…" (the whole text is then its tooltip).
ImVec2 paint_question(ImDrawList& list, const std::string& question, const ui::FontId& font, ui::Color32 colour, ImVec2 at,
                      float room, ImVec2 link_size) {
    // With 400 points of room, a question of 300 and a link of 90 share the row; a link of 110
    // would need 410 and sends both to the two-row layout.
    if (ui::measure(question, font).x + link_size.x <= room) {
        const ImVec4 shown = ui::paint_fitted_text(list, at, ui::Align2::left_center(), question, font, colour, room);
        return {shown.z, at.y};
    }
    // The rows stand half a link height plus 1 from the middle: a link 18 high around y = 100
    // gives centres 90 and 110, which leaves 2 points between the rows.
    const float top = at.y - link_size.y / 2 - 1, bottom = at.y + link_size.y / 2 + 1;
    const ui::GalleyPtr wrapped = ui::layout(question, font, colour, room);
    // The wrapped row counts characters but substr() cuts bytes, so the count is converted first;
    // a letter of several bytes, such as ’, would otherwise shift the cut.
    const std::string first =
        wrapped->rows.empty()
            ? question
            : question.substr(0, ui::byte_offset(question, wrapped->rows.front().char_count_including_newline()));
    ui::paint_fitted_text(list, {at.x, top}, ui::Align2::left_center(), first, font, colour, room);
    std::string rest = question.substr(first.size());
    // For a rest that is empty or all spaces the search gives npos, which min() turns into the
    // full length. The rest is then empty and the link starts the lower row.
    rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty()) return {at.x, bottom};
    const ImVec4 shown = ui::paint_fitted_text(list, {at.x, bottom}, ui::Align2::left_center(), rest, font, colour,
                                               std::max(room - link_size.x, 0.0f));
    return {shown.z, bottom};
}

}  // namespace

std::optional<FriendAction> blocked_notice(const style::Theme& theme, float width) {
    std::optional<FriendAction> action;
    ImGui::Dummy({1, 16});
    const ui::Response card = ui::allocate({width, 52}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(card.min, card.max, ui::imgui(theme.bg_secondary), 4);
    const float cy = card.center().y;
    list.AddCircleFilled({card.min.x + 26, cy}, 9, ui::imgui(theme.interactive_normal), 20);
    ui::paint_text(list, {card.min.x + 26, cy}, ui::Align2::center_center(), i18n::verbatim("i"), ui::family_font("bold", 13),
                   theme.bg_secondary);
    const ImVec2 dismiss_centre{card.max.x - 26, cy};
    const float dismiss_left = dismiss_centre.x - 12;
    // The text may run 4 points into the dismiss button's area: with the card's right edge at 600
    // the text ends at 566 while the button starts at 562.
    const float text_left = card.min.x + 48, text_right = dismiss_centre.x - 8;
    list.PushClipRect(card.min, {text_right, card.max.y}, true);
    const auto font = ui::family_font("bold", 14);
    const ui::GalleyPtr link =
        ui::layout_one_row(std::string(i18n::tr("Go to settings")), font, theme.text_link, text_right - text_left);
    const ImVec2 link_size = ui::galley_size(*link);
    const ImVec2 link_at = paint_question(list, std::string(i18n::tr("Looking for accounts you’ve blocked or ignored? ")),
                                          font, theme.header_primary, {text_left, cy}, text_right - text_left, link_size);
    const ImVec2 link_min{link_at.x, link_at.y - link_size.y / 2}, link_max{link_at.x + link_size.x, link_at.y + link_size.y / 2};
    // The inner min() ends the link's clicks at the dismiss button. The outer max() keeps the
    // rectangle from turning inside out when the link starts beyond that edge; it then has no
    // width.
    const ImVec2 link_hit_max{std::max(link_min.x, std::min(link_max.x, dismiss_left)), link_max.y};
    ui::whole_text_tooltip_if_cut(link, {link_min.x, link_min.y, link_hit_max.x, link_hit_max.y});
    const ui::Response go = ui::interact(link_min, link_hit_max, ImGui::GetID("blocked_notice_link"), ui::Sense::click);
    ui::pointing_hand_on_hover(go);
    ui::paint_galley(list, link_min, link);
    if (go.hovered) list.AddLine({link_min.x, link_max.y}, link_max, ui::imgui(theme.text_link), 1);
    list.PopClipRect();
    if (go.clicked) action = FriendAction{.kind = kStoreByte, .value = kBlockedTab};

    const ImVec2 c = dismiss_centre;  // the cross's centre
    const ui::Response dismiss = ui::interact({dismiss_left, c.y - 12}, {c.x + 12, c.y + 12},
                                              ImGui::GetID("blocked_notice_dismiss"), ui::Sense::click);
    ui::pointing_hand_on_hover(dismiss);
    ui::paint_text(list, c, ui::Align2::center_center(), "\uE711", ui::family_font("icons", 13),
                   dismiss.hovered ? theme.header_primary : theme.interactive_normal);
    ui::tooltip_text_on_hover(dismiss, std::string(i18n::tr("Dismiss")));
    // Set after the link's action, so dismissal would win if both were reported in one frame.
    if (dismiss.clicked) action = FriendAction{.kind = kDismissBlockedNotice};
    return action;
}

}  // namespace kestrava::friends
