/*
 * Turns hash text into bytes, bytes into a small RGBA image, and that image into premultiplied
 * form: bytes_from_text, decode, premultiplied, in that order. decode unpacks a bit-packed header
 * holding averages, scales and shape, then cosine coefficients for luminance, two colour
 * differences and optional alpha, and sums them at each pixel. A hash that ends too early gives
 * nullopt before any pixel is computed.
 */
#include "ui/thumbhash.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text_render/paint/mesh.hpp"
#include "util/base64.hpp"

namespace kestrava::ui::thumbhash {

namespace {

// Reads the 4-bit AC coefficients that follow the header, in the order the
// encoder wrote them; fails when the hash ends before them.
class AcReader {
public:
    AcReader(std::span<const std::uint8_t> hash, std::size_t start) : hash_(hash), start_(start) {}

    // Walks the triangle of frequencies where cx/nx + cy/ny < 1, skipping (0, 0), whose value is
    // the average held in the header. For 3 by 3 that is 2 + 2 + 1 = 5 coefficients. index_ runs
    // on between calls, so channels must be read in their stored order.
    bool read(std::size_t nx, std::size_t ny, double scale, std::vector<double>& out) {
        for (std::size_t cy = 0; cy < ny; ++cy)
            for (std::size_t cx = cy ? 0 : 1; cx * ny < nx * (ny - cy); ++cx) {
                const std::size_t byte = start_ + (index_ >> 1);
                if (byte >= hash_.size()) return false;
                // The low nibble comes first: index 3 reads the second byte shifted by 4. Values 0
                // to 15 then map to -1 to 1 before scaling.
                const int nibble = (hash_[byte] >> ((index_ & 1) << 2)) & 15;
                ++index_;
                out.push_back((static_cast<double>(nibble) / 7.5 - 1.0) * scale);
            }
        return true;
    }

private:
    std::span<const std::uint8_t> hash_;
    std::size_t start_;
    std::size_t index_ = 0;
};

// Clamps, then truncates: 0.5 gives 127, and an overshoot such as 1.2 gives 255.
std::uint8_t channel_byte(double v) { return static_cast<std::uint8_t>(std::max(0.0, 255.0 * std::min(1.0, v))); }

}  // namespace

std::optional<Image> decode(std::span<const std::uint8_t> hash) {
    if (hash.size() < 5) return std::nullopt;
    const std::uint32_t header24 = hash[0] | hash[1] << 8 | hash[2] << 16;
    const std::uint32_t header16 = hash[3] | hash[4] << 8;
    const double l_dc = static_cast<double>(header24 & 63) / 63.0;
    const double p_dc = static_cast<double>((header24 >> 6) & 63) / 31.5 - 1.0;
    const double q_dc = static_cast<double>((header24 >> 12) & 63) / 31.5 - 1.0;
    const double l_scale = static_cast<double>((header24 >> 18) & 31) / 31.0;
    const bool has_alpha = (header24 >> 23) != 0;
    const double p_scale = static_cast<double>((header16 >> 3) & 63) / 63.0;
    const double q_scale = static_cast<double>((header16 >> 9) & 63) / 63.0;
    const bool landscape = (header16 >> 15) != 0;
    const std::size_t lx_raw = landscape ? (has_alpha ? 5 : 7) : (header16 & 7);
    const std::size_t ly_raw = landscape ? (header16 & 7) : (has_alpha ? 5 : 7);
    // The sums use at least 3 frequencies per side, while the raw counts are kept for the aspect
    // ratio.
    const std::size_t lx = std::max<std::size_t>(3, lx_raw), ly = std::max<std::size_t>(3, ly_raw);
    if (has_alpha && hash.size() < 6) return std::nullopt;
    const double a_dc = has_alpha ? static_cast<double>(hash[5] & 15) / 15.0 : 1.0;
    const double a_scale = has_alpha ? static_cast<double>(hash[5] >> 4) / 15.0 : 0.0;

    AcReader reader(hash, has_alpha ? 6 : 5);
    std::vector<double> l_ac, p_ac, q_ac, a_ac;
    if (!reader.read(lx, ly, l_scale, l_ac) || !reader.read(3, 3, p_scale * 1.25, p_ac) ||
        !reader.read(3, 3, q_scale * 1.25, q_ac) || (has_alpha && !reader.read(5, 5, a_scale, a_ac)))
        return std::nullopt;

    // A raw zero gets past the reads because of the raised minimum, but below it would divide by
    // zero or make a side of 0 pixels.
    if (lx_raw == 0 || ly_raw == 0) return std::nullopt;
    const double ratio = static_cast<double>(lx_raw) / static_cast<double>(ly_raw);
    // The longer side gets 32 pixels: raw counts 7 and 4 give a ratio of 1.75, so 32 by
    // round(18.29) = 18.
    const auto w = static_cast<std::size_t>(std::round(ratio > 1.0 ? 32.0 : 32.0 * ratio));
    const auto h = static_cast<std::size_t>(std::round(ratio > 1.0 ? 32.0 / ratio : 32.0));
    Image image{w, h, std::vector<std::uint8_t>(w * h * 4)};
    // One pair of tables serves all channels, so it must also cover the 3 colour or 5 alpha
    // frequencies.
    const std::size_t nfx = std::max<std::size_t>(lx, has_alpha ? 5 : 3);
    const std::size_t nfy = std::max<std::size_t>(ly, has_alpha ? 5 : 3);
    std::vector<double> fx(nfx), fy(nfy);
    constexpr double pi = std::numbers::pi_v<double>;
    for (std::size_t y = 0, i = 0; y < h; ++y) {
        for (std::size_t cy = 0; cy < nfy; ++cy)
            fy[cy] = std::cos(pi / static_cast<double>(h) * (static_cast<double>(y) + 0.5) * static_cast<double>(cy));
        for (std::size_t x = 0; x < w; ++x, i += 4) {
            for (std::size_t cx = 0; cx < nfx; ++cx)
                fx[cx] = std::cos(pi / static_cast<double>(w) * (static_cast<double>(x) + 0.5) * static_cast<double>(cx));
            double l = l_dc, p = p_dc, q = q_dc, a = a_dc;
            // j must meet the (cx, cy) pairs in the order AcReader::read stored them, so these
            // bounds repeat its triangle; changing one alone pairs coefficients with the wrong
            // waves.
            for (std::size_t cy = 0, j = 0; cy < ly; ++cy)
                for (std::size_t cx = cy ? 0 : 1; cx * ly < lx * (ly - cy); ++cx, ++j) l += l_ac[j] * fx[cx] * fy[cy] * 2;
            for (std::size_t cy = 0, j = 0; cy < 3; ++cy)
                for (std::size_t cx = cy ? 0 : 1; cx < 3 - cy; ++cx, ++j) {
                    const double f = fx[cx] * fy[cy] * 2;
                    p += p_ac[j] * f;
                    q += q_ac[j] * f;
                }
            if (has_alpha)
                for (std::size_t cy = 0, j = 0; cy < 5; ++cy)
                    for (std::size_t cx = cy ? 0 : 1; cx < 5 - cy; ++cx, ++j) a += a_ac[j] * fx[cx] * fy[cy] * 2;
            // Inverts l = (r + g + b) / 3, p = (r + g) / 2 - b, q = r - g. With l 0.5, p 0.3 and q
            // 0.2: b = 0.3, r = 0.7, g = 0.5.
            const double b = l - 2.0 / 3.0 * p;
            const double r = (3.0 * l - b + q) / 2.0;
            const double g = r - q;
            image.rgba[i] = channel_byte(r);
            image.rgba[i + 1] = channel_byte(g);
            image.rgba[i + 2] = channel_byte(b);
            image.rgba[i + 3] = channel_byte(a);
        }
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> bytes_from_text(std::string_view text) {
    while (text.ends_with('=')) text.remove_suffix(1);
    // One character beyond a group of four carries 6 bits, less than a byte, so no valid text has
    // that length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string padded(text);
    // Six characters get two '='; the outer % 4 keeps a full group from getting four.
    padded.append((4 - padded.size() % 4) % 4, '=');
    const auto decoded = util::base64_decode(padded);
    if (!decoded) return std::nullopt;
    return std::vector<std::uint8_t>(decoded->begin(), decoded->end());
}

ondrel::image::ColorImage premultiplied(const Image& image) {
    ondrel::image::ColorImage out;
    out.size = {image.width, image.height};
    out.rgba.resize(image.rgba.size());
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const auto c = ondrel::Color32::from_rgba_unmultiplied(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2],
                                                                image.rgba[i + 3]);
        out.rgba[i] = c.r, out.rgba[i + 1] = c.g, out.rgba[i + 2] = c.b, out.rgba[i + 3] = c.a;
    }
    return out;
}

}  // namespace kestrava::ui::thumbhash
