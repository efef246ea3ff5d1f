#include "call/call_paint.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "call/picture_cover.hpp"
#include "i18n/i18n.hpp"
#include "ui/animate.hpp"
#include "ui/animation_switches.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"

namespace kestrava::call_ui {
namespace {

constexpr float kTileRadius = 14;
constexpr std::string_view kDeafenGlyph = "\U000F100F";
constexpr std::string_view kMuteGlyph = "\uF781";

ui::Color32 scaled(ui::Color32 c, float f) { return ui::dimmed(c, std::clamp(f, 0.0f, 1.0f)); }

float fraction(double v) { return static_cast<float>(v - std::floor(v)); }

ui::Response call_button(ImVec2 min, ImVec2 max, ui::Color32 fill, ui::Color32 hover_fill, std::string_view glyph,
                         float glyph_size, ui::Color32 glyph_colour, std::string_view tooltip, float rounding) {
    const std::string text(i18n::tr(tooltip));
    const std::string id = "call_button" + std::to_string(static_cast<int>(min.x)) + ":" +
                           std::to_string(static_cast<int>(min.y));
    const auto r = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(r.hovered ? hover_fill : fill), rounding);
    ui::paint_icon_glyph(list, r.center(), glyph, glyph_size, glyph_colour);
    ui::tooltip_text_on_hover(r, text);
    return r;
}

// The banner's gradient in the tile's rounded shape: a fan from the centre over the four corners.
void paint_banner_gradient(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Color32 colour) {
    const float w = max.x - min.x, h = max.y - min.y;
    const float radius = std::min({kTileRadius, w / 2, h / 2});
    const auto shade = [&](float y) {
        const float t = (y - min.y) / std::max(h, 1.0f);
        const float f = (1 - t) * 0.68f + t * 0.38f;
        return ui::imgui(ui::Color32{static_cast<std::uint8_t>(colour.r * f), static_cast<std::uint8_t>(colour.g * f),
                                     static_cast<std::uint8_t>(colour.b * f), 255});
    };
    // Corner centres clockwise on screen from the bottom right, each with its start angle.
    const struct {
        ImVec2 centre;
        float start;
    } corners[] = {{{max.x - radius, max.y - radius}, 0.0f},
                   {{min.x + radius, max.y - radius}, 90.0f},
                   {{min.x + radius, min.y + radius}, 180.0f},
                   {{max.x - radius, min.y + radius}, 270.0f}};
    std::vector<ImVec2> rim;
    for (const auto& corner : corners)
        for (int i = 0; i <= 8; ++i) {
            const float a = (corner.start + 11.25f * static_cast<float>(i)) * std::numbers::pi_v<float> / 180.0f;
            rim.push_back({corner.centre.x + radius * std::cos(a), corner.centre.y + radius * std::sin(a)});
        }
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const int n = static_cast<int>(rim.size());
    list.PrimReserve(n * 3, n + 1);
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    list.PrimWriteVtx(centre, uv, shade(centre.y));
    for (const ImVec2& p : rim) list.PrimWriteVtx(p, uv, shade(p.y));
    for (int i = 0; i < n; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (i + 1) % n));
    }
}

// How many of the first of a convex fill's `indices` (over `vertices`) draw
// its inside: an antialiased fill is a fan over its points, then a band of two
// triangles a point (its rim); without antialiasing it is all inside. None
// for a shape of another make.
std::optional<int> convex_fill_inside(const ImDrawList& list, int indices, int vertices) {
    if ((list.Flags & ImDrawListFlags_AntiAliasedFill) == 0) return indices;
    const int points = vertices / 2;
    if (vertices % 2 != 0 || points < 3 || indices != 3 * (points - 2) + 6 * points) return std::nullopt;
    return 3 * (points - 2);
}

