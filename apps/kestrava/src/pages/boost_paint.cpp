/*
 * Paints the building blocks of the boost panels into an ImGui draw list: tinted icons, emblems,
 * panel surfaces, gradients, buttons and card frames with footers. Icons go from the path table
 * through icon_svg and a mutex-guarded cache to a texture, and are skipped until that texture is
 * ready. Colours are handled with alpha already multiplied in, so fading goes through scaled,
 * which changes all four channels together. Cards are meant to be painted frame first: card_frame
 * yields the hover progress and the lifted rectangle, and card_footer uses such a progress to fade
 * its resting row out while its button fades and slides in. The icon cache is the only mutable
 * state kept here; hover progress lives in ui::animate_bool under ImGui ids.
 */
#include "pages/boost_paint.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "i18n/i18n.hpp"
#include "ui/animate.hpp"
#include "ui/cursor.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/gradient.hpp"
#include "ui/image_loader.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::pages::boosts {

namespace {

// One SVG path of an icon. The text is a view, so it has to point at storage that outlives the
// table, as the string literals below do.
struct IconPath {
    std::string_view d;
    // Set when inner outlines must cut holes whatever direction they are drawn in; under SVG's
    // default nonzero rule, an inner outline wound the same way as the outer one would be filled
    // solid.
    bool even_odd = false;
};
// An icon's paths are painted in order as one image. The name is the lookup key and also ends up
// in the cache key and the image URI, so it has to be unique in the table.
struct IconRow {
    std::string_view name;
    std::vector<IconPath> paths;
};

// Our own line art on a 24 × 24 grid, filled white.
const std::vector<IconRow>& icon_table() {
    // Built on the first call, which C++ guarantees happens once even with several threads, and
    // const afterwards, so readers need no lock.
    static const std::vector<IconRow> table = {
        {"gem", {{"M7 3h10l5 6-10 12L2 9Zm1.2 2L5 8.6 12 17l7-8.4L15.8 5Z"}, {"M9.5 7h5l2 2.5L12 15l-4.5-5.5Z"}}},
        {"gem-slash", {{"M7 3h10l5 6-4.2 5L16.4 12.6 19 9.5 15.8 5H8.2L6.6 6.8 5.2 5.4ZM2.3 3.7l1.4-1.4 18 18-1.4 1.4-4.6-4.6L12 21 2 9l2.4-2.9Z"}}},
        {"emoji", {{"M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20Zm0 2a8 8 0 1 0 0 16 8 8 0 0 0 0-16ZM8.5 8a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3Zm7 0a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3ZM7 13h10a5 5 0 0 1-10 0Z", true}}},
        {"sticker", {{"M6 3h12a3 3 0 0 1 3 3v7l-8 8H6a3 3 0 0 1-3-3V6a3 3 0 0 1 3-3Zm0 2a1 1 0 0 0-1 1v12a1 1 0 0 0 1 1h6v-4a3 3 0 0 1 3-3h4V6a1 1 0 0 0-1-1Z", true}, {"M14 15v3.2l4.2-4.2H15a1 1 0 0 0-1 1Z"}}},
        {"soundboard", {{"M3 21 8 8l8 8Z"}, {"M6.5 16.5 8.4 11.6l4 4-4.9 1.9ZM4.8 19.2l.9-2.3 1.4 1.4Z", true}, {"M14 3h2v3h-2Zm5 2.6 1.4 1.4-2.1 2.1-1.4-1.4ZM18 10h3v2h-3Z"}}},
        {"gif", {{"M5 4h14a3 3 0 0 1 3 3v10a3 3 0 0 1-3 3H5a3 3 0 0 1-3-3V7a3 3 0 0 1 3-3Zm1 5v6h4v-3.5H8.3v1.5H8.8V14H7.3v-4H10V9Zm5.5 0v6H13V9Zm2.5 0v6h1.5v-2.3h2v-1.4h-2v-.9H18V9Z", true}}},
        {"audio", {{"M12 3a9 9 0 0 1 9 9v6a3 3 0 0 1-3 3h-2v-8h3v-1a7 7 0 0 0-14 0v1h3v8H6a3 3 0 0 1-3-3v-6a9 9 0 0 1 9-9Z"}}},
        {"stream", {{"M3 4h18a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1Zm1 2v9h16V6Zm8 1.5 4 3.5-4 3.5V12H8v-2h4Z", true}, {"M8 19h8v2H8Z"}}},
        {"upload", {{"M12 3 18 9.5l-1.4 1.4L13 7.3V16h-2V7.3l-3.6 3.6L6 9.5ZM4 19h16v2H4Z"}}},
        {"role-icon", {{"M12 2 20 5v6c0 5-3.4 9.3-8 11-4.6-1.7-8-6-8-11V5Z"}}},
        {"banner", {{"M7 3h14v12h-2V5H7Z"}, {"M3 7h14v14H3Zm2 2v8.6l3.5-3.6 2.5 2.5 2-2 2 2V9Zm3 1a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3Z", true}}},
        {"star", {{"m12 2 3 6.6 7.2.8-5.4 4.9 1.5 7.1L12 17.8l-6.3 3.6 1.5-7.1L1.8 9.4 9 8.6Z"}}},
        {"check", {{"M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20Zm4.3 6.3L10.5 14l-2.8-2.8-1.4 1.4 4.2 4.2 7.2-7.1Z", true}}},
        {"error", {{"M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20Zm-1 5v7h2V7Zm1 9a1.3 1.3 0 1 0 0 2.6 1.3 1.3 0 0 0 0-2.6Z", true}}},
        {"play", {{"M8 4.8c0-1 1.1-1.6 1.9-1.1l10.3 7.2c.7.5.7 1.6 0 2.1L9.9 20.3c-.8.6-1.9 0-1.9-1Z"}}},
        {"close", {{"M5.6 4.2 12 10.6l6.4-6.4 1.4 1.4-6.4 6.4 6.4 6.4-1.4 1.4-6.4-6.4-6.4 6.4-1.4-1.4 6.4-6.4-6.4-6.4Z"}}},
    };
    return table;
}

// Pixel-art emblems on a 4-unit grid: one, two and three gems.
constexpr std::string_view kEmblems[3] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<path fill="#000" d="M20 12h24v4h4v4h4v8h-4v4h-4v4h-4v4h-4v4h-8v-4h-4v-4h-4v-4h-4v-4h-4v-8h4v-4h4v-4Z"/>)"
    R"(<path fill="#FF4CD2" d="M20 16h24v4h4v8h-4v4h-4v4h-4v4h-8v-4h-4v-4h-4v-4h-4v-8h4Z"/>)"
    R"(<path fill="#FF8AE2" d="M24 16h8v4h-8Zm-4 4h4v4h-4Z"/>)"
    R"(<path fill="#FFFFFF" d="M24 20h4v4h-4Z"/>)"
    R"(<path fill="#B3189A" d="M40 28h4v4h-4Zm-4 4h4v4h-4Zm-4 4h4v4h-4Z"/>)"
    R"(<path fill="#8A0F78" d="M28 40h8v4h-8Z"/>)"
    R"(<path fill="#D42FB0" d="M16 24h32v4H16Z"/>)"
    R"(<path fill="#7A1FC2" d="M44 20h4v4h-4Z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<path fill="#000" d="M8 16h20v4h4v8h-4v4h-4v4h-4v4h-4v-4h-4v-4H8v-4H4v-8h4Z"/>)"
    R"(<path fill="#B36BFF" d="M8 20h20v8h-4v4h-4v4h-4v-4h-4v-4H8v-4H8Z"/>)"
    R"(<path fill="#D7B0FF" d="M12 20h8v4h-8Z"/>)"
    R"(<path fill="#7A1FC2" d="M20 28h4v4h-4Z"/>)"
    R"(<path fill="#000" d="M32 20h20v4h4v4h4v8h-4v4h-4v4h-4v4h-8v-4h-4v-4h-4v-4h-4v-8h4v-4h4Z"/>)"
    R"(<path fill="#FF4CD2" d="M32 24h20v4h4v8h-4v4h-4v4h-4v4h-4v-4h-4v-4h-4v-4h-4v-8h4Z"/>)"
    R"(<path fill="#FF8AE2" d="M36 24h8v4h-8Zm-4 4h4v4h-4Z"/>)"
    R"(<path fill="#FFFFFF" d="M36 28h4v4h-4Z"/>)"
    R"(<path fill="#B3189A" d="M48 36h4v4h-4Zm-4 4h4v4h-4Z"/>)"
    R"(<path fill="#D42FB0" d="M28 32h28v4H28Z"/>)"
    R"(<path fill="#8A0F78" d="M40 48h4v4h-4Z"/>)"
    R"(<path fill="#7A1FC2" d="M52 28h4v4h-4Z"/>)"
    R"(<path fill="#5A10A0" d="M16 36h4v4h-4Z"/>)"
    R"(<path fill="#000" d="M0 60h64v4H0Z" opacity="0"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<defs><clipPath id="c"><path d="M0 0h64v64H0Z"/></clipPath></defs><g clip-path='url(#c)'>)"
    R"(<path fill="#000" d="M0 20h16v4h4v8h-4v4h-4v4H8v-4H4v-4H0Z"/>)"
    R"(<path fill="#5AA7FF" d="M0 24h16v8h-4v4H8v-4H4v-4H0Z"/>)"
    R"(<path fill="#A8D1FF" d="M4 24h4v4H4Z"/>)"
    R"(<path fill="#2A6FD1" d="M12 28h4v4h-4Z"/>)"
    R"(<path fill="#000" d="M48 20h16v12h-4v4h-4v4h-4v-4h-4v-4h-4v-8h4Z"/>)"
    R"(<path fill="#B36BFF" d="M48 24h16v4h-4v4h-4v4h-4v-4h-4v-4h-4v-4Z"/>)"
    R"(<path fill="#D7B0FF" d="M52 24h4v4h-4Z"/>)"
    R"(<path fill="#7A1FC2" d="M56 32h4v-4h-4Z"/>)"
    R"(<path fill="#000" d="M20 12h24v4h4v4h4v8h-4v4h-4v4h-4v4h-4v4h-8v-4h-4v-4h-4v-4h-4v-4h-4v-8h4v-4h4v-4Z"/>)"
    R"(<path fill="#FF4CD2" d="M20 16h24v4h4v8h-4v4h-4v4h-4v4h-8v-4h-4v-4h-4v-4h-4v-8h4Z"/>)"
    R"(<path fill="#FF8AE2" d="M24 16h8v4h-8Zm-4 4h4v4h-4Z"/>)"
    R"(<path fill="#FFFFFF" d="M24 20h4v4h-4Z"/>)"
    R"(<path fill="#B3189A" d="M40 28h4v4h-4Zm-4 4h4v4h-4Zm-4 4h4v4h-4Z"/>)"
    R"(<path fill="#D42FB0" d="M16 24h32v4H16Z"/>)"
    R"(<path fill="#8A0F78" d="M28 40h8v4h-8Z"/>)"
    R"(<path fill="#7A1FC2" d="M44 20h4v4h-4Z"/>)"
    R"(<path fill="#2A6FD1" d="M0 28h4v4H0Z"/>)"
    R"(<path fill="#5A10A0" d="M60 24h4v4h-4Z"/></g></svg>)",
};

