/*
 * Keeps uploaded textures by uri and sampling options, and drops those left unused for too long.
 * load first runs a sweep if one is due, then returns the stored texture, uploads a new one, or
 * replaces the picture in place when an animation has moved to another frame, so the frames of one
 * animation share a texture for given options. Decoding and calls into the registry happen with
 * textures_mutex_ released, so an entry must be looked up again afterwards.
 */
#include "media/lru_textures.hpp"

#include <unordered_set>
#include <vector>

#include "media/animation_keys.hpp"
#include "media/registry.hpp"

namespace kestrava::net_images {
namespace {

using ondrel::image::TextureFilter;
using ondrel::image::TextureOptions;

// A linear minification without mipmaps asks for linear mipmaps (still images only).
TextureOptions adjusted(TextureOptions options) {
    if (options.minification == TextureFilter::linear && options.mipmap_mode == ondrel::image::MipmapMode::none)
        options.mipmap_mode = ondrel::image::MipmapMode::linear;
    return options;
}

// Names the decoded source to release along with a texture. For a frame entry the key already
// lacks the frame number; for a numbered GIF uri the number is cut off. Other stills give none,
// because upload_new dropped their decoded image after the upload.
std::optional<std::string> forget_uri_of(const TextureKey& key, const TextureEntry& entry) {
    if (entry.is_frame) return key.uri;
    return frame_base(key.uri);
}

}  // namespace

std::size_t TextureKeyHash::operator()(const TextureKey& key) const {
    const auto& o = key.options;
    // Each option gets its own byte, so different option sets do not overlap as long as the enum
    // values stay below 256.
    const std::size_t packed = (std::size_t(o.magnification) << 24) | (std::size_t(o.minification) << 16) |
                               (std::size_t(o.wrap_mode) << 8) | std::size_t(o.mipmap_mode);
    return std::hash<std::string>{}(key.uri) ^ (packed * 0x9E3779B97F4A7C15ull);
}

TextureHandle& TextureHandle::operator=(TextureHandle&& other) noexcept {
    if (this != &other) {
        // The texture held so far is freed before the new id is taken over. Clearing the other
        // handle's manager leaves exactly one owner to free the id.
        if (manager_) manager_->free(id_);
        manager_ = std::exchange(other.manager_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

TextureHandle::~TextureHandle() {
    if (manager_) manager_->free(id_);
}

std::optional<std::string> frame_base(std::string_view uri) {
    if (auto split = video::split_vframe(uri)) return std::move(split->first);
    const size_t hash = uri.rfind('#');
    // Only a decimal number after the last # counts as a frame: "a.gif#3" gives "a.gif", while
    // "a.gif#top" and "a.png#3" give none here.
    if (hash == std::string_view::npos || !video::parse_decimal(uri.substr(hash + 1))) return std::nullopt;
    const std::string_view before = uri.substr(0, hash);
    if (before.find(".gif") == std::string_view::npos) return std::nullopt;
    return std::string(before);
}

long long keep_seconds(std::string_view key_text) {
    const bool emoji = key_text.starts_with("winemoji://") || key_text.find("/emojis/") != std::string_view::npos ||
                       key_text.find("twemoji") != std::string_view::npos;
    return emoji ? kEmojiTextureKeepSeconds : kTextureKeepSeconds;
}

LruTextures::LruTextures(ondrel::textures::TextureManager& manager, media::Clock clock,
                         std::function<void()> sweep_others)
    : manager_(manager), clock_(std::move(clock)), sweep_others_(std::move(sweep_others)), last_sweep_(clock_()) {}

void LruTextures::sweep_if_due(media::Registry& registry) {
    const auto now = clock_();
    media::Instant previous;
    {
        std::lock_guard lock(last_sweep_mutex_);
        // Checking and advancing the time under one lock lets a single thread sweep per interval;
        // others return at once.
        if (media::whole_seconds(last_sweep_, now) < kTextureSweepEverySeconds) return;
        previous = std::exchange(last_sweep_, now);
    }
    // With a cap of 10 s, a sweep at 160 after one at 100 has a gap of 60, so last_used moves
    // forward by 50. An entry last used at 100 then counts as 10 s idle, not 60.
    const auto gap = now - previous;
    const auto max_gap = std::chrono::seconds(kTextureMaxGapSeconds);
    std::vector<std::string> to_forget;
    std::unordered_set<std::string> in_use;
    {
        std::lock_guard lock(textures_mutex_);
        // A long pause between requests counts as at most 10 s of idleness.
        if (gap > max_gap)
            for (auto& [key, entry] : textures_) entry.last_used += gap - max_gap;
    }
    // Called with no lock held, so the callback may itself use this cache.
    sweep_others_();
    {
        std::lock_guard lock(textures_mutex_);
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (media::whole_seconds(it->second.last_used, now) >= keep_seconds(it->first.uri)) {
                if (auto uri = forget_uri_of(it->first, it->second)) to_forget.push_back(std::move(*uri));
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
        // One animation can have several textures with different options. Its decoded source may
        // be forgotten only when none of them remains, so the survivors are collected after the
        // eviction.
        for (const auto& [key, entry] : textures_)
            if (auto uri = forget_uri_of(key, entry)) in_use.insert(std::move(*uri));
    }
    for (const auto& uri : to_forget)
        if (!in_use.contains(uri)) registry.forget_image(uri);
}

media::TexturePoll LruTextures::load(media::Registry& registry, std::string_view uri, const TextureOptions& options) {
    sweep_if_due(registry);
    auto split = video::split_vframe(uri);
    // Asked for every picture of every frame: the key's text reuses one buffer.
    thread_local TextureKey key;
    key.uri.assign(split ? std::string_view(split->first) : uri);
    key.options = split ? options : adjusted(options);
    std::optional<uint64_t> frame;
    if (split) frame = split->second;

    std::unique_lock lock(textures_mutex_);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        lock.unlock();
        return upload_new(registry, uri, key, frame);
    }
    TextureEntry& entry = it->second;
    entry.last_used = clock_();
    // Copied while the lock is held, because another thread may erase the entry once it is
    // released.
    media::TextureReady current{entry.handle.id(), entry.size};
    if (!frame || (entry.is_frame && entry.frame == *frame)) return current;
    lock.unlock();
    const TextureKey owned = key;  // loading the frame may ask for other textures
    return refresh_frame(registry, uri, owned, *frame, current);
}

media::TexturePoll LruTextures::upload_new(media::Registry& registry, std::string_view uri, TextureKey key,
                                           std::optional<uint64_t> frame) {
    auto image = registry.load_image(uri);
    // Nothing is stored for a pending or failed image, so the next load asks the registry again.
    if (auto* pending = std::get_if<media::Pending>(&image)) return *pending;
    if (auto* error = std::get_if<media::LoadError>(&image)) return *error;
    if (std::holds_alternative<media::NotSupported>(image)) return media::LoadError{std::string(media::kNoLoader)};
    // During a hold, stills with mipmaps are not uploaded and report as pending; animation frames
    // go through. The flag records that at least one upload was put off.
    if (!frame && key.options.mipmap_mode != ondrel::image::MipmapMode::none && holding_mipmapped_) {
        held_mipmapped_ = true;
        return media::Pending{};  // the decoded image waits in its cache
    }
    const auto& picture = *std::get<media::SharedImage>(image);
    const media::Size size = picture.size;
    TextureHandle handle(manager_, manager_.alloc(key.uri, picture, key.options));
    const media::TextureReady ready{handle.id(), size};
    {
        std::lock_guard lock(textures_mutex_);
        textures_.insert_or_assign(std::move(key), TextureEntry{std::move(handle), size, frame.has_value(),
                                                                frame.value_or(0), clock_()});
    }
    // A still image lives on only as its texture.
    if (!frame && !frame_base(uri)) registry.forget_image(uri);
    return ready;
}

media::TexturePoll LruTextures::refresh_frame(media::Registry& registry, std::string_view uri, const TextureKey& key,
                                              uint64_t frame, media::TextureReady current) {
    auto image = registry.load_image(uri);
    if (std::holds_alternative<media::Pending>(image)) return current;  // the previous frame stays on screen
    if (auto* error = std::get_if<media::LoadError>(&image)) return *error;
    if (std::holds_alternative<media::NotSupported>(image)) return media::LoadError{std::string(media::kNoLoader)};
    const auto& picture = *std::get<media::SharedImage>(image);
    std::lock_guard lock(textures_mutex_);
    auto it = textures_.find(key);
    // The entry may have been swept or forgotten during decoding. Reporting it as pending makes a
    // later load upload it anew.
    if (it == textures_.end()) return media::Pending{};
    // The same texture id: replaced in place, or re-allocated by the painter at a new size.
    manager_.set(it->second.handle.id(), ondrel::image::ImageDelta{picture, key.options, std::nullopt});
    it->second.size = picture.size;
    it->second.frame = frame;
    // The entry may have begun as a plain upload of the same uri; from now on a sweep releases its
    // source by the key's uri.
    it->second.is_frame = true;
    return media::TextureReady{it->second.handle.id(), picture.size};
}

void LruTextures::hold_mipmapped() { holding_mipmapped_ = true; }

// Returns true if an upload was put off since the last release, and resets that flag, so the
// caller knows whether asking again is worthwhile.
bool LruTextures::release_mipmapped() {
    holding_mipmapped_ = false;
    return held_mipmapped_.exchange(false);
}

void LruTextures::forget(std::string_view uri) {
    std::string stripped = video::split_vframe(uri) ? video::split_vframe(uri)->first : std::string(uri);
    const std::string key = video::animation_key(uri);
    std::lock_guard lock(textures_mutex_);
    // Matches on the uri alone, so the textures for all sampling options go, and erasing each
    // entry frees its texture.
    std::erase_if(textures_, [&](const auto& item) { return item.first.uri == stripped || item.first.uri == key; });
}

void LruTextures::forget_all() {
    std::lock_guard lock(textures_mutex_);
    textures_.clear();
}

std::size_t LruTextures::byte_size() const {
    std::lock_guard lock(textures_mutex_);
    std::size_t total = 0;
    // Counts 4 bytes per pixel of the base picture and leaves out mipmaps: 256 by 128 adds 131072.
    for (const auto& [key, entry] : textures_) total += entry.size[0] * entry.size[1] * 4;
    return total;
}

std::size_t LruTextures::size() const {
    std::lock_guard lock(textures_mutex_);
    return textures_.size();
}

}  // namespace kestrava::net_images
