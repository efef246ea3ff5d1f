/*
 * Answers "#round" URIs by loading the plain picture through the same registry and masking it
 * once; later polls come from the map until the URI is forgotten.
 */
#include "media/round_images.hpp"

#include "media/registry.hpp"

namespace kestrava::media {

std::string round_uri(std::string_view uri) { return std::string(uri) + std::string(kRoundSuffix); }

ImagePoll RoundImages::load(Registry& registry, std::string_view uri) {
    if (!uri.ends_with(kRoundSuffix)) return NotSupported{};
    {
        // Unlocked again before the registry is asked: for "a#round#round" the inner URI still
        // ends in the suffix and can come back into load, where a held std::mutex would deadlock.
        std::lock_guard lock(mutex_);
        if (auto it = images_.find(std::string(uri)); it != images_.end()) return it->second;
    }
    const std::string_view base = uri.substr(0, uri.size() - kRoundSuffix.size());
    auto plain = registry.load_image(base);
    auto* image = std::get_if<SharedImage>(&plain);
    if (!image) {
        if (std::holds_alternative<NotSupported>(plain)) return LoadError{std::string(kNoLoader)};
        // Pending and errors aren't stored, so the next poll asks again.
        return plain;
    }
    auto round = std::make_shared<const ondrel::image::ColorImage>(mask_(**image));
    std::lock_guard lock(mutex_);
    images_.insert_or_assign(std::string(uri), round);
    return round;
}

void RoundImages::forget(std::string_view uri) {
    std::lock_guard lock(mutex_);
    images_.erase(std::string(uri));
}

void RoundImages::forget_all() {
    std::lock_guard lock(mutex_);
    images_.clear();
}

std::size_t RoundImages::byte_size() const {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (const auto& [uri, image] : images_) total += image->rgba.size();
    return total;
}

}  // namespace kestrava::media
