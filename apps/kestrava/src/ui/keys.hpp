#pragma once
// Key presses of this frame, by ImGui's key names (ImGui 1.86 maps them
// through the back end's key map). Held keys do not repeat here.

#include <string_view>

#include <imgui/imgui.h>

namespace kestrava::ui {

inline bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// Escape pressed on this frame for what stands in front: the topmost window,
// dialog, pop-up or menu, or the panels when none stands there; none while a
// floating window in front of it has the keyboard (ui/keyboard_owner.hpp).
bool escape_pressed();
// Escape pressed on this frame for the window or area `id`: none while keys
// miss it (a menu or drop-down opened from it takes the press, and only that
// closes; a floating window pressed in takes it from the window behind).
bool escape_pressed_for(std::string_view id);

// Takes a press of `key` out of this frame's input so that
// widgets drawn later do not see it; whether there was one.
bool consume_key(ImGuiKey key);

// Page Down presses less Page Up presses without modifiers of this frame,
// each press counted (two in one frame give 2), all taken from the input.
float page_key_delta();

}  // namespace kestrava::ui
