/*
 * Draws the GIF tab: a header row with back button, title and search box, and below it the home
 * tiles, the favourites or a grid of results. gif_views draws the header first, since typing there
 * can start the search that decides which body follows. Clicks come back as a GifViewAction for
 * the caller to carry out; the view itself is never switched here. Posters and playing animations
 * that the frame needs are gathered in `used`.
 */
#include "picker/gif_home.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kHomeGap = 8.0f;
constexpr float kHomeTileHeight = 110.0f;
// Distance from one row of tiles to the next: the tile's height of 110 plus the gap of 8.
constexpr float kHomeRow = 118.0f;
constexpr float kBackWidth = 30.0f;

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Three quarters of a circle, turned by the clock at 6 radians a second, so one turn takes a
// little over a second.
void spinner(const Rect& body) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 centre{(body.left + body.right) / 2, body.top + 60};
    const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
    list.PathArcTo(centre, 12.0f, start, start + 1.5f * std::numbers::pi_v<float>, 24);
    list.PathStroke(IM_COL32(255, 255, 255, 160), 0, 3.0f);
}

void trending_icon(ImDrawList& list, ImVec2 c) {
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    list.AddRect({c.x - 8, c.y - 7}, {c.x + 8, c.y + 7}, white, 3.0f, 0, 1.8f);
    const ImVec2 line[] = {{c.x - 5, c.y + 3}, {c.x - 1.5f, c.y - 0.5f}, {c.x + 1, c.y + 2}, {c.x + 5, c.y - 2.5f}};
    list.AddPolyline(line, 4, white, 0, 1.8f);
}

// Lays out the home view: tile 0 opens the favourites, tile 1 the trending GIFs, and tile i from 2
// on searches for category i - 2. Hence the count is always two more than the number of
// categories.
std::optional<GifViewAction> home_grid(const PickerColors& colors, const GifViewInput& input, float width,
                                       std::vector<std::string>& used) {
    std::optional<GifViewAction> action;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const std::size_t count = input.categories.size() + 2;
    // Reserves the full height at once, so that the scroll area knows its content even though
    // tiles out of view are skipped. The origin is read before this, because Dummy moves the
    // cursor.
    ImGui::Dummy({width, home_height(input.categories.size())});
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    const bool scrolled = ImGui::GetIO().MouseWheel != 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const HomeTile t = home_tile(i, width);
        const ImVec2 min{origin.x + t.x, origin.y + t.y}, max{min.x + t.width, min.y + t.height};
        // A tile wholly outside the clip rectangle is neither painted nor clickable, and it adds
        // nothing to `used`.
        if (max.y < clip_min.y || min.y > clip_max.y) continue;
        ImGui::PushID("gif_home");
        ImGui::PushID(static_cast<int>(i));
        const Response r = interact(min, max, ImGui::GetID("tile"), Sense::click);
        ImGui::PopID();
        ImGui::PopID();
        pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, imgui(Color32{12, 12, 11, 20}), 6.0f);
        std::optional<GifPreview> preview;
        if (i == 0) preview = input.favourites_preview;
        if (i == 1) preview = input.trending_preview;
        // A category has a single source address: with the poster suffix it names the still image,
        // with "#anim" the animation.
        if (i >= 2)
            preview = GifPreview{input.categories[i - 2].src + std::string(kPosterSuffix), input.categories[i - 2].src + "#anim"};
        if (preview) {
            std::optional<std::string> frame;
            // Without auto-play, or while no frame is available, the poster is shown.
            if (input.playback.auto_play)
                frame = playing_frame(input.playback, preview->anim_uri, t.width, t.height, scrolled, used);
            paint_image_cover(list, min, max, frame ? *frame : preview->poster_uri, 6.0f);
            if (preview->poster_uri.ends_with(kPosterSuffix)) used.push_back(preview->poster_uri);
        }
        const bool favourites = i == 0;
        // The overlay keeps the label readable over the image and becomes thinner on hover, from
        // 200 to 150 for the favourites and from 140 to 90 for the others.
        const Color32 overlay = favourites ? with_alpha(colors.accent, r.hovered ? 150 : 200)
                                           : Color32{0, 0, 0, static_cast<std::uint8_t>(r.hovered ? 90 : 140)};
        list.AddRectFilled(min, max, imgui(overlay), 6.0f);
        if (r.hovered)
            list.AddRect(min, max, favourites ? IM_COL32(255, 255, 255, 255) : imgui(colors.accent), 6.0f, 0, 2.0f);
        const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
        const std::string label = i == 0   ? std::string(i18n::tr("Favourites"))
                                  : i == 1 ? std::string(i18n::tr("Trending GIFs"))
                                           : input.categories[i - 2].name;
        const FontId font = family_font("bold", 15.0f);
        if (i == 1) {
            // Centred 12 points right of the tile's middle, the trending arrow before it.
            const ImVec4 box = paint_box_label(list, {min.x + 24, min.y}, max, label, font, Color32::from_rgb(255, 255, 255), 8);
            // The icon reaches 8 points to each side of its centre, so it ends 8 points before the
            // label.
            trending_icon(list, {box.x - 16, centre.y});
        } else {
            paint_box_label(list, min, max, label, font, Color32::from_rgb(255, 255, 255), 8);
        }
        if (!r.clicked) continue;
        if (i == 0) action = GifViewAction{.kind = GifViewAction::Kind::SetView, .view = GifView::Favourites};
        else if (i == 1) action = GifViewAction{.kind = GifViewAction::Kind::SetView, .view = GifView::Trending};
        else action = GifViewAction{.kind = GifViewAction::Kind::Search, .query = input.categories[i - 2].name};
    }
    return action;
}

