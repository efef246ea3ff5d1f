/*
 * Paints names plainly or with a style's font, spacing, colours and effect, and returns the
 * rectangle of the text. paint_display_name settles font and colours, builds a key from what the
 * layout depends on, and takes the finished galley from a cache or lays it out. Rings and shadows
 * are cached under that key extended by their colour and painted before the main text, which ends
 * on top. The on/off switch and the face list are shared by all threads, one atomic and one under
 * a mutex; each thread has its own cache, which needs no lock.
 */
#include "ui/display_name.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <mutex>

#include "discord/model/user.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui {

namespace {

std::atomic<bool> g_styles_on{true};
std::mutex g_faces_mutex;
std::vector<std::uint32_t> g_faces;

Color32 opaque(std::uint32_t rgb) {
    return Color32::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                             static_cast<std::uint8_t>(rgb));
}

struct Hsl {
    float h = 0, s = 0, l = 0;
};

Hsl to_hsl(Color32 c) {
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    Hsl out;
    out.l = (max + min) / 2;
    const float d = max - min;
    // Greys leave here with hue and saturation 0; going on would divide by zero, for white in the
    // saturation too.
    if (d < 1.1920929e-7f) return out;
    out.s = out.l <= 0.5f ? d / (max + min) : d / (2 - max - min);
    // Adding 6 before the remainder keeps the hue from going negative: red 1, green 0, blue 0.5
    // gives -0.5, then 5.5, so 330 degrees.
    if (max == r) out.h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (max == g) out.h = 60 * ((b - r) / d + 2);
    else out.h = 60 * ((r - g) / d + 4);
    return out;
}

// Hue is in degrees, saturation and lightness run from 0 to 1. The offsets 0, 8 and 4 pick red,
// green and blue: for hue 0, saturation 1, lightness 0.5 they give 255, 0 and 0.
Color32 from_hsl(Hsl c) {
    const float a = c.s * std::min(c.l, 1 - c.l);
    const auto f = [&](float m) {
        const float k = std::fmod(m + c.h / 30.0f, 12.0f);
        const float v = c.l - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
        return static_cast<std::uint8_t>(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f));
    };
    return Color32::from_rgb(f(0), f(8), f(4));
}

Color32 mix(Color32 a, Color32 b, float t) {
    const auto ch = [&](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::clamp(std::round(x * (1 - t) + y * t), 0.0f, 255.0f));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        // Moves `at` past one character; the loop ends only because it advances.
        util::utf8_next(text, at);
        out.emplace_back(text.substr(start, at - start));
    }
    return out;
}

}  // namespace

void set_display_name_styles(bool on) { g_styles_on = on; }
bool display_name_styles() { return g_styles_on; }
void set_display_name_faces(std::vector<std::uint32_t> font_ids) {
    std::lock_guard lock(g_faces_mutex);
    g_faces = std::move(font_ids);
}

// A face that is not in the list costs the name only its font: paint_display_name still applies
// the style's colours and effect.
FontId display_name_font(const discord::model::DisplayNameStyle* style, const FontId& font) {
    if (!g_styles_on || !style) return font;
    std::lock_guard lock(g_faces_mutex);
    if (std::find(g_faces.begin(), g_faces.end(), style->font_id) == g_faces.end()) return font;
    return {font.size, FontFamily::name(fmt::format("dns-{}", style->font_id))};
}

float letter_spacing_factor(std::uint32_t font_id) {
    switch (font_id) {
    case 3: return 0.04f;
    case 6:
    case 10: return 0.01f;
    case 7:
    case 8: return 0.02f;
    case 12:
    case 14: return 0.03f;
    default: return 0.0f;
    }
}