// A filled rounded rectangle's antialiased rim without its inside, for a
// shape that an opaque fill of the same shape covers next: the inside would
// be painted over, the rim still shows through the cover's own rim.
// Returns the inside's outline (its vertices in order), empty when the fill has no rim.
std::vector<ImDrawVert> add_rim_of_covered_fill(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour,
                                                float rounding) {
    const int first_index = list.IdxBuffer.Size, first_vertex = list.VtxBuffer.Size;
    list.AddRectFilled(min, max, colour, rounding);
    const auto inside =
        convex_fill_inside(list, list.IdxBuffer.Size - first_index, list.VtxBuffer.Size - first_vertex);
    if (!inside) return {};
    list.IdxBuffer.erase(list.IdxBuffer.Data + first_index, list.IdxBuffer.Data + first_index + *inside);
    list._IdxWritePtr = list.IdxBuffer.Data + list.IdxBuffer.Size;
    list.CmdBuffer.back().ElemCount -= static_cast<unsigned>(*inside);
    // An antialiased fill writes each point's inner vertex, then its outer one.
    std::vector<ImDrawVert> outline;
    for (int v = first_vertex; v < list.VtxBuffer.Size; v += 2) outline.push_back(list.VtxBuffer[v]);
    return outline;
}

// Convex fills that do not overlap, put in the index buffer insides first and
// rims after: the same pixels, and where the insides take another program
// than the rims (an opaque picture's), two draws instead of two a fill.
class InsidesBeforeRims {
public:
    explicit InsidesBeforeRims(ImDrawList& list) : list_(list) {}

    template <class AddFill>
    void add(AddFill&& add_fill) {
        const int first_index = list_.IdxBuffer.Size, first_vertex = list_.VtxBuffer.Size;
        add_fill();
        const auto inside =
            convex_fill_inside(list_, list_.IdxBuffer.Size - first_index, list_.VtxBuffer.Size - first_vertex);
        if (!inside) ordered_ = false;
        else fills_.push_back({first_index, first_index + *inside, list_.IdxBuffer.Size});
    }

    // Reorders the fills added, where they follow each other in one command.
    void reorder() {
        if (!ordered_ || fills_.size() < 2) return;
        for (std::size_t i = 1; i < fills_.size(); ++i)
            if (fills_[i].first != fills_[i - 1].end) return;
        const int first = fills_.front().first;
        if (!in_one_command(first, fills_.back().end)) return;
        std::vector<ImDrawIdx> ordered;
        ordered.reserve(static_cast<std::size_t>(list_.IdxBuffer.Size - first));
        const ImDrawIdx* indices = list_.IdxBuffer.Data;
        for (const Fill& fill : fills_) ordered.insert(ordered.end(), indices + fill.first, indices + fill.rim);
        for (const Fill& fill : fills_) ordered.insert(ordered.end(), indices + fill.rim, indices + fill.end);
        std::copy(ordered.begin(), ordered.end(), list_.IdxBuffer.Data + first);
    }

private:
    bool in_one_command(int first, int end) const {
        for (const ImDrawCmd& command : list_.CmdBuffer) {
            const auto from = static_cast<int>(command.IdxOffset), to = from + static_cast<int>(command.ElemCount);
            if (from <= first && first < to) return end <= to && command.UserCallback == nullptr;
        }
        return false;
    }
    // A fill's indices: [first, rim) its inside, [rim, end) its rim.
    struct Fill {
        int first, rim, end;
    };
    ImDrawList& list_;
    std::vector<Fill> fills_;
    bool ordered_ = true;
};

// Whether the opaque black behind the camera picture covers what is painted before it (a ringing tile fades it).
bool picture_covers_tile(const CallTile& tile) { return tile.picture.has_value() && !tile.ringing; }

float framebuffer_scale() { return ImGui::GetIO().DisplayFramebufferScale.x; }

// Where the tile's camera picture lies (its top left corner and size): as large as fits, centred.
std::pair<ImVec2, ImVec2> picture_box(ImVec2 min, ImVec2 max, const CallTile& tile) {
    const float w = max.x - min.x, h = max.y - min.y;
    const float tw = std::max(tile.picture_width, 1.0f), th = std::max(tile.picture_height, 1.0f);
    const float scale = std::min(w / tw, h / th);
    // A side within rounding of the tile's is the tile's.
    const auto side = [](float picture, float tile) { return std::abs(picture - tile) < 0.01f ? tile : picture; };
    const ImVec2 size{side(tw * scale, w), side(th * scale, h)};
    return {{min.x + (w - size.x) / 2, min.y + (h - size.y) / 2}, size};
}

