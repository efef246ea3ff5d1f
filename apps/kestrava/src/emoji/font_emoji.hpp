#pragma once
// Emoji from the colour emoji font while their pictures are loading or failed
// (no network, a blocked image host, the offline demo): each sequence drawn
// once into a texture of its own, the least recently drawn given back past a
// bound. The image loader hands these out for an emoji picture that is not
// there yet; the picture replaces it when it arrives.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text_render/paint/mesh.hpp"
#include "ui/image_loader.hpp"

namespace ondrel::emoji {
class ColorEmojiFace;
}
namespace ondrel::textures {
class TextureManager;
}

namespace kestrava::emoji {

// The emoji sequence an emoji picture's address stands for (a Twemoji
// address, or "emoji:" and hex code points); none for other addresses.
std::optional<std::string> sequence_of_image(std::string_view address);

class FontEmoji {
public:
    // Texture side in pixels, and how many textures are kept at most.
    static constexpr std::uint32_t kSide = 64;
    static constexpr std::size_t kMaxKept = 1024;

    // `open_face` gives the font on first use (none: no emoji are drawn).
    using OpenFace = std::function<std::unique_ptr<ondrel::emoji::ColorEmojiFace>()>;
    FontEmoji(OpenFace open_face, ondrel::textures::TextureManager& textures, std::size_t max_kept = kMaxKept);
    ~FontEmoji();
    FontEmoji(const FontEmoji&) = delete;
    FontEmoji& operator=(const FontEmoji&) = delete;

    // The sequence's texture (drawn on first use), or none when the font
    // lacks it. `pass` is the frame asking: textures asked for in the last
    // two passes are never given back. Interface thread.
    std::optional<ondrel::TextureId> texture(std::string_view sequence, std::uint64_t pass);
    std::size_t kept() const { return textures_.size(); }

private:
    struct Entry {
        std::optional<ondrel::TextureId> texture;  // none: the font lacks it
        std::uint64_t pass = 0;
        std::list<std::string>::iterator order;
    };
    void give_back_old(std::uint64_t pass);

    OpenFace open_face_;
    std::unique_ptr<ondrel::emoji::ColorEmojiFace> face_;
    ondrel::textures::TextureManager& textures_manager_;
    std::unordered_map<std::string, Entry> textures_;
    std::list<std::string> order_;  // least recently used first
    std::size_t max_kept_;
};

// The image loader with the font's emoji for an emoji picture that is
// pending or failed: reported ready, at the font texture's size.
ui::ImageLoader with_font_emoji(ui::ImageLoader loader, std::shared_ptr<FontEmoji> font_emoji);

}  // namespace kestrava::emoji
