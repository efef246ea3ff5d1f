#pragma once
// The seam between the text engine and its shaping module: HarfBuzz, with the
// GLib and Graphite libraries it pulls in, lives in a shared module beside the
// program (kestrava-shaping.so), loaded when a text is first shaped (a complex
// script's run, a colour emoji sequence), so a start maps none of them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/loadable_module.hpp"

namespace ondrel::text::shaping_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_shaping_module_api";
inline constexpr const char* kFileName = "kestrava-shaping.so";

// A HarfBuzz font over bytes its opener keeps alive, scaled in font units.
struct Font;

// One shaped glyph: its id, the byte offset of its cluster in the text, and
// its advance and offsets in font units.
struct Glyph {
    std::uint32_t id = 0, cluster = 0;
    std::int32_t x_advance = 0, x_offset = 0, y_offset = 0;
};

struct Api {
    std::uint32_t version = kApiVersion;
    // Face `index` of the bytes (HarfBuzz opens any bytes; glyph_count tells a face).
    Font* (*open)(std::span<const std::uint8_t> bytes, std::uint32_t index);
    void (*close)(Font* font);
    unsigned (*glyph_count)(const Font* font);
    // The glyphs of UTF-8 text, shaped in the script and direction HarfBuzz guesses from it.
    std::vector<Glyph> (*shape)(Font* font, std::string_view text);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace ondrel::text::shaping_module