// What the tile's picture paints over whatever lies under it: an opaque one's pixels (a ringing tile fades it).
std::optional<PictureCover> picture_cover(ImVec2 min, ImVec2 max, const CallTile& tile) {
    if (!tile.picture || !tile.picture_opaque || tile.ringing) return std::nullopt;
    auto [at, size] = picture_box(min, max, tile);
    ImVec2 end{at.x + size.x, at.y + size.y};
    snap_to_pixels(at, end, framebuffer_scale());
    return PictureCover::of(at, end, kTileRadius, framebuffer_scale());
}

// The tile's parts under its picture and what the picture covers of them.
struct UnderPicture {
    ImDrawList& list;
    ImVec2 min, max;
    std::optional<PictureCover> cover;

    // Adds a shape whose fringe, or a stroke of `thickness` whose texture,
    // fades out at its outer edge, leaving out its straight stretches that
    // the picture paints over.
    template <class Add>
    void add(std::optional<float> thickness, Add&& add_shape) {
        const int first = list.IdxBuffer.Size;
        add_shape();
        if (!cover) return;
        const float scale = framebuffer_scale();
        const float margin = thickness ? stroke_zero_margin(list, *thickness, scale) : fill_zero_margin(list, scale);
        leave_out_covered_edges(list, first, *cover, {(min.x + max.x) / 2, (min.y + max.y) / 2}, margin, scale);
    }
    void fill(ui::Color32 colour, float rounding) {
        add(std::nullopt, [&] { list.AddRectFilled(min, max, ui::imgui(colour), rounding); });
    }
    void outline(ui::Color32 colour, float rounding, float thickness) {
        add(thickness, [&] { list.AddRect(min, max, ui::imgui(colour), rounding, 0, thickness); });
    }
};

// A fill of the tile's shape under the picture's black: its rim alone where the black covers the rest.
void fill_under_picture(UnderPicture& under, ui::Color32 colour, const CallTile& tile) {
    if (!picture_covers_tile(tile)) return under.fill(colour, kTileRadius);
    under.add(std::nullopt,
              [&] { add_rim_of_covered_fill(under.list, under.min, under.max, ui::imgui(colour), kTileRadius); });
}

void paint_background(UnderPicture& under, const CallTile& tile) {
    ImDrawList& list = under.list;
    const ImVec2 min = under.min, max = under.max;
    if (!tile.banner_url) {
        fill_under_picture(under, {35, 32, 30, 255}, tile);
        under.outline({14, 14, 14, 14}, kTileRadius, 1);
        if (tile.preview_url) {
            ui::paint_image_cover(list, min, max, *tile.preview_url, kTileRadius);
            under.fill({0, 0, 0, 95}, kTileRadius);
        }
        return;
    }
    paint_banner_gradient(list, min, max, tile.colour);
    const bool preview = tile.preview_url.has_value();
    ui::paint_image_cover(list, min, max, preview ? *tile.preview_url : *tile.banner_url, kTileRadius);
    under.fill({0, 0, 0, static_cast<std::uint8_t>(preview ? 95 : 120)}, kTileRadius);
}

ImVec2 avatar_centre(ImVec2 min, ImVec2 max) {
    return {(min.x + max.x) / 2, (min.y + max.y) / 2 - 0.03f * (max.y - min.y)};
}

// How far past its radius the avatar paints at most: the full speaking halo (r + 4 + 6).
constexpr float kAvatarHalo = 10;

// Whether the avatar with its halo stays clear of the tile's rim and rounded corners.
bool avatar_inside(ImVec2 min, ImVec2 max) {
    const ImVec2 c = avatar_centre(min, max);
    const float reach = tile_avatar_diameter(max.x - min.x, max.y - min.y) / 2 + kAvatarHalo + 1;
    const float margin = kTileRadius + 1;
    return c.x - reach >= min.x + margin && c.x + reach <= max.x - margin && c.y - reach >= min.y + margin &&
           c.y + reach <= max.y - margin;
}

