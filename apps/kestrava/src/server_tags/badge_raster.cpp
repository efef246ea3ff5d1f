/*
 * Turns a badge number and two optional server colours into a small premultiplied picture.
 * badge_image looks up the design and then runs three steps in order: badge_palette reads the
 * palette text into cells, decode_pixels expands the run-length pixel text into a 16×16 grid of
 * those cells, and scale_grid resamples the grid. Text that does not read does not stop the work;
 * it falls back to black, clear or a default number. Nothing is kept between calls.
 */
#include "server_tags/badge_raster.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "server_tags/badge_art.hpp"

namespace kestrava::server_tags {

namespace {

constexpr Cell kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// Empty text gives one empty part and neighbouring separators give empty parts between them, so
// the result is never empty and fields[0] can be read unchecked.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The whole text must be the number: trailing characters, spaces, a leading "+" or a value out of
// range for T give nothing, and callers then supply their own default. The base applies to
// integers only.
template <class T>
std::optional<T> read_number(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<T>) read = std::from_chars(text.data(), end, value);
    else read = std::from_chars(text.data(), end, value, base);
    if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
    return value;
}

std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0)); }

Cell rgb(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour), 255};
}

// A hexadecimal colour of at most 32 bits after an optional "+"; black when it does not read.
Cell fixed_colour(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    const auto value = text.size() <= 8 ? read_number<std::uint32_t>(text, 16) : std::nullopt;
    return value ? rgb(*value & 0xFFFFFF) : kBlack;
}

// The colour moved along the line to white or black until its luminance meets the target.
Cell towards_luminance(std::uint32_t colour, double target_l, double t) {
    const Cell own = rgb(colour);
    const double y = relative_luminance(own[0], own[1], own[2]);
    const auto [wl, wy] = luminance_weights(t);
    // The weights pull the target back towards the colour's own luminance: t = 0.25 gives 3 and 1,
    // so a target of 0.5 and an own luminance of 0.1 make 1.6 / 4 = 0.4.
    const double target = (wl * target_l + wy * y) / (wl + wy);
    if (target == 0) return kBlack;
    if (target == 1) return kWhite;
    std::array<double, 3> colour_end{double(own[0]), double(own[1]), double(own[2])}, lower, upper;
    // Luminance rises with every channel, so the answer lies between the colour and white when it
    // must brighten, and between black and the colour when it must darken. lower stays the darker
    // end throughout the search.
    if (y <= target) {
        lower = colour_end;
        upper = {255, 255, 255};
    } else {
        lower = {0, 0, 0};
        upper = colour_end;
    }
    std::array<double, 3> mid{};
    // Each try halves the span, so 21 of them narrow 255 to about 0.0001 of a channel, and the
    // loop ends even if the tolerance is not met. mid stays fractional; rounding waits for the
    // return.
    for (int tried = 0; tried < 21; ++tried) {
        for (int c = 0; c < 3; ++c) mid[c] = (lower[c] + upper[c]) / 2;
        const double found = relative_luminance(mid[0], mid[1], mid[2]);
        if (std::abs(target - found) < 0.0000001) break;
        (found > target ? upper : lower) = mid;
    }
    return {channel(mid[0]), channel(mid[1]), channel(mid[2]), 255};
}

// built holds just the entries before this one, so i and j count from zero and cannot point
// forward. A j that does not read or is too large stands for black.
Cell mixed(const std::vector<Cell>& built, std::string_view i_text, std::string_view j_text, std::string_view t_text) {
    const float t = read_number<float>(t_text).value_or(0.5f);
    const auto j = read_number<std::size_t>(j_text);
    const Cell b = j && *j < built.size() ? built[*j] : kBlack;
    const auto i = read_number<std::size_t>(i_text);
    // Without a usable i there is nothing to mix with, so t becomes the opacity of b: 0.5 gives
    // 127.5, rounded to 128.
    if (!i || *i >= built.size()) return {b[0], b[1], b[2], channel(t * 255.0f)};
    const Cell& a = built[*i];
    Cell out{0, 0, 0, 255};
    // t = 0 keeps a and t = 1 gives b; channels of 100 and 200 at 0.25 make 125. The alphas of a
    // and b play no part, and the mix is opaque.
    for (int c = 0; c < 3; ++c) out[c] = channel(a[c] + (float(b[c]) - float(a[c])) * t);
    return out;
}

}  // namespace

