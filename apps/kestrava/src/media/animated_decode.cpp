/*
 * Turns the bytes of a GIF, PNG, WebP or Lottie file into an Animation. decode_animation
 * recognises the format and calls one decoder. The GIF, WebP and APNG decoders wrap their source
 * in a `next` callback that yields whole canvases; build pulls from it, fits the kept frames and
 * feeds an AnimationBuilder, whose finish makes the result. The frame count is read from the
 * container first, because the stride must be set before the first push. Still PNGs and Lottie
 * stickers bypass the builder and fill the Animation directly. A frame that fails to decode or
 * draw gives up the whole animation.
 */
#include "media/animated_decode.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <png.h>
#include <zlib.h>

#include "media/animation_keys.hpp"
#include "media/decode.hpp"
#include "media/gif_frames.hpp"
#include "media/lottie_module.hpp"
#include "ui/codec_libraries.hpp"

namespace kestrava::video {
namespace {

using Result = std::expected<std::shared_ptr<Animation>, std::string>;

constexpr uint64_t kGifMemoryLimit = 50'000'000;

// Most significant byte first, as in PNG. Each byte passes through uint8_t because a signed char
// would smear its sign bit over the higher bytes. Nothing is bounds-checked here: at + 4 must not
// exceed b.size().
uint32_t be32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t le32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
           (uint32_t(uint8_t(b[at + 3])) << 24);
}
uint16_t be16(std::string_view b, size_t at) { return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1])); }

// A full-canvas frame in straight alpha with its delay as a fraction of ms.
struct SourceFrame {
    std::vector<uint8_t> rgba;
    uint64_t width = 0, height = 0;
    uint64_t delay_numerator = 0, delay_denominator = 1;
};

// Reads up to 3·budget frames from `next` into the builder: skipped frames are not fitted.
template <typename Next, typename Delay>
Result build(Next&& next, std::optional<uint64_t> count, const DecodeParams& params, Delay&& delay) {
    AnimationBuilder builder;
    // An unknown count gives stride 0, so all frames read are kept at first and finish alone thins
    // them to max_frames.
    builder.set_stride(stride_for(count, params.max_frames));
    for (uint64_t read = 0; read < 3 * params.max_frames; ++read) {
        // Telling the callback beforehand whether the frame will be kept lets decode_apng leave
        // out its canvas copy. The check before push below gives the same answer, as nothing is
        // pushed in between.
        std::expected<std::optional<SourceFrame>, std::string> frame = next(builder.keeps_next());
        if (!frame) return std::unexpected(frame.error());
        if (!*frame) break;
        auto& f = **frame;
        const uint64_t ms = delay(f.delay_numerator, f.delay_denominator);
        // A skipped frame is still pushed, as an empty image, so that its delay lengthens the kept
        // frame before it and the total running time stays right.
        if (builder.keeps_next())
            builder.push(fit_frame(f.width, f.height, std::move(f.rgba), params.max_width, params.max_height), ms);
        else
            builder.push({}, ms);
    }
    return builder.finish(params.max_frames);
}

Result decode_gif(std::string_view bytes, const DecodeParams& params) {
    media::GifFrames frames(bytes);
    if (auto error = frames.open(kGifMemoryLimit)) return std::unexpected(*error);
    auto next = [&](bool) -> std::expected<std::optional<SourceFrame>, std::string> {
        auto frame = frames.next();
        if (!frame) return std::unexpected(frame.error());
        if (!*frame) return std::nullopt;
        auto& f = **frame;
        return SourceFrame{std::move(f.rgba), f.width, f.height, f.delay_ms, 1};
    };
    return build(next, gif_frame_count(bytes), params, gif_delay);
}

