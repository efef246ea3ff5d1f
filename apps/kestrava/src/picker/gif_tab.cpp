/*
 * Lays GIF tiles out in two columns, draws the ones that touch the clip rectangle and turns a
 * click into an action carrying the tile's index. Control runs from gif_tab through
 * gif_grid_scroll to gif_grid, which takes positions from gif_masonry and asks rest_plays and
 * playing_frame whether a tile moves. The hover rest sits in ImGui's window storage, so it
 * outlives the frame without an object of its own. gif_tab hands over no playback, so its tiles
 * have no frame source and show their posters.
 */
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

// The hover rest kept in the grid window's storage between frames.
GifRest load_rest(ImGuiID key) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    // The index is stored plus one, so that the default 0 can mean no tile: tile 4 is kept as 5.
    // The start time uses the neighbouring key, and store_rest must keep both conventions.
    const int tile = storage.GetInt(key, 0);
    if (tile <= 0) return {};
    return {static_cast<std::size_t>(tile - 1), static_cast<double>(storage.GetFloat(key + 1, 0.0f))};
}

void store_rest(ImGuiID key, const GifRest& rest) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    storage.SetInt(key, rest.tile ? static_cast<int>(*rest.tile) + 1 : 0);
    storage.SetFloat(key + 1, static_cast<float>(rest.since));
}

bool scrolled_this_frame() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f;
}

std::optional<GifAction> gif_grid(const PickerColors& colors, std::span<const GifTile> tiles, float width,
                                  const std::function<bool(std::string_view)>* is_favourite, const GifPlayback& playback,
                                  std::vector<std::string>* used) {
    std::optional<GifAction> action;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const Masonry masonry = gif_masonry(tiles, width);
    // Reserves the height of the whole layout, so the scroll range also covers the tiles skipped
    // below.
    ImGui::Dummy({width, masonry.height});
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    const ImGuiID rest_key = ImGui::GetID("gif_rest");
    GifRest rest = load_rest(rest_key);
    std::optional<std::size_t> hovered;
    const bool scrolled = scrolled_this_frame();
    const double now = ImGui::GetTime();
    std::vector<std::string> ignored;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileRect& t = masonry.tiles[i];
        const ImVec2 min{origin.x + t.x, origin.y + t.y}, max{min.x + t.width, min.y + t.height};
        // A skipped tile gets no interaction and requests no frame, so its animation is not added
        // to the used list.
        if (max.y < clip_min.y || min.y > clip_max.y) continue;
        ImGui::PushID("gif_tile");
        // The ID comes from the position, so the same GIF appearing twice in the list does not
        // clash.
        ImGui::PushID(static_cast<int>(i));
        const Response r = interact(min, max, ImGui::GetID("tile"), Sense::click);
        pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, imgui(Color32{9, 9, 8, 15}), 6.0f);
        bool plays = playback.auto_play;
        if (r.hovered) {
            hovered = i;
            // Called even when auto-play already decided, because the call also moves the rest to
            // this tile. The redraw is requested for the length of kRestBeforePlay, since a
            // pointer at rest brings no input that would cause another frame.
            if (rest_plays(rest, i, scrolled, now)) plays = true;
            else if (!plays && playback.redraw_after) playback.redraw_after(std::chrono::milliseconds(140));
        }
        std::optional<std::string> frame;
        // No frame leaves the poster in place, for example while the source has nothing to show
        // yet.
        if (plays) frame = playing_frame(playback, tiles[i].anim_uri, t.width, t.height, scrolled, used ? *used : ignored);
        if (frame) paint_image_cover(list, min, max, *frame, 6.0f);
        else if (!tiles[i].poster_uri.empty()) paint_image_cover(list, min, max, tiles[i].poster_uri, 6.0f);
        if (r.hovered) {
            list.AddRect(min, max, imgui(colors.accent), 6.0f, 0, 2.0f);
            bool on_star = false;
            if (is_favourite) {
                // The star is a 28 point square set 6 points in from the top right corner. It is
                // no widget of its own: the tile takes the click and the pointer position decides
                // between starring and sending, so one click never does both.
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
    // Leaving the tiles forgets the rest, so coming back to the same tile starts the wait again.
    if (!hovered) rest = {};
    store_rest(rest_key, rest);
    return action;
}

}  // namespace