void paint_avatar(ImDrawList& list, ImVec2 min, ImVec2 max, const CallTile& tile, float s) {
    const float w = max.x - min.x, h = max.y - min.y;
    const float d = tile_avatar_diameter(w, h);
    const float r = d / 2;
    const ImVec2 c = avatar_centre(min, max);
    if (s > 0) list.AddCircleFilled(c, r + 4 + 6 * s, ui::imgui(scaled(kSpeakingGreen, 0.16f * s)), 48);
    list.AddCircleFilled(c, r + 3, ui::imgui({0, 0, 0, 70}), 48);
    const std::optional<std::string> url =
        tile.user ? std::optional(tile.user->avatar_or_default(d > 64 ? 256 : 128)) : std::nullopt;
    ui::avatar(list, {c.x - r, c.y - r}, {c.x + r, c.y + r}, url, tile.name);
    if (s > 0) list.AddCircle(c, r + 3, ui::imgui(scaled(kSpeakingGreen, s)), 48, 3);
}

void paint_picture(UnderPicture& under, const CallTile& tile) {
    const ImVec2 min = under.min, max = under.max;
    const auto [at, size] = picture_box(min, max, tile);
    // An opaque picture of the tile's own shape covers the black but for its rim.
    if (size.x == max.x - min.x && size.y == max.y - min.y && tile.picture_opaque && !tile.ringing) {
        std::vector<ImDrawVert> inside;
        under.add(std::nullopt, [&] {
            inside = add_rim_of_covered_fill(under.list, min, max, ui::imgui({0, 0, 0, 255}), kTileRadius);
        });
        // The picture's corners, put on whole pixels, may lie within the
        // tile's: there their rims blend over the black's inside.
        if (under.cover && !inside.empty())
            for (const auto& [square_min, square_max] : under.cover->corner_squares())
                add_convex_part(under.list, inside, square_min, square_max);
    } else {
        under.fill({0, 0, 0, 255}, kTileRadius);
    }
    paint_video(under.list, *tile.picture, at, {at.x + size.x, at.y + size.y}, kTileRadius);
}

void paint_watch_pill(ImDrawList& list, ImVec2 min, ImVec2 max, const CallTile& tile, bool hovered) {
    const float h = max.y - min.y;
    const WatchPill pill = watch_pill(tile, h, hovered);
    if (!pill.shown) return;
    const ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2 + (pill.short_form ? 0 : 0.24f * h)};
    const ImVec2 half = pill.short_form ? ImVec2{42, 13} : ImVec2{71, 17};
    const ImVec2 pill_min{c.x - half.x, c.y - half.y}, pill_max{c.x + half.x, c.y + half.y};
    list.AddRectFilled(pill_min, pill_max,
                       ui::imgui(hovered ? ui::Color32{212, 94, 40, 255} : ui::Color32{196, 81, 31, 255}), 8);
    ui::paint_box_label(list, pill_min, pill_max,
                        std::string(i18n::tr(pill.short_form ? i18n::marked("Watch") : i18n::marked("Watch Stream"))),
                        ui::family_font("bold", pill.short_form ? 12.0f : 13.0f), ui::Color32::white(), 8);
}

// While one lives, the list's antialiased lines are drawn as triangles that
// fade out at their sides, not from the atlas's line texture: a tile's
// outlines run along its whole rim, and a software renderer shades a texture
// sample and its colour conversion block by block along each of them (a grid of
// nine tiles: some 1.2 ms of CPU a frame).
class LinesWithoutTexture {
public:
    explicit LinesWithoutTexture(ImDrawList& list) : list_(list), flags_(list.Flags) {
        list.Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
    }
    ~LinesWithoutTexture() { list_.Flags = flags_; }
    LinesWithoutTexture(const LinesWithoutTexture&) = delete;
    LinesWithoutTexture& operator=(const LinesWithoutTexture&) = delete;

private:
    ImDrawList& list_;
    ImDrawListFlags flags_;
};

// The list a PictureRun is gathering copies for, and its channels: each
// tile's parts in the order it paints them, every tile's part of one kind
// after the other tiles' (they do not overlap), so that the painter draws
// the parts of a kind that take the same programs together.
thread_local ImDrawList* picture_run_list = nullptr;
enum PictureRunChannel : int {
    kUnderPictures,
    kPictureCopies,
    kPictureCorners,  // each on its own picture's texture
    kOverPictures,
    kNamePlateText,  // a tile's last part
    kPictureRunChannels
};

// Switches to a picture run's channel where `list` has one.
void picture_run_channel(ImDrawList& list, PictureRunChannel channel) {
    if (picture_run_list == &list) list.ChannelsSetCurrent(channel);
}

