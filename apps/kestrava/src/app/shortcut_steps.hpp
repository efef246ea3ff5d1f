#pragma once
// What the global shortcuts ask of the rest of the window.

namespace kestrava::app {

// True when a layer of the last frame covers the whole screen (a dialog's
// backdrop, say): the screen shrunk by one point lies inside it.
bool modal_layer_covers_screen();

}  // namespace kestrava::app
