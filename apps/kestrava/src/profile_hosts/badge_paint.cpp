/*
 * Finds the picture for a badge address, preferring artwork built into the program over the image
 * loader, and paints it centred in a rectangle. Painting asks for the image anew on every call, so
 * a picture still loading appears once a later frame finds it ready.
 */
#include "profile_hosts/badge_paint.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "profiles/badge_facts.hpp"
#include "profiles/sample_badge_art.hpp"
#include "ui/svg_image.hpp"

namespace kestrava::profile_hosts {

namespace {

// The program's badge: a blurple rounded square with the K of its mark cut out.
constexpr std::string_view kProductBadgeArt =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
    R"svg(<path fill="#5865F2" fill-rule="evenodd" )svg"
    R"svg(d="M5 1H19A4 4 0 0 1 23 5V19A4 4 0 0 1 19 23H5A4 4 0 0 1 1 19V5A4 4 0 0 1 5 1Z)svg"
    R"svg(M7 5H10V10.6L14.5 5H18L12.6 11.9L18 19H14.5L10 13.3V19H7Z"/></svg>)svg";

}  // namespace

ui::ImageResult badge_image(std::string_view url, ImVec2 size) {
    const std::string_view art = url == profiles::kProductBadgeImage ? kProductBadgeArt : profiles::sample_badge_svg(url);
    // Empty art means the address is not a built-in one.
    if (art.empty()) return ui::load_image(url, size);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(art.data()), art.size());
    return ui::svg_image(url, bytes, size);
}

void paint_image_fit(ImDrawList& list, std::string_view url, ImVec2 min, ImVec2 max, ImU32 tint) {
    const ImVec2 box{max.x - min.x, max.y - min.y};
    const auto image = badge_image(url, box);
    if (image.state != ui::ImageState::ready) return;
    ImVec2 a = min, b = max;
    if (image.size.x > 0 && image.size.y > 0) {
        // The smaller ratio makes both sides fit: a 48 by 24 image in a 32 by 32 box is scaled by
        // 2/3 to 32 by 16, leaving 8 above and below.
        const float scale = std::min(box.x / image.size.x, box.y / image.size.y);
        const ImVec2 fitted{image.size.x * scale, image.size.y * scale};
        a = {min.x + (box.x - fitted.x) / 2, min.y + (box.y - fitted.y) / 2};
        b = {a.x + fitted.x, a.y + fitted.y};
    }
    ui::paint_texture(list, image, a, b, 0.0f, {0, 0}, {1, 1}, tint);
}

}  // namespace kestrava::profile_hosts