double relative_luminance(double r, double g, double b) {
    const auto linear = [](double value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Finds a ratio of small whole numbers for a decimal share: 0.33333 gives 2 and 1, since 1 / 3
// lies within 0.00002 of it. A share that fits no such ratio is used directly, so 0 gives 1 and 0.
std::pair<double, double> luminance_weights(double t) {
    for (int wl = 1; wl <= 12; ++wl)
        for (int wy = 1; wy <= 4; ++wy)
            if (std::gcd(wl, wy) == 1 && std::abs(t - double(wy) / (wl + wy)) < 0.00002) return {wl, wy};
    return {1 - t, t};
}

std::vector<Cell> badge_palette(std::string_view palette, std::optional<std::uint32_t> primary,
                                std::optional<std::uint32_t> secondary, std::uint8_t colours) {
    if (colours < 2) secondary.reset();
    std::vector<Cell> built;
    // Every entry adds exactly one cell, even a malformed one, because pixel letters and the
    // indices in "m" entries count positions in this list.
    for (const auto entry : split(palette, ',')) {
        const auto fields = split(entry, ':');
        if (fields.size() == 1) {
            built.push_back(fixed_colour(fields[0]));
        } else if (fields.size() == 4 && (fields[0] == "p" || fields[0] == "s")) {
            // The fields after the letter are the target luminance, the share t, and a fixed
            // colour that is read only when the server colour is absent.
            const auto server = fields[0] == "p" ? primary : secondary;
            if (!server) built.push_back(fixed_colour(fields[3]));
            else built.push_back(towards_luminance(*server & 0xFFFFFF, read_number<double>(fields[1]).value_or(0.5),
                                                   read_number<double>(fields[2]).value_or(0.25)));
        } else if (fields.size() == 4 && fields[0] == "m") {
            built.push_back(mixed(built, fields[1], fields[2], fields[3]));
        } else {
            built.push_back(kClear);
        }
    }
    return built;
}

Grid decode_pixels(std::string_view pixels, const std::vector<Cell>& palette) {
    Grid grid;
    grid.fill(kClear);
    std::size_t at = 0, cell = 0;
    while (at < pixels.size() && cell < grid.size()) {
        // A number before a symbol repeats it: "3a" fills three cells with the first palette
        // colour, while "a" and "0a" fill one. Capping after each digit keeps a long number from
        // overflowing, and 256 already fills the grid.
        std::size_t count = 0;
        while (at < pixels.size() && pixels[at] >= '0' && pixels[at] <= '9') count = std::min<std::size_t>(count * 10 + (pixels[at++] - '0'), 256);
        if (at == pixels.size()) break;
        const char symbol = pixels[at++];
        // Colours count from 1, with "A" following "z" as 27. 0 is left for other symbols, which
        // give clear cells, as do letters past the palette's end.
        std::size_t colour = 0;
        if (symbol >= 'a' && symbol <= 'z') colour = symbol - 'a' + 1;
        else if (symbol >= 'A' && symbol <= 'Z') colour = symbol - 'A' + 27;
        const Cell value = colour >= 1 && colour <= palette.size() ? palette[colour - 1] : kClear;
        for (std::size_t k = 0; k < std::max<std::size_t>(count, 1) && cell < grid.size(); ++k) grid[cell++] = value;
    }
    return grid;
}

ondrel::image::ColorImage scale_grid(const Grid& grid, std::size_t n) {
    ondrel::image::ColorImage image;
    image.size = {n, n};
    image.rgba.resize(n * n * 4);
    // Grid cells per output pixel: at n = 24 it is 2/3, so pixel 1 spans 0.667 to 1.333 and takes
    // equal parts of cells 0 and 1.
    const float s = 16.0f / static_cast<float>(n);
    for (std::size_t y = 0; y < n; ++y)
        for (std::size_t x = 0; x < n; ++x) {
            const float x0 = x * s, x1 = (x + 1) * s, y0 = y * s, y1 = (y + 1) * s;
            float w_sum = 0, a_sum = 0;
            std::array<float, 3> c_sum{};
            // Rounding can carry the last edge just past 16; the cap keeps i and j inside the
            // grid.
            const auto last = [](float edge) { return std::min<std::size_t>(static_cast<std::size_t>(std::ceil(edge)), 16); };
            for (std::size_t j = static_cast<std::size_t>(std::floor(y0)); j < last(y1); ++j)
                for (std::size_t i = static_cast<std::size_t>(std::floor(x0)); i < last(x1); ++i) {
                    const float w = (std::min(x1, float(i + 1)) - std::max(x0, float(i))) *
                                    (std::min(y1, float(j + 1)) - std::max(y0, float(j)));
                    if (w <= 0) continue;
                    const Cell& cell = grid[j * 16 + i];
                    const float a = cell[3] / 255.0f;
                    w_sum += w;
                    a_sum += w * a;
                    for (int c = 0; c < 3; ++c) c_sum[c] += w * a * cell[c];
                }
            const float weight = std::max(w_sum, 0.000001f);
            std::uint8_t* out = &image.rgba[(y * n + x) * 4];
            // Colour was summed times alpha, so it comes out premultiplied: a pixel half over
            // opaque white and half over clear is 128 in all four channels.
            for (int c = 0; c < 3; ++c) out[c] = channel(c_sum[c] / weight);
            out[3] = channel(255.0f * a_sum / weight);
        }
    return image;
}

std::optional<ondrel::image::ColorImage> badge_image(std::uint8_t badge, std::optional<std::uint32_t> primary,
                                                     std::optional<std::uint32_t> secondary, std::size_t n) {
    // Must come before the table is indexed.
    if (badge > kLastBadge) return std::nullopt;
    const TagBadgeArt& art = kTagBadges[badge];
    return scale_grid(decode_pixels(art.pixels, badge_palette(art.palette, primary, secondary, art.colours)), std::max<std::size_t>(n, 1));
}

std::string badge_texture_name(std::uint8_t badge, std::optional<std::uint32_t> primary,
                               std::optional<std::uint32_t> secondary, std::size_t n) {
    // Colours are written in decimal, and "None" keeps an absent colour apart from black,
    // "Some(0)".
    const auto colour = [](std::optional<std::uint32_t> value) {
        return value ? "Some(" + std::to_string(*value) + ")" : std::string("None");
    };
    return "tag-badge-" + std::to_string(badge) + "-" + colour(primary) + "-" + colour(secondary) + "-" + std::to_string(n);
}

}  // namespace kestrava::server_tags
