/*
 * Keeps the newest picture in a slot guarded by a mutex and reuses pixel memory between pictures.
 * Publishing swaps a buffer in and returns the displaced one, which OutputWriter stores and offers
 * to take_pixel_buffer for its next picture.
 */
#include "voice/video/output.hpp"

#include <limits>
#include <utility>

namespace voice::video_receive {

std::optional<Latest> Output::latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

PixelBuffer Output::publish(PixelBuffer pixels, uint64_t sequence, uint32_t width, uint32_t height) {
    PixelBuffer displaced;
    {
        std::lock_guard lock(mutex_);
        latest_ = Latest{pixels, sequence, width, height};
        displaced = std::exchange(pixels_, std::move(pixels));
    }
    // Called after the lock is released, so the callback may call latest() without deadlocking.
    if (notify_) notify_();
    return displaced;
}

void Output::clear() {
    // Lives outside the locked block, so a large buffer is freed after the mutex is released.
    PixelBuffer dropped;
    {
        std::lock_guard lock(mutex_);
        latest_.reset();
        dropped = std::move(pixels_);
    }
    if (notify_) notify_();
}

PixelBuffer take_pixel_buffer(PixelBuffer& recycled, size_t bytes) {
    PixelBuffer buffer = std::move(recycled);
    // The slot's copy and any reader's copy count as holders.
    if (buffer && buffer.use_count() == 1 && buffer->capacity() <= 2 * bytes) {
        // For 1,000 bytes a capacity of 2,000 is still reused, while 2,001 leads to a fresh
        // allocation.
        buffer->resize(bytes);
        return buffer;
    }
    return std::make_shared<std::vector<uint8_t>>(bytes);
}

std::expected<void, std::string> OutputWriter::publish(
    uint64_t width, uint64_t height, const std::function<std::expected<void, std::string>(std::vector<uint8_t>&)>& fill) {
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    uint64_t bytes = 0;
    // Two 32-bit factors cannot overflow 64 bits, so only the multiplication by four needs the
    // check.
    if (width > kMax32 || height > kMax32 || __builtin_mul_overflow(width * height, uint64_t{4}, &bytes)) {
        return std::unexpected(std::string("Invalid video picture size"));
    }
    PixelBuffer buffer = take_pixel_buffer(recycled_, bytes);
    auto result = fill(*buffer);
    recycled_ = output_->publish(std::move(buffer), ++pictures_, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return result;
}

}  // namespace voice::video_receive
