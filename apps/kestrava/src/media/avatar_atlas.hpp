#pragma once
// Round avatars of list size share atlas pages: a list of people then draws
// its pictures from one texture instead of one texture (and one draw call)
// each. A round picture up to 64 × 64 takes a cell of a 1024 × 1024 page,
// with a transparent pixel around it so filtering never reaches a neighbour;
// a larger one, or one that finds every page full, goes to the next texture
// loader. Cells idle for as long as textures are kept are freed; the clock
// is read once per pass (asked for every avatar of every frame, a clock read
// each would cost more than the lookup).

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/loader.hpp"
#include "text_render/paint/textures.hpp"

namespace kestrava::net_images {

inline constexpr std::size_t kAtlasPageSide = 1024;
inline constexpr std::size_t kAtlasPictureSide = 64;
inline constexpr std::size_t kAtlasCellSide = kAtlasPictureSide + 2;
inline constexpr std::size_t kAtlasCellsPerRow = kAtlasPageSide / kAtlasCellSide;
inline constexpr std::size_t kAtlasCellsPerPage = kAtlasCellsPerRow * kAtlasCellsPerRow;
inline constexpr std::size_t kAtlasMaxPages = 2;

class AvatarAtlas final : public media::TextureLoader {
public:
    AvatarAtlas(ondrel::textures::TextureManager& manager, media::Clock clock);
    ~AvatarAtlas() override;
    AvatarAtlas(const AvatarAtlas&) = delete;
    AvatarAtlas& operator=(const AvatarAtlas&) = delete;

    std::string_view id() const override { return "kestrava::net_images::AvatarAtlas"; }
    media::TexturePoll load(media::Registry& registry, std::string_view uri,
                            const ondrel::image::TextureOptions& options) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    // Reads the clock for the next pass's requests.
    void end_pass() override;
    std::size_t byte_size() const override;

    // Pictures held now.
    std::size_t size() const;

private:
    struct Placed {
        std::size_t cell = 0;  // page × cells per page + cell of the page
        media::TextureReady ready;
        media::Instant last_used;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    media::TextureReady ready_at(std::size_t cell, media::Size size) const;
    media::Instant pass_time() const;
    std::optional<std::size_t> take_cell();
    void upload(std::size_t cell, const ondrel::image::ColorImage& picture);
    void sweep(media::Registry& registry, media::Instant now);

    ondrel::textures::TextureManager& manager_;
    media::Clock clock_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Placed, Hash, std::equal_to<>> placed_;
    std::vector<ondrel::TextureId> pages_;
    std::vector<std::size_t> free_cells_;
    std::size_t cells_made_ = 0;
    media::Instant last_sweep_;
    std::atomic<media::Instant::rep> pass_time_;
};

}  // namespace kestrava::net_images
