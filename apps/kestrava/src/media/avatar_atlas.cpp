/*
 * Packs small round pictures into shared texture pages and answers each request with a page and
 * the part of it to draw. load sweeps when due, looks the picture up, and otherwise gets it from
 * the registry, takes a cell, uploads the pixels and records the placement. A cell number stands
 * for both page and position, so placed_, free_cells_, cells_made_ and pages_ must change together
 * under mutex_. Idle times are measured with the time stored by end_pass, which therefore has to
 * be called for pictures to age.
 */
#include "media/avatar_atlas.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "media/lru_textures.hpp"
#include "media/registry.hpp"
#include "media/round_images.hpp"

namespace kestrava::net_images {
namespace {

using ondrel::image::ColorImage;

// Linear both ways and no mipmaps: mipmaps would be rebuilt for the whole
// page at every picture added.
ondrel::image::TextureOptions page_options() { return {}; }

// 1024 / 66 gives 15 cells per row and 225 per page. Cell 247 is on page 1 with index 22, so
// column 7 and row 1, which starts at x = 462, y = 66.
std::array<std::size_t, 2> cell_origin(std::size_t cell) {
    const std::size_t index = cell % kAtlasCellsPerPage;
    return {index % kAtlasCellsPerRow * kAtlasCellSide, index / kAtlasCellsPerRow * kAtlasCellSide};
}

}  // namespace

AvatarAtlas::AvatarAtlas(ondrel::textures::TextureManager& manager, media::Clock clock)
    : manager_(manager), clock_(std::move(clock)), last_sweep_(clock_()),
      pass_time_(last_sweep_.time_since_epoch().count()) {}

// The time is atomic because load reads it before taking mutex_; relaxed order is enough, as no
// other data is published with it.
void AvatarAtlas::end_pass() { pass_time_.store(clock_().time_since_epoch().count(), std::memory_order_relaxed); }

media::Instant AvatarAtlas::pass_time() const {
    return media::Instant(media::Instant::duration(pass_time_.load(std::memory_order_relaxed)));
}

AvatarAtlas::~AvatarAtlas() {
    for (const ondrel::TextureId page : pages_) manager_.free(page);
}

media::TexturePoll AvatarAtlas::load(media::Registry& registry, std::string_view uri,
                                     const ondrel::image::TextureOptions&) {
    if (!uri.ends_with(media::kRoundSuffix)) return media::NotSupported{};
    const media::Instant now = pass_time();
    {
        std::unique_lock lock(mutex_);
        if (media::whole_seconds(last_sweep_, now) >= kTextureSweepEverySeconds) {
            // sweep locks mutex_ itself, so it must be released here. The lookup comes after
            // relocking because the sweep may have erased this very picture.
            lock.unlock();
            sweep(registry, now);
            lock.lock();
        }
        if (const auto it = placed_.find(uri); it != placed_.end()) {
            it->second.last_used = now;
            return it->second.ready;
        }
    }
    // The registry is asked without the lock, so a slow load doesn't hold up other threads'
    // lookups.
    const media::ImagePoll image = registry.load_image(uri);
    if (const auto* pending = std::get_if<media::Pending>(&image)) return *pending;
    if (const auto* error = std::get_if<media::LoadError>(&image)) return *error;
    const auto* shared = std::get_if<media::SharedImage>(&image);
    if (!shared) return media::NotSupported{};
    const ColorImage& picture = **shared;
    if (picture.width() == 0 || picture.height() == 0 || picture.width() > kAtlasPictureSide ||
        picture.height() > kAtlasPictureSide)
        return media::NotSupported{};
    std::lock_guard lock(mutex_);
    // Another thread may have placed the same picture while the lock was released; taking a second
    // cell for it would lose that cell, since emplace keeps the first entry.
    if (const auto it = placed_.find(uri); it != placed_.end()) return it->second.ready;
    const auto cell = take_cell();
    if (!cell) return media::NotSupported{};
    upload(*cell, picture);
    const Placed placed{*cell, ready_at(*cell, picture.size), now};
    return placed_.emplace(std::string(uri), placed).first->second.ready;
}

media::TextureReady AvatarAtlas::ready_at(std::size_t cell, media::Size size) const {
    const auto [x, y] = cell_origin(cell);
    const float side = static_cast<float>(kAtlasPageSide);
    // The picture starts one pixel inside its cell. In the cell at x = 462, a picture 40 wide
    // covers 463 to 503, so left is 463/1024 and right 503/1024.
    const float left = static_cast<float>(x + 1) / side, top = static_cast<float>(y + 1) / side;
    return {pages_[cell / kAtlasCellsPerPage],
            size,
            {left, top, left + static_cast<float>(size[0]) / side, top + static_cast<float>(size[1]) / side}};
}

// Requires mutex_ to be held. Freed cells are used before new ones.
std::optional<std::size_t> AvatarAtlas::take_cell() {
    if (!free_cells_.empty()) {
        const std::size_t cell = free_cells_.back();
        free_cells_.pop_back();
        return cell;
    }
    if (cells_made_ == kAtlasCellsPerPage * kAtlasMaxPages) return std::nullopt;
    const std::size_t cell = cells_made_++;
    // cells_made_ grows by one, so a page is due exactly at its first cell: cell 0 makes page 0
    // and cell 225 page 1. At 450 both pages are used up and the result is empty.
    if (cell / kAtlasCellsPerPage == pages_.size()) {
        ColorImage blank{{kAtlasPageSide, kAtlasPageSide}, std::vector<std::uint8_t>(kAtlasPageSide * kAtlasPageSide * 4)};
        pages_.push_back(manager_.alloc("avatar-atlas-" + std::to_string(pages_.size()), std::move(blank), page_options()));
    }
    return cell;
}

// The whole cell is written, its border and whatever a freed picture left included.
void AvatarAtlas::upload(std::size_t cell, const ColorImage& picture) {
    // The vector starts as zeros, which gives the transparent border. Picture row 0 goes to texel
    // 67 (row 1, column 1), which is byte 268.
    ColorImage texels{{kAtlasCellSide, kAtlasCellSide}, std::vector<std::uint8_t>(kAtlasCellSide * kAtlasCellSide * 4)};
    const std::size_t row_bytes = picture.width() * 4;
    for (std::size_t y = 0; y < picture.height(); ++y)
        std::memcpy(texels.rgba.data() + ((y + 1) * kAtlasCellSide + 1) * 4, picture.rgba.data() + y * row_bytes,
                    row_bytes);
    const auto [x, y] = cell_origin(cell);
    manager_.set(pages_[cell / kAtlasCellsPerPage], {std::move(texels), page_options(), std::array{x, y}});
}

void AvatarAtlas::sweep(media::Registry& registry, media::Instant now) {
    std::vector<std::string> freed;
    {
        std::lock_guard lock(mutex_);
        // The check in load was made before the lock was released, so it has to be repeated here.
        if (media::whole_seconds(last_sweep_, now) < kTextureSweepEverySeconds) return;  // another thread swept
        const auto gap = now - std::exchange(last_sweep_, now);
        // A long pause between requests counts as at most 10 s of idleness.
        const auto max_gap = std::chrono::seconds(kTextureMaxGapSeconds);
        for (auto it = placed_.begin(); it != placed_.end();) {
            // After a gap of 60 s, last_used moves forward by 50 s, so a pause without requests
            // doesn't empty the atlas at once.
            if (gap > max_gap) it->second.last_used += gap - max_gap;
            if (media::whole_seconds(it->second.last_used, now) < kTextureKeepSeconds) {
                ++it;
                continue;
            }
            free_cells_.push_back(it->second.cell);
            freed.push_back(it->first);
            it = placed_.erase(it);
        }
    }
    // The registry is called after mutex_ is released; a call back into forget, which takes the
    // same mutex, would deadlock under it.
    for (const auto& uri : freed) registry.forget_image(uri);
}

void AvatarAtlas::forget(std::string_view uri) {
    std::lock_guard lock(mutex_);
    const auto it = placed_.find(uri);
    if (it == placed_.end()) return;
    // The old pixels stay in the page until upload overwrites the cell for its next picture.
    free_cells_.push_back(it->second.cell);
    placed_.erase(it);
}

void AvatarAtlas::forget_all() {
    std::lock_guard lock(mutex_);
    // Cell numbers index into pages_, so placements, free cells and the counter are reset along
    // with the pages; a leftover cell would point to a page that is gone.
    placed_.clear();
    free_cells_.clear();
    cells_made_ = 0;
    for (const ondrel::TextureId page : pages_) manager_.free(page);
    pages_.clear();
}

std::size_t AvatarAtlas::byte_size() const {
    std::lock_guard lock(mutex_);
    // Whole pages count, however few cells are in use: 4 MiB each, so at most 8 MiB.
    return pages_.size() * kAtlasPageSide * kAtlasPageSide * 4;
}

std::size_t AvatarAtlas::size() const {
    std::lock_guard lock(mutex_);
    return placed_.size();
}

}  // namespace kestrava::net_images