// ---- WebP: libwebp's animation decoder gives whole canvases and end times.
Result decode_webp(std::string_view bytes, const DecodeParams& params) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return std::unexpected("couldn't decode a WebP image: " + codecs.error());
    const auto& webp = **codecs;
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    // libwebp's inline wrappers normally pass the ABI version; the Internal functions are called
    // through the loaded table, so it is passed by hand.
    webp.WebPAnimDecoderOptionsInitInternal(&options, WEBP_DEMUX_ABI_VERSION);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    WebPAnimDecoder* decoder = webp.WebPAnimDecoderNewInternal(&data, &options, WEBP_DEMUX_ABI_VERSION);
    if (!decoder) return std::unexpected("damaged WebP image");
    // Deletes the decoder on each way out, including the error returns below and those inside
    // build.
    struct Closer {
        const codec_libraries::Api& webp;
        WebPAnimDecoder* decoder;
        ~Closer() { webp.WebPAnimDecoderDelete(decoder); }
    } closer{webp, decoder};
    WebPAnimInfo info;
    if (!webp.WebPAnimDecoderGetInfo(decoder, &info)) return std::unexpected("damaged WebP image");
    int previous_end = 0;
    auto next = [&](bool) -> std::expected<std::optional<SourceFrame>, std::string> {
        if (!webp.WebPAnimDecoderHasMoreFrames(decoder)) return std::nullopt;
        uint8_t* pixels = nullptr;
        int end = 0;
        if (!webp.WebPAnimDecoderGetNext(decoder, &pixels, &end)) return std::unexpected("damaged WebP frame");
        const size_t size = size_t(info.canvas_width) * info.canvas_height * 4;
        // The canvas belongs to the decoder and is reused for the next frame, so its pixels are
        // copied. libwebp reports when a frame ends, not how long it lasts: ends of 100 and 250
        // give delays of 100 and 150. The clamp at 0 keeps a backward timestamp from wrapping to a
        // huge unsigned delay.
        SourceFrame frame{std::vector<uint8_t>(pixels, pixels + size), info.canvas_width, info.canvas_height,
                          uint64_t(std::max(end - previous_end, 0)), 1};
        previous_end = end;
        return frame;
    };
    return build(next, webp_frame_count(bytes), params, webp_apng_delay);
}

// ---- APNG: each frame's data rewritten into a small PNG for libpng, then composited.
struct ApngFrame {
    uint32_t width = 0, height = 0, x = 0, y = 0;
    uint16_t delay_num = 0, delay_den = 0;
    // dispose acts after the frame is shown: 1 clears its rectangle, 2 restores what was there
    // before, anything else leaves it. blend 0 overwrites the canvas, other values draw over it.
    uint8_t dispose = 0, blend = 0;
    std::string data;  // zlib stream of the frame
};

struct Apng {
    std::string ihdr;           // IHDR data
    std::vector<std::string> extras;  // chunks before IDAT that decoding needs (PLTE, tRNS, gAMA …), whole
    std::vector<ApngFrame> frames;
    uint32_t width = 0, height = 0;
};

// Appends one PNG chunk: big-endian length, type, data, CRC. The length counts the data alone,
// while the CRC covers type and data, which is why both are first joined in body.
void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    char length[4] = {char(data.size() >> 24), char(data.size() >> 16), char(data.size() >> 8), char(data.size())};
    out.append(length, 4);
    std::string body(type);
    body.append(data);
    out.append(body);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    char sum[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    out.append(sum, 4);
}

// Walks the chunks after the 8-byte signature; each takes 12 bytes (length, type, CRC) plus its
// data. An fcTL starts a frame, and the IDAT or fdAT chunks that follow add to it until the next
// fcTL.
std::expected<Apng, std::string> read_apng(std::string_view b) {
    Apng apng;
    bool seen_idat = false;
    ApngFrame* open = nullptr;
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t length = be32(b, at);
        if (at + 12 + uint64_t(length) > b.size()) return std::unexpected("damaged PNG image: a chunk runs past the end");
        const std::string_view type = b.substr(at + 4, 4), data = b.substr(at + 8, length);
        if (type == "IHDR" && length == 13) {
            apng.ihdr = data;
            apng.width = be32(data, 0), apng.height = be32(data, 4);
        } else if (type == "fcTL" && length == 26) {
            apng.frames.push_back({be32(data, 4), be32(data, 8), be32(data, 12), be32(data, 16), be16(data, 20),
                                   be16(data, 22), uint8_t(data[24]), uint8_t(data[25]), {}});
            // Taken anew after each push_back, since growing the vector may move its elements and
            // leave the old pointer dangling.
            open = &apng.frames.back();
        } else if (type == "IDAT") {
            seen_idat = true;
            // Image data before the first fcTL is a fallback picture outside the animation; no
            // frame is open then, so it is dropped.
            if (open) open->data.append(data);
        } else if (type == "fdAT" && length >= 4) {
            // An fdAT starts with a 4-byte sequence number that is not part of the zlib stream.
            if (open) open->data.append(data.substr(4));
        } else if (type == "IEND") {
            break;
        } else if (!seen_idat && type != "acTL" && (type == "PLTE" || type == "tRNS" || type == "gAMA" ||
                                                     type == "cHRM" || type == "sRGB" || type == "iCCP" || type == "sBIT")) {
            // Copied with length and CRC, so that decode_apng_frame can append it unchanged.
            apng.extras.emplace_back(b.substr(at, 12 + length));
        }
        at += 12 + uint64_t(length);
    }
    if (apng.ihdr.empty()) return std::unexpected("damaged PNG image: no header");
    std::erase_if(apng.frames, [](const ApngFrame& f) { return f.data.empty(); });
    return apng;
}

