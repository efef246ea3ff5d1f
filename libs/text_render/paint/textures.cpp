#include "text_render/paint/textures.hpp"

#include <variant>

namespace ondrel::textures {

namespace {

std::array<std::size_t, 2> size_of(const image::ImageData& data) {
    return std::visit([](const auto& img) { return img.size; }, data);
}

}  // namespace

void TexturesDelta::append(TexturesDelta other) {
    for (auto& entry : other.set) set.push_back(std::move(entry));
    free.insert(free.end(), other.free.begin(), other.free.end());
}

TextureManager::TextureManager() { metas_.emplace(TextureId::font_atlas(), Meta{"font atlas", {0, 0}}); }

TextureId TextureManager::alloc(std::string name, image::ImageData image, image::TextureOptions options) {
    std::lock_guard lock(mutex_);
    const TextureId id = TextureId::managed(next_number_++);
    metas_.emplace(id, Meta{std::move(name), size_of(image)});
    delta_.set.emplace_back(id, image::ImageDelta{std::move(image), options, std::nullopt});
    return id;
}

void TextureManager::set(TextureId id, image::ImageDelta delta) {
    std::lock_guard lock(mutex_);
    auto it = metas_.find(id);
    if (it == metas_.end()) return;
    if (delta.is_whole()) it->second.size = size_of(delta.image);
    delta_.set.emplace_back(id, std::move(delta));
}

void TextureManager::free(TextureId id) {
    std::lock_guard lock(mutex_);
    if (metas_.erase(id) == 0) return;
    delta_.free.push_back(id);
}

void TextureManager::set_font_atlas(image::ImageDelta delta) { set(TextureId::font_atlas(), std::move(delta)); }

TexturesDelta TextureManager::take_delta() {
    std::lock_guard lock(mutex_);
    return std::exchange(delta_, {});
}

std::size_t TextureManager::num_allocated() const {
    std::lock_guard lock(mutex_);
    return metas_.size();
}

}  // namespace ondrel::textures
