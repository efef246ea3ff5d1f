/*
 * Turns the KESTRAVA_TEXT_AA environment variable into a mode from 0 to 2 and shares it through an
 * atomic, which frame_reuse.cpp compares from one frame to the next.
 */
#include "text_render/gl/antialiasing.hpp"

#include <cstdlib>

#include "text_render/gl/painter.hpp"
#include "util/log.hpp"

namespace ondrel_gl::antialiasing {

std::uint8_t from_value(std::optional<std::string_view> value) {
    if (value == "rgb") return 1;
    if (value == "bgr") return 2;
    return 0;
}

std::uint8_t store_from_env() {
    const char* raw = std::getenv("KESTRAVA_TEXT_AA");
    const std::uint8_t mode = from_value(raw ? std::optional<std::string_view>(raw) : std::nullopt);
    painter::TEXT_LCD.store(mode, std::memory_order_relaxed);
    return mode;
}

std::uint8_t apply_from_env() {
    const std::uint8_t mode = store_from_env();
    // Indexed by the mode, so a new value returned by from_value needs an entry here too.
    static const char* const names[] = {"grayscale", "LCD (RGB)", "LCD (BGR)"};
    util::log::logger("kestrava::style")->info("fonts: {} antialiasing", names[mode]);
    return mode;
}

}  // namespace ondrel_gl::antialiasing
