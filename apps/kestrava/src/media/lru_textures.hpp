#pragma once
// The texture stage of the image pipeline: decoded images become textures of
// the painter's texture manager, kept while they are painted and freed when
// idle (emoji for 600 s, everything else for 45 s). It is also the pipeline's
// clock: at most every 5 s a texture request sweeps the decoded images, the
// animations and the textures, and makes the image loaders forget what no
// texture shows any more.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "media/loader.hpp"
#include "text_render/paint/textures.hpp"

namespace kestrava::net_images {

inline constexpr long long kTextureSweepEverySeconds = 5;
inline constexpr long long kTextureMaxGapSeconds = 10;
inline constexpr long long kTextureKeepSeconds = 45;
inline constexpr long long kEmojiTextureKeepSeconds = 600;

struct TextureKey {
    std::string uri;
    ondrel::image::TextureOptions options;
    bool operator==(const TextureKey&) const = default;
};

struct TextureKeyHash {
    std::size_t operator()(const TextureKey& key) const;
};

// A texture of the manager, freed when the handle goes.
class TextureHandle {
public:
    TextureHandle(ondrel::textures::TextureManager& manager, ondrel::TextureId id) : manager_(&manager), id_(id) {}
    TextureHandle(TextureHandle&& other) noexcept : manager_(std::exchange(other.manager_, nullptr)), id_(other.id_) {}
    TextureHandle& operator=(TextureHandle&& other) noexcept;
    ~TextureHandle();
    ondrel::TextureId id() const { return id_; }

private:
    ondrel::textures::TextureManager* manager_;
    ondrel::TextureId id_;
};

struct TextureEntry {
    TextureHandle handle;
    media::Size size{0, 0};
    bool is_frame = false;
    uint64_t frame = 0;
    media::Instant last_used;
};

// The animation base of a URI: the key of a frame URI, or the text before a
// final "#<number>" when that text names a GIF; none otherwise.
std::optional<std::string> frame_base(std::string_view uri);

// How long a texture of that key text stays while unused.
long long keep_seconds(std::string_view key_text);

class LruTextures final : public media::TextureLoader {
public:
    LruTextures(ondrel::textures::TextureManager& manager, media::Clock clock,
                std::function<void()> sweep_others = [] {});

    std::string_view id() const override { return "kestrava::net_images::LruTextures"; }
    media::TexturePoll load(media::Registry& registry, std::string_view uri,
                            const ondrel::image::TextureOptions& options) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    std::size_t byte_size() const override;

    std::size_t size() const;

    // While held, a still image whose texture has mipmaps stays pending though
    // decoded: the window's first frame goes on the screen without the driver's
    // first mipmap generation (a shader compile, 100 ms and more with a software
    // renderer). Releasing says whether one waited.
    void hold_mipmapped();
    bool release_mipmapped();

private:
    void sweep_if_due(media::Registry& registry);
    media::TexturePoll upload_new(media::Registry& registry, std::string_view uri, TextureKey key,
                                  std::optional<uint64_t> frame);
    media::TexturePoll refresh_frame(media::Registry& registry, std::string_view uri, const TextureKey& key,
                                     uint64_t frame, media::TextureReady current);

    ondrel::textures::TextureManager& manager_;
    media::Clock clock_;
    std::function<void()> sweep_others_;
    mutable std::mutex textures_mutex_;
    std::unordered_map<TextureKey, TextureEntry, TextureKeyHash> textures_;
    std::mutex last_sweep_mutex_;
    media::Instant last_sweep_;
    std::atomic<bool> holding_mipmapped_ = false;
    std::atomic<bool> held_mipmapped_ = false;
};

}  // namespace kestrava::net_images
