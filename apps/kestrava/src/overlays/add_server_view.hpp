#pragma once
// The add-server dialog's screens over a dimmed backdrop: the templates, the
// intent question, the name (and icon) of the new server, and joining by
// invite. It reports one action a frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "overlays/add_server.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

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

AddServerReport run_add_server_dialog(AddServerState& state, const style::Theme& theme, const ui::Palette& palette);

// What the frame's report does to the state; false: the dialog closes. A
// link is opened by the caller (through its guard).
// Create and join hand their command to `send`; picking an icon opens `choose_icon`.
bool carry_out(AddServerState& state, const AddServerReport& report, bool escape,
               const std::function<void(backend::Command)>& send, std::optional<std::string> session_id,
               const IconChooser& choose_icon);

}  // namespace kestrava::overlays
