#pragma once
// A fixed-size rounded button with a bold label: the poll's Vote and the
// command form's Send.

#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/memory.hpp"

namespace kestrava::chat {

// Clickable only when enabled; a disabled chip is drawn at half strength.
bool bold_chip(std::string_view label, ui::Color32 fill, ui::Color32 text, ImVec2 size, bool enabled, ui::Id id);

}  // namespace kestrava::chat
