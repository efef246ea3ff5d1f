#pragma once
// The slot a publisher fills with its newest RGBA picture and the interface
// reads when it paints.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace voice::video_receive {

// What the statistics show of one received video.
struct VideoStats {
    std::atomic<uint64_t> decoded_pictures{0};
    std::atomic<uint64_t> dropped_frames{0};
    std::atomic<uint32_t> width{0};
    std::atomic<uint32_t> height{0};
    std::atomic<bool> decoder_openh264{false};
};

using PixelBuffer = std::shared_ptr<std::vector<uint8_t>>;

struct Latest {
    std::shared_ptr<const std::vector<uint8_t>> pixels;  // RGBA, rows without padding
    uint64_t sequence = 0;                               // 1 for the first picture
    uint32_t width = 0;
    uint32_t height = 0;
};

class Output {
public:
    explicit Output(std::function<void()> notify = {}) : notify_(std::move(notify)) {}

    std::optional<Latest> latest() const;
    VideoStats& stats() { return stats_; }

    // Replaces the slot and wakes the reader; gives back the displaced buffer.
    PixelBuffer publish(PixelBuffer pixels, uint64_t sequence, uint32_t width, uint32_t height);
    // Empties the slot (its source stopped) and wakes the reader.
    void clear();

private:
    std::function<void()> notify_;
    VideoStats stats_;
    mutable std::mutex mutex_;
    PixelBuffer pixels_;
    std::optional<Latest> latest_;
};

// A buffer of `bytes`: the recycled one when nobody else holds it and it is
// at most twice that size, else a new one.
PixelBuffer take_pixel_buffer(PixelBuffer& recycled, size_t bytes);

// Publishes pictures of other sources (previews) into an Output.
class OutputWriter {
public:
    explicit OutputWriter(std::shared_ptr<Output> output) : output_(std::move(output)) {}

    // The converter fills width × height × 4 bytes; its result comes back,
    // and the picture is published either way.
    std::expected<void, std::string> publish(
        uint64_t width, uint64_t height, const std::function<std::expected<void, std::string>(std::vector<uint8_t>&)>& fill);

private:
    std::shared_ptr<Output> output_;
    PixelBuffer recycled_;
    uint64_t pictures_ = 0;
};

}  // namespace voice::video_receive
