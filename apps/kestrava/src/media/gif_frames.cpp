#include "media/gif_frames.hpp"

#include <algorithm>
#include <cstring>

#include "ui/codec_libraries.hpp"

namespace kestrava::media {
namespace {

std::string gif_error(const codec_libraries::Api& giflib, int code) {
    const char* text = giflib.GifErrorString(code);
    return std::string("damaged GIF image: ") + (text ? text : "unknown error");
}

}  // namespace

GifFrames::~GifFrames() {
    if (gif_) giflib_->DGifCloseFile(gif_, nullptr);
}

int GifFrames::read(GifFileType* gif, unsigned char* into, int wanted) {
    auto* source = static_cast<Source*>(gif->UserData);
    const size_t n = std::min<size_t>(size_t(wanted), source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

std::optional<std::string> GifFrames::open(uint64_t memory_limit) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return "couldn't decode a GIF image: " + codecs.error();
    giflib_ = *codecs;
    int code = 0;
    gif_ = giflib_->DGifOpen(&source_, read, &code);
    if (!gif_) return gif_error(*giflib_, code);
    width_ = uint64_t(std::max(gif_->SWidth, 0));
    height_ = uint64_t(std::max(gif_->SHeight, 0));
    if (width_ == 0 || height_ == 0) return std::string("damaged GIF image: empty picture");
    if (width_ * height_ * 4 * 2 > memory_limit) return std::string("the GIF needs too much memory to decode");
    canvas_.assign(width_ * height_ * 4, 0);
    return std::nullopt;
}

std::expected<std::optional<GifFrame>, std::string> GifFrames::next() {
    int disposal = DISPOSAL_UNSPECIFIED, transparent = NO_TRANSPARENT_COLOR, delay_cs = 0;
    for (;;) {
        GifRecordType record;
        if (giflib_->DGifGetRecordType(gif_, &record) == GIF_ERROR)
            return std::unexpected(gif_error(*giflib_, gif_->Error));
        if (record == TERMINATE_RECORD_TYPE) return std::nullopt;
        if (record == EXTENSION_RECORD_TYPE) {
            int kind = 0;
            GifByteType* block = nullptr;
            if (giflib_->DGifGetExtension(gif_, &kind, &block) == GIF_ERROR)
                return std::unexpected(gif_error(*giflib_, gif_->Error));
            while (block) {
                GraphicsControlBlock control;
                if (kind == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4 &&
                    giflib_->DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                    disposal = control.DisposalMode;
                    transparent = control.TransparentColor;
                    delay_cs = control.DelayTime;
                }
                if (giflib_->DGifGetExtensionNext(gif_, &block) == GIF_ERROR)
                    return std::unexpected(gif_error(*giflib_, gif_->Error));
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (giflib_->DGifGetImageDesc(gif_) == GIF_ERROR) return std::unexpected(gif_error(*giflib_, gif_->Error));
        return draw(disposal, transparent, delay_cs);
    }
}

std::expected<std::optional<GifFrame>, std::string> GifFrames::draw(int disposal, int transparent, int delay_cs) {
    const GifImageDesc desc = gif_->Image;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (!colours) return std::unexpected("damaged GIF image: no colour table");
    if (desc.Width <= 0 || desc.Height <= 0) return std::unexpected("damaged GIF image: empty frame");
    std::vector<uint8_t> before;
    if (disposal == DISPOSE_PREVIOUS) before = canvas_;
    std::vector<GifPixelType> line(size_t(desc.Width));
    auto put_row = [&](int y) {
        if (y < 0 || uint64_t(y) >= height_) return;
        for (int x = 0; x < desc.Width; ++x) {
            const int cx = desc.Left + x, index = line[size_t(x)];
            if (cx < 0 || uint64_t(cx) >= width_ || index == transparent || index >= colours->ColorCount) continue;
            uint8_t* p = canvas_.data() + (uint64_t(y) * width_ + uint64_t(cx)) * 4;
            const GifColorType& c = colours->Colors[index];
            p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
        }
    };
    auto read_row = [&](int row) {
        if (giflib_->DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR) return false;
        put_row(desc.Top + row);
        return true;
    };
    if (desc.Interlace) {
        constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = starts[pass]; row < desc.Height; row += steps[pass])
                if (!read_row(row)) return std::unexpected(gif_error(*giflib_, gif_->Error));
    } else {
        for (int row = 0; row < desc.Height; ++row)
            if (!read_row(row)) return std::unexpected(gif_error(*giflib_, gif_->Error));
    }
    GifFrame frame{canvas_, width_, height_, uint64_t(std::max(delay_cs, 0)) * 10};
    if (disposal == DISPOSE_BACKGROUND) {
        for (int y = std::max(desc.Top, 0); y < desc.Top + desc.Height && uint64_t(y) < height_; ++y)
            for (int x = std::max(desc.Left, 0); x < desc.Left + desc.Width && uint64_t(x) < width_; ++x)
                std::memset(canvas_.data() + (uint64_t(y) * width_ + uint64_t(x)) * 4, 0, 4);
    } else if (disposal == DISPOSE_PREVIOUS) {
        canvas_ = std::move(before);
    }
    return frame;
}

}  // namespace kestrava::media
