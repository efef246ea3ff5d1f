#pragma once
// Pointer shapes the toolkit has none of (the zoom cursors), drawn once as a
// small magnifier and put on the window for the frames that ask for them.

#include <array>
#include <cstdint>
#include <optional>

#include "ui/cursor.hpp"

struct SDL_Cursor;

namespace kestrava::window {

// A 32 × 32 magnifier (a ring, a handle, a plus or a minus) in RGBA bytes; its
// hot spot is the ring's centre.
inline constexpr int kMadeCursorSide = 32;
inline constexpr int kMadeCursorHotSpot = 12;
std::array<std::uint8_t, kMadeCursorSide * kMadeCursorSide * 4> magnifier_pixels(bool plus);

class MadeCursors {
public:
    MadeCursors() = default;
    ~MadeCursors();
    MadeCursors(const MadeCursors&) = delete;
    MadeCursors& operator=(const MadeCursors&) = delete;

    // Before the toolkit's backend sets its cursor: a wanted zoom cursor
    // replaces the toolkit's for this frame; none gives the pointer back to it.
    void apply(std::optional<ui::CursorIcon> wanted);
    // The made cursor on the window now, if any.
    std::optional<ui::CursorIcon> shown() const { return shown_; }

private:
    SDL_Cursor* cursor(ui::CursorIcon icon);

    SDL_Cursor* zoom_in_ = nullptr;
    SDL_Cursor* zoom_out_ = nullptr;
    std::optional<ui::CursorIcon> shown_;
};

}  // namespace kestrava::window
