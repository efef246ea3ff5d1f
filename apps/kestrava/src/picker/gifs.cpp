/*
 * Turns search answers and stored favourites into tiles, sizes poster stills and decides when a
 * search is sent. In GifSearch, edit stamps a time and tick, called repeatedly, hands out a load
 * once the text has settled; loaded then records the outcome. last_query_ is what was last sent,
 * with none standing for the trending list, and answers compares against it to tell a late reply
 * from the current one.
 */
#include "picker/gifs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/utf8.hpp"

namespace kestrava::ui::expression {
namespace {

using namespace std::chrono_literals;

constexpr auto kSearchDelay = 350ms;
constexpr auto kSearchRecheck = 120ms;
constexpr std::uint32_t kPosterSide = 256;

// Drops the query and fragment so that extension tests see the path: "a.mp4?x=1" becomes "a.mp4".
// With neither present, the whole address is kept.
std::string_view path_of(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

std::uint32_t saturate(float value) {
    // Written as a negation so that NaN also gives 0; converting NaN or an out of range float to
    // an integer is undefined.
    if (!(value > 0)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

bool is_video(std::string_view url) { return path_of(url).ends_with(".mp4"); }

}  // namespace

GifTile poster_for(const discord::model::Gif& gif) {
    GifTile tile;
    tile.url = tile.favourite_url = gif.url;
    const std::string gif_form = gif.gif_src.value_or("");
    tile.media_url = !gif.src.empty() ? gif.src : gif_form;
    // Video media plays from the GIF form when the answer carries one.
    const bool gif_animation = is_video(tile.media_url) && !gif_form.empty() && !is_video(gif_form);
    tile.anim_uri = (gif_animation ? gif_form : tile.media_url) + "#anim";
    tile.format = is_video(tile.media_url) ? 2 : 1;
    const std::string_view preview = gif.preview ? std::string_view(*gif.preview) : std::string_view();
    const std::string_view preview_path = path_of(preview);
    // The choices run from best to last: a still preview as it is, then the media, the GIF form or
    // a GIF preview with the poster suffix. If none fits, the poster stays empty.
    if (!preview.empty() && !preview_path.ends_with(".gif") && !preview_path.ends_with(".mp4")) {
        tile.poster_uri = std::string(preview);
    } else if (!is_video(tile.media_url)) {
        // Empty media too: "#kvposter" alone, which loads nothing and shows the placeholder.
        tile.poster_uri = tile.media_url + std::string(kPosterSuffix);
    } else if (!gif_form.empty() && !is_video(gif_form)) {
        tile.poster_uri = gif_form + std::string(kPosterSuffix);
    } else if (preview_path.ends_with(".gif")) {
        tile.poster_uri = std::string(preview) + std::string(kPosterSuffix);
    }
    tile.width = saturate(gif.width);
    tile.height = saturate(gif.height);
    // The unrounded floats are kept beside the whole numbers, because the grid computes tile
    // heights from them.
    tile.aspect_width = gif.width;
    tile.aspect_height = gif.height;
    return tile;
}

GifTile favorite_gif_item(const discord::settings_proto::FavoriteGif& gif) {
    GifTile tile;
    tile.url = tile.favourite_url = gif.url;
    tile.media_url = gif.src;
    tile.poster_uri = gif.src + std::string(kPosterSuffix);
    tile.anim_uri = gif.src + "#anim";
    tile.format = gif.number1;
    tile.width = gif.number3;
    tile.height = gif.number4;
    tile.order = gif.order;
    tile.aspect_width = static_cast<float>(gif.number3);
    tile.aspect_height = static_cast<float>(gif.number4);
    return tile;
}

PixelSize poster_size(PixelSize decoded) {
    if (decoded.width <= kPosterSide && decoded.height <= kPosterSide) return decoded;
    // The smaller factor makes both sides fit: 1024 x 512 scales by 0.25 to 256 x 128. A 5000 x 5
    // strip would round to a height of 0, hence the minimum of 1.
    const double f = std::min(double(kPosterSide) / decoded.width, double(kPosterSide) / decoded.height);
    const auto scaled = [&](std::uint32_t side) {
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::round(side * f)));
    };
    return {scaled(decoded.width), scaled(decoded.height)};
}

void GifSearch::edit(std::string text, Instant now) {
    text_ = std::move(text);
    edited_at_ = now;
}

GifSearch::Tick GifSearch::tick(Instant now) {
    if (!edited_at_) return {};
    // Until the delay has passed, the caller is asked to come back: after an edit at 0 ms, ticks
    // at 120 and 240 wait and one at 360 sends. The edit time is cleared only then, so each edit
    // leads to one decision.
    if (now < *edited_at_ || now - *edited_at_ < kSearchDelay) return {.redraw_in = kSearchRecheck, .load = {}};
    edited_at_.reset();
    const std::string query(util::trim_white_space(text_));
    const bool failed = results_ == Results::Failed;
    if (!query.empty()) {
        // Adding a space to "cat" sends nothing, since the trimmed query is unchanged; after a
        // failure the same text is sent again.
        if (last_query_ == query && !failed) return {};
        last_query_ = query;
        results_ = Results::Loading;
        return {.redraw_in = {}, .load = std::optional<std::string>(query)};
    }
    if (!last_query_ && !failed) return {};
    last_query_.reset();
    results_ = Results::Loading;
    // The outer optional is set and the inner one empty, which means "load trending", unlike the
    // empty Tick that means "load nothing".
    return {.redraw_in = {}, .load = std::optional<std::string>()};
}

std::string GifSearch::search_now(std::string name) {
    text_ = name;
    last_query_ = name;
    // Drops a pending edit, otherwise the next ticks could act on typing that this search
    // replaces.
    edited_at_.reset();
    results_ = Results::Loading;
    return name;
}

bool GifSearch::end_search(bool cached) {
    edited_at_.reset();
    text_.clear();
    // With nothing sent, the results still belong to the trending list, so their state is left
    // alone.
    if (!last_query_) return false;
    last_query_.reset();
    results_ = cached ? Results::Loaded : Results::Loading;
    return true;
}

bool GifSearch::active() const { return !util::trim_white_space(text_).empty() || last_query_.has_value(); }

bool frecency_fetch_due(std::optional<Instant> fetched_at, Instant now, bool demo, bool fetch_or_change_in_flight) {
    // A fetch time later than now counts as recent, and no fetch time at all counts as due.
    if (fetched_at && (now < *fetched_at || now - *fetched_at < std::chrono::seconds(120))) return false;
    return !demo && !fetch_or_change_in_flight;
}

}  // namespace kestrava::ui::expression
