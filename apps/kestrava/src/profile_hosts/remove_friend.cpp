#include "profile_hosts/remove_friend.hpp"

#include <imgui/imgui.h>

#include "friends/friend_dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"

namespace kestrava::profile_hosts {

constexpr float kRemoveDialogWidth = 398;

bool take_escape_press() {
    if (!ui::escape_pressed()) return false;
    // Held from now on, no longer "just pressed" for whoever asks next.
    ImGui::GetIO().KeysDownDuration[ImGui::GetKeyIndex(ImGuiKey_Escape)] = 1e-4f;
    return true;
}

ConfirmReport run_remove_friend(const FriendRemoval& removal, const style::Theme& theme, bool escape) {
    friends::DialogReport dialog;
    const bool backdrop = ui::modal_dialog_frame("remove_friend", ui::modal_colours(theme), kRemoveDialogWidth,
                                                 [&](float width) { dialog = friends::remove_dialog(theme, width, removal.name); });
    return {.confirm = dialog.confirm, .close = escape || backdrop || dialog.close};
}

}  // namespace kestrava::profile_hosts
