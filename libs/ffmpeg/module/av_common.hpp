#pragma once
// What the module's decoders and encoder share: owners of FFmpeg's objects,
// its error texts, bytes in memory read as a file, and the VA-API device.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kestrava::ffmpeg_module {

struct AvDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
template <class T>
using AvPtr = std::unique_ptr<T, AvDeleter>;

std::string av_text(int code);

// Bytes the caller keeps alive, read by a demuxer as a file; `seekable` tells it
// the total length and lets it seek.
class MemoryInput {
public:
    MemoryInput() = default;
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;
    ~MemoryInput();
    // Null when out of memory.
    AVIOContext* open(std::string_view bytes, bool seekable);

private:
    static int read_packet(void* opaque, uint8_t* into, int size);
    static int64_t seek_bytes(void* opaque, int64_t offset, int whence);

    std::string_view bytes_;
    std::size_t at_ = 0;
    AVIOContext* io_ = nullptr;
};

// The first render node under /dev/dri that opens as a VA-API device; null without one.
AvPtr<AVBufferRef> open_render_node();

}  // namespace kestrava::ffmpeg_module
