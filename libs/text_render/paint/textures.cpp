/*
 * Collects texture changes under one mutex and hands them over in batches through take_delta.
 * Ordinary textures queue their pixels at once in alloc and set. Video textures only record a
 * picture and the size it is drawn at, and the take works out from these which of them need an
 * upload. The scaling itself runs after the lock is released, on data the take has gathered for
 * itself.
 */
#include "text_render/paint/textures.hpp"

#include <algorithm>
#include <atomic>
#include <variant>

#include "text_render/paint/area_scale.hpp"

namespace ondrel::textures {

namespace {

std::array<std::size_t, 2> size_of(const image::ImageData& data) {
    return std::visit([](const auto& img) { return img.size; }, data);
}

// The buffer a video's next upload is scaled into: its last one when no
// delta holds that any more (so its pages are not handed back to the system
// and faulted in again every picture), else a new one.
std::shared_ptr<std::vector<std::uint8_t>> scaled_buffer(std::shared_ptr<std::vector<std::uint8_t>>& kept) {
    // A count of one means only the map's entry still holds the buffer. New copies are made from
    // that entry alone, under the manager's mutex, so the count cannot rise between this test and
    // the reuse.
    if (!kept || kept.use_count() != 1) kept = std::make_shared<std::vector<std::uint8_t>>();
    // Sees the painter's reads of the buffer finished before its last delta let go.
    std::atomic_thread_fence(std::memory_order_acquire);
    return kept;
}

// The picture at `size` (at most its own) in `into`, its bytes blue, green,
// red, alpha (kVideoBgraOptions): copied whole, else scaled down by area.
image::SharedColorImage video_image(const image::VideoPicture& picture, std::array<std::size_t, 2> size,
                                    std::shared_ptr<std::vector<std::uint8_t>> into) {
    into->resize(size[0] * size[1] * 4);
    image::scale_down_by_area(*picture.rgba, picture.size[0], picture.size[1], *into, size[0], size[1],
                              image::ChannelOrder::swap_red_blue);
    return {size, std::move(into)};
}

}  // namespace

// Order within each list is kept, so a later change to a texture stays behind an earlier one; the
// order between a set and a free is not recorded.
void TexturesDelta::append(TexturesDelta other) {
    for (auto& entry : other.set) set.push_back(std::move(entry));
    free.insert(free.end(), other.free.begin(), other.free.end());
}

TextureManager::TextureManager() { metas_.emplace(TextureId::font_atlas(), Meta{"font atlas", {0, 0}}); }

TextureId TextureManager::alloc(std::string name, image::ImageData image, image::TextureOptions options) {
    std::lock_guard lock(mutex_);
    // The number only grows, so a freed id is not handed out again and a late set for it finds no
    // entry.
    const TextureId id = TextureId::managed(next_number_++);
    // The size has to be read here, before the next line moves the image away.
    metas_.emplace(id, Meta{std::move(name), size_of(image)});
    delta_.set.emplace_back(id, image::ImageDelta{std::move(image), options, std::nullopt});
    return id;
}

void TextureManager::set(TextureId id, image::ImageDelta delta) {
    std::lock_guard lock(mutex_);
    auto it = metas_.find(id);
    if (it == metas_.end()) return;
    // A region leaves the recorded size alone: an 8x8 patch in a 64x64 texture still reports
    // 64x64.
    if (delta.is_whole()) it->second.size = size_of(delta.image);
    delta_.set.emplace_back(id, std::move(delta));
}

TextureId TextureManager::alloc_video(std::string name, image::VideoPicture picture) {
    std::lock_guard lock(mutex_);
    const TextureId id = TextureId::managed(next_number_++);
    metas_.emplace(id, Meta{std::move(name), {0, 0}});
    videos_.emplace(id, Video{.picture = std::move(picture)});
    return id;
}

// Several pictures set between two takes cost one upload at most, that of the last.
void TextureManager::set_video(TextureId id, image::VideoPicture picture) {
    std::lock_guard lock(mutex_);
    const auto it = videos_.find(id);
    if (it == videos_.end()) return;
    it->second.picture = std::move(picture);
    it->second.uploaded_picture = false;
}

void TextureManager::show_video(TextureId id, std::array<std::size_t, 2> pixels) {
    std::lock_guard lock(mutex_);
    const auto it = videos_.find(id);
    if (it == videos_.end()) return;
    auto& shown = it->second.shown;
    // Each side grows on its own: drawn at 200x100 and at 100x300, the video is wanted at 200x300.
    shown = {std::max(shown[0], pixels[0]), std::max(shown[1], pixels[1])};
}

// The caller must hold the mutex; it is not recursive, so locking it here again would be an error.
std::vector<TextureManager::VideoUpload> TextureManager::take_video_uploads() {
    std::vector<VideoUpload> uploads;
    showed_video_ = false;
    for (auto& [id, video] : videos_) {
        // Reset even for videos skipped below, so a drawn size counts for one take only.
        const auto shown = std::exchange(video.shown, {0, 0});
        if (shown[0] == 0 || shown[1] == 0 || !video.picture.whole()) continue;
        // Set ahead of the unchanged check, so a still picture on screen counts as shown though
        // nothing is uploaded.
        showed_video_ = true;
        const std::array<std::size_t, 2> size{std::min(shown[0], video.picture.size[0]),
                                              std::min(shown[1], video.picture.size[1])};
        if (video.uploaded_picture && video.uploaded_size == size) continue;
        video.uploaded_picture = true;
        video.uploaded_size = size;
        // alloc_video and free keep both maps in step, so this finds an entry and does not create
        // one.
        metas_[id].size = size;
        uploads.push_back({id, video.picture, size, scaled_buffer(video.scaled)});
    }
    return uploads;
}

void TextureManager::free(TextureId id) {
    std::lock_guard lock(mutex_);
    videos_.erase(id);
    // A second free of the same id stops here, so the id is queued once.
    if (metas_.erase(id) == 0) return;
    delta_.free.push_back(id);
}

TexturesDelta TextureManager::take_delta() {
    std::vector<VideoUpload> uploads;
    TexturesDelta delta;
    {
        std::lock_guard lock(mutex_);
        uploads = take_video_uploads();
        // Taken under the same lock as the uploads: a video freed before is missing from them, and
        // one freed later has its free in the next delta.
        delta = std::exchange(delta_, {});
    }
    // Scaled outside the lock: the media loader's threads allocate meanwhile.
    for (const auto& upload : uploads)
        delta.set.emplace_back(upload.id, image::ImageDelta{video_image(upload.picture, upload.size, upload.scaled),
                                                            image::kVideoBgraOptions, std::nullopt});
    return delta;
}

bool TextureManager::showed_video() const {
    std::lock_guard lock(mutex_);
    return showed_video_;
}

std::array<std::size_t, 2> TextureManager::size(TextureId id) const {
    std::lock_guard lock(mutex_);
    const auto it = metas_.find(id);
    return it == metas_.end() ? std::array<std::size_t, 2>{0, 0} : it->second.size;
}

std::size_t TextureManager::num_allocated() const {
    std::lock_guard lock(mutex_);
    return metas_.size();
}

}  // namespace ondrel::textures
