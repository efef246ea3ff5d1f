#include "hosts/friend_nickname_view.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::hosts {

NicknameBodyOutput friend_nickname_body(const ui::Palette& palette, std::string& text, const NicknameBodyInput& input) {
    NicknameBodyOutput out;
    const std::string title(input.had_nickname ? i18n::tr("Change Friend Nickname") : i18n::tr("Add Friend Nickname"));
    ui::label(title, ui::family_font("bold", 20), palette.header_primary);
    ImGui::Dummy({0, 8});
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + input.width);
    ui::wrapped(std::string(i18n::tr("Friend nicknames are only visible to you.")), ui::default_font(14),
                palette.text_muted);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({0, 16});
    const std::string salt = "friend_nickname_field" + input.user.id.to_string();
    if (input.focus) ui::focus_text_edit(ImGui::GetID(salt.c_str()));
    ui::TextEditOptions options;
    options.hint = input.user.global_name.value_or(input.user.username);
    options.width = input.width;
    options.char_limit = 32;
    options.colors.text = palette.text_normal;
    options.colors.hint = palette.text_muted;
    options.colors.caret = palette.header_primary;
    out.save = ui::text_edit(salt, text, options).submitted;
    ImGui::Dummy({0, 20});
    const ui::DialogButtons buttons =
        ui::dialog_buttons(palette, ui::ButtonKind::primary, i18n::marked("Save"), input.width, !input.saving);
    out.close = buttons.cancel;
    out.save = buttons.confirm || out.save;
    return out;
}

}  // namespace kestrava::hosts
