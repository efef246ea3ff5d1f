#pragma once
// Small RGBA pictures of a BGRA picture (the own-share preview, the source
// picker's thumbnails): each pixel the rounded average of four samples.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "voice/screen/raw_frame.hpp"

namespace voice::screen {

inline constexpr size_t kPreviewChunkRows = 16;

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

// The whole preview, chunks on the picture pool. Empty when a side is 0 or
// the source does not hold its rows.
std::vector<uint8_t> preview(const FrameView& source, uint32_t out_w, uint32_t out_h);

}  // namespace voice::screen
