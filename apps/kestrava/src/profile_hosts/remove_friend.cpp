#include "profile_hosts/remove_friend.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/buttons.hpp"
#include "ui/keys.hpp"
#include "ui/text.hpp"

namespace kestrava::profile_hosts {

bool take_escape_press() {
    if (!ui::escape_pressed()) return false;
    // Held from now on, no longer "just pressed" for whoever asks next.
    ImGui::GetIO().KeysDownDuration[ImGui::GetKeyIndex(ImGuiKey_Escape)] = 1e-4f;
    return true;
}

ConfirmReport run_remove_friend(const FriendRemoval& removal, const style::Theme& theme, const ui::Palette& palette,
                                bool escape) {
    ConfirmReport report{.close = escape};
    const auto modal = overlays::modal_dialog("remove_friend", overlays::floating_look(theme), {.width = 398.0f, .padding = {20.0f, 18.0f}, .backdrop_alpha = 150, .height = std::nullopt}, [&] {
        ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + 358.0f);
        ui::label(i18n::tr_args("Remove '{name}'", {{"name", removal.name}}), ui::family_font("bold", 20.0f),
                  theme.header_primary);
        ImGui::Dummy({0, 8});
        ui::wrapped(i18n::tr_args("Are you sure you want to remove {name} from your friends?", {{"name", removal.name}}),
                    ui::default_font(15.0f), theme.text_normal);
        ImGui::PopTextWrapPos();
        ImGui::Dummy({0, 16});
        if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Cancel")).clicked) report.close = true;
        ImGui::SameLine(0, 8);
        if (ui::button(palette, ui::ButtonKind::danger, i18n::tr("Remove Friend")).clicked) report.confirm = true;
    });
    // Nothing drawn later in the frame covers the confirmation.
    overlays::keep_in_front("remove_friend");
    if (modal.pressed_outside) report.close = true;
    return report;
}

}  // namespace kestrava::profile_hosts