// Builds a complete one-image PNG around the frame's zlib stream and has decode_still read it. The
// bounds check also protects the drawing loops in decode_apng, which write to the canvas without
// checks; it adds in 64 bits so that x + width cannot wrap.
std::expected<std::vector<uint8_t>, std::string> decode_apng_frame(const Apng& apng, const ApngFrame& frame) {
    if (uint64_t(frame.x) + frame.width > apng.width || uint64_t(frame.y) + frame.height > apng.height ||
        frame.width == 0 || frame.height == 0)
        return std::unexpected("damaged PNG image: a frame lies outside the picture");
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr = apng.ihdr;
    // Replaces only the width and height, the first eight bytes; bit depth, colour type and
    // interlacing stay those of the file. A width of 300 becomes 00 00 01 2C.
    for (int i = 0; i < 4; ++i) ihdr[size_t(i)] = char(frame.width >> (24 - 8 * i)), ihdr[size_t(4 + i)] = char(frame.height >> (24 - 8 * i));
    put_chunk(png, "IHDR", ihdr);
    for (const auto& chunk : apng.extras) png += chunk;
    put_chunk(png, "IDAT", frame.data);
    put_chunk(png, "IEND", "");
    auto decoded = media::decode_still(png);
    if (!decoded) return std::unexpected(decoded.error());
    return std::move(decoded->rgba);
}

Result decode_apng(std::string_view bytes, const DecodeParams& params) {
    auto apng = read_apng(bytes);
    if (!apng) return std::unexpected(apng.error());
    // Must precede the canvas allocation, whose size comes straight from the header.
    if (auto error = media::check_limits(apng->width, apng->height, {})) return std::unexpected(*error);
    std::vector<uint8_t> canvas(size_t(apng->width) * apng->height * 4, 0);
    size_t index = 0;
    auto next = [&](bool keep) -> std::expected<std::optional<SourceFrame>, std::string> {
        if (index >= apng->frames.size()) return std::nullopt;
        const ApngFrame& f = apng->frames[index++];
        // Skipped frames are decoded and drawn too, because later frames build on the canvas they
        // leave.
        auto pixels = decode_apng_frame(*apng, f);
        if (!pixels) return std::unexpected(pixels.error());
        std::vector<uint8_t> before;
        // Saved before drawing. For the first frame this is the fully transparent starting canvas.
        if (f.dispose == 2) before = canvas;
        const size_t stride = size_t(apng->width) * 4;
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x) {
                const uint8_t* s = pixels->data() + (size_t(y) * f.width + x) * 4;
                uint8_t* d = canvas.data() + size_t(f.y + y) * stride + size_t(f.x + x) * 4;
                if (f.blend == 0 || s[3] == 255) {
                    std::memcpy(d, s, 4);
                } else if (s[3] != 0) {  // straight-alpha "over"
                    // Colours are weighted by alpha and divided by the resulting alpha. Source 200
                    // at alpha 128 over an opaque 100: sa is 0.502, da 0.498, out 1, giving colour
                    // 150 and alpha 255. As s[3] is not 0 here, out is never 0.
                    const float sa = s[3] / 255.0f, da = d[3] / 255.0f * (1 - sa), out = sa + da;
                    for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::lround((s[c] * sa + d[c] * da) / out));
                    d[3] = uint8_t(std::lround(out * 255));
                }
            }
        // The copy is taken between drawing and disposal, since disposal prepares the canvas for
        // the next frame only.
        SourceFrame frame{keep ? canvas : std::vector<uint8_t>{}, apng->width, apng->height, f.delay_num, f.delay_den};
        if (f.dispose == 1) {
            for (uint32_t y = 0; y < f.height; ++y)
                std::memset(canvas.data() + size_t(f.y + y) * stride + size_t(f.x) * 4, 0, size_t(f.width) * 4);
        } else if (f.dispose == 2) {
            canvas = std::move(before);
        }
        return frame;
    };
    return build(next, apng_frame_count(bytes), params, webp_apng_delay);
}

