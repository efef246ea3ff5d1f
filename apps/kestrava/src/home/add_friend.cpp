/*
 * Draws the add-friend form anew each frame and tells the caller when it was submitted; the text
 * itself lives in the caller's string. The page lays out the labels and then the framed field,
 * which has the send button inside its right end. A submission still has to pass through
 * add_friend_submission to become a name. Both sides use the same trimming, so the button is
 * disabled for exactly the texts that would give no name.
 */
#include "home/add_friend.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "home/colours.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::home {
namespace {

using ui::Color32;

constexpr Color32 kFrameStroke{32, 30, 29, 51};
constexpr Color32 kFrameFill{0, 0, 0, 31};

// The result is a view into text and must not outlive it. All-blank text returns early, because
// substr would throw on npos. For "  bob " first is 2 and the last non-blank is 4, which gives a
// length of 3.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A disabled button only senses hovering, and the result is tied to enabled as well, so it cannot
// report a click.
bool send_button(bool enabled, ImVec2 min, ImVec2 max) {
    const ui::Response r = ui::interact(min, max, ImGui::GetID("send_friend_request"),
                                        enabled ? ui::Sense::click : ui::Sense::hover);
    if (enabled) ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max,
                       ui::imgui(enabled ? kAccentOrange : Color32{98, 41, 16, 128}), 8);
    ui::paint_box_label(list, min, max, std::string(i18n::tr("Send Friend Request")), ui::family_font("bold", 14),
                        enabled ? kWhite : Color32{140, 140, 140, 140}, 8);
    return enabled && r.clicked;
}

}  // namespace

std::optional<std::string> add_friend_submission(std::string_view field, bool submitted) {
    const std::string_view name = trimmed(field);
    // The field can be submitted while blank even though the button is disabled, so emptiness is
    // checked here too.
    if (!submitted || name.empty()) return std::nullopt;
    return std::string(name);
}

bool add_friend_page(const style::Theme& theme, std::string& username) {
    ui::label(std::string(i18n::tr("Add Friend")), ui::family_font("bold", 20), theme.header_primary);
    ImGui::Dummy({1, 8});
    ui::label(std::string(i18n::tr("You can add friends with their Discord usernames.")), ui::default_font(14),
              theme.text_muted);
    ImGui::Dummy({1, 16});

    const float width = ImGui::GetContentRegionAvail().x;
    // Measured in the font the button paints with, plus 16 on either side of the label.
    const float button_width = ui::measure(i18n::tr("Send Friend Request"), ui::family_font("bold", 14)).x + 32;
    const float height = 8 + 32 + 8;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 max{origin.x + width, origin.y + height};
    ui::TextEditOptions options;
    options.hint = i18n::tr("Enter a username");
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    options.colors.caret = theme.header_primary;
    // The send button at the right end, laid out first: it takes the pointer
    // over itself, the field every other press in the frame.
    const bool enabled = !trimmed(username).empty();
    bool clicked = false;
    const auto send = [&] {
        clicked = send_button(enabled, {max.x - 8 - button_width, origin.y + 8}, {max.x - 8, origin.y + 8 + 32});
    };
    // The trail is the room kept free at the right. On a row 600 wide its first term is 588 - 410
    // = 178, which also covers a 150 wide button with its gaps (166), while a 200 wide button
    // raises it to 216. The top padding of 14 leaves 20 of the 48 for the text.
    const ui::TextEditOutput field = ui::framed_field("add_friend_username", username, options,
                                                      {.width = width,
                                                       .height = height,
                                                       .padding = {12, 8 + (32 - 20) / 2},
                                                       .padding_right = 0,
                                                       // The field ends 8 before the button, however long its label.
                                                       .trail = std::max(width - 12 - std::max(width - 12 - 8 - 170, 40.0f),
                                                                         8 + button_width + 8),
                                                       .fill = ui::imgui(kFrameFill),
                                                       .border = {.colour = ui::imgui(kFrameStroke)}},
                                                      send)
                                         .edit;
    // Moves below the frame and places an empty item there, since moving the cursor alone does not
    // extend the window's content.
    ImGui::SetCursorScreenPos({origin.x, max.y});
    ImGui::Dummy({width, 0});
    return field.submitted || clicked;
}

}  // namespace kestrava::home
