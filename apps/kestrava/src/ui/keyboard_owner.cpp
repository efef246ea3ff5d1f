#include "ui/keyboard_owner.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/context.hpp"

namespace kestrava::ui {

namespace {

constexpr Id kKeyboardOwnerId = 0x6b626f77;  // "kbow"

struct KeyboardOwner {
    std::vector<StackedLayer> stacked;  // as the last pass ordered them
    // Who had the keyboard, the one that has it last; each at most once.
    std::vector<Id> holders;
    int press_frame = -1;  // the last frame whose press was looked at

    Id holder() const { return holders.empty() ? kPanels : holders.back(); }
    void give(Id id) {
        std::erase(holders, id);
        holders.push_back(id);
    }
    std::vector<StackedLayer>::const_iterator find(Id id) const {
        return std::ranges::find(stacked, id, &StackedLayer::id);
    }
};

bool any_button_pressed(const ImGuiIO& io) {
    return std::any_of(std::begin(io.MouseClicked), std::end(io.MouseClicked), [](bool clicked) { return clicked; });
}

// A press in this frame gives the keyboard to the layer it landed in, as the
// toolkit found the window under the pointer (by the last frame's windows).
void take_press(KeyboardOwner& k) {
    const int frame = ImGui::GetFrameCount();
    if (k.press_frame == frame) return;
    k.press_frame = frame;
    const ImGuiIO& io = ImGui::GetIO();
    if (!any_button_pressed(io) || !ImGui::IsMousePosValid(&io.MousePos)) return;
    const ImGuiWindow* hovered = GImGui->HoveredWindow;
    const auto at = hovered ? k.find(hovered->RootWindow->ID) : k.stacked.end();
    if (at == k.stacked.end()) {
        k.give(kPanels);
        return;
    }
    if (at->keyboard != Keyboard::never) k.give(at->id);
}

KeyboardOwner& owner() {
    auto& k = context().memory().get_or_insert_with<KeyboardOwner>(kKeyboardOwnerId, Memory::Lifetime::persistent,
                                                                  [] { return KeyboardOwner{}; });
    take_press(k);
    return k;
}

}  // namespace

void restack_keyboard(std::vector<StackedLayer> stacked) {
    KeyboardOwner& k = owner();
    // Of the layers that opened in this pass, the topmost that takes the keyboard as it opens has it.
    for (auto layer = stacked.rbegin(); layer != stacked.rend(); ++layer)
        if (layer->keyboard == Keyboard::from_opening && k.find(layer->id) == k.stacked.end()) {
            k.give(layer->id);
            break;
        }
    k.stacked = std::move(stacked);
    // A layer that closed hands the keyboard back to the one that had it before.
    std::erase_if(k.holders, [&k](Id id) { return id != kPanels && k.find(id) == k.stacked.end(); });
}

bool keys_miss(Id layer) {
    const KeyboardOwner& k = owner();
    const Id holder = k.holder();
    if (layer == kPanels) return holder != kPanels;
    const auto at = k.find(layer);
    if (at == k.stacked.end()) return false;
    if (const auto holding = k.find(holder); holding != k.stacked.end()) {
        if (at < holding) return true;
        if (at == holding) return false;
    }
    // In front of what has the keyboard: opened over it since, or there
    // before and stacked higher (a window's second layer); not a floating
    // window, which takes the keyboard only when pressed in.
    return at->keyboard == Keyboard::from_press;
}

bool front_has_keyboard() {
    const KeyboardOwner& k = owner();
    const auto front = std::ranges::find(k.stacked.rbegin(), k.stacked.rend(), Keyboard::from_opening,
                                         &StackedLayer::keyboard);
    return !keys_miss(front == k.stacked.rend() ? kPanels : front->id);
}

}  // namespace kestrava::ui
