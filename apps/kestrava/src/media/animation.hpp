#pragma once
// Decoded animations in memory. Small frames stay ready pixel images; frames
// of 16,384 pixels and more are kept as YUV 4:2:0 (with an alpha plane only
// when needed), every 32nd whole and the others as their difference to the
// previous one, each LZ4-compressed into one growing byte area that moves
// into an anonymous mapping past 64 KiB. A frame is rebuilt from the nearest
// key frame; the last rebuilt one is held, so playing forward costs one
// decompression per frame.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "text_render/paint/image.hpp"

namespace kestrava::video {

using ColorImage = ondrel::image::ColorImage;
using SharedFrame = std::shared_ptr<const ColorImage>;

inline constexpr uint64_t kStoredFromPixels = 16384;
inline constexpr size_t kKeyFrameEvery = 32;
inline constexpr size_t kHeapAreaLimit = 65536;
inline constexpr size_t kFirstMappingBytes = 32u << 20;

// Bytes held by every animation still being decoded.
std::atomic<uint64_t>& decoding_bytes();

struct Yuv {
    std::vector<uint8_t> bytes;
    uint64_t width = 0;
    uint64_t height = 0;
};

Yuv to_yuv(const ColorImage& image);
ColorImage from_yuv(const Yuv& frame);

struct FrameEntry {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t offset = 0;
    uint64_t compressed = 0;
    uint64_t raw = 0;
    bool delta = false;
};

// The contiguous bytes of the compressed frames: a heap buffer, or an
// anonymous mapping that reserves no swap and grows by doubling.
class ByteArea {
public:
    ByteArea() = default;
    ~ByteArea();
    ByteArea(ByteArea&& other) noexcept;
    ByteArea& operator=(ByteArea&& other) noexcept;

    void append(const uint8_t* block, size_t length);
    const uint8_t* data() const { return mapped_ ? mapped_ : heap_.data(); }
    size_t used() const { return mapped_ ? mapped_used_ : heap_.size(); }
    bool mapped() const { return mapped_ != nullptr; }
    size_t capacity() const { return mapped_ ? mapped_capacity_ : heap_.capacity(); }
    void shrink() {
        if (!mapped_) heap_.shrink_to_fit();
    }

private:
    void release();
    std::vector<uint8_t> heap_;
    uint8_t* mapped_ = nullptr;
    size_t mapped_used_ = 0;
    size_t mapped_capacity_ = 0;
};

class FrameStore {
public:
    FrameStore() = default;
    FrameStore(FrameStore&& other) noexcept;
    FrameStore& operator=(FrameStore&& other) noexcept;

    void push(Yuv frame);
    // Frame i, from the previous frame when it is given and i is a difference.
    Yuv decode(size_t i, std::optional<Yuv> previous) const;
    // Frame t rebuilt from the nearest key frame or from the held frame; holds it after.
    Yuv rebuild(size_t t) const;
    uint64_t byte_size() const;
    size_t count() const { return entries_.size(); }
    const FrameEntry& entry(size_t i) const { return entries_[i]; }
    const ByteArea& area() const { return area_; }
    // Counts decompressions, for tests of the cursor.
    uint64_t decompressions() const { return decompressions_; }
    void freeze();

private:
    struct Cursor {
        size_t index = 0;
        std::optional<Yuv> frame;
    };
    ByteArea area_;
    std::vector<FrameEntry> entries_;
    mutable std::mutex cursor_mutex_;
    mutable Cursor cursor_;
    mutable std::atomic<uint64_t> decompressions_{0};
};

struct Animation {
    FrameStore store;
    std::vector<SharedFrame> frames;
    std::vector<uint64_t> times;  // cumulative end time of each frame, ms

    size_t frame_count() const { return store.count() > 0 ? store.count() : frames.size(); }
    // Frame n, the last one when n is past the end; none without frames.
    SharedFrame frame(uint64_t n) const;
    std::shared_ptr<Animation> still() const;
    uint64_t byte_size() const;
};

class AnimationBuilder {
public:
    AnimationBuilder() = default;
    ~AnimationBuilder();
    AnimationBuilder(const AnimationBuilder&) = delete;
    AnimationBuilder& operator=(const AnimationBuilder&) = delete;

    // 0 keeps every frame; s keeps frames 0, s, 2s … of those offered.
    void set_stride(uint64_t stride) { stride_ = stride; }
    uint64_t stride() const { return stride_; }
    // Whether the next push will be kept (so the caller can skip its work).
    bool keeps_next() const { return stride_ == 0 || counter_ % stride_ == 0; }
    void push(ColorImage image, uint64_t delay_ms);
    std::expected<std::shared_ptr<Animation>, std::string> finish(uint64_t budget);

private:
    void account();

    FrameStore store_;
    std::vector<std::pair<SharedFrame, uint64_t>> memory_frames_;
    std::vector<uint64_t> stored_delays_;
    uint64_t accounted_ = 0;
    uint64_t stride_ = 0;
    uint64_t counter_ = 0;
};

}  // namespace kestrava::video