// Back button, title and search box; returns the back button's click.
bool header_row(const PickerColors& colors, const Rect& header, const GifViewInput& input, GifSearch& search,
                std::string& favourites_search) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool favourites = input.view == GifView::Favourites;
    // The favourites have their own filter text, so a GIF search that is still active doesn't
    // count as searching in that view.
    const bool searching = !favourites && search.active();
    float left = header.left;
    bool back = false;
    // Home without a search is the starting point and has nothing to go back to; a search typed
    // there brings the button up although the view is still Home.
    if (input.view != GifView::Home || searching) {
        const ImVec2 min{header.left, header.top}, max{header.left + kBackWidth, header.bottom};
        const Response r = interact(min, max, ImGui::GetID("gif_back"), Sense::click);
        pointing_hand_on_hover(r);
        paint_icon_glyph(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, "\uE72B", 16.0f,
                         r.hovered ? colors.interactive_hover : colors.interactive_normal);
        back = r.clicked;
        left = max.x + 6;
    }
    // During a search the title is left out and the box takes over its width.
    if (!searching) {
        const std::string title(i18n::tr(favourites ? "Favourites" : "Trending GIFs"));
        const ImVec4 box = paint_text(list, {left, (header.top + header.bottom) / 2}, Align2::left_center(), title,
                                      family_font("bold", 15.0f), colors.header_primary);
        left = box.z + 12;
    }
    const Rect box{left, header.top, header.right, header.bottom};
    if (favourites) {
        search_field(colors, box, favourites_search, i18n::tr("Search Favourites"), "gif_favourites", input.focus);
    } else {
        // The field edits a copy, and a change is handed over through edit together with the time,
        // so GifSearch learns of every new text.
        std::string text = search.text();
        if (search_field(colors, box, text, i18n::tr("Search Tenor"), "gifs", input.focus).changed)
            search.edit(std::move(text), input.now);
    }
    return back;
}

// Turns a grid's action, which names a tile by index, into one that carries the tile's data.
// `tiles` must be the list that the grid was drawn from; an index beyond its end gives no action.
std::optional<GifViewAction> from_grid(const std::optional<GifAction>& action, std::span<const GifTile> tiles) {
    if (!action || action->tile >= tiles.size()) return std::nullopt;
    const GifTile& tile = tiles[action->tile];
    if (action->kind == GifAction::Kind::Send) return GifViewAction{.kind = GifViewAction::Kind::Send, .url = tile.url};
    // A favourite is identified by favourite_url, while sending uses url. The other fields go
    // along so that the entry can be stored whole.
    return GifViewAction{.kind = GifViewAction::Kind::ToggleFavourite,
                         .favourite = {.url = tile.favourite_url,
                                       .src = tile.media_url,
                                       .number1 = tile.format,
                                       .number3 = tile.width,
                                       .number4 = tile.height,
                                       .order = tile.order}};
}

}  // namespace

// An answer of the wrong shape gives an empty list. A single entry without a non-empty "name" and
// "src" is skipped and the rest are kept in their order.
std::vector<GifCategory> read_gif_categories(const boost::json::value& answer) {
    std::vector<GifCategory> out;
    const auto* object = answer.if_object();
    const auto* found = object ? object->if_contains("categories") : nullptr;
    const auto* array = found ? found->if_array() : nullptr;
    if (!array) return out;
    for (const auto& element : *array) {
        const auto* item = element.if_object();
        if (!item) continue;
        const auto* name = item->if_contains("name");
        const auto* src = item->if_contains("src");
        if (!name || !src || !name->is_string() || !src->is_string()) continue;
        if (name->get_string().empty() || src->get_string().empty()) continue;
        out.push_back({std::string(name->get_string()), std::string(src->get_string())});
    }
    return out;
}