// Paints into a picture run's channel where `list` has one, then goes back to the channel it was on.
template <class Paint>
void in_picture_run_channel(ImDrawList& list, PictureRunChannel channel, Paint&& paint) {
    if (picture_run_list != &list) return paint();
    const int before = list._Splitter._Current;
    list.ChannelsSetCurrent(channel);
    paint();
    list.ChannelsSetCurrent(before);
}

void paint_name_plate(ImDrawList& list, ImVec2 min, ImVec2 max, const CallTile& tile, ui::Color32 danger) {
    const float w = max.x - min.x;
    const auto font = ui::default_font(13);
    const std::string_view icon = voice_icon(tile);
    const float name_width = ui::measure(tile.name, font).x;
    const float width = std::min(name_width + 20 + (icon.empty() ? 0.0f : 20.0f), w - 20);
    const ImVec2 plate_min{min.x + 10, max.y - 34}, plate_max{min.x + 10 + width, max.y - 10};
    const float cy = (plate_min.y + plate_max.y) / 2;
    list.AddRectFilled(plate_min, plate_max, ui::imgui({0, 0, 0, 150}), 8);
    in_picture_run_channel(list, kNamePlateText, [&] {
        if (!icon.empty())
            ui::paint_icon_glyph(list, {min.x + 27, cy}, icon, 13, voice_icon_colour(tile, danger));
        // A long name is cut 6 in from the plate's sides; its descenders reach past that inset below.
        list.PushClipRect({plate_min.x + 6, plate_min.y}, {plate_max.x - 6, plate_max.y}, true);
        ui::paint_text_with_emoji(list, tile.name, font, ui::Color32::white(), min.x + (icon.empty() ? 20.0f : 40.0f),
                                  cy);
        list.PopClipRect();
    });
}

// Multiplies the opacity of every vertex painted since `first`.
void fade_since(ImDrawList& list, int first, float opacity) {
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
        ImU32& col = list.VtxBuffer[i].col;
        const auto alpha = static_cast<ImU32>(static_cast<float>((col >> IM_COL32_A_SHIFT) & 0xFF) * opacity + 0.5f);
        col = (col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
    }
}

// The picture's inside (but for its four corner squares) as rectangles the
// painter copies where its texels meet the pixels one to one, then the corners
// sampled and rounded as one rounded picture has them: squares one pixel
// wider than the rounding, so each keeps its whole arc.
void paint_video_parts(ImDrawList& list, ondrel::TextureId texture, ImVec2 min, ImVec2 max, float rounding,
                       float scale) {
    const float w = max.x - min.x, h = max.y - min.y;
    const PictureParts parts = picture_parts(min, max, rounding, scale);
    const float r = parts.rounding, side = parts.corner_side;
    void* const copy = ondrel_gl::imgui_bridge::to_imgui_picture_copy(texture);
    const auto part = [&](ImVec2 a, ImVec2 b) {
        if (b.x > a.x && b.y > a.y)
            list.AddImage(copy, a, b, {(a.x - min.x) / w, (a.y - min.y) / h}, {(b.x - min.x) / w, (b.y - min.y) / h});
    };
    picture_run_channel(list, kPictureCopies);
    if (parts.one_copy()) {
        part(min, max);
        return picture_run_channel(list, kOverPictures);
    }
    void* const sampled = ondrel_gl::imgui_bridge::to_imgui(texture);
    if (!copies_fit(min, max, parts)) {
        picture_run_channel(list, kPictureCorners);
        list.AddImageRounded(sampled, min, max, {0, 0}, {1, 1}, IM_COL32_WHITE, rounding);
        return picture_run_channel(list, kOverPictures);
    }
    part({min.x + side, min.y}, {max.x - side, min.y + side});
    part({min.x, min.y + side}, {max.x, max.y - side});
    part({min.x + side, max.y - side}, {max.x - side, max.y});
    picture_run_channel(list, kPictureCorners);
    // The corners' squares lie apart: their insides are drawn first, in one run.
    InsidesBeforeRims fills(list);
    const auto corner = [&](ImVec2 a, ImDrawFlags flags) {
        const ImVec2 b{a.x + side, a.y + side};
        fills.add([&] {
            list.AddImageRounded(sampled, a, b, {(a.x - min.x) / w, (a.y - min.y) / h},
                                 {(b.x - min.x) / w, (b.y - min.y) / h}, IM_COL32_WHITE, r, flags);
        });
    };
    corner(min, ImDrawFlags_RoundCornersTopLeft);
    corner({max.x - side, min.y}, ImDrawFlags_RoundCornersTopRight);
    corner({min.x, max.y - side}, ImDrawFlags_RoundCornersBottomLeft);
    corner({max.x - side, max.y - side}, ImDrawFlags_RoundCornersBottomRight);
    fills.reorder();
    picture_run_channel(list, kOverPictures);
}

}  // namespace

