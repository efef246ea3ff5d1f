#pragma once
// HarfBuzz face and font for run shaping; included by the face's sources only.

#include <cstdint>
#include <memory>
#include <span>

#include <hb.h>

#include "text_render/text/font.hpp"

namespace ondrel::text::font {

struct FontImpl::ShapingFace {
    hb_font_t* font = nullptr;

    // None when HarfBuzz finds no glyphs in the bytes.
    static std::unique_ptr<ShapingFace> make(std::span<const std::uint8_t> bytes, std::uint32_t index);
    ~ShapingFace();
};

}  // namespace ondrel::text::font
