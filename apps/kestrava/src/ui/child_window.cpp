/*
 * Opens a child window under a title that is rebuilt only when its parent or id changes. The size
 * is resolved against the space left in the parent, the title is refreshed if need be, and Begin
 * runs with the border size switched for that one call. The shorter overload finds the kept title
 * in widget memory and passes it to the full one. ImGui::EndChild must follow even when the result
 * is false.
 */
#include "ui/child_window.hpp"

#include <imgui/imgui_internal.h>

#include <charconv>
#include <cstring>

#include "ui/context.hpp"

namespace kestrava::ui {

namespace {

// "parent/name_XXXXXXXX" or "parent/XXXXXXXX", cut as ImGui's name buffer cuts it.
void build_child_title(ChildWindowName& kept, const ImGuiWindow& parent, ImGuiID id, const char* name) {
    // A 32-bit id has at most eight hex digits; to_chars writes no terminator, so `end` marks
    // where they stop.
    char hex[9];
    const auto [end, error] = std::to_chars(hex, hex + 8, id, 16);
    const std::size_t digits = static_cast<std::size_t>(end - hex);
    std::string& title = kept.title;
    title.assign(parent.Name).push_back('/');
    if (name) title.append(name).push_back('_');
    // Pads to eight digits: id 0x1a2b becomes "00001A2B", the letters raised to upper case by the
    // loop below.
    title.append(8 - digits, '0');
    for (const char* c = hex; c != end; ++c) title.push_back(static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c));
    constexpr std::size_t kLongest = sizeof(ImGuiContext::TempBuffer) - 1;
    if (title.size() > kLongest) title.resize(kLongest);
    kept.parent = parent.ID;
    kept.id = id;
}

}  // namespace

bool begin_child(ChildWindowName& kept, ImGuiID id, const char* name, ImVec2 size_arg, bool border,
                 ImGuiWindowFlags flags) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* parent = g.CurrentWindow;
    flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
             ImGuiWindowFlags_ChildWindow;
    flags |= parent->Flags & ImGuiWindowFlags_NoMove;

    const ImVec2 available = ImGui::GetContentRegionAvail();
    ImVec2 size = ImFloor(size_arg);
    // Taken before the next lines replace a zero size, since zero is what marks an axis as filling
    // the parent.
    const int auto_fit_axes = (size.x == 0.0f ? 1 << ImGuiAxis_X : 0) | (size.y == 0.0f ? 1 << ImGuiAxis_Y : 0);
    // Zero takes all the available width and a negative value leaves that much free: with 300
    // available, -20 gives 280. The result never falls below 4.
    if (size.x <= 0.0f) size.x = ImMax(available.x + size.x, 4.0f);
    if (size.y <= 0.0f) size.y = ImMax(available.y + size.y, 4.0f);
    ImGui::SetNextWindowSize(size);

    // The name is not compared, so one id has to keep one name.
    if (kept.parent != parent->ID || kept.id != id || kept.title.empty()) build_child_title(kept, *parent, id, name);
    // Begin reads the border size from the shared style, so it is put back at once and other
    // children keep theirs.
    const float border_size = g.Style.ChildBorderSize;
    if (!border) g.Style.ChildBorderSize = 0.0f;
    const bool open = ImGui::Begin(kept.title.c_str(), nullptr, flags);
    g.Style.ChildBorderSize = border_size;

    ImGuiWindow* child = g.CurrentWindow;
    child->ChildId = id;
    child->AutoFitChildAxises = static_cast<ImS8>(auto_fit_axes);
    // Only the first Begin of a frame places the parent's cursor; later ones append to the same
    // child.
    if (child->BeginCount == 1) parent->DC.CursorPos = child->Pos;
    // Navigation into the child, as ImGui does it.
    if (g.NavActivateId == id && !(flags & ImGuiWindowFlags_NavFlattened) &&
        (child->DC.NavLayersActiveMask != 0 || child->DC.NavHasScroll)) {
        ImGui::FocusWindow(child);
        ImGui::NavInitWindow(child, false);
        ImGui::SetActiveID(id + 1, child);
        g.ActiveIdSource = ImGuiInputSource_Nav;
    }
    return open;
}

// The id is hashed in the current ID scope, so the same name under another scope has a title of
// its own.
bool begin_child(const char* name, ImVec2 size, bool border, ImGuiWindowFlags flags) {
    const ImGuiID id = ImGui::GetCurrentWindow()->GetID(name);
    auto& kept = context().memory().get_or_insert_with<ChildWindowName>(id, Memory::Lifetime::persistent,
                                                                        [] { return ChildWindowName{}; });
    return begin_child(kept, id, name, size, border, flags);
}

}  // namespace kestrava::ui
