#pragma once
// Small RGBA pictures of a BGRA picture (the own-share preview, the source
// picker's thumbnails): each pixel the rounded average of four samples.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "voice/screen/raw_frame.hpp"

namespace voice::screen {

inline constexpr size_t kPreviewChunkRows = 16;
inline constexpr char kInvalidPreviewSize[] = "Invalid screen preview size";

struct PreviewContext {
    FrameView source;
    uint32_t out_w = 0;
    uint32_t out_h = 0;
    uint32_t dx = 0;  // distance of the second samples
    uint32_t dy = 0;
};

// The sampling steps for a source of width × height shown at out_w × out_h.
PreviewContext preview_context(const FrameView& source, uint32_t out_w, uint32_t out_h);

// Chunk `index` of 16 output rows (RGBA, out_w × 4 bytes a row); `chunk`
// holds whole rows, the last chunk may be shorter.
void convert_rows(size_t index, std::span<uint8_t> chunk, const PreviewContext& context);

// Fills `output` (exactly out_w × out_h × 4 bytes), chunks on the picture
// pool; refuses a picture that fails the conversion's frame checks.
std::expected<void, std::string> thumbnail_scale(const FrameView& source, uint32_t out_w, uint32_t out_h,
                                                 std::span<uint8_t> output);

struct Thumbnail {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The size of a thumbnail at most `max_width` wide (0 counts as 1), aspect kept.
std::pair<uint32_t, uint32_t> thumbnail_size(uint32_t width, uint32_t height, uint32_t max_width);

// The picture scaled to a thumbnail, or nothing when it is refused.
std::optional<Thumbnail> make_thumbnail(const FrameView& picture, uint32_t max_width);

}  // namespace voice::screen
