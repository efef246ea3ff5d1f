#pragma once
// Font sets: fonts at one display scale with their glyph atlas (FontsImpl), and
// the shared, locked handle with the per-pass galley cache (Fonts).

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text_render/paint/image.hpp"
#include "text_render/text/font.hpp"
#include "text_render/text/font_definitions.hpp"
#include "text_render/text/layout_types.hpp"

namespace ondrel::text::fonts {

using font::AtlasHandle;
using font::Font;
using font::FontImpl;
using text_layout_types::Galley;
using text_layout_types::LayoutJob;

// The faces of a font set, each parsed when a font first consults it.
class FontImplCache final : public font::FaceSource {
public:
    FontImplCache(AtlasHandle atlas, float pixels_per_point, const std::map<std::string, FontData>& font_data);

    // The face of that name at a size in points, created on first use.
    std::shared_ptr<FontImpl> font_impl(float size_in_points, const std::string& name);
    std::shared_ptr<FontImpl> open_face(float size_in_points, const std::string& name) override {
        return font_impl(size_in_points, name);
    }
    bool may_supply(const std::string& name, char32_t c) const override;
    bool has_face(const std::string& name) const { return sources_.contains(name); }
    // Whether the face's file has been parsed.
    bool parsed(const std::string& name) const { return faces_.contains(name); }

private:
    struct Face {
        FontTweak tweak;
        std::shared_ptr<const font_file::ParsedFace> face;
        std::uint32_t index;
        Coverage coverage;
    };
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint32_t, std::string>& k) const {
            return std::hash<std::string>{}(k.second) ^ (std::size_t{k.first} * 0x9E3779B97F4A7C15ull);
        }
    };

    const Face& face(const std::string& name);

    AtlasHandle atlas_;
    std::unordered_map<std::pair<std::uint32_t, std::string>, std::shared_ptr<FontImpl>, KeyHash> impls_;
    std::map<std::string, FontData> sources_;
    std::map<std::string, Face> faces_;
    float pixels_per_point_;
};

// The size key of a face: 1/64 pixel of its tweaked height, saturating u32.
std::uint32_t face_size_key(float scale_in_pixels, float tweak_scale);

class FontsImpl {
public:
    // The atlas starts narrow and each replacement of a nearly full one is twice as
    // wide, up to 8192 or the largest texture side: most sessions' glyphs fit a
    // 2048-wide atlas, which needs a quarter of the memory of an 8192-wide one.
    static constexpr std::size_t kFirstAtlasWidth = 2048;
    FontsImpl(float pixels_per_point, std::size_t max_texture_side, FontDefinitions definitions,
              std::size_t atlas_width = kFirstAtlasWidth);

    // The font of an id (size clamped to 0.1…2048), created on first use.
    Font& font(const FontId& id);

    const AtlasHandle& atlas() const { return atlas_; }
    float pixels_per_point() const { return pixels_per_point_; }
    std::size_t max_texture_side() const { return max_texture_side_; }
    const FontDefinitions& definitions() const { return definitions_; }
    // Whether the face of that name has been opened (a text needed it).
    bool face_opened(const std::string& name) const { return font_impl_cache_->parsed(name); }

private:
    struct KeyHash {
        std::size_t operator()(const std::pair<float, FontFamily>& k) const {
            return float_hash_bits(k.first) * 31 + k.second.hash();
        }
    };
    struct KeyEq {
        bool operator()(const std::pair<float, FontFamily>& a, const std::pair<float, FontFamily>& b) const {
            return a.first == b.first && a.second == b.second;
        }
    };

    AtlasHandle atlas_;
    std::unique_ptr<FontImplCache> font_impl_cache_;  // fonts point at it: kept in place on a move
    std::unordered_map<std::pair<float, FontFamily>, std::unique_ptr<Font>, KeyHash, KeyEq> fonts_by_id_;
    std::size_t max_texture_side_;
    FontDefinitions definitions_;
    float pixels_per_point_;
};

// The 64-bit key of a job in the galley cache (fixed seed; floats by value).
std::uint64_t job_hash(const LayoutJob& job);

class GalleyCache {
public:
    // The cached galley of the job, or a new layout stored for this pass.
    std::shared_ptr<const Galley> layout(FontsImpl& fonts, LayoutJob job);
    // The cached galley of a one-section job (LayoutJob::simple's), found
    // without building the job; null when it is not cached.
    std::shared_ptr<const Galley> cached_simple(std::string_view text, const FontId& font_id, Color32 color,
                                                float wrap_width);
    // Drops galleys not used since the last call; advances the generation.
    void flush_cache();
    std::uint32_t generation() const { return generation_; }
    std::size_t num_galleys() const { return galleys_.size(); }

private:
    struct Identity {
        std::size_t operator()(std::uint64_t key) const { return static_cast<std::size_t>(key); }
    };
    struct CachedGalley {
        std::uint32_t last_used = 0;
        std::shared_ptr<const Galley> galley;
    };
    std::shared_ptr<const Galley> cached(std::uint64_t key);
    std::uint32_t generation_ = 0;
    std::unordered_map<std::uint64_t, CachedGalley, Identity> galleys_;
};

struct FontsAndCache {
    FontsImpl fonts;
    GalleyCache galley_cache;

    std::shared_ptr<const Galley> layout_job(LayoutJob job) { return galley_cache.layout(fonts, std::move(job)); }
};

// The shared handle the interface lays text out through; every call holds the
// set's mutex (not re-entrant) for its whole duration.
class Fonts {
public:
    Fonts(float pixels_per_point, std::size_t max_texture_side, FontDefinitions definitions);

    // Start of a pass: rebuilds on a new scale or texture side or a nearly full
    // atlas, evicts galleys unused in the previous pass.
    void begin_pass(float pixels_per_point, std::size_t max_texture_side);
    std::shared_ptr<const Galley> layout_no_wrap(std::string text, FontId font_id, Color32 color);
    std::shared_ptr<const Galley> layout(std::string text, FontId font_id, Color32 color, float wrap_width);
    std::shared_ptr<const Galley> layout_job(LayoutJob job);
    std::array<std::size_t, 2> font_image_size() const;
    std::optional<image::ImageDelta> font_image_delta();
    float font_atlas_fill_ratio() const;
    float pixels_per_point() const;
    // Changes whenever the set is rebuilt (new scale, texture side, full
    // atlas) and differs between sets: galleys kept past a pass by callers
    // stay valid while it is unchanged.
    std::uint64_t atlas_epoch() const;

    // Runs `fn` with the set locked.
    template <class Fn>
    decltype(auto) with_lock(Fn&& fn) {
        std::lock_guard lock(state_->mutex);
        return fn(state_->fonts_and_cache);
    }

private:
    struct State {
        State(float pixels_per_point, std::size_t max_texture_side, FontDefinitions definitions)
            : fonts_and_cache{FontsImpl(pixels_per_point, max_texture_side, std::move(definitions)), {}} {}
        std::mutex mutex;
        FontsAndCache fonts_and_cache;
        std::atomic<std::uint64_t> epoch;
    };
    std::shared_ptr<State> state_;
};

}  // namespace ondrel::text::fonts

namespace ondrel::text::text_layout {

// Lays a job out: paragraphs and glyphs, bidi levels, rows, visual order,
// alignment, vertical placement and row meshes.
text_layout_types::Galley layout(fonts::FontsImpl& fonts, std::shared_ptr<const text_layout_types::LayoutJob> job);

}  // namespace ondrel::text::text_layout
