// The TIFF module: libtiff's RGBA reader over the bytes in memory. Its one
// exported symbol is the table of its functions.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "media/tiff_module.hpp"

namespace kestrava::tiff_module {
namespace {

// The caller's bytes and a read position, passed to the callbacks as libtiff's handle. It only
// views the bytes, so they must outlive the decode.
struct TiffSource {
    std::string_view bytes;
    toff_t at = 0;
};

// Gives what is left when less than `size` remains: 4 bytes asked for at position 8 of 10 yield 2.
// The end check also keeps the subtraction from wrapping, since a seek may go past the end.
tmsize_t tiff_read(thandle_t handle, void* into, tmsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    if (size < 0 || source->at >= source->bytes.size()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(size), source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, n);
    source->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
// `toff_t` is unsigned, so a backward offset arrives wrapped and the addition wraps it back: −4
// from position 100 gives 96.
toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    const toff_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->bytes.size() : 0;
    source->at = base + offset;
    return source->at;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->bytes.size(); }
// Returning 0 offers no mapping, so libtiff goes through the read and seek callbacks.
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

// libtiff hands out associated (premultiplied) alpha; the pipeline starts from straight alpha.
void unpremultiply(std::vector<uint8_t>& rgba) {
    // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap handles a colour
    // larger than its alpha, and skipping alpha 0 avoids a division by zero.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>(std::min(255u, (rgba[i + c] * 255u + alpha / 2) / alpha));
    }
}

std::expected<media::RgbaImage, std::string> decode(std::string_view bytes, const SizeCheck& size_error) {
    static std::once_flag quiet;
    // The handlers are global to libtiff, so they are set once; failures are reported through
    // return values instead.
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    TiffSource source{bytes};
    TIFF* tiff = TIFFClientOpen("image", "rm", &source, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                                tiff_map, tiff_unmap);
    if (!tiff) return std::unexpected("damaged TIFF image");
    // Closes the handle on every return below. `source` is declared earlier, so it still exists
    // when TIFFClose runs.
    struct Closer {
        TIFF* tiff;
        ~Closer() { TIFFClose(tiff); }
    } closer{tiff};
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // Must come before the allocation, whose size is taken from the file's own header.
    if (auto error = size_error(width, height)) return std::unexpected(*error);
    if (width == 0 || height == 0) return std::unexpected("damaged TIFF image: empty picture");
    // Widening first keeps the product out of 32 bits: 40000 × 40000 × 4 is 6.4 billion.
    media::RgbaImage out{{width, height}, std::vector<uint8_t>(size_t{width} * height * 4)};
    // The packed pixels are A,B,G,R from the top bit down: R,G,B,A in memory on this little-endian machine.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(out.rgba.data()),
                                   ORIENTATION_TOPLEFT, 0))
        return std::unexpected("damaged TIFF image");
    unpremultiply(out.rgba);
    return out;
}

constexpr Api kApi{kApiVersion, decode};

}  // namespace
}  // namespace kestrava::tiff_module

// C linkage keeps the name unmangled, so it matches kEntryName.
extern "C" __attribute__((visibility("default"))) const kestrava::tiff_module::Api* kestrava_tiff_module_api() {
    return &kestrava::tiff_module::kApi;
}