Result decode_png(std::string_view bytes, const DecodeParams& params) {
    // Animated when an acTL chunk with frames comes before the image data.
    if (apng_frame_count(bytes)) return decode_apng(bytes, params);
    auto still = media::decode_still(bytes);
    if (!still) return std::unexpected(still.error());
    auto animation = std::make_shared<Animation>();
    animation->frames.push_back(std::make_shared<const ColorImage>(
        fit_frame(still->size[0], still->size[1], std::move(still->rgba), params.max_width, params.max_height)));
    animation->times = {1000};
    return animation;
}

}  // namespace

// Reads the options after the last "#lottie=": "256,still" asks for one 256-pixel frame. A side
// outside 16 to 512 is clamped, so 1000 becomes 512, while a missing or unreadable one leaves 160.
Result decode_lottie(std::string_view bytes, std::string_view key) {
    constexpr std::string_view tag = "#lottie=";
    const size_t at = key.rfind(tag);
    const std::string_view options = at == std::string_view::npos ? std::string_view("160") : key.substr(at + tag.size());
    const size_t comma = options.find(',');
    const bool still = comma != std::string_view::npos && options.substr(comma + 1) == "still";
    uint32_t side = 160;
    if (auto n = parse_decimal(options.substr(0, comma)); n && *n <= UINT32_MAX)
        side = uint32_t(std::clamp<uint64_t>(*n, 16, 512));
    auto document = lottie::parse(bytes);
    if (!document) return std::unexpected(document.error());
    const auto& module = lottie_module::seam.module();  // its error is logged once
    if (!module) return std::unexpected("couldn't draw the sticker: " + module.error());
    auto animation = std::make_shared<Animation>();
    auto draw = [&](double time) -> bool {
        auto frame = (*module)->render_frame(*document, side, time);
        if (!frame) return false;
        animation->frames.push_back(std::make_shared<const ColorImage>(std::move(*frame)));
        return true;
    };
    if (still) {
        if (!draw(document->ip)) return std::unexpected("could not draw the sticker");
        animation->times = {0};
        return animation;
    }
    // Steps through the document so that at most about 30 frames are drawn per second. With fr 60,
    // ip 0 and op 180, step is 2 and span 90; the frames are drawn at 0, 2, 4 and end at 33, 67
    // and 100 ms. An empty span still yields one frame, and drawing stops at 150.
    const double step = std::max(document->fr / 30, 1.0);
    const double span = std::ceil((document->op - document->ip) / step);
    uint64_t count = span > 0 ? uint64_t(span) : 0;
    count = std::clamp<uint64_t>(count, 1, 150);
    for (uint64_t i = 0; i < count; ++i) {
        if (!draw(document->ip + double(i) * step)) return std::unexpected("could not draw the sticker");
        animation->times.push_back(uint64_t(std::llround(double(i + 1) * step / document->fr * 1000)));
    }
    return animation;
}

// Looks only at what follows the last '#'. "@effect=" must open that part, whereas "@thumb=" may
// stand anywhere in it. "@effect=2000" gives 640×1100 and 150 frames; "@thumb=90x500~" gives
// 90×400 and 75 frames. Numbers that do not parse fall through to the caller's defaults.
DecodeParams decode_params(std::string_view key, uint64_t w, uint64_t h) {
    const size_t hash = key.rfind('#');
    const std::string_view f = hash == std::string_view::npos ? key : key.substr(hash + 1);
    constexpr std::string_view effect = "@effect=";
    if (f.starts_with(effect)) {
        if (auto n = parse_decimal(f.substr(effect.size()))) return {*n == 0 ? 1 : std::min<uint64_t>(*n, 640), 1100, 150};
    }
    constexpr std::string_view thumb = "@thumb=";
    if (const size_t at = f.rfind(thumb); at != std::string_view::npos) {
        const std::string_view rest = f.substr(at + thumb.size());
        const size_t x = rest.find('x');
        if (x != std::string_view::npos) {
            std::string_view height = rest.substr(x + 1);
            while (height.ends_with('~')) height.remove_suffix(1);
            auto tw = parse_decimal(rest.substr(0, x)), th = parse_decimal(height);
            if (tw && th) return {std::min<uint64_t>(*tw, 400), std::min<uint64_t>(*th, 400), 75};
        }
    }
    return {w, h, 150};
}

