#pragma once
// A picture of a file the user chose, shown before it is sent: its bytes are
// decoded once into a texture the page keeps.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/image_paint.hpp"

namespace kestrava::server_settings {

struct ImagePreview {
    ui::TextureSlot slot;
    std::string shown;    // the key of the picture the texture holds
    bool decoded = false;  // the texture holds it (the slot is reused for the next picture)
    ImVec2 size{};         // its pixels
};

enum class PreviewFit : std::uint8_t { fill, contain };

// Paints the picture under `key` (decoded from `bytes` the first time that key
// is asked for) over [min, max], or as large as fits in it, centred, keeping
// its proportions (`contain`); false when the bytes do not decode.
bool paint_image_preview(ImDrawList& list, ImagePreview& preview, std::string_view key, std::span<const std::uint8_t> bytes,
                         ImVec2 min, ImVec2 max, float rounding, PreviewFit fit = PreviewFit::fill);

}  // namespace kestrava::server_settings
