/*
 * Paints shared pieces directly into ImGui draw lists, in screen coordinates. Plain shapes use the
 * list's own fill calls, while the header shade and the server badge write vertices and indices by
 * hand so that colours can blend between vertices. Later calls cover earlier ones, so backgrounds
 * go down before text and glyphs. Where a background's size depends on its content, framed records
 * the two in separate layers and puts them in order afterwards.
 */
#include "nav/paint.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <imgui/imgui_internal.h>

#include "nav/rail_model.hpp"
#include "ui/gradient.hpp"
#include "ui/glyphs.hpp"
#include "ui/shapes.hpp"
#include "util/utf8.hpp"

namespace kestrava::nav {

ImU32 col(Color32 colour) { return ui::imgui(colour); }

// Alpha is scaled along with the colour. Halves round up: 101 at 1.5 is 151.5 and becomes 152,
// while 200 at 1.5 stops at 255.
Color32 at_factor(Color32 colour, float f) {
    const auto scale = [f](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::min(255.0f, std::floor(v * f + 0.5f)));
    };
    return {scale(colour.r), scale(colour.g), scale(colour.b), scale(colour.a)};
}

// The casts keep the low byte of each shift, so 0x112233 splits into 0x11, 0x22 and 0x33.
Color32 opaque_rgb(std::uint32_t rgb) {
    return Color32::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                             static_cast<std::uint8_t>(rgb));
}

void fill_outline(ImDrawList& list, ImVec2 min, ImVec2 max, Color32 colour) {
    const auto points = ui::outline_points({{min.x, min.y}, {max.x, max.y}});
    std::vector<ImVec2> polygon;
    polygon.reserve(points.size());
    for (const auto& p : points) polygon.push_back({p.x, p.y});
    list.AddConvexPolyFilled(polygon.data(), static_cast<int>(polygon.size()), col(colour));
}

Color32 rail_background_at(const style::Theme& theme, ImVec2 point) {
    return ui::gradient_color(0, theme, theme.bg_tertiary, point);
}

void mention_badge(ImDrawList& list, std::uint32_t count, ImVec2 anchor, const style::Theme& theme) {
    if (count == 0) return;
    const std::string text = count_text(count);
    const auto font = ui::family_font("bold", 12);
    const float width = mention_badge_width(ui::measure(text, font).x);
    const ImVec2 min{anchor.x - width, anchor.y - 16};
    // The ring takes a single colour, sampled at the badge's centre, even over a gradient.
    const Color32 cut = rail_background_at(theme, {(min.x + anchor.x) / 2, (min.y + anchor.y) / 2});
    // The ring reaches 3 points past the pill on each side, and its radius of 11 is the pill's 8
    // plus those 3, which keeps the corners concentric.
    list.AddRectFilled({min.x - 3, min.y - 3}, {anchor.x + 3, anchor.y + 3}, col(cut), 11);
    list.AddRectFilled(min, anchor, col(kBadgeRed), 8);
    ui::paint_text(list, {(min.x + anchor.x) / 2, (min.y + anchor.y) / 2}, ui::Align2::center_center(), text, font,
                   Color32::white());
}

void count_badge(ImDrawList& list, std::uint32_t count, ImVec2 centre) {
    if (count == 0) return;
    const std::string text = count_text(count);
    const auto font = ui::family_font("bold", 12);
    // The minimum of 16 equals the height, so a short number sits in a circle; text 20 wide gets a
    // pill of 28.
    const float width = std::max(ui::measure(text, font).x + 8, 16.0f);
    list.AddRectFilled({centre.x - width / 2, centre.y - 8}, {centre.x + width / 2, centre.y + 8}, col(kBadgeRed), 8);
    ui::paint_text(list, centre, ui::Align2::center_center(), text, font, Color32::white());
}

void text_at(ImDrawList& list, ImVec2 pos, ui::Align2 anchor, std::string_view text, std::string_view family,
             float size, Color32 colour) {
    // Icons anchored at 1 on both axes take the glyph painter; other anchors fall through to
    // ordinary text in the icon family.
    if (family == "icons" && anchor.x == 1 && anchor.y == 1) {
        ui::paint_icon_glyph(list, pos, text, size, colour);
        return;
    }
    ui::paint_text(list, pos, anchor, std::string(text), ui::family_font(family, size), colour);
}

void framed(ImVec2 margin, float min_width, const std::function<void()>& content,
            const std::function<void(ImDrawList&, ImVec2, ImVec2)>& paint) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // A splitter of its own, so that frames nest.
    ImDrawListSplitter layers;
    layers.Split(&list, 2);
    // The content is drawn first but into the upper layer, because the frame's size is not known
    // until the group ends.
    layers.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({origin.x + margin.x, origin.y + margin.y});
    ImGui::BeginGroup();
    content();
    ImGui::EndGroup();
    // With a margin of 8 and min_width 100, content 60 wide gives 76 and is widened to 100;
    // content 120 wide gives 136.
    const ImVec2 max{std::max(ImGui::GetItemRectMax().x + margin.x, origin.x + min_width),
                     ImGui::GetItemRectMax().y + margin.y};
    layers.SetCurrentChannel(&list, 0);
    paint(list, origin, max);
    layers.Merge(&list);
    // Back at the origin, one dummy item covers the whole frame, so the layout advances past the
    // margins too.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({max.x - origin.x, max.y - origin.y});
}

