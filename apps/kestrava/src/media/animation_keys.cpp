/*
 * Turns an image URL into the key an animation is stored under, turns that key back into the URL
 * to fetch, and attaches a frame number to a key or splits it off again. The key differs from the
 * URL only by small marks after ".gif", and fetching undoes the ones before the '#'. Separately,
 * straight-alpha pixels are premultiplied through a lookup table that is built once on first use
 * and shared by later calls.
 */
#include "media/animation_keys.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace kestrava::video {
namespace {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    for (size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
        out.append(text.substr(at, found - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

double srgb_to_linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double linear_to_srgb(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

// Premultiplied channel for every (alpha, value) pair, indexed alpha * 256 + value.
const std::array<uint8_t, 65536>& premultiply_table() {
    static const auto table = [] {
        auto built = std::make_unique<std::array<uint8_t, 65536>>();
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (int value = 0; value < 256; ++value) {
                const double linear = srgb_to_linear(value / 255.0) * (alpha / 255.0);
                const double encoded = std::round(linear_to_srgb(linear) * 255.0);
                (*built)[alpha * 256 + value] = static_cast<uint8_t>(std::clamp(encoded, 0.0, 255.0));
            }
        }
        return built;
    }();
    return *table;
}

}  // namespace

// Marks are put on both sides of the '#': "a.gif" becomes "a.gif?", "a?u=b.gif" becomes
// "a?u=b.gif&", and "a.png#b.gif" becomes "a.png#b.gif~". A marked key no longer meets the first
// test, so a second pass returns it unchanged.
std::string animation_key(std::string_view uri) {
    if (!uri.ends_with(".gif") && uri.find(".gif#") == std::string_view::npos) return std::string(uri);
    const size_t hash = uri.find('#');
    const std::string_view base = uri.substr(0, hash);
    std::string key(base);
    if (base.ends_with(".gif")) key += base.find('?') == std::string_view::npos ? '?' : '&';
    if (hash != std::string_view::npos) {
        const std::string_view fragment = uri.substr(hash + 1);
        key += '#';
        key += replace_all(fragment, ".gif#", ".gif~#");
        if (fragment.ends_with(".gif")) key += '~';
    }
    return key;
}

std::string fetch_url(std::string_view key) {
    std::string url(key.substr(0, key.find('#')));
    // Marks inside the fragment need no undoing, since the cut at '#' has already dropped them.
    if (url.size() > 4 && (url.ends_with(".gif?") || url.ends_with(".gif&"))) url.pop_back();
    return url;
}

std::optional<uint64_t> parse_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so the value cannot wrap: 1844674407370955161 may still take
        // the digit 5, which gives the 64-bit maximum, but not 6.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::pair<std::string, uint64_t>> split_vframe(std::string_view uri) {
    // Searches from the end because a key may hold a '#' fragment of its own; only the last tag
    // carries the index.
    const size_t at = uri.rfind(kFrameTag);
    if (at == std::string_view::npos) return std::nullopt;
    auto index = parse_decimal(uri.substr(at + kFrameTag.size()));
    if (!index) return std::nullopt;
    return std::pair{std::string(uri.substr(0, at)), *index};
}

std::string frame_uri(std::string_view key, uint64_t index) {
    std::string uri(key);
    uri += kFrameTag;
    uri += std::to_string(index);
    return uri;
}

std::expected<ondrel::image::ColorImage, std::string> color_image_from_rgba(std::vector<uint8_t> rgba,
                                                                           std::array<std::size_t, 2> size) {
    if (rgba.size() % 4 != 0) return std::unexpected("cast_slice");
    const auto& table = premultiply_table();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const uint8_t alpha = rgba[i + 3];
        if (alpha == 255) continue;
        // Opaque pixels stay as they are and fully transparent ones lose their colour; both match
        // what the table would give and save the lookups.
        if (alpha == 0) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
            continue;
        }
        const size_t row = size_t{alpha} * 256;
        rgba[i] = table[row + rgba[i]];
        rgba[i + 1] = table[row + rgba[i + 1]];
        rgba[i + 2] = table[row + rgba[i + 2]];
    }
    return ondrel::image::ColorImage{size, std::move(rgba)};
}

}  // namespace kestrava::video
