#include "window/made_cursors.hpp"

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

namespace kestrava::window {
namespace {

using Pixels = std::array<std::uint8_t, kMadeCursorSide * kMadeCursorSide * 4>;

void put(Pixels& pixels, int x, int y, std::uint8_t grey, std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= kMadeCursorSide || y >= kMadeCursorSide) return;
    std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kMadeCursorSide + x) * 4)];
    p[0] = p[1] = p[2] = grey;
    p[3] = alpha;
}

// Whether (x, y) lies on the shape: `width` is the stroke's half width.
bool on_ring(float x, float y, float width) {
    const float d = std::hypot(x - kMadeCursorHotSpot, y - kMadeCursorHotSpot);
    return std::abs(d - 8.0f) <= width;
}
bool on_handle(float x, float y, float width) {
    // The segment from (18, 18) to (27, 27).
    const float t = std::clamp(((x - 18) + (y - 18)) / 18.0f, 0.0f, 1.0f);
    return std::hypot(x - (18 + 9 * t), y - (18 + 9 * t)) <= width + 0.6f;
}
bool on_sign(float x, float y, float width, bool plus) {
    const float dx = std::abs(x - kMadeCursorHotSpot), dy = std::abs(y - kMadeCursorHotSpot);
    const bool across = dx <= 4.0f + width - 1 && dy <= width - 0.5f;
    const bool down = dy <= 4.0f + width - 1 && dx <= width - 0.5f;
    return across || (plus && down);
}
bool on_shape(float x, float y, float width, bool plus) {
    return on_ring(x, y, width) || on_handle(x, y, width) || on_sign(x, y, width, plus);
}

}  // namespace

Pixels magnifier_pixels(bool plus) {
    Pixels pixels{};
    // A white outline around black strokes reads on dark and light alike.
    for (int y = 0; y < kMadeCursorSide; ++y)
        for (int x = 0; x < kMadeCursorSide; ++x) {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            if (on_shape(cx, cy, 1.0f, plus)) put(pixels, x, y, 0, 255);
            else if (on_shape(cx, cy, 2.2f, plus)) put(pixels, x, y, 255, 255);
        }
    return pixels;
}

MadeCursors::~MadeCursors() {
    if (zoom_in_) SDL_FreeCursor(zoom_in_);
    if (zoom_out_) SDL_FreeCursor(zoom_out_);
}

SDL_Cursor* MadeCursors::cursor(ui::CursorIcon icon) {
    const bool plus = icon == ui::CursorIcon::zoom_in;
    SDL_Cursor*& slot = plus ? zoom_in_ : zoom_out_;
    if (slot) return slot;
    auto pixels = magnifier_pixels(plus);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kMadeCursorSide, kMadeCursorSide, 32,
                                                              kMadeCursorSide * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    slot = SDL_CreateColorCursor(surface, kMadeCursorHotSpot, kMadeCursorHotSpot);
    SDL_FreeSurface(surface);
    return slot;
}

void MadeCursors::apply(std::optional<ui::CursorIcon> wanted) {
    ImGuiIO& io = ImGui::GetIO();
    SDL_Cursor* made = wanted ? cursor(*wanted) : nullptr;
    if (!made) {
        // The backend sets the toolkit's cursor again from this frame on.
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
        shown_.reset();
        return;
    }
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    if (shown_ != wanted) SDL_SetCursor(made);
    SDL_ShowCursor(SDL_ENABLE);
    shown_ = wanted;
}

}  // namespace kestrava::window
