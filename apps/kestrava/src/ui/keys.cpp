#include "ui/keys.hpp"

#include "ui/context.hpp"
#include "ui/keyboard_owner.hpp"
#include "ui/layers.hpp"

namespace kestrava::ui {

bool consume_key(ImGuiKey key) {
    const int index = ImGui::GetKeyIndex(key);
    if (index < 0 || index >= IM_ARRAYSIZE(ImGui::GetIO().KeysDownDuration)) return false;
    // Only a press is taken: a duration set on a key that is up would make
    // its next press look held.
    if (!key_pressed(key)) return false;
    ImGui::GetIO().KeysDownDuration[index] = 1e-4f;
    return true;
}

bool escape_pressed() { return key_pressed(ImGuiKey_Escape) && (!has_context() || front_has_keyboard()); }

bool escape_pressed_for(std::string_view id) {
    return key_pressed(ImGuiKey_Escape) && !(has_context() && keyboard_covered(id));
}

float page_key_delta() {
    const int presses = has_context() ? context().take_page_presses() : 0;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper) return 0.0f;
    const bool down = consume_key(ImGuiKey_PageDown);
    const bool up = consume_key(ImGuiKey_PageUp);
    // Without key events (no widget context) the frame's key state tells one press a key.
    if (!has_context()) return static_cast<float>(down) - static_cast<float>(up);
    return static_cast<float>(presses);
}

}  // namespace kestrava::ui