using SvgText = std::shared_ptr<const std::vector<std::uint8_t>>;

// The built SVG texts, shared by every thread that paints.
struct IconCache {
    // Guards entries. It is held only for the map lookup or insertion, not while an SVG text is
    // being built.
    std::mutex mutex;
    // The transparent comparator lets a string_view be looked up without first building a
    // std::string.
    std::map<std::string, SvgText, std::less<>> entries;
};
IconCache& icon_cache() {
    static IconCache cache;
    return cache;
}

// Looks the name up under the lock and builds the text on a miss. An unknown name gives null and
// leaves no entry behind.
SvgText cached_icon(std::string_view name) {
    auto& cache = icon_cache();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.entries.find(name); found != cache.entries.end()) return found->second;
    }
    // Built with the lock released, so two threads missing the same name may both build it. That
    // is harmless: the texts are equal, the later insert replaces the earlier one, and a caller
    // still holding the replaced pointer keeps its bytes alive through shared ownership.
    auto text = icon_svg(name);
    if (!text) return nullptr;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text->begin(), text->end());
    std::lock_guard lock(cache.mutex);
    cache.entries.insert_or_assign(std::string(name), bytes);
    return bytes;
}

// Clamps before rounding, so a value outside the byte range saturates instead of wrapping: 300
// gives 255 and -4 gives 0.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// Fades a colour whose alpha is already multiplied in, which is why red, green and blue shrink
// along with alpha. White at 0.5 becomes 128, 128, 128, 128.
Color32 scaled(Color32 c, float f) { return {to_byte(c.r * f), to_byte(c.g * f), to_byte(c.b * f), to_byte(c.a * f)}; }

