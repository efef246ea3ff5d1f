#pragma once
// Clipboard text through SDL (image and file-list types live with the GTK thread).

#include <optional>
#include <string>

namespace kestrava::ui::clipboard {

void set_text(const std::string& text);
// None when the clipboard holds no text or SDL's video subsystem is not running.
std::optional<std::string> text();

}  // namespace kestrava::ui::clipboard
