#pragma once
// The GIF tab's views: the home grid (Favourites, Trending GIFs and the
// service's categories), the favourites and the trending list or search
// results, with the header row's back button, title and search box.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/settings_proto/frecency.hpp"
#include "picker/gif_tab.hpp"

namespace kestrava::ui::expression {

enum class GifView : std::uint8_t { Home = 0, Favourites = 1, Trending = 2 };

struct GifCategory {
    std::string name;
    std::string src;
    bool operator==(const GifCategory&) const = default;
};

// The categories answer's "categories": objects with a non-empty "name" and "src", in order.
std::vector<GifCategory> read_gif_categories(const boost::json::value& answer);

// The favourites whose url or src contains the filter (trimmed, any case), in the list's order.
std::vector<GifTile> favourite_tiles(const discord::settings_proto::Frecency& frecency, std::string_view filter);

struct GifPreview {
    std::string poster_uri;
    std::string anim_uri;
};

// What one frame of the tab is given besides the search state.
struct GifViewInput {
    GifView view = GifView::Home;
    std::span<const GifCategory> categories;
    std::optional<GifPreview> favourites_preview, trending_preview;
    // The GIF answer, when the results area shows: its tiles or the failure's text.
    std::span<const GifTile> results;
    std::optional<std::string> failure;
    // Favourites: none while the settings are not loaded.
    const discord::settings_proto::Frecency* frecency = nullptr;
    bool frecency_loading = false;
    bool focus = false;
    Instant now{};
    GifPlayback playback;
};

struct GifViewAction {
    enum class Kind { Home, Send, SetView, Search, ToggleFavourite } kind = Kind::Home;
    std::string url{};  // Send
    GifView view = GifView::Home;  // SetView
    std::string query{};  // Search
    discord::settings_proto::FavoriteGif favourite{};  // ToggleFavourite
};

// One frame of the tab: the header row in `header` (40 points high), the body below.
// `favourites_search` is the picker's filter of the favourites view; every image
// URI the tiles used is appended to `used`.
std::optional<GifViewAction> gif_views(const PickerColors& colors, const Rect& header, const Rect& body,
                                       const GifViewInput& input, GifSearch& search, std::string& favourites_search,
                                       std::vector<std::string>& used);

// Home tile positions: 0 Favourites, 1 Trending GIFs, 2 on the categories; two per row.
struct HomeTile {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const HomeTile&) const = default;
};
HomeTile home_tile(std::size_t position, float width);
float home_height(std::size_t categories);

}  // namespace kestrava::ui::expression