// A quad of four corner colours: top-left, top-right, bottom-right, bottom-left.
void quad(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 tl, Color32 tr, Color32 br, Color32 bl) {
    list.AddRectFilledMultiColor(min, max, ui::imgui(tl), ui::imgui(tr), ui::imgui(br), ui::imgui(bl));
}

}  // namespace

// Here t is the weight of the first colour, the reverse of the usual lerp order: t = 0 gives b and
// t = 1 gives a. With a.r = 200, b.r = 100 and t = 0.25 the red is 125.
Color32 mix(Color32 a, Color32 b, float t) {
    return {to_byte(a.r * t + b.r * (1 - t)), to_byte(a.g * t + b.g * (1 - t)), to_byte(a.b * t + b.b * (1 - t)),
            to_byte(a.a * t + b.a * (1 - t))};
}

// The base from which both surface levels and the hovered card's opacity are derived, so changing
// it shifts them all.
float panel_opacity(const style::Theme&) { return 0.8f; }

// Adds 0.03 to the panel opacity, plus up to 0.02 more as that opacity rises from 0.48 to 0.8,
// with a cap of 0.97. At 0.8 the ramp is full and the result is 0.85.
float surface_level1(const style::Theme& theme) {
    const float p = panel_opacity(theme);
    const float t = std::clamp((p - 0.48f) / 0.32f, 0.0f, 1.0f);
    return std::min(p + 0.03f + 0.02f * t, 0.97f);
}

