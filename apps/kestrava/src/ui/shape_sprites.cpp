#include "ui/shape_sprites.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrava::ui {

namespace {

constexpr int kSide = 48;  // texels; the circle's radius is kSide / 2 − 1

struct Sprite {
    const ImFontAtlas* atlas = nullptr;
    ImVec2 uv0, uv1;
};

// One per atlas that has the sprite (a window, a test's second context).
std::vector<Sprite>& sprites() {
    static std::vector<Sprite> all;
    return all;
}

const Sprite* sprite_of(const ImFontAtlas* atlas) {
    for (const Sprite& s : sprites())
        if (s.atlas == atlas) return &s;
    return nullptr;
}

}  // namespace

void add_shape_sprites(ImFontAtlas& atlas) {
    const int id = atlas.AddCustomRectRegular(kSide, kSide);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(id);
    if (!pixels || !rect || !rect->IsPacked()) return;
    const float centre = kSide * 0.5f, radius = centre - 1.0f;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            unsigned char* p = pixels + ((rect->Y + y) * width + rect->X + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(coverage * 255.0f));
        }
    Sprite s;
    atlas.CalcCustomRectUV(rect, &s.uv0, &s.uv1);
    s.atlas = &atlas;
    std::erase_if(sprites(), [&](const Sprite& old) { return old.atlas == &atlas; });
    sprites().push_back(s);
}

void paint_circle(ImDrawList& list, ImVec2 c, float r, ImU32 color) {
    const Sprite* s = ImGui::GetCurrentContext() ? sprite_of(ImGui::GetIO().Fonts) : nullptr;
    if (!s || list._TextureIdStack.empty() || list._TextureIdStack.back() != s->atlas->TexID) {
        list.AddCircleFilled(c, r, color);
        return;
    }
    // The sprite's circle fills its quad but for one texel on each side.
    const float grow = r / (kSide * 0.5f - 1.0f) * (kSide * 0.5f);
    list.PrimReserve(6, 4);
    list.PrimRectUV({c.x - grow, c.y - grow}, {c.x + grow, c.y + grow}, s->uv0, s->uv1, color);
}

}  // namespace kestrava::ui