std::string sized_animation_uri(std::string_view anim_uri, float width, float height, float pixels_per_point) {
    // Rounding up lets nearby sizes share one URI: 240 points at 1.5 pixels per point are 360
    // pixels, which become 12 steps or 384. A side of 300 points gives 450, rounds to 480 and is
    // cut to 400.
    const auto side = [&](float points) {
        const float pixels = std::max(32.0f, points * pixels_per_point);
        return std::min(400, 32 * static_cast<int>(std::ceil(pixels / 32.0f)));
    };
    return std::string(anim_uri) + "@thumb=" + std::to_string(side(width)) + "x" + std::to_string(side(height));
}

bool rest_plays(GifRest& rest, std::size_t hovered, bool scrolled, double now) {
    // An empty rest differs from any index, so the first hover also starts the clock. Entering at
    // 10.00 s gives false at 10.10 and true at 10.15; a scroll at 10.05 would move the start
    // there, and 10.15 would still be too early.
    if (rest.tile != hovered || scrolled) rest = {hovered, now};
    return now - rest.since >= kRestBeforePlay;
}

std::optional<std::string> playing_frame(const GifPlayback& playback, std::string_view anim_uri, float width,
                                         float height, bool scrolling, std::vector<std::string>& used) {
    if (!playback.frame || anim_uri.empty()) return std::nullopt;
    std::string uri = sized_animation_uri(anim_uri, width, height, playback.pixels_per_point);
    // Without an is_animated callback nothing counts as taken up, so no frame is requested during
    // a scroll.
    if (scrolling && !(playback.is_animated && playback.is_animated(uri))) return std::nullopt;
    auto frame = playback.frame(uri);
    // Recorded even when the source returned no frame, so the caller also learns of animations
    // that were requested but are not showing.
    used.push_back(std::move(uri));
    return frame;
}

Masonry gif_masonry(std::span<const GifTile> tiles, float width) {
    // A width of 306 gives columns of 150, the second starting at 156.
    const float column = std::floor((width - kGap) / 2.0f);
    float heights[2] = {0, 0};
    Masonry out;
    out.tiles.reserve(tiles.size());
    for (const GifTile& tile : tiles) {
        // A tile without usable dimensions becomes a square. In a column of 150, a 400 x 200 GIF
        // is 75 high, while a 100 x 400 one would be 600 and is held to 320.
        float h = tile.aspect_width > 0 && tile.aspect_height > 0 ? column * tile.aspect_height / tile.aspect_width : column;
        h = std::clamp(h, 60.0f, 320.0f);
        // A tie goes left, so the first tile is always top left. Were it 75 high, the left column
        // would stand at 81 and the second tile would go right at 0.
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
    // The field works on a copy, and edit runs only on a change because each call restarts the
    // search delay.
    if (search_field(colors, rects.search, text, i18n::tr("Search Tenor"), "gifs", focus).changed) search.edit(text, now);
    const Rect body{rects.body.left + 12, rects.body.top + 8, rects.body.right - 6, rects.body.bottom - 6};
    std::optional<GifAction> action;
    if (tiles.empty()) {
        // While a load is running the body stays blank, as it is not yet known that nothing
        // matches.
        if (search.results() != GifSearch::Results::Loading)
            paint_empty_message(colors, body, i18n::tr("No GIFs found. Try another search."));
    } else {
        action = gif_grid_scroll(colors, body, tiles, is_favourite, "results");
    }
    ImGui::PopID();
    return action;
}

std::optional<GifAction> gif_grid_scroll(const PickerColors& colors, const Rect& body, std::span<const GifTile> tiles,
                                         const std::function<bool(std::string_view)>* is_favourite, std::string_view salt,
                                         const GifPlayback& playback, std::vector<std::string>* used) {
    std::optional<GifAction> action;
    ImGui::SetCursorScreenPos({body.left, body.top});
    ScrollAreaOptions options;
    options.width = body.right - body.left;
    options.max_height = body.bottom - body.top;
    const std::string id = "gif_grid" + std::string(salt);
    scroll_area(id.c_str(), options, [&] {
        // The scroll bar's width is taken off whether or not the bar shows, so the columns keep
        // their size when it appears.
        action = gif_grid(colors, tiles, options.width - ImGui::GetStyle().ScrollbarSize, is_favourite, playback, used);
    });
    return action;
}

}  // namespace kestrava::ui::expression