// The same ramp with larger steps, so it stays at or above level 1: a panel opacity of 0.8 gives
// 0.9.
float surface_level2(const style::Theme& theme) {
    const float p = panel_opacity(theme);
    const float t = std::clamp((p - 0.48f) / 0.32f, 0.0f, 1.0f);
    return std::min(p + 0.06f + 0.04f * t, 0.97f);
}

// The tint goes first because mix weights its first argument: an amount of 0 leaves the base
// unchanged and 1 replaces it with the tint.
Color32 with_tint(const style::Theme& theme, Color32 base) {
    if (!theme.tinted_flag) return base;
    return mix(theme.tint_color, base, std::clamp(theme.tint_amount, 0.0f, 1.0f));
}

// Wraps the paths in a root element whose white fill they inherit, so one image can later take any
// tint. An unknown name gives nullopt rather than an empty picture.
std::optional<std::string> icon_svg(std::string_view name) {
    const auto& table = icon_table();
    const auto row = std::ranges::find(table, name, &IconRow::name);
    if (row == table.end()) return std::nullopt;
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#ffffff">)";
    for (const auto& path : row->paths) {
        svg += "<path ";
        if (path.even_odd) svg += R"(fill-rule="evenodd" clip-rule="evenodd" )";
        svg += "d=\"" + std::string(path.d) + "\"/>";
    }
    svg += "</svg>";
    return svg;
}

// Index 2 is the last emblem, so higher levels reuse it: level 0 gives the first and level 5 the
// third.
std::string_view level_emblem_svg(std::size_t level) { return kEmblems[std::min<std::size_t>(level, 2)]; }

void level_emblem(ImDrawList& list, std::size_t level, ImVec2 min, ImVec2 max) {
    const std::size_t n = std::min<std::size_t>(level, 2);
    const std::string_view svg = kEmblems[n];
    // Named after the clamped index, so all levels from 2 upwards share one URI for the same
    // bytes.
    const std::string uri = "bytes://boosts-level" + std::to_string(n + 1) + ".svg";
    const auto image = ui::svg_image(uri, {reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()},
                                     {max.x - min.x, max.y - min.y});
    // Until the image is ready nothing is drawn, and no placeholder takes its place.
    if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, min, max);
}

void icon(ImDrawList& list, std::string_view name, Color32 tint, float x, float y, float size) {
    const auto& table = icon_table();
    if (std::ranges::find(table, name, &IconRow::name) == table.end()) return;
    // This local shared pointer keeps the bytes alive through the call below even if another
    // thread replaces the cache entry meanwhile.
    const SvgText bytes = cached_icon(name);
    if (!bytes) return;
    const std::string uri = "bytes://boosts-" + std::string(name) + ".svg";
    const auto image = ui::svg_image(uri, *bytes, {size, size});
    if (image.state != ui::ImageState::ready) return;
    ui::paint_texture(list, image, {x, y}, {x + size, y + size}, 0, {0, 0}, {1, 1}, ui::imgui(tint));
}

// Which arguments count depends on the theme: without a gradient the fill is used and the opacity
// ignored, with one it is the other way round.
void surface(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, Color32 fill, float radius, float opacity) {
    if (!theme.gradient) {
        list.AddRectFilled(min, max, ui::imgui(fill), radius);
        return;
    }
    // Over a gradient theme the panel is its part of the gradient with the overlay at the opacity on top.
    ui::paint_gradient(list, theme, min, max, radius);
    const std::uint8_t a = to_byte(std::clamp(opacity, 0.0f, 1.0f) * 255);
    // The overlay is multiplied by alpha in integers, and the 127 makes the division round to
    // nearest. An opacity of 0.8 gives a = 204, and an overlay red of 101 then becomes (20604 +
    // 127) / 255 = 81, where plain division would give 80.
    const Color32 o = theme.gradient_overlay;
    list.AddRectFilled(min, max,
                       ui::imgui({static_cast<std::uint8_t>((o.r * a + 127) / 255), static_cast<std::uint8_t>((o.g * a + 127) / 255),
                                  static_cast<std::uint8_t>((o.b * a + 127) / 255), a}),
                       radius);
}