// The id is hashed with the current ImGui id stack, so the same key and number give another id in
// another window or PushID scope.
ImGuiID keyed_id(std::string_view key, std::uint64_t n) {
    const std::string text = std::string(key) + "#" + std::to_string(n);
    return ImGui::GetID(text.data(), text.data() + text.size());
}

// Looks at the first code point alone, and accepts the basic private-use area and the one in plane
// 15.
bool is_private_use_glyph(std::string_view text) {
    if (text.empty()) return false;
    const char32_t first = util::utf8_decode(text, 0).code_point;
    return (first >= 0xE000 && first <= 0xF8FF) || (first >= 0xF0000 && first <= 0xFFFFD);
}

void paint_header_shade(ImDrawList& list, ImVec2 min, ImVec2 max, float opacity) {
    if (opacity <= 0) return;
    constexpr int kRing = 48;
    constexpr float kTau = 6.28318530718f;
    const ImVec2 centre{(min.x + max.x) / 2, min.y + 4};
    const float w = (max.x - min.x) * 0.75f;
    // Full opacity gives 0.52 × 255 = 132.6, cut to 132.
    const auto alpha = static_cast<int>(std::clamp(opacity * 0.52f * 255.0f, 0.0f, 255.0f));
    const ImU32 dark = IM_COL32(0, 0, 0, alpha), clear = IM_COL32(0, 0, 0, 0);
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    // The reserved counts must match what is written below: a centre and two rings make 97
    // vertices, and three triangles per step make 432 indices.
    list.PrimReserve(kRing * 9, 1 + 2 * kRing);
    // Read after PrimReserve, which may start a new vertex range and reset the current index.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    list.PrimWriteVtx(centre, uv, dark);
    for (int i = 0; i < kRing; ++i) {
        const float angle = static_cast<float>(i) / kRing * kTau;
        // The inner ring is as dark as the centre, so the fade lies wholly in the band outside it:
        // 10 points wide at the sides and 20 above and below.
        list.PrimWriteVtx({centre.x + std::cos(angle) * (w - 10), centre.y + std::sin(angle) * 39}, uv, dark);
    }
    for (int i = 0; i < kRing; ++i) {
        const float angle = static_cast<float>(i) / kRing * kTau;
        list.PrimWriteVtx({centre.x + std::cos(angle) * w, centre.y + std::sin(angle) * 59}, uv, clear);
    }
    // The modulo joins the last step to the first: at i = 47, i + 1 wraps to vertex 0 of the ring.
    const auto inner = [&](int i) { return static_cast<ImDrawIdx>(base + 1 + i % kRing); };
    const auto outer = [&](int i) { return static_cast<ImDrawIdx>(base + 1 + kRing + i % kRing); };
    // Each step adds one slice of the solid middle and two triangles for its piece of the fading
    // band.
    for (int i = 0; i < kRing; ++i) {
        for (const ImDrawIdx index : {base, inner(i), inner(i + 1)}) list.PrimWriteIdx(index);
        for (const ImDrawIdx index : {inner(i), outer(i), outer(i + 1)}) list.PrimWriteIdx(index);
        for (const ImDrawIdx index : {inner(i), outer(i + 1), inner(i + 1)}) list.PrimWriteIdx(index);
    }
}

void paint_guild_badge(ImDrawList& list, std::uint8_t kind, ImVec2 centre) {
    struct Look {
        Color32 top, bottom, glyph_colour;
        std::string_view glyph;
    };
    static constexpr Look kLooks[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {78, 80, 88, 255}, "\uE80F"},
        {{201, 121, 242, 255}, {245, 144, 190, 255}, {255, 255, 255, 255}, "\uE80F"},
        {{76, 181, 155, 255}, {76, 181, 155, 255}, {255, 255, 255, 255}, "\uE73E"},
    };
    // Kinds without a look, kNoBadge among them, draw nothing.
    if (kind >= std::size(kLooks)) return;
    const Look& look = kLooks[kind];
    const auto colour_at = [&](float y) {
        // Runs from 0 at 9 points above the centre to 1 at 9 below; for kind 1 the red at the
        // centre is halfway between 201 and 245, so 223.
        const float t = std::clamp((y - (centre.y - 9)) / 18, 0.0f, 1.0f);
        const auto mix = [&](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a * (1 - t) + b * t));
        };
        return col({mix(look.top.r, look.bottom.r), mix(look.top.g, look.bottom.g), mix(look.top.b, look.bottom.b), 255});
    };
    constexpr int kRim = 80;
    constexpr float kPi = 3.14159265358979f;
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    list.PrimReserve(kRim * 3, kRim + 1);
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    list.PrimWriteVtx(centre, uv, colour_at(centre.y));
    for (int i = 0; i < kRim; ++i) {
        const float theta = static_cast<float>(i) / kRim * 2 * kPi - kPi / 2;
        // The radius swings between about 7.6 and 9 points, ten times around, with 8 vertices to a
        // lobe. Vertex 0 at the top is a notch and vertex 4 the first tip.
        const float rho = (7.385f - 0.615f * std::cos(10 * (theta + kPi / 2))) * 18 / 16;
        const ImVec2 p{centre.x + rho * std::cos(theta), centre.y + rho * std::sin(theta)};
        list.PrimWriteVtx(p, uv, colour_at(p.y));
    }
    // The outline has notches and so is not convex; a fan from the centre fills it correctly
    // because every rim point is visible from there.
    for (int i = 0; i < kRim; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (i + 1) % kRim));
    }
    text_at(list, centre, ui::Align2::center_center(), look.glyph, "icons", 10, look.glyph_colour);
}

}  // namespace kestrava::nav