std::vector<GifTile> favourite_tiles(const discord::settings_proto::Frecency& frecency, std::string_view filter) {
    // The filter is trimmed and compared without regard to case, and it may match anywhere in
    // either address. A filter of blanks only keeps every favourite.
    const std::string needle = lower(util::trim_white_space(filter));
    std::vector<GifTile> out;
    for (const auto& gif : frecency.favorite_gifs)
        if (needle.empty() || lower(gif.url).find(needle) != std::string::npos ||
            lower(gif.src).find(needle) != std::string::npos)
            out.push_back(favorite_gif_item(gif));
    return out;
}

HomeTile home_tile(std::size_t position, float width) {
    // Rounded down so that columns start and end on whole points. At width 408 a column is 200
    // wide, and position 3 lies at x 208, y 118.
    const float column = std::floor((width - kHomeGap) / 2.0f);
    return {static_cast<float>(position % 2) * (column + kHomeGap), static_cast<float>(position / 2) * kHomeRow, column,
            kHomeTileHeight};
}

// Rows for the categories and the two fixed tiles, rounded up: 5 categories make 7 tiles, so (5 +
// 3) / 2 = 4 rows and a height of 472. With no categories there is still one row, 118.
float home_height(std::size_t categories) { return static_cast<float>((categories + 3) / 2) * kHomeRow; }

std::optional<GifViewAction> gif_views(const PickerColors& colors, const Rect& header, const Rect& body_area,
                                       const GifViewInput& input, GifSearch& search, std::string& favourites_search,
                                       std::vector<std::string>& used) {
    ImGui::PushID("expr_gifs");
    std::optional<GifViewAction> action;
    // A default action stands for the back button. A click in the body below would replace it.
    if (header_row(colors, header, input, search, favourites_search)) action = GifViewAction{};
    const Rect body{body_area.left + 12, body_area.top + 8, body_area.right - 6, body_area.bottom - 6};
    const auto note_used = [&](std::span<const GifTile> tiles) {
        for (const GifTile& tile : tiles)
            if (tile.poster_uri.ends_with(kPosterSuffix)) used.push_back(tile.poster_uri);
    };
    if (input.view == GifView::Favourites) {
        if (!input.frecency) {
            if (input.frecency_loading) spinner(body);
            else paint_empty_message(colors, body, i18n::tr("Couldn't load your favourite GIFs."));
        } else {
            // Built anew each frame from the local settings, so a star just removed takes its tile
            // away without waiting for the server.
            const auto tiles = favourite_tiles(*input.frecency, favourites_search);
            if (tiles.empty()) {
                paint_empty_message(colors, body,
                                    util::trim_white_space(favourites_search).empty()
                                        ? i18n::tr("No favourites yet: hover a GIF and click its star.")
                                        : i18n::tr("No favourites match that search."));
            } else {
                const auto starred = std::function<bool(std::string_view)>(
                    [&](std::string_view url) { return input.frecency->is_favorite_gif(url); });
                // The grid and from_grid get the same vector, which keeps the reported index
                // valid.
                if (auto picked = from_grid(
                        gif_grid_scroll(colors, body, tiles, &starred, "favourites", input.playback, &used), tiles))
                    action = std::move(picked);
                note_used(tiles);
            }
        }
    } else if (input.view == GifView::Trending || search.active()) {
        // The order of these tests matters: a failure hides any results, and the spinner appears
        // only while there is nothing to show, so earlier results stay visible as new ones load.
        if (input.failure) {
            paint_empty_message(colors, body, *input.failure);
        } else if (search.results() == GifSearch::Results::Loading && input.results.empty()) {
            spinner(body);
        } else if (input.results.empty()) {
            paint_empty_message(colors, body, i18n::tr("No GIFs found. Try another search."));
        } else {
            const auto starred = std::function<bool(std::string_view)>(
                [&](std::string_view url) { return input.frecency && input.frecency->is_favorite_gif(url); });
            // Without loaded settings it isn't known which GIFs are favourites, so the grid gets a
            // null pointer instead of a test that would say no to each.
            const auto grid = gif_grid_scroll(colors, body, input.results, input.frecency ? &starred : nullptr,
                                              search.active() ? "results" : "trending", input.playback, &used);
            if (auto picked = from_grid(grid, input.results)) action = std::move(picked);
            note_used(input.results);
        }
    } else {
        ImGui::SetCursorScreenPos({body.left, body.top});
        ScrollAreaOptions options;
        options.width = body.right - body.left;
        options.max_height = body.bottom - body.top;
        scroll_area("gif_home_scroll", options, [&] {
            // The scroll bar's width is taken off, so that it doesn't cover the right column.
            if (auto picked = home_grid(colors, input, options.width - ImGui::GetStyle().ScrollbarSize, used))
                action = std::move(picked);
        });
    }
    ImGui::PopID();
    return action;
}

}  // namespace kestrava::ui::expression
