/*
 * Turns FFmpeg error codes into text, reads bytes in memory through an AVIOContext, and finds a
 * VA-API device. MemoryInput gives FFmpeg its own address as the opaque pointer, so FFmpeg calls
 * back into read_packet and seek_bytes, which share the position at_. The object must therefore
 * outlive every use of the context it returns.
 */
#include "ffmpeg/module/av_common.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavutil/hwcontext.h>
}

namespace kestrava::ffmpeg_module {

std::string av_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

MemoryInput::~MemoryInput() {
    // FFmpeg may have replaced the buffer given at open, so the one the context holds now is
    // freed, and before the context itself.
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
}

AVIOContext* MemoryInput::open(std::string_view bytes, bool seekable) {
    bytes_ = bytes;
    constexpr int kBuffer = 16384;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    if (!buffer) return nullptr;
    io_ = avio_alloc_context(buffer, kBuffer, 0, this, &MemoryInput::read_packet, nullptr,
                             seekable ? &MemoryInput::seek_bytes : nullptr);
    if (!io_) {
        av_free(buffer);
        return nullptr;
    }
    io_->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    return io_;
}

int MemoryInput::read_packet(void* opaque, uint8_t* into, int size) {
    auto* self = static_cast<MemoryInput*>(opaque);
    if (self->at_ >= self->bytes_.size()) return AVERROR_EOF;
    // With 10 bytes left and a request for 16384 this gives 10, and the following call reports
    // AVERROR_EOF.
    const std::size_t n = std::min<std::size_t>(std::size_t(size), self->bytes_.size() - self->at_);
    std::memcpy(into, self->bytes_.data() + self->at_, n);
    self->at_ += n;
    return int(n);
}

int64_t MemoryInput::seek_bytes(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MemoryInput*>(opaque);
    const auto size = int64_t(self->bytes_.size());
    // A question about the total length, not a move: at_ stays as it is.
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(self->at_); break;
    case SEEK_END: base = size; break;
    default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    self->at_ = std::size_t(target);
    return target;
}

AvPtr<AVBufferRef> open_render_node() {
    std::vector<std::filesystem::path> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD")) nodes.push_back(entry.path());
    // Directory order is unspecified; sorting makes the same node come first each time.
    std::sort(nodes.begin(), nodes.end());
    for (const auto& node : nodes) {
        AVBufferRef* device = nullptr;
        if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, node.c_str(), nullptr, 0) == 0)
            return AvPtr<AVBufferRef>(device);
    }
    return nullptr;
}

}  // namespace kestrava::ffmpeg_module
