/*
 * Puts an OpenH264 decoder behind the H264Decoder interface. The factory creates and configures
 * the library object, and only once Initialize has succeeded passes it to the wrapper, which owns
 * it from then on. Each decode call feeds one access unit and answers with spans over planes that
 * belong to the library, so no pixels are copied here.
 */
#include "voice/video/h264_decoder.hpp"

#include <wels/codec_api.h>

#include "voice/media_libs/media_libs.hpp"

namespace voice::video_receive {
namespace {

class OpenH264Decoder final : public H264Decoder {
public:
    explicit OpenH264Decoder(ISVCDecoder* decoder) : decoder_(decoder) {}
    ~OpenH264Decoder() override {
        decoder_->Uninitialize();
        media_libs::destroy_h264_decoder(decoder_);
    }

    DecodeOutcome decode(std::span<const uint8_t> access_unit) override {
        unsigned char* planes[3] = {};
        SBufferInfo info{};
        const auto state = decoder_->DecodeFrameNoDelay(access_unit.data(), static_cast<int>(access_unit.size()),
                                                         planes, &info);
        if (state != dsErrorFree) return {DecodeOutcome::Kind::error, {}};
        // The decoder can accept the data and still hold the picture back. Flushing fetches it
        // now; otherwise it would come out with a later access unit. Both calls fill the same
        // info, so the test below covers either path.
        if (info.iBufferStatus != 1) {
            int remaining = 0;
            decoder_->GetOption(DECODER_OPTION_NUM_OF_FRAMES_REMAINING_IN_BUFFER, &remaining);
            if (remaining > 0) decoder_->FlushFrame(planes, &info);
        }
        if (info.iBufferStatus != 1 || planes[0] == nullptr) return {DecodeOutcome::Kind::no_picture, {}};
        return {DecodeOutcome::Kind::picture, view(planes, info.UsrData.sSystemBuffer)};
    }

private:
    // OpenH264 hands out bare pointers; each plane spans exactly its rows.
    static DecodedPicture view(unsigned char* const planes[3], const SSysMEMBuffer& buffer) {
        // Tested while the values are still signed, because a negative size or stride would become
        // a huge size_t below. The chroma width rounds up: a width of 5 needs a chroma stride of
        // at least 3.
        if (buffer.iWidth <= 0 || buffer.iHeight <= 0 || buffer.iStride[0] < buffer.iWidth ||
            buffer.iStride[1] < (buffer.iWidth + 1) / 2) {
            return {};  // fails check_picture
        }
        const auto width = static_cast<size_t>(buffer.iWidth);
        const auto height = static_cast<size_t>(buffer.iHeight);
        const auto stride = static_cast<size_t>(buffer.iStride[0]);
        const auto chroma_stride = static_cast<size_t>(buffer.iStride[1]);
        const size_t chroma_width = (width + 1) / 2;
        const size_t chroma_rows = (height + 1) / 2;
        const auto plane = [](unsigned char* data, size_t length) { return std::span<const uint8_t>(data, length); };
        // The last row counts only its visible bytes. With width 4, height 3 and stride 8 the luma
        // span is 2 * 8 + 4 = 20 bytes, not 24.
        return {plane(planes[0], (height - 1) * stride + width), width, height, stride,
                PlanarChroma{plane(planes[1], (chroma_rows - 1) * chroma_stride + chroma_width), chroma_stride,
                             plane(planes[2], (chroma_rows - 1) * chroma_stride + chroma_width), chroma_stride}};
    }

    ISVCDecoder* decoder_;
};

}  // namespace

std::unique_ptr<H264Decoder> open_h264_decoder() {
    ISVCDecoder* decoder = nullptr;
    if ((decoder = media_libs::create_h264_decoder()) == nullptr) return nullptr;
    int quiet = WELS_LOG_QUIET;
    decoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &quiet);
    int threads = 0;
    decoder->SetOption(DECODER_OPTION_NUM_OF_THREADS, &threads);
    SDecodingParam param{};
    param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_DEFAULT;
    param.eEcActiveIdc = ERROR_CON_DISABLE;
    if (decoder->Initialize(&param) != 0) {
        // No wrapper owns the decoder yet, so it has to be destroyed by hand here.
        media_libs::destroy_h264_decoder(decoder);
        return nullptr;
    }
    return std::make_unique<OpenH264Decoder>(decoder);
}

}  // namespace voice::video_receive
