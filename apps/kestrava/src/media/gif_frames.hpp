#pragma once
// The frames of a GIF file one at a time, each composited on the canvas with
// the disposal of the frame before, in straight-alpha RGBA.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GifFileType;

namespace kestrava::codec_libraries {
struct Api;
}

namespace kestrava::media {

struct GifFrame {
    std::vector<uint8_t> rgba;  // the whole canvas
    uint64_t width = 0, height = 0;
    uint64_t delay_ms = 0;      // as the file gives it
};

class GifFrames {
public:
    explicit GifFrames(std::string_view bytes) : source_{bytes} {}
    ~GifFrames();
    GifFrames(const GifFrames&) = delete;
    GifFrames& operator=(const GifFrames&) = delete;

    // Reads the header; fails on damage, when the canvas (twice, for
    // restoring) would need more than `memory_limit` bytes, or without giflib
    // (the codecs module).
    std::optional<std::string> open(uint64_t memory_limit);
    uint64_t width() const { return width_; }
    uint64_t height() const { return height_; }
    // The next frame; none after the last.
    std::expected<std::optional<GifFrame>, std::string> next();

private:
    struct Source {
        std::string_view bytes;
        size_t at = 0;
    };
    static int read(GifFileType* gif, unsigned char* into, int wanted);
    std::expected<std::optional<GifFrame>, std::string> draw(int disposal, int transparent, int delay_cs);

    Source source_;
    const codec_libraries::Api* giflib_ = nullptr;  // set with gif_
    GifFileType* gif_ = nullptr;
    uint64_t width_ = 0, height_ = 0;
    std::vector<uint8_t> canvas_;
};

}  // namespace kestrava::media
