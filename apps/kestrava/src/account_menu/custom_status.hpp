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

// What the editor reported in one frame.
struct EditorReport {
    bool save = false;
    bool clear = false;
    bool close = false;            // Escape, or the editor's own close
    bool pressed_outside = false;  // a press outside the editor
};

// What the host does with it: keep editing, close, or send a status.
struct EditorOutcome {
    enum class Kind { keep, close, save } kind = Kind::keep;
    std::optional<CustomStatus> status;  // for save: the status to send (none clears it)
};

EditorOutcome settle_editor(const std::optional<CustomStatus>& current, std::string_view edited,
                            const EditorReport& report);

}  // namespace kestrava::account_menu
