#pragma once
// What the window shows each frame: our title bar, then the signed-in layout
// or the signed-out screen below it.

#include <string>

#include "app/app.hpp"
#include "app/per_frame_layout.hpp"
#include "shell/title_bar.hpp"
#include "shell/toasts.hpp"
#include "shell/window_frame.hpp"
#include "ui/colors.hpp"

namespace kestrava::window {

enum class TitleBarAction { none, close, minimise, maximise };

struct TitleBarInput {
    std::string title;
    std::optional<std::string> icon;  // an image address, "acronym:…", "glyph:…" or "logo:"
    bool system_title_bar = false;  // the window manager draws its own; ours is a plain strip
    bool full_screen = false;       // no window buttons; the history buttons at the left edge
};

// The title bar strip; returns what its window buttons asked for.
TitleBarAction title_bar(const TitleBarInput& input);

// The inbox button at the title bar's right end, and the open server
// channel's threads button beside it (signed in only); returns the width
// they take at the right end (0 when none is drawn).
float title_bar_tools(App& app);
// Back and Forward right of the window buttons, or at the left edge in full
// screen (signed in only), dimmed with an empty stack; returns the width they
// take (0 when none is drawn).
float title_bar_history(App& app, bool full_screen);
// A disabled title-bar glyph: each of the colour's four bytes × 0.35, rounded.
ui::Color32 dimmed_title_glyph(ui::Color32 colour);

// The main area below the title bar; `backdrop` clears the signed-in
// regions' opaque backgrounds on the painter.
void main_area(App& app, const StoreView& view, const app::BackdropFill& backdrop = {});

// The title bar's title for this frame: the product name signed out, else
// the place the user looks at (server, direct messages, a home page).
std::string window_title(App& app, const StoreView& view);
// The same from the place's content, worked out once a frame.
std::string window_title(const shell::TitleBarContent& content);
// The title before translation and the icon key of the place.
shell::TitleBarContent title_bar_content(App& app, const StoreView& view);

// The toast stack in the bottom-right corner, oldest on top.
void toast_stack(const std::vector<shell::Toast>& toasts);

// The frame check's markers over everything else.
void paint_markers(const std::array<window_frame::Marker, 2>& markers);

}  // namespace kestrava::window