PictureRun::PictureRun(ImDrawList& list) : list_(list), outer_(std::exchange(picture_run_list, &list)) {
    list.ChannelsSplit(kPictureRunChannels);
}

PictureRun::~PictureRun() {
    list_.ChannelsMerge();
    picture_run_list = outer_;
}

void PictureRun::next_tile() { picture_run_channel(list_, kUnderPictures); }

void paint_video(ImDrawList& list, ondrel::TextureId texture, ImVec2 min, ImVec2 max, float rounding) {
    const float scale = framebuffer_scale();
    // On whole pixels, where the texture uploaded at that size meets them one to one.
    snap_to_pixels(min, max, scale);
    const auto pixels = [scale](float points) {
        return static_cast<std::size_t>(std::max(1L, std::lround(points * scale)));
    };
    if (ui::has_context()) ui::context().textures().show_video(texture, {pixels(max.x - min.x), pixels(max.y - min.y)});
    paint_video_parts(list, texture, min, max, rounding, scale);
}

std::vector<Ring> ripple_rings(double t, float r, bool reduced_motion) {
    if (reduced_motion) return {{r + 6, 60}};
    std::vector<Ring> rings;
    const double u = t / 1.6;
    for (const double p : {u, u + 0.5}) {
        const float f = fraction(p);
        const int a = std::clamp(static_cast<int>((1 - f) * 0.45f * 255 + 0.5f), 0, 255);
        rings.push_back({r + 2 + 22 * f, static_cast<std::uint8_t>(a)});
    }
    return rings;
}

bool paint_ringing_ripple(ImDrawList& list, ImVec2 centre, float radius) {
    const bool still = ui::animation::reduced_motion();
    for (const Ring& ring : ripple_rings(ImGui::GetTime(), radius, still))
        list.AddCircle(centre, ring.radius, ui::imgui({ring.alpha, ring.alpha, ring.alpha, ring.alpha}), 64, 2);
    return !still;
}

std::optional<Pulse> ringing_pulse(double q) {
    if (q <= 0.3902) {
        const double b = q < 0.1156 ? q / 0.1156 : 1 - (q - 0.1156) / 0.2746;
        return Pulse{static_cast<float>(q / 0.3902), static_cast<float>(std::clamp(b, 0.0, 1.0))};
    }
    if (q >= 0.3904 && q <= 0.6648) {
        const double g = (q - 0.3904) / 0.2744;
        return Pulse{static_cast<float>(g), static_cast<float>(std::clamp(1 - g, 0.0, 1.0))};
    }
    return std::nullopt;
}

ui::Response icon_button(ImVec2 min, ImVec2 max, ui::Color32 fill, ui::Color32 hover_fill, std::string_view glyph,
                         float glyph_size, ui::Color32 glyph_colour, std::string_view tooltip) {
    return call_button(min, max, fill, hover_fill, glyph, glyph_size, glyph_colour, tooltip, 12);
}

ui::Response icon_button_compact(ImVec2 min, ImVec2 max, ui::Color32 fill, ui::Color32 hover_fill,
                                 std::string_view glyph, ui::Color32 glyph_colour, std::string_view tooltip) {
    return call_button(min, max, fill, hover_fill, glyph, 20, glyph_colour, tooltip, 8);
}

float live_badge(ImDrawList& list, ImVec2 at, float text_size) {
    const std::string text(i18n::tr("LIVE"));
    const auto font = ui::family_font("bold", text_size);
    const ImVec2 size = ui::measure(text, font);
    const ImVec2 min{at.x, at.y - size.y / 2 - 2};
    const ImVec2 max{min.x + size.x + 10, min.y + size.y + 4};
    list.AddRectFilled(min, max, ui::imgui({237, 66, 69, 255}), 4);
    ui::paint_text(list, {min.x + 5, min.y + 2}, ui::Align2::left_top(), text, font, ui::Color32::white());
    return max.x - min.x;
}

