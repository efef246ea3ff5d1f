#pragma once
// What saving the custom status editor makes of the current custom status,
// and when a press outside the editor may close it.

#include <optional>
#include <string_view>

#include "store/records.hpp"

namespace kestrava::account_menu {

// The custom status to send for the edited text: the text trimmed, the
// current emoji kept (a blank text with an emoji keeps the emoji), none when
// nothing is left. Expiry and other fields are not carried over.
std::optional<CustomStatus> saved_custom_status(const std::optional<CustomStatus>& current, std::string_view edited);

// An outside press closes the editor only while the text is unchanged.
bool outside_press_closes(const std::optional<CustomStatus>& current, std::string_view edited);

}  // namespace kestrava::account_menu