void bottom_shade(ImDrawList& list, ImVec2 min, ImVec2 max, float opacity) {
    // The cast drops the fraction instead of rounding, so 0.5 gives 127. Red, green and blue can
    // stay 0 because black multiplied by any alpha is still black.
    const auto a = static_cast<std::uint8_t>(std::clamp(255 * opacity, 0.0f, 255.0f));
    quad(list, min, max, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, a}, {0, 0, 0, a});
}

void hgradient(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 left, Color32 right) {
    // The corners run clockwise from the top left, hence left, right, right, left.
    quad(list, min, max, left, right, right, left);
}

// Fades from the panel's colour at one side to nothing at the other, so that what lies beneath
// seems to run out under the panel. opaque_left picks the side that covers.
void edge_fade(const style::Theme& theme, ImDrawList& list, ImVec2 min, ImVec2 max, bool opaque_left) {
    const Color32 clear{0, 0, 0, 0};
    if (!theme.gradient) {
        if (opaque_left) hgradient(list, min, max, theme.bg_primary, clear);
        else hgradient(list, min, max, clear, theme.bg_primary);
        return;
    }
    // Each opaque corner in the panel's colour at that point of the screen: the overlay over the gradient.
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The gradient is sampled across the whole display rather than this strip, so a corner's
    // colour depends on where it sits on the screen.
    const ondrel::Rect screen_rect{{0.0f, 0.0f}, {screen.x, screen.y}};
    const float o2 = surface_level2(theme);
    const auto panel_at = [&](ImVec2 corner) {
        const Color32 g = theme.gradient->color_at(screen_rect, {corner.x, corner.y});
        // The overlay is the weighted argument: with o2 at 0.9 the corner is nine tenths overlay
        // and one tenth gradient. from_rgb takes just the colour channels, leaving the strength of
        // the overlay to o2.
        return mix(Color32::from_rgb(theme.gradient_overlay.r, theme.gradient_overlay.g, theme.gradient_overlay.b),
                   Color32::from_rgb(g.r, g.g, g.b), o2);
    };
    const auto side = [&](ImVec2 corner, bool opaque) { return opaque ? panel_at(corner) : clear; };
    quad(list, min, max, side(min, opaque_left), side({max.x, min.y}, !opaque_left), side(max, !opaque_left),
         side({min.x, max.y}, opaque_left));
}

// Lays a purple glow over the box as a grid of coloured vertices, because its opacity follows a
// curve that four corner colours could not describe.
void sheen(ImDrawList& list, ImVec2 min, ImVec2 max) {
    constexpr int kColumns = 13, kRows = 9;
    const int first = list.VtxBuffer.Size;
    // 12 × 8 cells of two triangles need 576 indices, and the grid has 117 vertices. The PrimWrite
    // calls do not grow the buffers, so these counts must match exactly what the loops write.
    list.PrimReserve((kColumns - 1) * (kRows - 1) * 6, kColumns * kRows);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (int i = 0; i < kRows; ++i)
        for (int k = 0; k < kColumns; ++k) {
            // The divisors are kColumns - 1 and kRows - 1 written out, so u and v run from 0 to 1.
            // Changing the grid size means changing them too.
            const float u = k / 12.0f, v = i / 8.0f;
            // Because mix weights its first argument, the left edge gets the lighter purple and
            // the right edge the darker one.
            const Color32 c = mix(Color32{77, 22, 137, 255}, Color32{164, 88, 240, 255}, u);
            // Distance from the middle of the bottom edge, in units of the box. Up to 0.6 the
            // sheen is clear, and from 1 on it has its full 0.3: a bottom corner at 0.5 gets
            // nothing, a top corner at about 1.12 gets all of it.
            const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (1 - v) * (1 - v));
            const float o = 0.3f * std::clamp((d - 0.6f) / 0.4f, 0.0f, 1.0f);
            list.PrimWriteVtx({min.x + u * (max.x - min.x), min.y + v * (max.y - min.y)}, uv, ui::imgui(scaled(c, o)));
        }
    for (int i = 0; i + 1 < kRows; ++i)
        for (int k = 0; k + 1 < kColumns; ++k) {
            const auto v = static_cast<ImDrawIdx>(first + i * kColumns + k);
            // Two triangles per cell: top-left, top-right, bottom-left, then top-right,
            // bottom-left, bottom-right. kColumns is the step down one row.
            for (const int step : {0, 1, kColumns, 1, kColumns, kColumns + 1}) list.PrimWriteIdx(static_cast<ImDrawIdx>(v + step));
        }
}

