#pragma once
// The row of waiting files above the composer's text: a tile per file with
// its preview (the image, or a document glyph), name, size and a remove button.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "chat/composer_attachments.hpp"
#include "ui/image_paint.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr float kTileWidth = 176.0f;
inline constexpr float kTileHeight = 168.0f;

// Textures of the in-memory images shown in tiles, made once per key.
class TilePreviews {
public:
    // The preview of an attachment held in memory; none for files on disk or
    // bytes that are no PNG or JPEG.
    const ui::TextureSlot* preview(const PendingAttachment& attachment);
    void forget(const std::string& key) { slots_.erase(key); }

private:
    struct Slot {
        ui::TextureSlot texture;
        float width = 0, height = 0;
        bool failed = false;
    };
    std::map<std::string, Slot> slots_;

public:
    // The preview's size in pixels (0 × 0 without one).
    std::pair<float, float> size(const std::string& key) const;
};

// The height the strip takes for `count` tiles in `width` (0 without tiles).
float attachment_strip_height(std::size_t count, float width);

// Draws the strip at the layout cursor, `width` wide; the index of the tile
// whose remove button was clicked (the last one when several).
std::optional<std::size_t> attachment_strip(std::span<const PendingAttachment> attachments, TilePreviews& previews,
                                            const ui::Palette& palette, float width);

}  // namespace kestrava::chat
