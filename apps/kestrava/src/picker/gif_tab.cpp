#include "picker/gif_tab.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kGap = 6.0f;

std::optional<GifAction> gif_grid(const PickerColors& colors, std::span<const GifTile> tiles, float width,
                                  const std::function<bool(std::string_view)>* is_favourite) {
    std::optional<GifAction> action;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const Masonry masonry = gif_masonry(tiles, width);
    ImGui::Dummy({width, masonry.height});
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileRect& t = masonry.tiles[i];
        const ImVec2 min{origin.x + t.x, origin.y + t.y}, max{min.x + t.width, min.y + t.height};
        if (max.y < clip_min.y || min.y > clip_max.y) continue;
        ImGui::PushID("gif_tile");
        ImGui::PushID(static_cast<int>(i));
        const Response r = interact(min, max, ImGui::GetID("tile"), Sense::click);
        pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, imgui(Color32{9, 9, 8, 15}), 6.0f);
        if (!tiles[i].poster_uri.empty()) paint_image_cover(list, min, max, tiles[i].poster_uri, 6.0f);
        if (r.hovered) {
            list.AddRect(min, max, imgui(colors.accent), 6.0f, 0, 2.0f);
            bool on_star = false;
            if (is_favourite) {
                const ImVec2 star_min{max.x - 34, min.y + 6}, star_max{max.x - 6, min.y + 34};
                const ImVec2 pointer = ImGui::GetIO().MousePos;
                on_star = pointer.x >= star_min.x && pointer.x <= star_max.x && pointer.y >= star_min.y &&
                          pointer.y <= star_max.y;
                const bool starred = (*is_favourite)(tiles[i].favourite_url);
                list.AddRectFilled(star_min, star_max, IM_COL32(0, 0, 0, on_star ? 210 : 150), 6.0f);
                paint_icon_glyph(list, {(star_min.x + star_max.x) / 2, (star_min.y + star_max.y) / 2},
                                 starred ? "\uE735" : "\uE734", 15.0f,
                                 starred || on_star ? Color32::from_rgb(240, 178, 50) : Color32::from_rgb(255, 255, 255));
            }
            if (r.clicked) action = GifAction{on_star ? GifAction::Kind::ToggleFavourite : GifAction::Kind::Send, i};
        }
        ImGui::PopID();
        ImGui::PopID();
    }
    return action;
}

}  // namespace

Masonry gif_masonry(std::span<const GifTile> tiles, float width) {
    const float column = std::floor((width - kGap) / 2.0f);
    float heights[2] = {0, 0};
    Masonry out;
    out.tiles.reserve(tiles.size());
    for (const GifTile& tile : tiles) {
        float h = tile.aspect_width > 0 && tile.aspect_height > 0 ? column * tile.aspect_height / tile.aspect_width : column;
        h = std::clamp(h, 60.0f, 320.0f);
        const int c = heights[1] < heights[0] ? 1 : 0;
        out.tiles.push_back({static_cast<float>(c) * (column + kGap), heights[c], column, h});
        heights[c] += h + kGap;
    }
    out.height = std::max(heights[0], heights[1]);
    return out;
}

std::optional<GifAction> gif_tab(const PickerColors& colors, const GifTabRects& rects, std::span<const GifTile> tiles,
                                 GifSearch& search, Instant now,
                                 const std::function<bool(std::string_view)>* is_favourite, bool focus) {
    ImGui::PushID("expr_gifs");
    std::string text = search.text();
    if (search_field(colors, rects.search, text, i18n::tr("Search Tenor"), "gifs", focus).changed) search.edit(text, now);
    const Rect body{rects.body.left + 12, rects.body.top + 8, rects.body.right - 6, rects.body.bottom - 6};
    std::optional<GifAction> action;
    if (tiles.empty()) {
        if (search.results() != GifSearch::Results::Loading)
            paint_empty_message(colors, body, i18n::tr("No GIFs found. Try another search."));
    } else {
        action = gif_grid_area(colors, body, tiles, is_favourite, "results");
    }
    ImGui::PopID();
    return action;
}

std::optional<GifAction> gif_grid_area(const PickerColors& colors, const Rect& body, std::span<const GifTile> tiles,
                                       const std::function<bool(std::string_view)>* is_favourite, std::string_view salt) {
    std::optional<GifAction> action;
    ImGui::SetCursorScreenPos({body.left, body.top});
    ScrollAreaOptions options;
    options.width = body.right - body.left;
    options.max_height = body.bottom - body.top;
    const std::string id = "gif_grid" + std::string(salt);
    scroll_area(id.c_str(), options, [&] {
        action = gif_grid(colors, tiles, options.width - ImGui::GetStyle().ScrollbarSize, is_favourite);
    });
    return action;
}

}  // namespace kestrava::ui::expression
