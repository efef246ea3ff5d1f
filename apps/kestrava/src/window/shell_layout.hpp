#pragma once
// What the window shows each frame: our title bar, then the signed-in layout
// or the signed-out screen below it.

#include <string>

#include "app/app.hpp"

namespace kestrava::window {

enum class TitleBarAction { none, close, minimise, maximise };

struct TitleBarInput {
    std::string title;
    bool system_title_bar = false;  // the window manager draws its own; ours is a plain strip
};

// The title bar strip; returns what its window buttons asked for.
TitleBarAction title_bar(const TitleBarInput& input);

// The main area below the title bar.
void main_area(App& app, const StoreView& view);

// The window's title for this frame. The title table of the shell (server,
// home pages) takes over here once it exists.
std::string window_title(const App& app);

}  // namespace kestrava::window
