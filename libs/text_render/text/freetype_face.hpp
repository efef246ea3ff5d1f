#pragma once
// The font-table reader: a parsed face of a TrueType/OpenType file (FreeType
// underneath) with metrics, glyph ids, advances, legacy kerning and unhinted
// outlines in font units.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text_render/text/hinted.hpp"

namespace ondrel::text::font_file {

struct UnscaledOutline {
    std::vector<hinted::Segment> segments;  // font units, y already flipped (downwards)
    float x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // control box in font units, y up
};

class ParsedFace {
public:
    // Static bytes are used in place; they must outlive the face.
    static std::expected<std::shared_ptr<const ParsedFace>, std::string> parse_static(
        std::span<const std::uint8_t> bytes, std::uint32_t index);
    // Owned bytes are copied into the face.
    static std::expected<std::shared_ptr<const ParsedFace>, std::string> parse_owned(
        std::span<const std::uint8_t> bytes, std::uint32_t index);
    ~ParsedFace();
    ParsedFace(const ParsedFace&) = delete;
    ParsedFace& operator=(const ParsedFace&) = delete;

    std::uint16_t units_per_em() const { return units_per_em_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float line_gap() const { return line_gap_; }
    std::uint32_t index() const { return index_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    std::uint16_t glyph_index(char32_t c) const;
    float h_advance(std::uint16_t glyph) const;
    // Legacy 'kern' table value of a pair, font units; 0 without one.
    float legacy_kern(std::uint16_t left, std::uint16_t right) const;
    std::optional<UnscaledOutline> outline(std::uint16_t glyph) const;

private:
    struct Impl;
    ParsedFace() = default;
    static std::expected<std::shared_ptr<const ParsedFace>, std::string> parse(
        std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> owned, std::uint32_t index);

    std::unique_ptr<Impl> impl_;
    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> bytes_;
    std::uint16_t units_per_em_ = 0;
    float ascender_ = 0, descender_ = 0, line_gap_ = 0;
    std::uint32_t index_ = 0;
};

}  // namespace ondrel::text::font_file
