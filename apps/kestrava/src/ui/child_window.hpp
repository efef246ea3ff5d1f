#pragma once
// ImGui's BeginChild with the child's window name kept from frame to frame.
// ImGui formats "parent/id" (or "parent/name_id") with vsnprintf on every
// call; this builds the same name once for its parent, so the child is the same
// ImGui window with the same id, size, flags and border. Close it with
// ImGui::EndChild().

#include <string>

#include <imgui/imgui.h>

namespace kestrava::ui {

// The name of one child window, kept by its caller.
struct ChildWindowName {
    ImGuiID parent = 0;  // the parent window's id the name was built for
    ImGuiID id = 0;
    std::string title;
};

// As ImGui::BeginChild(id, size, border, flags), or with `name` as
// ImGui::BeginChild(name, ...) with id the name's id in the current ID scope.
bool begin_child(ChildWindowName& kept, ImGuiID id, const char* name, ImVec2 size, bool border,
                 ImGuiWindowFlags flags);
// The same, the name kept in the widget memory under the child's id.
bool begin_child(const char* name, ImVec2 size, bool border = false, ImGuiWindowFlags flags = 0);

}  // namespace kestrava::ui