std::string_view voice_icon(const CallTile& tile) {
    if (tile.deafened) return kDeafenGlyph;
    if (tile.muted) return kMuteGlyph;
    return {};
}

ui::Color32 voice_icon_colour(const CallTile& tile, ui::Color32 danger) {
    return tile.server_muted ? danger : ui::Color32{255, 107, 110, 255};
}

float tile_avatar_diameter(float w, float h) {
    return std::min(std::clamp(std::min(w, 1.6f * h) * 0.22f, 40.0f, 112.0f), h / 2);
}

WatchPill watch_pill(const CallTile& tile, float h, bool hovered) {
    if (!tile.streaming || tile.is_self || (h < 130 && !hovered)) return {};
    return {.shown = true, .short_form = h < 130};
}

TileResult participant_tile(ui::Color32 danger, ImVec2 min, ImVec2 max, const CallTile& tile) {
    TileResult result;
    const std::string id = "call_tile" + std::to_string(tile.user_id.get());
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    result.response = r;
    auto& list = *ImGui::GetWindowDrawList();
    const LinesWithoutTexture plain_lines(list);
    list.PushClipRect({min.x - 2, min.y - 2}, {max.x + 2, max.y + 2}, true);
    const float h = max.y - min.y;
    UnderPicture under{list, min, max, picture_cover(min, max, tile)};
    paint_background(under, tile);
    if (r.hovered) fill_under_picture(under, {10, 10, 10, 10}, tile);
    const float s = ui::animation::reduced_motion()
                        ? (tile.speaking ? 1.0f : 0.0f)
                        : ui::animate_bool(ImGui::GetID(("call_speaking" + std::to_string(tile.user_id.get())).c_str()),
                                           tile.speaking, 0.16f);
    if ((!tile.preview_url || tile.picture || h < 130) && !(picture_covers_tile(tile) && avatar_inside(min, max)))
        paint_avatar(list, min, max, tile, s);
    if (s > 0) under.outline(scaled(kSpeakingGreen, s), kTileRadius, 2);
    if (tile.picture) paint_picture(under, tile);
    list.AddRect(min, max, ui::imgui({16, 16, 16, 16}), kTileRadius, 0, 1);
    if (s > 0)
        list.AddRect({min.x + 1, min.y + 1}, {max.x - 1, max.y - 1}, ui::imgui(scaled(kSpeakingGreen, s)), 13, 0, 2);
    if (tile.streaming) {
        live_badge(list, {min.x + 12, min.y + 20}, 11);
        paint_watch_pill(list, min, max, tile, r.hovered);
    }
    paint_name_plate(list, min, max, tile, danger);
    list.PopClipRect();
    ui::tooltip_text_on_hover(r, tile.name);
    return result;
}

TileResult show_tile(ui::Color32 danger, ImVec2 min, ImVec2 max, const CallTile& tile) {
    if (!tile.ringing) return participant_tile(danger, min, max, tile);
    auto& list = *ImGui::GetWindowDrawList();
    const int first = list.VtxBuffer.Size;
    const float grow = std::max(max.x - min.x, max.y - min.y) * 0.0125f + 4;
    list.PushClipRect({min.x - grow, min.y - grow}, {max.x + grow, max.y + grow}, true);
    TileResult result = participant_tile(danger, min, max, tile);
    const bool still = ui::animation::reduced_motion();
    const ImVec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const auto outline = [&](float scale, std::uint8_t v) {
        const ImVec2 half{(max.x - min.x) / 2 * scale + 1.5f, (max.y - min.y) / 2 * scale + 1.5f};
        list.AddRect({c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}, ui::imgui({v, v, v, v}), 15.5f, 0, 3);
    };
    if (still) outline(1, 255);
    else if (const auto pulse = ringing_pulse(fraction(ImGui::GetTime() / 2.5)))
        outline(1 + 0.025f * pulse->growth, static_cast<std::uint8_t>(pulse->brightness * 255 + 0.5f));
    list.PopClipRect();
    fade_since(list, first, 0.3f);
    result.redraw = !still;
    return result;
}

}  // namespace kestrava::call_ui
