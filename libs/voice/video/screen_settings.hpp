#pragma once
// What a capture shares: the source's id, the capture settings and the
// bitrate they allow, and the records passed between capture, encoder and
// sender.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace voice::screen {

struct Display {
    uint64_t number = 0;
    bool operator==(const Display&) const = default;
};
struct Window {
    uint64_t number = 0;
    bool operator==(const Window&) const = default;
};
struct Camera {
    uint64_t number = 0;
    bool operator==(const Camera&) const = default;
};

// "display:N", "window:N" or "camera:N", N never 0.
class SourceId {
public:
    using Kind = std::variant<Display, Window, Camera>;
    explicit SourceId(Kind kind) : kind_(kind) {}
    static std::optional<SourceId> parse(std::string_view text);
    std::string text() const;
    const Kind& kind() const { return kind_; }
    bool operator==(const SourceId&) const = default;

private:
    Kind kind_;
};

struct Settings {
    SourceId source{Display{1}};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    bool show_cursor = false;
    bool share_audio = false;

    // Bits per second: interpolated over common picture sizes, scaled by the
    // frame rate, at most 20,000,000.
    uint64_t bit_rate() const;
};

// One captured picture, BGRA, rows packed.
struct RawFrame {
    std::vector<uint8_t> pixels;
    uint32_t stride = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Interleaved stereo at 48,000 Hz, at most 100 ms.
struct AudioChunk {
    std::vector<float> samples;
    uint64_t generation = 0;
};

struct EncodedFrame {
    std::vector<uint8_t> data;  // one Annex-B access unit
    uint32_t timestamp = 0;     // 90 kHz from the worker's start, wrapping
    bool keyframe = false;
};

}  // namespace voice::screen
