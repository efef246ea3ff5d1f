/*
 * Lays text out into galleys and keeps them, with the fonts, faces and glyph atlas behind them, in
 * one locked state. A job's hash is looked up in the galley cache first; on a miss the layout gets
 * its fonts from FontsImpl, whose face cache parses font files as they are needed. Where both
 * locks are taken, the state mutex comes before the atlas mutex. begin_pass opens a pass: it
 * replaces fonts, atlas and galleys together when they no longer fit, then drops unused galleys.
 */
#include "text_render/text/fonts.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "text_render/text/character_map.hpp"
#include "text_render/text/fatal.hpp"

namespace ondrel::text::fonts {

namespace {

std::shared_ptr<const font_file::ParsedFace> parse_font_face(const std::string& name, const FontData& data) {
    auto parsed = data.is_static() ? font_file::ParsedFace::parse_static(data.data(), data.index)
                                   : font_file::ParsedFace::parse_owned(data.data(), data.index);
    if (!parsed) fatal(fmt::format("Error parsing \"{}\" TTF/OTF font file: {}", name, parsed.error()));
    return *parsed;
}

// Makes the first byte in memory the highest on either byte order, so a text hashes alike on both.
std::uint64_t to_big_endian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return std::byteswap(word);
    return word;
}

// A 64-bit hash with a fixed seed, fed field by field.
class JobHasher {
public:
    void add(std::uint64_t v) {
        state_ ^= v + 0x9E3779B97F4A7C15ull + (state_ << 6) + (state_ >> 2);
        state_ *= 0xFF51AFD7ED558CCDull;
        state_ ^= state_ >> 33;
    }
    // Eight bytes a word, the first the highest; the last word holds the rest.
    void add_bytes(std::string_view s) {
        // The length goes in first because the last word alone is ambiguous: "a" and a zero byte
        // followed by "a" both pack to 0x61.
        add(s.size());
        std::size_t at = 0;
        for (; at + 8 <= s.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + at, 8);
            add(to_big_endian(word));
        }
        std::uint64_t word = 0;
        for (; at < s.size(); ++at) word = word << 8 | static_cast<std::uint8_t>(s[at]);
        add(word);
    }
    std::uint64_t finish() const { return state_; }

private:
    std::uint64_t state_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint32_t face_size_key(float scale_in_pixels, float tweak_scale) {
    const float key = std::round(scale_in_pixels * tweak_scale * 64.0f);
    // Written as a negation so that NaN, which fails the comparison, also ends as 0.
    if (!(key > 0.0f)) return 0;
    // 4294967040 is the largest float below 2^32; converting anything larger to 32 bits would be
    // undefined.
    if (key >= 4294967040.0f) return 4294967295u;
    return static_cast<std::uint32_t>(key);
}

FontImplCache::FontImplCache(AtlasHandle atlas, float pixels_per_point, const std::map<std::string, FontData>& font_data)
    : atlas_(std::move(atlas)), sources_(font_data), pixels_per_point_(pixels_per_point) {}

const FontImplCache::Face& FontImplCache::face(const std::string& name) {
    if (auto it = faces_.find(name); it != faces_.end()) return it->second;
    const auto source = sources_.find(name);
    if (source == sources_.end()) fatal(fmt::format("No font data found for \"{}\"", name));
    const FontData& data = source->second;
    auto parsed = parse_font_face(name, data);
    const FontTweak tweak = data.tweak_on_open ? data.tweak_on_open(data.data(), data.index) : data.tweak;
    return faces_.emplace(name, Face{tweak, std::move(parsed), data.index, data.coverage}).first->second;
}

bool FontImplCache::may_supply(const std::string& name, char32_t c) const {
    const auto source = sources_.find(name);
    if (source == sources_.end()) return true;
    const FontData& data = source->second;
    if (data.coverage && !data.coverage(c)) return false;
    return font_file::answered_without_character_map(c) || font_file::may_map_character(data.data(), data.index, c);
}

std::shared_ptr<FontImpl> FontImplCache::font_impl(float size_in_points, const std::string& name) {
    const Face& face = this->face(name);
    const float em_px = size_in_points * pixels_per_point_;
    std::optional<font::HintingSource> hinting;
    // The lookup needs no check because face() above has already stopped on a name without data.
    // Data that is not static leaves hinting empty.
    if (const FontData& data = sources_.find(name)->second; data.is_static()) {
        hinting = font::HintingSource{data.data(), data.index, em_px * face.tweak.scale};
    }
    // Turns an em size into an ascender-to-descender height. With ascender 1000, descender -250
    // and 1000 units per em the factor is 1.25: 16 points at 2 pixels per point are a 32-pixel em,
    // 40 pixels high, with size key 2560 at tweak 1.
    const float height_factor = (face.face->ascender() - face.face->descender()) / face.face->units_per_em();
    const float scale_in_pixels = em_px * height_factor;
    const auto key = std::pair{face_size_key(scale_in_pixels, face.tweak.scale), name};
    if (auto it = impls_.find(key); it != impls_.end()) return it->second;
    auto impl = std::make_shared<FontImpl>(atlas_, pixels_per_point_, name, face.face, face.index, scale_in_pixels,
                                           face.coverage, face.tweak, hinting);
    impls_.emplace(key, impl);
    return impl;
}

// Members are initialised in the order the class declares them, so the face cache copies the font
// data before the initialiser of definitions_ moves it away.
FontsImpl::FontsImpl(float pixels_per_point, std::size_t max_texture_side, FontDefinitions definitions,
                     std::size_t atlas_width)
    : atlas_([&] {
          // The negated test also stops on NaN.
          if (!(pixels_per_point > 0.0f && pixels_per_point < 100.0f)) {
              fatal(fmt::format("pixels_per_point out of range: {}", pixels_per_point));
          }
          return std::make_shared<font::SharedAtlas>(std::min<std::size_t>({max_texture_side, 8192, atlas_width}), 32);
      }()),
      font_impl_cache_(std::make_unique<FontImplCache>(atlas_, pixels_per_point, definitions.font_data)),
      max_texture_side_(max_texture_side),
      definitions_(std::move(definitions)),
      pixels_per_point_(pixels_per_point) {}

Font& FontsImpl::font(const FontId& id) {
    // std::clamp would pass NaN through, and a NaN key equals nothing, so each call would add
    // another Font.
    const float size = std::isnan(id.size) ? 0.1f : std::clamp(id.size, 0.1f, 2048.0f);
    auto key = std::pair{size, id.family};
    if (auto it = fonts_by_id_.find(key); it != fonts_by_id_.end()) return *it->second;
    const auto family = definitions_.families.find(id.family);
    if (family == definitions_.families.end()) {
        fatal(fmt::format("FontFamily::{} is not bound to any fonts", id.family.debug_form()));
    }
    // Checked for the whole family now, because faces open lazily and a missing name would
    // otherwise stop the program only when some text reached it.
    for (const auto& name : family->second) {
        if (!font_impl_cache_->has_face(name)) fatal(fmt::format("No font data found for \"{}\"", name));
    }
    auto font = std::make_unique<Font>(*font_impl_cache_, size, family->second);
    // The map owns the Font through a pointer, so the returned reference survives rehashing; it
    // ends when begin_pass replaces the set.
    auto [it, inserted] = fonts_by_id_.emplace(std::move(key), std::move(font));
    return *it->second;
}

namespace {

// The hash of a job whose text and sections are given apart; `job` gives the
// other fields (its own text and sections are not read).
std::uint64_t job_parts_hash(std::string_view text, std::span<const text_layout_types::LayoutSection> sections,
                             const LayoutJob& job) {
    // Fields of 32 bits or less go in pairs: half the mixing of one word each.
    const auto pair = [](std::uint64_t high, std::uint64_t low) { return high << 32 | (low & 0xFFFFFFFFu); };
    const auto colour = [](Color32 c) {
        return std::uint64_t{c.r} << 24 | std::uint64_t{c.g} << 16 | std::uint64_t{c.b} << 8 | c.a;
    };
    // This hash is a galley's whole identity in the cache: a LayoutJob field that affects the
    // layout must be added here, or jobs that differ only in it would share a galley.
    JobHasher h;
    h.add_bytes(text);
    h.add(sections.size());
    for (const auto& s : sections) {
        const auto& f = s.format;
        h.add(pair(float_hash_bits(s.leading_space), float_hash_bits(f.font_id.size)));
        h.add(s.byte_range.start);
        h.add(s.byte_range.end);
        h.add(f.font_id.family.hash());
        // An absent line height and one of 0 have the same float bits, so bit 0 tells them apart;
        // italics is bit 1 and valign starts at bit 2.
        h.add(pair(float_hash_bits(f.line_height.value_or(0.0f)),
                   std::uint64_t{f.line_height.has_value()} | std::uint64_t{f.italics} << 1 | std::uint64_t{f.valign} << 2));
        h.add(pair(float_hash_bits(f.underline.width), colour(f.underline.color)));
        h.add(pair(float_hash_bits(f.strikethrough.width), colour(f.strikethrough.color)));
        h.add(pair(float_hash_bits(f.extra_letter_spacing), colour(f.color)));
        h.add(colour(f.background));
    }
    h.add(pair(float_hash_bits(job.wrap.max_width), float_hash_bits(job.first_row_min_height)));
    h.add(job.wrap.max_rows);
    // Adding 1 keeps 0 for no character, distinct from U+0000, which gives 1.
    h.add(job.wrap.overflow_character.has_value() ? std::uint64_t{*job.wrap.overflow_character} + 1 : 0);
    h.add(std::uint64_t{job.wrap.break_anywhere} | std::uint64_t{job.break_on_newline} << 1 |
          std::uint64_t{job.justify} << 2 | std::uint64_t{job.round_output_to_gui} << 3 | std::uint64_t{job.halign} << 4);
    return h.finish();
}

// Wrap widths are cached to whole points.
float cached_wrap_width(float width) { return std::isfinite(width) ? std::round(width) : width; }

}  // namespace

std::uint64_t job_hash(const LayoutJob& job) { return job_parts_hash(job.text, job.sections, job); }

std::shared_ptr<const Galley> GalleyCache::cached(std::uint64_t key) {
    const auto it = galleys_.find(key);
    if (it == galleys_.end()) return nullptr;
    it->second.last_used = generation_;
    return it->second.galley;
}

std::shared_ptr<const Galley> GalleyCache::cached_simple(std::string_view text, const FontId& font_id, Color32 color,
                                                         float wrap_width) {
    // The job LayoutJob::simple makes, its text and section given apart: an
    // empty job allocates nothing.
    LayoutJob settings;
    // Must round as layout() does, or the keys would differ: 200.4 is looked up as 200 in both.
    settings.wrap.max_width = cached_wrap_width(wrap_width);
    // A hit depends on this section and the default settings matching, field by field, what
    // LayoutJob::simple builds.
    const auto section = LayoutJob::simple_section(text.size(), font_id, color);
    return cached(job_parts_hash(text, std::span(&section, 1), settings));
}

std::shared_ptr<const Galley> GalleyCache::layout(FontsImpl& fonts, LayoutJob job) {
    job.wrap.max_width = cached_wrap_width(job.wrap.max_width);
    const std::uint64_t key = job_hash(job);
    if (auto hit = cached(key)) return hit;
    auto shared_job = std::make_shared<const LayoutJob>(std::move(job));
    auto galley = std::make_shared<const Galley>(text_layout::layout(fonts, std::move(shared_job)));
    galleys_.emplace(key, CachedGalley{generation_, galley});
    return galley;
}

void GalleyCache::flush_cache() {
    // With generation 7 current, an entry last used in 7 stays and one from 6 goes. The increment
    // must follow, or every entry would look unused.
    std::erase_if(galleys_, [&](const auto& entry) { return entry.second.last_used != generation_; });
    ++generation_;
}

namespace {

std::uint64_t next_atlas_epoch() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

Fonts::Fonts(float pixels_per_point, std::size_t max_texture_side, FontDefinitions definitions)
    : state_(std::make_shared<State>(pixels_per_point, max_texture_side, std::move(definitions))) {
    state_->epoch = next_atlas_epoch();
}

// Takes no lock, so it can also be called inside with_lock.
std::uint64_t Fonts::atlas_epoch() const { return state_->epoch.load(std::memory_order_relaxed); }

void Fonts::begin_pass(float pixels_per_point, std::size_t max_texture_side) {
    std::lock_guard lock(state_->mutex);
    auto& fc = state_->fonts_and_cache;
    bool nearly_full = false;
    std::size_t width = 0;
    {
        // This lock must end with its block: the rebuild below can destroy the atlas together with
        // its mutex.
        std::lock_guard atlas_lock(fc.fonts.atlas()->mutex);
        const auto& atlas = fc.fonts.atlas()->atlas;
        nearly_full = atlas.overflowed() || atlas.fill_ratio() > 0.8f;
        width = atlas.size()[0];
    }
    const bool same_scale = fc.fonts.pixels_per_point() == pixels_per_point;
    if (max_texture_side != fc.fonts.max_texture_side() || nearly_full || !same_scale) {
        FontDefinitions definitions = fc.fonts.definitions();
        // A nearly full 2048-wide atlas is followed by one of 4096, within the constructor's
        // limits; a new scale or side alone keeps the width.
        fc.fonts = FontsImpl(pixels_per_point, max_texture_side, std::move(definitions), nearly_full ? width * 2 : width);
        // The cached galleys were laid out against the old atlas and scale, so they go with it,
        // and the new epoch tells callers that theirs are stale.
        fc.galley_cache = GalleyCache{};
        state_->epoch = next_atlas_epoch();
    }
    fc.galley_cache.flush_cache();
}

std::shared_ptr<const Galley> Fonts::layout_no_wrap(std::string text, FontId font_id, Color32 color) {
    return layout_job(LayoutJob::simple(std::move(text), std::move(font_id), color, std::numeric_limits<float>::infinity()));
}

std::shared_ptr<const Galley> Fonts::layout(std::string text, FontId font_id, Color32 color, float wrap_width) {
    {
        // Most texts are laid out every frame: the cached galley is found without building a job.
        std::lock_guard lock(state_->mutex);
        if (auto hit = state_->fonts_and_cache.galley_cache.cached_simple(text, font_id, color, wrap_width)) return hit;
    }
    // The lock above is released first because layout_job takes the same mutex. Another thread may
    // store the galley in between; GalleyCache::layout finds it by looking again.
    return layout_job(LayoutJob::simple(std::move(text), std::move(font_id), color, wrap_width));
}

std::shared_ptr<const Galley> Fonts::layout_job(LayoutJob job) {
    std::lock_guard lock(state_->mutex);
    return state_->fonts_and_cache.layout_job(std::move(job));
}

// The atlas is used by reference, so the state mutex stays held throughout: begin_pass replaces
// the atlas under it. font_image_delta and font_atlas_fill_ratio lock in the same order.
std::array<std::size_t, 2> Fonts::font_image_size() const {
    std::lock_guard lock(state_->mutex);
    const auto& atlas = state_->fonts_and_cache.fonts.atlas();
    std::lock_guard atlas_lock(atlas->mutex);
    return atlas->atlas.size();
}

std::optional<image::ImageDelta> Fonts::font_image_delta() {
    std::lock_guard lock(state_->mutex);
    const auto& atlas = state_->fonts_and_cache.fonts.atlas();
    std::lock_guard atlas_lock(atlas->mutex);
    return atlas->atlas.take_delta();
}

float Fonts::font_atlas_fill_ratio() const {
    std::lock_guard lock(state_->mutex);
    const auto& atlas = state_->fonts_and_cache.fonts.atlas();
    std::lock_guard atlas_lock(atlas->mutex);
    return atlas->atlas.fill_ratio();
}

float Fonts::pixels_per_point() const {
    std::lock_guard lock(state_->mutex);
    return state_->fonts_and_cache.fonts.pixels_per_point();
}

}  // namespace ondrel::text::fonts

namespace ondrel::text::text_layout_types {

// Locks the set once per section, so it must not be called inside with_lock. NaN heights are
// skipped, and a job without sections gives 0.
float LayoutJob::font_height(fonts::Fonts& fonts) const {
    float height = 0.0f;
    for (const auto& section : sections) {
        const float h = fonts.with_lock([&](fonts::FontsAndCache& fc) { return fc.fonts.font(section.format.font_id).row_height(); });
        if (!std::isnan(h)) height = std::max(height, h);
    }
    return height;
}

}  // namespace ondrel::text::text_layout_types
