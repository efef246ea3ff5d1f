#pragma once
// The GIF tab's logic: a GIF's tile with its poster and animation addresses,
// the size of a poster still, the debounced search and the spacing of the
// frecency fetch.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/activity.hpp"
#include "discord/settings_proto/frecency.hpp"

namespace kestrava::ui::expression {

inline constexpr std::string_view kPosterSuffix = "#kvposter";

struct GifTile {
    std::string url;
    std::string poster_uri;  // empty: the tile shows its placeholder
    std::string anim_uri;
    std::string favourite_url;
    std::string media_url;
    std::uint32_t format = 1;  // 2 for MP4 media
    std::uint32_t width = 0, height = 0;
    std::uint32_t order = 0;
    float aspect_width = 0, aspect_height = 0;
};

// The poster is a still the answer carries: its "preview" image, else the GIF
// form ("gif_src") as a poster URI; MP4 media alone gives no poster.
GifTile poster_for(const discord::model::Gif& gif);
GifTile favorite_gif_item(const discord::settings_proto::FavoriteGif& gif);

struct PixelSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};
// A poster still fits within 256 x 256, keeping its aspect ratio.
PixelSize poster_size(PixelSize decoded);

using Instant = std::chrono::steady_clock::time_point;

// The search box of the GIF tab: a load is sent 350 ms after the last edit.
class GifSearch {
public:
    enum class Results { Loading, Loaded, Failed };
    struct Tick {
        std::optional<std::chrono::milliseconds> redraw_in;
        // A load to send: the query, or none for the trending list.
        std::optional<std::optional<std::string>> load;
    };

    void edit(std::string text, Instant now);
    Tick tick(Instant now);
    void loaded(bool ok) { results_ = ok ? Results::Loaded : Results::Failed; }
    // A category tile: the name is searched at once; returns the query to send.
    std::string search_now(std::string name);
    // The back button: the search ends; true when a search had been sent, whose
    // results the trending list replaces (loaded when `cached`, else loading).
    bool end_search(bool cached);
    // A GIF answer for `query` belongs to the last load sent.
    bool answers(const std::optional<std::string>& query) const { return query == last_query_; }
    // Something was typed or searched: the results area shows instead of the home view.
    bool active() const;
    const std::string& text() const { return text_; }
    Results results() const { return results_; }

private:
    std::string text_;
    std::optional<Instant> edited_at_;
    std::optional<std::string> last_query_;
    Results results_ = Results::Loading;
};

// The frecency fetch, at most every 120 s and never while a fetch or favourite change runs.
bool frecency_fetch_due(std::optional<Instant> fetched_at, Instant now, bool demo, bool fetch_or_change_in_flight);

}  // namespace kestrava::ui::expression