// Shades a rounded box from the inner opacity at its centre towards the outer one at its corners,
// using a mesh of a centre point, a ring halfway out and the outline itself.
void vignette(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 rgb, float radius, float inner, float outer) {
    list.PathRect(min, max, radius);
    // ImGui's path builder is used only to get the points of the rounded outline. They are copied
    // out because PathClear empties the list, which must happen so the next path does not start
    // with them.
    std::vector<ImVec2> outline(list._Path.begin(), list._Path.end());
    list.PathClear();
    if (outline.size() < 3) return;
    const ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
    // Half the diagonal, kept at 1 or more so that a box without size does not divide by zero.
    const float reach = std::max(std::hypot(max.x - c.x, max.y - c.y), 1.0f);
    const auto colour = [&](ImVec2 p) {
        // In a 200 × 100 box the reach is about 111.8, so the middle of the right edge, 100 from
        // the centre, is 0.894 of the way out. With inner 0 and outer 0.5 that gives an opacity of
        // 0.447 and an alpha of 114.
        const float o = inner + std::clamp(std::hypot(p.x - c.x, p.y - c.y) / reach, 0.0f, 1.0f) * (outer - inner);
        const std::uint8_t a = to_byte(o * 255);
        return ui::imgui({static_cast<std::uint8_t>((rgb.r * a + 127) / 255), static_cast<std::uint8_t>((rgb.g * a + 127) / 255),
                          static_cast<std::uint8_t>((rgb.b * a + 127) / 255), a});
    };
    const int n = static_cast<int>(outline.size());
    const int first = list.VtxBuffer.Size;
    // Each outline segment takes three triangles, so nine indices; the vertices are the centre and
    // two rings of n.
    list.PrimReserve(n * 9, 1 + 2 * n);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // The write order fixes the index arithmetic below: the centre at first, the middle ring from
    // first + 1, the outline from first + 1 + n.
    list.PrimWriteVtx(c, uv, colour(c));
    for (const ImVec2 p : outline) {
        const ImVec2 mid{(p.x + c.x) / 2, (p.y + c.y) / 2};
        list.PrimWriteVtx(mid, uv, colour(mid));
    }
    for (const ImVec2 p : outline) list.PrimWriteVtx(p, uv, colour(p));
    for (int k = 0; k < n; ++k) {
        // Wraps at the last point so that the final segment closes the ring.
        const int k2 = (k + 1) % n;
        const auto centre = static_cast<ImDrawIdx>(first), mid = static_cast<ImDrawIdx>(first + 1 + k),
                   mid2 = static_cast<ImDrawIdx>(first + 1 + k2), out = static_cast<ImDrawIdx>(first + 1 + n + k),
                   out2 = static_cast<ImDrawIdx>(first + 1 + n + k2);
        // One triangle from the centre to the middle ring, then two that fill the strip between
        // the middle ring and the outline.
        for (const ImDrawIdx idx : {centre, mid, mid2, mid, out, out2, mid, out2, mid2}) list.PrimWriteIdx(idx);
    }
}

// Style 0 is orange, 1 a translucent neutral and any other value red. A disabled button keeps its
// resting fill even under the pointer.
ButtonLook button_look(std::uint8_t style, bool hovered, bool pressed, bool enabled) {
    const bool over = enabled && (hovered || pressed);
    if (style == 0) return {over ? kOrangeDark : kOrange, Color32{20, 20, 20, 20}};
    if (style == 1) return {over ? Color32{32, 30, 29, 51} : Color32{12, 12, 11, 20}, Color32{6, 6, 6, 10}};
    return {over ? Color32::from_rgb(0xA1, 0x28, 0x2C) : Color32::from_rgb(0xDA, 0x37, 0x3C), Color32{20, 20, 20, 20}};
}

// Paints a button at the given opacity and reports the pointer. A non-interactive one registers no
// interaction and is drawn at half the opacity.
ui::Response button_frame(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Id id, std::uint8_t style, float opacity,
                          bool interactive) {
    ui::Response r;
    float c = opacity;
    bool enabled = false;
    if (interactive) {
        r = ui::interact(min, max, id, ui::Sense::click);
        // While a button fades in it already reports hover, but until it is more than half visible
        // its clicks are dropped and it gets neither the hover fill nor the hand cursor.
        enabled = opacity > 0.5f;
        if (!enabled) r.clicked = false;
    } else {
        r.min = min;
        r.max = max;
        c = opacity * 0.5f;
    }
    ButtonLook look = button_look(style, r.hovered, r.held, enabled);
    if (c < 0.999f) look = {scaled(look.fill, c), scaled(look.outline, c)};
    list.AddRectFilled(min, max, ui::imgui(look.fill), 8);
    list.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, ui::imgui(look.outline), 8, 0, 1);
    if (enabled && r.hovered) ui::set_cursor(ui::CursorIcon::pointing_hand);
    return r;
}

