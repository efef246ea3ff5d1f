#pragma once
// Emoji drawn from a colour emoji font (bitmap strikes such as Noto Color
// Emoji's, or colour layers): one emoji sequence shaped into its glyphs and
// drawn into a square image, the stand-in while an emoji's picture is not there.
// A lone character takes its glyph from the character map, so the shaping
// module is loaded only by the first sequence of more than one.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_render/paint/image.hpp"

namespace ondrel::emoji {

class ColorEmojiFace {
public:
    // The face in `bytes` (its first face); none when it does not parse or has no colour glyphs.
    static std::unique_ptr<ColorEmojiFace> open(std::vector<std::uint8_t> bytes);
    // The file is mapped, not read.
    static std::unique_ptr<ColorEmojiFace> open_file(const std::string& path);
    ~ColorEmojiFace();
    ColorEmojiFace(const ColorEmojiFace&) = delete;
    ColorEmojiFace& operator=(const ColorEmojiFace&) = delete;

    // The sequence in a `side` × `side` image (premultiplied RGBA), its glyphs
    // side by side, scaled to fit and centred; none when the face lacks one of
    // them. One caller at a time.
    std::optional<image::ColorImage> draw(std::string_view sequence, std::uint32_t side) const;

private:
    static std::unique_ptr<ColorEmojiFace> open_bytes(std::shared_ptr<const void> owner,
                                                      std::span<const std::uint8_t> bytes);
    struct Impl;
    explicit ColorEmojiFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Scales a premultiplied RGBA image of `width` × `height` into a `side`
// square, keeping its aspect and centring it, each target pixel the mean of
// the source pixels it covers.
image::ColorImage fit_into_square(std::span<const std::uint8_t> rgba, std::size_t width, std::size_t height,
                                  std::uint32_t side);

}  // namespace ondrel::emoji