NameColors name_colors(std::uint32_t rgb) {
    const Color32 c0 = opaque(rgb);
    const Hsl h = to_hsl(c0);
    // The order must match the fields of NameColors. For 0x336699 (hue 210, saturation 0.5,
    // lightness 0.4) the lightnesses after c0 are 0.5, 0.16, 0.08 and 0.48, and light's saturation
    // rises to 0.6.
    return {c0,
            from_hsl({h.h, std::min(1.2f * h.s, 1.0f), std::min(h.l + 0.1f, 0.6f)}),
            from_hsl({h.h, h.s, std::max(0.4f * h.l, 0.12f)}),
            from_hsl({h.h, h.s, 0.2f * h.l}),
            from_hsl({h.h, h.s, std::min(1.2f * h.l, 1.0f)})};
}

namespace {

// Styled names laid out once and kept across passes: a name coloured per
// character is a job of one section per character, costly to build and hash
// every frame. Entries hold the finished galley (gradient included) and are
// valid while the font set keeps its atlas (its epoch is part of the key).
class StyledGalleys {
public:
    template <class Build>
    GalleyPtr find_or_build(const std::string& key, Build&& build) {
        // Comes before the lookup because its sweep may erase the very entry sought, which would
        // leave the iterator dangling.
        advance_clock();
        auto it = entries_.find(key);
        if (it == entries_.end()) it = entries_.emplace(key, Entry{build(), tick_}).first;
        it->second.last_tick = tick_;
        return it->second.galley;
    }

private:
    // Passes (of any window) an entry survives unused.
    static constexpr std::uint64_t kKeepTicks = 240;
    struct Entry {
        GalleyPtr galley;
        std::uint64_t last_tick = 0;
    };
    // One tick per pass of each GUI context painting names.
    void advance_clock() {
        const ImGuiContext* gui = ImGui::GetCurrentContext();
        const int pass = gui ? ImGui::GetFrameCount() : 0;
        // Further names in the same pass add no tick. Two contexts taking turns add one at each
        // switch, so ticks can run faster than the frames of either.
        if (gui == gui_ && pass == pass_) return;
        gui_ = gui, pass_ = pass, ++tick_;
        if (tick_ - swept_ < kKeepTicks) return;
        swept_ = tick_;
        // Sweeps are at least 240 ticks apart, so an unused entry can outlive that limit: last
        // used at tick 100, it passes the sweep at 240 (age 140) and goes at the one at 480.
        std::erase_if(entries_, [&](const auto& kv) { return tick_ - kv.second.last_tick > kKeepTicks; });
    }
    std::unordered_map<std::string, Entry> entries_;
    const ImGuiContext* gui_ = nullptr;
    int pass_ = -1;
    std::uint64_t tick_ = 0;
    std::uint64_t swept_ = 0;
};

StyledGalleys& styled_galleys() {
    thread_local StyledGalleys cache;
    return cache;
}

// Copies the object's raw bytes, so it suits only plain values without pointers or padding; a
// string would add its address instead of its text.
template <class T>
void append_bytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything a name's galleys depend on but the role and colour of a layer.
// Written into `key`, whose storage is reused from call to call.
void name_key(std::string& key, std::string_view text, const FontId& font,
              const discord::model::DisplayNameStyle* style, bool styled, Color32 color) {
    key.clear();
    append_bytes(key, context().fonts().atlas_epoch());
    append_bytes(key, font.size);
    append_bytes(key, font.family.kind());
    key += font.family.family_name();
    key += '\0';
    append_bytes(key, color);
    // The style may be null when `styled` is false. Leaving it out also lets unstyled names of
    // equal text, font and colour share one entry.
    if (styled) {
        append_bytes(key, style->font_id);
        append_bytes(key, style->effect_id);
        for (std::uint32_t c : style->colors) append_bytes(key, c);
    }
    key += '\0';
    key += text;
}

// The gradient across the galley, from its top-left to its bottom-right corner.
GalleyPtr with_gradient(const GalleyPtr& galley, const discord::model::DisplayNameStyle& style, Color32 first) {
    // Recolours a copy, leaving the galley passed in as it was.
    auto out = std::make_shared<Galley>(*galley);
    const float w = std::max(galley->rect.width(), 1.0f), h = std::max(galley->rect.height(), 1.0f);
    const std::size_t n = style.colors.size();
    for (auto& row : out->rows)
        for (auto& v : row.visuals.mesh.vertices) {
            const float x = v.pos.x, y = v.pos.y;
            // Corners of a 100 by 20 galley: top-left gives 0, bottom-right 1, and the other two
            // 0.5.
            const float t = std::clamp(0.5f + ((x - w / 2) * h + (y - h / 2) * w) / (2 * w * h), 0.0f, 1.0f);
            Color32 c = first;
            if (n >= 2) {
                const float u = t * (n - 1);
                // The cap keeps k + 1 inside the list. With three colours, t 0.75 gives u 1.5,
                // halfway from the second to the third; t 1 gives u 2, k 1 and a full step to the
                // third.
                const std::size_t k = std::min(static_cast<std::size_t>(u), n - 2);
                c = mix(opaque(style.colors[k]), opaque(style.colors[k + 1]), u - k);
            }
            // Glyph meshes carry premultiplied colours; keep each vertex's coverage alpha.
            const std::uint8_t alpha = v.color.a;
            v.color = alpha == 255 ? c : dimmed(c, alpha / 255.0f);
        }
    return out;
}

}  // namespace

