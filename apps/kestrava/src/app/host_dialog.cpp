#include "app/host_dialog.hpp"

#include <imgui/imgui.h>

#include "login/manage_accounts.hpp"
#include "login/theme_palette.hpp"

namespace kestrava::app {

bool host_dialog(std::string_view id, float width, const std::function<void(float)>& body) {
    return login::dim_dialog(id, width, login::current_login_palette(), [&] {
        ImGui::SetCursorPos({kHostDialogMargin, kHostDialogMargin});
        ImGui::BeginGroup();
        body(width - 2 * kHostDialogMargin);
        ImGui::EndGroup();
        ImGui::Dummy({0, kHostDialogMargin});
    });
}

}  // namespace kestrava::app
