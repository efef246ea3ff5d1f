#pragma once
// The shaping module's font for run shaping; included by the face's sources only.

#include <cstdint>
#include <memory>
#include <span>

#include "text_render/text/font.hpp"
#include "text_render/text/shaping_module.hpp"

namespace ondrel::text::font {

struct FontImpl::ShapingFace {
    const shaping_module::Api* api = nullptr;
    shaping_module::Font* font = nullptr;

    // None without the shaping module or when it finds no glyphs in the bytes.
    static std::unique_ptr<ShapingFace> make(std::span<const std::uint8_t> bytes, std::uint32_t index);
    ~ShapingFace();
};

}  // namespace ondrel::text::font