ImVec4 paint_display_name(ImDrawList& list, Align2 anchor, std::string_view text, const FontId& base_font, ImVec2 pos,
                          const discord::model::DisplayNameStyle* style, Color32 color) {
    const bool styled = g_styles_on && style;
    const FontId font = display_name_font(style, base_font);
    const float spacing = styled ? letter_spacing_factor(style->font_id) * font.size : 0.0f;
    // A style without colours still brings its font and spacing, but the name takes the caller's
    // colour and no effect. Past this test `style` is set and n is at least 1, on which the
    // front(), n - 1 and i % n below rely.
    const bool plain = !styled || style->colors.empty();
    const std::size_t n = plain ? 0 : style->colors.size();
    // The HSL derivations only for the effects that draw with them.
    const bool derives = !plain && style->effect_id >= 3 && style->effect_id <= 6;
    const NameColors derived = derives  ? name_colors(style->colors.front())
                               : plain ? NameColors{}
                                       : NameColors{opaque(style->colors.front()), {}, {}, {}, {}};

    // Per character: its colour in the main text.
    const bool per_character = !plain && (style->effect_id == 7 || style->effect_id == 8);
    const auto char_color = [&](std::size_t i) -> Color32 {
        if (plain) return color;
        switch (style->effect_id) {
        case 3:
        case 5: return Color32::white();
        case 4: return derived.brighter;
        case 7: {
            // Runs through the colours and back to the first, starting over every 2 * (n + 1)
            // characters. With two colours, character 1 is a third of the way to the second,
            // character 3 is the second, character 5 is two thirds of the way back and character 6
            // is the first again.
            const float u = std::min(std::fmod(0.5f * i, static_cast<float>(n + 1)) / (n + 1), 1.0f) * n;
            const std::size_t k = std::min(static_cast<std::size_t>(u), n - 1);
            const Color32 next = k + 1 < n ? opaque(style->colors[k + 1]) : opaque(style->colors[0]);
            return mix(opaque(style->colors[k]), next, u - k);
        }
        case 8: return opaque(style->colors[i % n]);
        default: return derived.c0;
        }
    };
    // One section when every character has the same colour; one per character otherwise.
    const auto job_in = [&](const std::function<Color32(std::size_t)>& colour_of, bool by_character) {
        LayoutJob job;
        if (!by_character) {
            ondrel::text::text_layout_types::TextFormat format = ondrel::text::text_layout_types::TextFormat::simple(font, colour_of(0));
            format.extra_letter_spacing = spacing;
            job.append(text, 0.0f, format);
            return layout_job(std::move(job));
        }
        const std::vector<std::string> chars = characters(text);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            ondrel::text::text_layout_types::TextFormat format = ondrel::text::text_layout_types::TextFormat::simple(font, colour_of(i));
            format.extra_letter_spacing = spacing;
            job.append(chars[i], 0.0f, format);
        }
        job.wrap.max_width = std::numeric_limits<float>::infinity();
        return layout_job(std::move(job));
    };
    thread_local std::string key;
    // Must be filled before any layer is asked for, since layer_in starts from a copy of it.
    name_key(key, text, font, style, styled, color);
    // A layer in one colour (the rings and the shadow), kept like the name itself.
    const auto layer_in = [&](Color32 c) {
        thread_local std::string layer_key;
        layer_key = key;
        layer_key += 'L';
        append_bytes(layer_key, c);
        return styled_galleys().find_or_build(layer_key, [&] {
            return job_in([&](std::size_t) { return c; }, per_character);
        });
    };
    const bool gradient = !plain && (style->effect_id == 2 || style->effect_id == 6);
    const GalleyPtr main = styled_galleys().find_or_build(key, [&] {
        const GalleyPtr laid_out = job_in(char_color, per_character);
        return gradient ? with_gradient(laid_out, *style, derived.c0) : laid_out;
    });
    // An anchor of 0 puts the near edge at `pos`, 1 the middle and 2 the far edge: a name 80 wide
    // with anchor.x 1 starts 40 to the left.
    const ImVec2 origin{pos.x - main->rect.width() * 0.5f * anchor.x, pos.y - main->rect.height() * 0.5f * anchor.y};

    if (!plain) {
        const auto ring = [&](ImVec2 at, float d, Color32 c) {
            const GalleyPtr g = layer_in(c);
            // Eight shifted copies of one galley make an outline; the diagonal ones lie about 1.4
            // times `d` away.
            const ImVec2 offsets[] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {d, d}, {d, -d}, {-d, d}, {-d, -d}};
            for (const ImVec2& o : offsets) paint_galley(list, {at.x + o.x, at.y + o.y}, g);
        };
        switch (style->effect_id) {
        case 3:
            // Widest and faintest first, so that the tight light ring is painted over the glow.
            ring(origin, 3.5f, dimmed(derived.c0, 0.10f));
            ring(origin, 2.0f, dimmed(derived.c0, 0.10f));
            ring(origin, 1.0f, derived.light);
            break;
        case 4:
            ring(origin, 1.6f, derived.dark);
            ring(origin, 0.8f, derived.dark);
            break;
        case 5: {
            // The drop grows with the font but is at least 2 points: size 20 gives 2.6, size 10
            // gives 2.
            const ImVec2 shadow{origin.x, origin.y + 1.0f + std::max(0.08f * font.size, 1.0f)};
            ring(shadow, 1.2f, derived.darker);
            paint_galley(list, shadow, layer_in(derived.c0));
            ring(origin, 1.2f, derived.darker);
            break;
        }
        case 6: ring(origin, 2.0f, dimmed(derived.c0, 0.12f)); break;
        default: break;
        }
    }

    paint_galley(list, origin, main);
    // Covers the main text alone; rings and shadow may reach outside it, so callers needing room
    // for them must add it.
    return {origin.x, origin.y, origin.x + main->rect.width(), origin.y + main->rect.height()};
}

ImVec4 paint_display_name_within(ImDrawList& list, std::string_view text, const FontId& base_font, float x,
                                 float centre_y, float max_width, const discord::model::DisplayNameStyle* style,
                                 Color32 color) {
    // The cut text is what enters the cache key, so a changing `max_width` makes a new entry
    // whenever the cut moves.
    const std::string shown = truncate_to_width(text, display_name_font(style, base_font), max_width);
    return paint_display_name(list, Align2::left_center(), shown, base_font, {x, centre_y}, style, color);
}

Response display_name_label(std::string_view text, const FontId& base_font,
                            const discord::model::DisplayNameStyle* style, Color32 color, Sense sense) {
    // Painted before the space is taken, because the size comes from the painting and allocating
    // would move the cursor it starts from.
    const ImVec4 covered = paint_display_name(*ImGui::GetWindowDrawList(), Align2::left_top(), text, base_font,
                                              ImGui::GetCursorScreenPos(), style, color);
    return allocate({covered.z - covered.x, covered.w - covered.y}, sense);
}

}  // namespace kestrava::ui
