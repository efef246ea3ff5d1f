// Run shaping with HarfBuzz and cluster images composed into the atlas.
#include <algorithm>
#include <cmath>

#include "text_render/text/font.hpp"
#include "text_render/text/shaping_face.hpp"

namespace ondrel::text::font {

namespace {

struct Cluster {
    std::vector<std::array<float, 3>> glyphs;  // x px from the cluster start, glyph id, y px (down)
    std::size_t cluster = 0;
    float start_x = 0.0f;
    float end_x = 0.0f;
};

std::int32_t round_to_i32(float v) { return hinted::saturating_i32(std::round(v)); }

}  // namespace

std::unique_ptr<FontImpl::ShapingFace> FontImpl::ShapingFace::make(std::span<const std::uint8_t> bytes,
                                                                    std::uint32_t index) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, index);
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    auto shaping = std::make_unique<ShapingFace>();
    shaping->font = hb_font_create(face);  // scale defaults to units per em: positions in font units
    hb_face_destroy(face);
    return shaping;
}

FontImpl::ShapingFace::~ShapingFace() { hb_font_destroy(font); }

std::size_t FontImpl::ClusterKeyHash::operator()(const ClusterKey& key) const {
    std::size_t h = key.size();
    for (const auto& e : key) {
        for (auto v : e) h ^= std::hash<std::int32_t>{}(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    }
    return h;
}

std::optional<std::vector<ShapedCluster>> FontImpl::shape(std::string_view run) const {
    std::call_once(shaping_once_, [&] {
        if (hinting_source_) shaping_face_ = ShapingFace::make(hinting_source_->bytes, hinting_source_->index);
    });
    if (shaping_face_) return shape_with(*shaping_face_, run);
    auto temporary = ShapingFace::make(face_->bytes(), index_);
    if (!temporary) return std::nullopt;
    return shape_with(*temporary, run);
}

std::vector<ShapedCluster> FontImpl::shape_with(const ShapingFace& shaping, std::string_view run) const {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, run.data(), static_cast<int>(run.size()), 0, static_cast<int>(run.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaping.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    const float s = units_to_pixels();
    std::vector<Cluster> clusters;
    float pen = 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        if (clusters.empty() || clusters.back().cluster != infos[i].cluster) {
            clusters.push_back({{}, infos[i].cluster, pen, pen});
        }
        Cluster& c = clusters.back();
        c.glyphs.push_back({pen - c.start_x + static_cast<float>(positions[i].x_offset) * s,
                            static_cast<float>(infos[i].codepoint), -(static_cast<float>(positions[i].y_offset) * s)});
        pen += static_cast<float>(positions[i].x_advance) * s;
        c.end_x = pen;
    }
    hb_buffer_destroy(buffer);
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const Cluster& a, const Cluster& b) { return a.cluster < b.cluster; });

    std::vector<ShapedCluster> out;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const Cluster& c = clusters[i];
        const std::size_t end = i + 1 < clusters.size() ? clusters[i + 1].cluster : run.size();
        if (c.cluster > covered) out.push_back({c.cluster - covered, 0.0f, {}});
        ClusterKey key;
        key.reserve(c.glyphs.size());
        for (const auto& [x, id, y] : c.glyphs) {
            key.push_back({static_cast<std::int32_t>(id), round_to_i32(x * 3.0f), round_to_i32(y)});
        }
        std::optional<UvRect> uv;
        {
            std::shared_lock lock(cluster_mutex_);
            if (auto it = cluster_cache_.find(key); it != cluster_cache_.end()) uv = it->second;
        }
        if (!uv) {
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
    for (std::size_t i = 0; i < coverages.size(); ++i) images.emplace_back(&coverages[i], offsets[i]);
    return write_coverage_image(*atlas_, images, pixels_per_point_, y_offset_in_points_, is_icon_face_);
}

}  // namespace ondrel::text::font
