// Run shaping through the shaping module and cluster images composed into the atlas.
#include <algorithm>
#include <cmath>

#include "text_render/text/font.hpp"
#include "text_render/text/shaping_face.hpp"

namespace ondrel::text::font {

namespace {

// The glyphs that the shaper assigned to one byte offset, `cluster`. start_x and end_x are pen
// positions in pixels along the shaped run.
struct Cluster {
    std::vector<std::array<float, 3>> glyphs;  // x px from the cluster start, glyph id, y px (down)
    std::size_t cluster = 0;
    float start_x = 0.0f;
    float end_x = 0.0f;
};

std::int32_t round_to_i32(float v) { return hinted::saturating_i32(std::round(v)); }

}  // namespace

// The face refers to the bytes without owning them, so they must outlive it. When no glyphs are
// found, the returning unique_ptr destroys the face, which closes the font.
std::unique_ptr<FontImpl::ShapingFace> FontImpl::ShapingFace::make(std::span<const std::uint8_t> bytes,
                                                                    std::uint32_t index) {
    const auto& module = shaping_module::seam.module();  // its error is logged once
    if (!module) return nullptr;
    auto shaping = std::make_unique<ShapingFace>();
    shaping->api = *module;
    shaping->font = shaping->api->open(bytes, index);
    if (shaping->api->glyph_count(shaping->font) == 0) return nullptr;
    return shaping;
}

FontImpl::ShapingFace::~ShapingFace() {
    if (api) api->close(font);
}

// Each value is mixed into the running hash, so the order of glyphs counts as well as their ids
// and offsets.
std::size_t FontImpl::ClusterKeyHash::operator()(const ClusterKey& key) const {
    std::size_t h = key.size();
    for (const auto& e : key) {
        for (auto v : e) h ^= std::hash<std::int32_t>{}(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    }
    return h;
}

// The face over the hinting source is made once, even with concurrent callers, and kept; a failed
// attempt is not repeated. Without it, each call opens a temporary face over the font's own bytes.
// Nullopt means no face could be made.
std::optional<std::vector<ShapedCluster>> FontImpl::shape(std::string_view run) const {
    std::call_once(shaping_once_, [&] {
        if (hinting_source_) shaping_face_ = ShapingFace::make(hinting_source_->bytes, hinting_source_->index);
    });
    if (shaping_face_) return shape_with(*shaping_face_, run);
    auto temporary = ShapingFace::make(face_->bytes(), index_);
    if (!temporary) return std::nullopt;
    return shape_with(*temporary, run);
}

// Returns pieces in text order whose byte lengths add up to the run's length, each with its width
// in points and one image for the whole cluster.
std::vector<ShapedCluster> FontImpl::shape_with(const ShapingFace& shaping, std::string_view run) const {
    const std::vector<shaping_module::Glyph> glyphs = shaping.api->shape(shaping.font, run);

    const float s = units_to_pixels();
    std::vector<Cluster> clusters;
    float pen = 0.0f;
    for (const auto& glyph : glyphs) {
        if (clusters.empty() || clusters.back().cluster != glyph.cluster) {
            clusters.push_back({{}, glyph.cluster, pen, pen});
        }
        Cluster& c = clusters.back();
        // Glyph positions are stored relative to the cluster start, so equal clusters give equal
        // keys wherever they stand in the run. Font units count y upwards and the image downwards,
        // hence the negation.
        c.glyphs.push_back({pen - c.start_x + static_cast<float>(glyph.x_offset) * s, static_cast<float>(glyph.id),
                            -(static_cast<float>(glyph.y_offset) * s)});
        pen += static_cast<float>(glyph.x_advance) * s;
        c.end_x = pen;
    }
    // HarfBuzz returns right-to-left runs in visual order, with falling byte offsets. Sorting
    // restores text order, on which the length calculation below depends.
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const Cluster& a, const Cluster& b) { return a.cluster < b.cluster; });

    std::vector<ShapedCluster> out;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const Cluster& c = clusters[i];
        // A cluster reaches to the start of the next: starts 0 and 6 in a run of 9 bytes give
        // lengths 6 and 3. Bytes before the first cluster become a piece of zero width.
        const std::size_t end = i + 1 < clusters.size() ? clusters[i + 1].cluster : run.size();
        if (c.cluster > covered) out.push_back({c.cluster - covered, 0.0f, {}});
        ClusterKey key;
        key.reserve(c.glyphs.size());
        for (const auto& [x, id, y] : c.glyphs) {
            // Rounding x to thirds of a pixel and y to whole pixels lets nearly equal clusters
            // share an image: x = 1.4 is stored as 4, that is 1 1/3 pixels.
            key.push_back({static_cast<std::int32_t>(id), round_to_i32(x * 3.0f), round_to_i32(y)});
        }
        std::optional<UvRect> uv;
        {
            std::shared_lock lock(cluster_mutex_);
            if (auto it = cluster_cache_.find(key); it != cluster_cache_.end()) uv = it->second;
        }
        if (!uv) {
            // The image is composed with no cache lock held, so other threads can go on reading
            // the cache meanwhile.
            uv = cluster_image(key);
            std::unique_lock lock(cluster_mutex_);
            cluster_cache_[key] = *uv;
        }
        out.push_back({end > c.cluster ? end - c.cluster : 0, (c.end_x - c.start_x) / pixels_per_point_, *uv});
        covered = std::max(covered, end);
    }
    if (covered < run.size()) out.push_back({run.size() - covered, 0.0f, {}});
    return out;
}

// Empty when no glyph has anything to draw; the caller caches that result too.
UvRect FontImpl::cluster_image(const ClusterKey& key) const {
    std::vector<hinted::GlyphCoverage> coverages;
    std::vector<std::array<std::int32_t, 2>> offsets;
    for (const auto& [id, x, y] : key) {
        if (id == 0) continue;  // the shaper's missing glyph is never drawn
        auto coverage = glyph_coverage(static_cast<std::uint16_t>(id));
        if (!coverage || coverage->width == 0 || coverage->height == 0) continue;
        coverages.push_back(std::move(*coverage));
        offsets.push_back({x, y});
    }
    if (coverages.empty()) return {};
    std::vector<std::pair<const hinted::GlyphCoverage*, std::array<std::int32_t, 2>>> images;
    // Pointers into coverages are taken only once it has stopped growing, since a reallocation
    // would invalidate them.
    for (std::size_t i = 0; i < coverages.size(); ++i) images.emplace_back(&coverages[i], offsets[i]);
    return write_coverage_image(*atlas_, images, pixels_per_point_, y_offset_in_points_, is_icon_face_);
}

}  // namespace ondrel::text::font