// Rounds read / budget up. With budget 150, 150 frames give 1, 151 give 2, and 1000 count as 450
// and give 3, the largest possible stride.
uint64_t stride_for(std::optional<uint64_t> count, uint64_t budget) {
    if (!count || *count == 0 || budget == 0) return 0;
    const uint64_t read = std::min(*count, 3 * budget);
    return std::max<uint64_t>(1, (read + budget - 1) / budget);
}

// Hops from block to block without decompressing. The signature is not checked, as
// decode_animation has already matched it. A colour table takes 3 · 2^(n+1) bytes, n being the low
// three bits of its flags: n = 7 gives 768.
std::optional<uint64_t> gif_frame_count(std::string_view b) {
    if (b.size() < 11) return std::nullopt;
    size_t at = 13;
    const uint8_t p = uint8_t(b[10]);
    if (p & 0x80) at += 3u << ((p & 7) + 1);
    uint64_t count = 0;
    auto skip_blocks = [&]() {
        for (;;) {
            if (at >= b.size()) return false;
            const uint8_t length = uint8_t(b[at]);
            at += 1 + length;
            if (length == 0) return true;
        }
    };
    for (;;) {
        // A file that ends exactly between blocks, without the 0x3B trailer, still has a known
        // count; a block that overshoots the end does not.
        if (at >= b.size()) return at == b.size() ? std::optional<uint64_t>(count) : std::nullopt;
        const uint8_t kind = uint8_t(b[at]);
        if (kind == 0x21) {
            at += 2;
            if (!skip_blocks()) return std::nullopt;
        } else if (kind == 0x2C) {
            if (at + 9 >= b.size()) return std::nullopt;
            const uint8_t q = uint8_t(b[at + 9]);
            at += 10;
            if (q & 0x80) at += 3u << ((q & 7) + 1);
            // Steps over the LZW code size byte that stands before the data blocks.
            at += 1;
            if (!skip_blocks()) return std::nullopt;
            ++count;
        } else if (kind == 0x3B) {
            return count;
        } else {
            return std::nullopt;
        }
    }
}

// Counts ANMF chunks. A WebP file without them holds a single picture, so the answer is at least
// 1.
std::optional<uint64_t> webp_frame_count(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WEBP") return std::nullopt;
    if (b.size() < 20) return 1;
    uint64_t count = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint64_t s = le32(b, at + 4);
        if (b.substr(at, 4) == "ANMF") ++count;
        // Stops unless the next chunk's 8-byte header also fits. Odd-sized RIFF chunks carry one
        // padding byte, hence s & 1.
        if (at + 16 + s + (s & 1) > b.size()) break;
        at += 8 + s + (s & 1);
    }
    return std::max<uint64_t>(count, 1);
}

// Returns the number the acTL chunk declares, not the frames present; build uses it for the stride
// alone. Reaching IDAT first, or a declared 0, means a still picture to decode_png.
std::optional<uint64_t> apng_frame_count(std::string_view b) {
    if (b.size() <= 15) return std::nullopt;
    for (size_t at = 8; at + 8 <= b.size();) {
        const uint64_t length = be32(b, at);
        const std::string_view type = b.substr(at + 4, 4);
        if (type == "IDAT" || type == "IEND") return std::nullopt;
        if (type == "acTL") {
            if (at + 12 > b.size()) return std::nullopt;
            const uint32_t frames = be32(b, at + 8);
            return frames ? std::optional<uint64_t>(frames) : std::nullopt;
        }
        if (at + length + 20 > b.size()) return std::nullopt;
        at += length + 12;
    }
    return std::nullopt;
}

// Delays under 11 ms are replaced by 100, so 10 becomes 100 but 20 stays 20.
uint64_t gif_delay(uint64_t numerator, uint64_t denominator) {
    if (denominator == 0) return 100;
    const uint64_t ms = numerator / denominator;
    return ms < 11 ? 100 : ms;
}

// Anything under 17 ms becomes 16.
uint64_t webp_apng_delay(uint64_t numerator, uint64_t denominator) {
    if (denominator == 0) return 40;
    const uint64_t ms = numerator / denominator;
    return ms < 17 ? 16 : ms;
}