ui::Response labelled_button(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id,
                             std::uint8_t style, std::string_view label, bool interactive) {
    const ui::Response r = button_frame(list, min, max, id, style, 1, interactive);
    Color32 colour = style == 1 ? theme.text_normal : Color32::from_rgb(255, 255, 255);
    // Matches the halving that button_frame applies to the frame, so label and frame look equally
    // dimmed.
    if (!interactive) colour = scaled(colour, 0.5f);
    ui::paint_box_label(list, min, max, std::string(i18n::tr_runtime(label)), ui::family_font("medium", 16), colour);
    return r;
}

// Leaves 6 on either side of the icon within fixed limits: a width of 32 gives 20, while 20 gives
// the minimum of 16 and 40 the maximum of 24.
float close_icon_size(float width) { return std::clamp(width - 12, 16.0f, 24.0f); }

bool close_button(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id) {
    const ui::Response r = ui::interact(min, max, id, ui::Sense::click);
    if (r.hovered) list.AddRectFilled(min, max, ui::imgui(Color32{19, 18, 17, 31}), 8);
    const float s = close_icon_size(max.x - min.x);
    icon(list, "close", r.hovered ? theme.header_primary : theme.interactive_normal, (min.x + max.x - s) / 2,
         (min.y + max.y - s) / 2, s);
    ui::pointing_hand_on_hover(r);
    return r.clicked;
}

void count_label(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view label, std::string_view icon_name,
                 std::uint32_t count, Color32 colour) {
    const auto font = ui::family_font("medium", 16);
    const std::string text(i18n::tr_runtime(label)), number = std::to_string(count);
    const float w1 = ui::measure(text, font).x, w2 = ui::measure("•", font).x, w3 = ui::measure(number, font).x;
    const float cy = (min.y + max.y) / 2;
    // The 36 is the sum of the fixed parts below: 6 before the bullet, 8 after it, the 18 wide
    // icon and 4 before the number. Changing a gap means changing it here, or the row is no longer
    // centred. With text widths 50, 6 and 10 the row is 102 wide and starts 51 left of the middle.
    float x = (min.x + max.x) / 2 - (w1 + w2 + w3 + 36) / 2;
    const ui::PaintedBox box(min, max);
    ui::paint_text(list, {x, cy}, ui::Align2::left_center(), text, font, colour);
    x += w1 + 6;
    ui::paint_text(list, {x, cy}, ui::Align2::left_center(), "•", font, colour);
    x += w2 + 8;
    icon(list, icon_name, colour, x, cy - 9, 18);
    x += 18 + 4;
    ui::paint_text(list, {x, cy}, ui::Align2::left_center(), number, font, colour);
}

// A warning wins over active when both are set.
Color32 card_outline(const style::Theme& theme, bool active, bool warned) {
    if (warned) return {88, 64, 18, 89};
    if (active) return {21, 55, 34, 89};
    return hairline(theme);
}

// Handles the card's pointer input and paints its shadow, background and outline. Content belongs
// in the returned min and max, which include the hover lift, not in the rectangle passed in.
CardFrame card_frame(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id, bool active,
                     bool warned) {
    CardFrame f;
    // The hit area stays put and reaches 4 above the card, enough for the full lift. If it moved
    // with the card, a pointer on the bottom edge would lose the card as it rose and make it
    // flicker up and down.
    f.response = ui::interact({min.x, min.y - 4}, max, id, ui::Sense::click);
    // Scopes the "hover" id to this card, so that each card animates on its own.
    ImGui::PushID(static_cast<int>(id));
    f.hover = ui::animate_bool(ImGui::GetID("hover"), f.response.hovered, 0.2f);
    ImGui::PopID();
    const float lift = 4 * f.hover;
    f.min = {min.x, min.y - lift};
    f.max = {max.x, max.y - lift};
    if (f.hover > 0) {
        // Fully hovered this is 61, split over four layers as 15 each. The layers grow by 3 per
        // step, so they add up in the middle and thin out towards the edge.
        const auto a = static_cast<std::uint8_t>(std::clamp(0.24f * f.hover * 255, 0.0f, 255.0f));
        for (int i = 0; i < 4; ++i)  // a soft shadow 12 below
            list.AddRectFilled({f.min.x - i * 3.0f, f.min.y + 12 - i * 3.0f}, {f.max.x + i * 3.0f, f.max.y + 12 + i * 3.0f},
                               ui::imgui({0, 0, 0, static_cast<std::uint8_t>(a / 4)}), 16 + i * 3.0f);
    }
    if (active || warned) {
        list.AddRectFilled(f.min, f.max, ui::imgui(raised(theme)), 16);
    } else {
        const float o1 = surface_level1(theme);
        // Slides from the level 1 opacity at rest to the panel opacity when hovered: 0.85, then
        // 0.825 halfway, then 0.8.
        const float o = o1 + f.hover * (std::min(panel_opacity(theme), 0.97f) - o1);
        surface(list, theme, f.min, f.max, mix(theme.bg_secondary_alt, theme.bg_primary, f.hover), 16, o);
    }
    list.AddRect({f.min.x + 0.5f, f.min.y + 0.5f}, {f.max.x - 0.5f, f.max.y - 0.5f}, ui::imgui(card_outline(theme, active, warned)),
                 16, 0, 1);
    ui::pointing_hand_on_hover(f.response);
    return f;
}

