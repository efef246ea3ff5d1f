#pragma once
// The add-server dialog's screens over a dimmed backdrop: the templates, the
// intent question, the name (and icon) of the new server, and joining by
// invite. It reports one action a frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "overlays/add_server.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"
#include <imgui/imgui.h>

namespace kestrava::overlays {

struct AddServerAction {
    enum class Kind { none, close, go_to, choose_template, pick_icon, create, join, open_link } kind = Kind::none;
    AddServerStep step = AddServerStep::start;  // go_to
    std::size_t template_index = 0;              // choose_template
};

inline constexpr std::string_view kCommunityGuidelines = "https://discord.com/guidelines";

struct AddServerReport {
    AddServerAction action;
    bool pressed_outside = false;
    std::string url;  // open_link: the guidelines page
};

// The dialog's pieces, placed by absolute position inside the dialog window.
namespace add_server {
// A 402 × 54 row with its icon and arrow; true when clicked.
bool choice(ui::Color32 text, ImVec2 min, std::string_view key, std::string_view label);
bool button(ImVec2 min, ImVec2 max, std::string_view key, std::string_view label, bool primary, bool enabled);
// A framed one-line field; true when the edit ended with Enter.
bool input(ImVec2 min, ImVec2 max, std::string_view key, std::string& text, std::string_view hint, std::size_t limit,
           bool request_focus, ui::Color32 text_colour, ui::Color32 hint_colour);
// "Back", underlined while hovered; true when clicked.
bool back_link(const ui::FontId& font, ui::Color32 colour, float x, float y);
// The start screen's rows: "Create My Own", then the six templates.
void template_list(float width, const style::Theme& theme, AddServerAction& action);
}  // namespace add_server

// `example_invite`: the invite link the join screen shows as an example and hint.
AddServerReport run_add_server_dialog(AddServerState& state, const style::Theme& theme, const ui::Palette& palette,
                                      std::string_view example_invite);

// What the frame's report does to the state; false: the dialog closes. A
// link is opened by the caller (through its guard).
// Create and join hand their command to `send`; picking an icon opens `choose_icon`.
bool carry_out(AddServerState& state, const AddServerReport& report, bool escape,
               const std::function<void(backend::Command)>& send, std::optional<std::string> session_id,
               const IconChooser& choose_icon);

}  // namespace kestrava::overlays