// Halving 4 pixels to 2: ratio and support are 2, and target 0 has its centre c at 1. It covers
// sources 0 to 2 with weights 0.75, 0.75 and 0.25, which normalise to 3/7, 3/7 and 1/7. right is
// at least left + 1, so no target is left without a source. n must be at least 1.
std::vector<AxisWeights> resample_weights(size_t n, size_t m) {
    std::vector<AxisWeights> axis(m);
    const double ratio = double(n) / double(m), support = std::max(ratio, 1.0);
    for (size_t i = 0; i < m; ++i) {
        const double c = (double(i) + 0.5) * ratio;
        const size_t left = size_t(std::clamp(std::floor(c - support), 0.0, double(n - 1)));
        const size_t right = size_t(std::clamp(std::ceil(c + support), double(left + 1), double(n)));
        auto& w = axis[i];
        w.first = left;
        float sum = 0;
        for (size_t j = left; j < right; ++j) {
            const float weight = float(std::max(0.0, 1.0 - std::abs((double(j) - (c - 0.5)) / support)));
            w.weights.push_back(weight);
            sum += weight;
        }
        if (sum > 0)
            for (float& weight : w.weights) weight /= sum;
    }
    return axis;
}

// Uses the tighter of the two ratios: 800×600 into 400×400 scales by 0.5 to 400×300. A side never
// falls below 1 pixel, even for a limit of 0. A 0/0 ratio is NaN and leaves the choice to the
// other axis.
ColorImage fit_frame(uint64_t w, uint64_t h, std::vector<uint8_t> rgba, uint64_t mw, uint64_t mh) {
    const float rw = float(mw) / float(w), rh = float(mh) / float(h);
    const float scale = std::isnan(rw) ? rh : std::isnan(rh) ? rw : std::min(rw, rh);
    if (scale >= 1) return *color_image_from_rgba(std::move(rgba), {w, h});
    const uint64_t nw = std::max<uint64_t>(1, uint64_t(scale * float(w)));
    const uint64_t nh = std::max<uint64_t>(1, uint64_t(scale * float(h)));
    return resize_frame(w, h, std::move(rgba), nw, nh);
}

// Filters in two passes: the source rows are blended into one row of floats, which is then blended
// across its columns. Only one such row is held, and rounding happens once, at the end. A buffer
// too short for w×h yields a single transparent pixel instead of being read past its end.
ColorImage resize_frame(uint64_t w, uint64_t h, std::vector<uint8_t> rgba, uint64_t nw, uint64_t nh) {
    if (rgba.size() < w * h * 4) return ColorImage{{1, 1}, {0, 0, 0, 0}};
    if (nw == w && nh == h) return *color_image_from_rgba(std::move(rgba), {w, h});
    const auto rows = resample_weights(h, nh), columns = resample_weights(w, nw);
    std::vector<uint8_t> out(nw * nh * 4);
    std::vector<float> accumulator(w * 4);
    for (uint64_t ty = 0; ty < nh; ++ty) {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        const auto& row = rows[ty];
        for (size_t k = 0; k < row.weights.size(); ++k) {
            const uint8_t* source = rgba.data() + (row.first + k) * w * 4;
            const float weight = row.weights[k];
            for (size_t i = 0; i < w * 4; ++i) accumulator[i] += weight * float(source[i]);
        }
        for (uint64_t tx = 0; tx < nw; ++tx) {
            const auto& column = columns[tx];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < column.weights.size(); ++k)
                for (int c = 0; c < 4; ++c) sum[c] += column.weights[k] * accumulator[(column.first + k) * 4 + size_t(c)];
            for (int c = 0; c < 4; ++c)
                out[(ty * nw + tx) * 4 + size_t(c)] = uint8_t(std::clamp(std::lround(sum[c]), 0l, 255l));
        }
    }
    return *color_image_from_rgba(std::move(out), {nw, nh});
}

Result decode_animation(std::string_view key, std::string_view b) {
    // Leading whitespace is allowed for Lottie's JSON only; the other signatures must start at
    // byte 0.
    const size_t first = b.find_first_not_of(" \t\n\f\r");
    if (first != std::string_view::npos && b[first] == '{') return decode_lottie(b, key);
    if (b.size() < 4) return std::unexpected(std::string(kUnsupportedVideo));
    if (b.starts_with("GIF8")) return decode_gif(b, decode_params(key, 400, 300));
    if (b.starts_with("\x89PNG")) return decode_png(b, decode_params(key, 640, 1100));
    if (b.size() >= 13 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP")
        return decode_webp(b, decode_params(key, 640, 1100));
    return std::unexpected(std::string(kUnsupportedVideo));
}

}  // namespace kestrava::video
