#pragma once
// Who has the keyboard and Escape: the window's panels, or one of the layers
// in front of them (every window, dialog, pop-up and menu). A layer that takes
// the keyboard as it opens has it from the pass it opened in; a press gives it
// to the layer pressed in (to the panels for a press on them) unless that
// layer never takes it; when the layer that has it closes, it goes back to
// the one that had it before. Keys reach the layer that has the keyboard and
// what opened over it since, never a layer behind it, nor a floating window in
// front that the person did not press in.

#include <cstdint>
#include <vector>

#include "ui/memory.hpp"

namespace kestrava::ui {

// How a layer in front takes the keyboard.
enum class Keyboard : std::uint8_t {
    from_opening,  // a window, dialog, pop-up or menu: from the pass it opens in
    from_press,    // a floating tool window opened beside the work: once a press lands in it
    never,         // what shows beside what is typed in: a hover card, a toast, a suggestion list
};

// The window's panels, as a holder of the keyboard.
inline constexpr Id kPanels = 0;

struct StackedLayer {
    Id id = kPanels;
    Keyboard keyboard = Keyboard::from_opening;
};

// The layers in front as this pass ordered them, bottom to top; the layer
// order hands them over once a pass, after laying out.
void restack_keyboard(std::vector<StackedLayer> stacked);

// Whether keys pressed now miss the layer `layer` (kPanels: the panels): it
// lies behind the layer that has the keyboard, or it is a floating window in
// front that was not pressed in. A layer not stacked yet (new in this pass)
// is missed by none.
bool keys_miss(Id layer);

// Whether what stands in front has the keyboard: the topmost layer that takes
// it as it opens, or the panels when there is none. Not while a floating
// window in front of it has it, after a press there.
bool front_has_keyboard();

}  // namespace kestrava::ui