// Cross-fades two states by the hover progress: the cost and status row at rest, and the button on
// hover. Between 0 and 1 both are painted. Returns true in the frame the button is clicked.
bool card_footer(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, ui::Id id,
                 const std::optional<std::string>& cost_label, const FooterStatus& status, float hover,
                 const FooterButton& button, const std::optional<std::string>& tooltip) {
    const float x = min.x, x2 = max.x, y2 = max.y;
    const float rest = 1 - hover;
    if (rest > 0) {
        const float y0 = y2 - 35;
        if (cost_label) {
            icon(list, "gem", scaled(kPink, rest), x + 17, y0, 18);
            ui::paint_text(list, {x + 41, y0 + 9}, ui::Align2::left_center(), std::string(i18n::tr_runtime(*cost_label)),
                           ui::family_font("bold", 14), scaled(theme.interactive_normal, rest));
        }
        // Kind 0 shows no status, 1 a positive one with a check, and any other kind the error
        // look.
        if (status.kind != 0 && !status.text.empty()) {
            const bool ok = status.kind == 1;
            const Color32 text_colour = with_tint(theme, ok ? Color32::from_rgb(0x5E, 0xB4, 0x79) : Color32::from_rgb(0xEA, 0x98, 0x00));
            const auto font = ui::family_font("bold", 14);
            const std::string text(i18n::tr_runtime(status.text));
            const float w = ui::measure(text, font).x;
            ui::paint_text(list, {x2 - 17, y0 + 9}, ui::Align2::right_center(), text, font, scaled(text_colour, rest));
            // Placed by the measured text: with x2 = 300 and a text 60 wide the text starts at 223
            // and the 16 wide icon at 201, leaving 6 between them.
            icon(list, ok ? "check" : "error",
                 scaled(ok ? Color32::from_rgb(0x3D, 0x9E, 0x60) : Color32::from_rgb(0xFD, 0xB8, 0x33), rest),
                 x2 - 17 - w - 22, y0 + 1, 16);
        }
    }
    // Kind 2 has no button. A card at rest stops here as well, so an invisible button neither
    // takes the pointer nor shows a tooltip.
    if (button.kind == 2 || hover <= 0) return false;
    // A 40 high button that rises 16 as it appears: with y2 = 200 it spans 155 to 195 at a hover
    // of 0.25 and 143 to 183 at 1.
    const ImVec2 bmin{x + 17, y2 - 1 - 16 * hover - 40}, bmax{x2 - 17, y2 - 1 - 16 * hover};
    // A kind 1 button, the one showing a count, reacts only when enabled_anyway is set; other
    // buttons do so regardless.
    const bool interactive = button.kind != 1 || button.enabled_anyway;
    ImGui::PushID(static_cast<int>(id));
    // Derived from the card's id, so the button is told apart from the card beneath it and from
    // other cards' buttons.
    const ui::Id button_id = ImGui::GetID("button");
    ImGui::PopID();
    const ui::Response r = button_frame(list, bmin, bmax, button_id, 0, hover, interactive);
    // Repeats the halving done inside button_frame, because the label is painted separately and
    // would otherwise stand out from its dimmed frame.
    const float a = interactive ? hover : hover * 0.5f;
    const Color32 label = a >= 0.999f ? Color32::from_rgb(255, 255, 255) : Color32{to_byte(255 * a), to_byte(255 * a), to_byte(255 * a), to_byte(255 * a)};
    if (button.kind == 1) count_label(list, bmin, bmax, i18n::marked("Enable"), "gem", button.count, label);
    else
        ui::paint_box_label(list, bmin, bmax, std::string(i18n::tr_runtime(button.text)), ui::family_font("medium", 16),
                            label);
    if (tooltip) {
        // A button that does not react still explains itself.
        const ui::Response hover_only = interactive ? r : ui::interact(bmin, bmax, button_id, ui::Sense::hover);
        ui::tooltip_text_on_hover(hover_only, std::string(i18n::tr_runtime(*tooltip)));
    }
    return r.clicked;
}

}  // namespace kestrava::pages::boosts
