#pragma once
// The private note as the card edits it: how long it may grow and what
// leaving the field saves.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::ui::profile {

inline constexpr std::size_t kNoteLimit = 256;  // characters

// The text to save once the field is left: the edit without surrounding
// white space, when that differs from the loaded note read the same way.
std::optional<std::string> note_to_save(std::string_view edited, std::string_view loaded);

}  // namespace kestrava::ui::profile
