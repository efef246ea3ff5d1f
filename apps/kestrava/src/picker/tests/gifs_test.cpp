/*
 * Checks the GIF picker's logic without a window: choosing posters and animations, when a tile may
 * play, the search box's debounce, reading categories, filtering favourites, and the layout of the
 * home and masonry views. Time is passed in as plain values, so no test sleeps. Most expectations
 * are exact numbers, so a changed gap, limit or rounding rule shows up here. GifSearch and GifRest
 * keep state between calls, which makes the order of steps in their tests matter.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "picker/gif_home.hpp"
#include "picker/gif_tab.hpp"
#include "picker/gifs.hpp"

namespace kestrava::ui::expression {
namespace {

using namespace std::chrono_literals;

discord::model::Gif gif(std::string src, std::optional<std::string> gif_src, std::optional<std::string> preview) {
    discord::model::Gif g;
    g.url = "https://tenor.example/view/1";
    g.src = std::move(src);
    g.gif_src = std::move(gif_src);
    g.preview = std::move(preview);
    g.width = 498;
    g.height = 280;
    return g;
}

TEST(GifTiles, PostersComeFromAStillOrAGifFormNeverFromVideo) {
    struct Case {
        const char* what;
        discord::model::Gif in;
        std::string poster;
        // In these rows it is 2 when src ends in lowercase ".mp4" before any query, and 1
        // otherwise, including when src is empty.
        std::uint32_t format;
        std::string animation;  // the media URL with "#anim" when empty
    };
    // A still preview is used unchanged, while a GIF used as a poster gets "#kvposter" appended.
    // In the second row the preview is itself an MP4, so it is passed over for the GIF form; with
    // video alone the poster stays empty.
    const Case cases[] = {
        {"still preview", gif("https://m/a.mp4", "https://m/a.gif", "https://m/a.png?x=1"), "https://m/a.png?x=1", 2,
         "https://m/a.gif#anim"},
        {"GIF form of MP4 media", gif("https://m/a.mp4", "https://m/a.gif", "https://m/a.mp4"),
         "https://m/a.gif#kvposter", 2, "https://m/a.gif#anim"},
        {"GIF media", gif("https://m/a.gif", std::nullopt, std::nullopt), "https://m/a.gif#kvposter", 1, ""},
        {"GIF preview only", gif("https://m/a.mp4", std::nullopt, "https://m/p.gif"), "https://m/p.gif#kvposter", 2, ""},
        {"video only: placeholder", gif("https://m/a.mp4", std::nullopt, std::nullopt), "", 2, ""},
        {"no src: the GIF form", gif("", "https://m/a.gif", std::nullopt), "https://m/a.gif#kvposter", 1, ""},
        {"no media at all", gif("", "", std::nullopt), "#kvposter", 1, "#anim"},
        {"MP4 with a query", gif("https://m/a.mp4?x", std::nullopt, "https://m/p.png?s=2"), "https://m/p.png?s=2", 2, ""},
        {"MP4 in capitals is a picture", gif("https://m/a.MP4", std::nullopt, std::nullopt), "https://m/a.MP4#kvposter", 1, ""},
        {"MP4.gif is a picture", gif("https://m/a.mp4.gif", std::nullopt, std::nullopt), "https://m/a.mp4.gif#kvposter", 1, ""},
        {"GIF preview with a fragment is no still", gif("https://m/a.gif", std::nullopt, "https://m/p.gif#f"),
         "https://m/a.gif#kvposter", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GifTile tile = poster_for(c.in);
        EXPECT_EQ(tile.poster_uri, c.poster);
        EXPECT_EQ(tile.format, c.format);
        // Where the row gives no animation, the expected value is built from the tile's own
        // media_url, so those rows pin the suffix but not which URL was chosen.
        EXPECT_EQ(tile.anim_uri, c.animation.empty() ? tile.media_url + "#anim" : c.animation);
        EXPECT_EQ(tile.width, 498u);
    }
    discord::model::Gif odd = gif("https://m/a.gif", std::nullopt, std::nullopt);
    // Sizes arrive as floats and must be clamped before conversion: -3 becomes 0 and 1e10 becomes
    // the largest 32-bit value. A bare cast of either would be undefined behaviour.
    odd.width = -3.0f;
    odd.height = 1.0e10f;
    EXPECT_EQ(poster_for(odd).width, 0u);
    EXPECT_EQ(poster_for(odd).height, 4294967295u);
    discord::settings_proto::FavoriteGif favourite{"u", "https://m/f.gif", 1, 10, 20, 3};
    const GifTile fav = favorite_gif_item(favourite);
    EXPECT_EQ(fav.poster_uri, "https://m/f.gif#kvposter");
    EXPECT_EQ(fav.height, 20u);
    EXPECT_EQ(fav.order, 3u);
}

TEST(GifPlaying, SizedAnimationsRestAndUsedUris) {
    // Points are scaled to pixels, then rounded up to a multiple of 32: 100x60 at 2 is 200x120,
    // giving 224x128. The limit of 400 comes after the rounding, since 400 is no multiple of 32,
    // and the smallest side is 32.
    EXPECT_EQ(sized_animation_uri("https://m/a.gif#anim", 100, 60, 2), "https://m/a.gif#anim@thumb=224x128");
    EXPECT_EQ(sized_animation_uri("x#anim", 300, 320, 2), "x#anim@thumb=400x400");
    EXPECT_EQ(sized_animation_uri("x#anim", 10, 10, 1), "x#anim@thumb=32x32");

    // The first call for a tile only starts its wait, at 10.0 here, so the same rest object has to
    // be passed on every call.
    GifRest rest;
    EXPECT_FALSE(rest_plays(rest, 3, false, 10.0));
    EXPECT_FALSE(rest_plays(rest, 3, false, 10.13));
    EXPECT_TRUE(rest_plays(rest, 3, false, 10.14)) << "plays 0.14 s after the pointer came to rest";
    EXPECT_FALSE(rest_plays(rest, 3, true, 10.2)) << "a scroll under the pointer restarts the wait";
    EXPECT_FALSE(rest_plays(rest, 4, false, 10.5)) << "another tile starts its own wait";
    EXPECT_TRUE(rest_plays(rest, 4, false, 10.64));

    std::vector<std::string> used;
    GifPlayback playback;
    playback.pixels_per_point = 2;
    playback.frame = [&](std::string_view uri) -> std::optional<std::string> { return std::string(uri) + "#vframe=0"; };
    // Only URIs beginning with "a#" count as already decoded, which is what separates the two
    // tiles while scrolling.
    playback.is_animated = [](std::string_view uri) { return uri.starts_with("a#"); };
    EXPECT_EQ(playing_frame(playback, "a#anim", 100, 60, false, used), "a#anim@thumb=224x128#vframe=0");
    EXPECT_EQ(playing_frame(playback, "a#anim", 100, 60, true, used), "a#anim@thumb=224x128#vframe=0")
        << "a decoded animation keeps playing while the list scrolls";
    EXPECT_EQ(playing_frame(playback, "b#anim", 100, 60, true, used), std::nullopt) << "a new one waits";
    // The refused call for "b" added nothing, and a URI played twice is listed twice.
    EXPECT_EQ(used, (std::vector<std::string>{"a#anim@thumb=224x128", "a#anim@thumb=224x128"}));
    EXPECT_EQ(playing_frame(playback, "b#anim", 100, 60, false, used), "b#anim@thumb=224x128#vframe=0");
    EXPECT_EQ(used.back(), "b#anim@thumb=224x128") << "forgotten with the picker";
    EXPECT_EQ(playing_frame(GifPlayback{}, "a#anim", 100, 60, false, used), std::nullopt) << "no frame source";
}

// Only sizes over the limit are scaled. 1000x1 would shrink to a height of 0.256, which is raised
// to 1 so that no side vanishes, and 300x1000 gives a width of 76.8, rounded to 77.
TEST(PosterSize, FitsWithin256KeepingTheAspect) {
    EXPECT_EQ(poster_size({200, 100}), (PixelSize{200, 100}));
    EXPECT_EQ(poster_size({1000, 500}), (PixelSize{256, 128}));
    EXPECT_EQ(poster_size({1000, 1}), (PixelSize{256, 1}));
    EXPECT_EQ(poster_size({300, 1000}), (PixelSize{77, 256}));
}

TEST(GifSearchDebounce, SendsOnce350MsAfterTheLastEdit) {
    const Instant t0{std::chrono::hours(1)};
    GifSearch search;
    search.edit("c", t0);
    search.edit("ca", t0 + 50ms);
    search.edit("cat", t0 + 100ms);
    search.edit("", t0 + 300ms);
    // The last edit at 300 ms makes the search due at 650 ms, so 250 ms remain, yet the redraw
    // asked for is sooner, at 120 ms.
    EXPECT_EQ(search.tick(t0 + 400ms).redraw_in, 120ms);
    const auto erased = search.tick(t0 + 650ms);
    EXPECT_FALSE(erased.load) << "typed and erased within 350 ms: nothing is sent";

    // The surrounding spaces are trimmed before sending, and the wait ends exactly at 350 ms: 1349
    // is too early, 1350 is not.
    search.edit(" cat ", t0 + 1s);
    EXPECT_FALSE(search.tick(t0 + 1349ms).load);
    const auto sent = search.tick(t0 + 1350ms);
    ASSERT_TRUE(sent.load);
    // load is an optional inside an optional: the outer one says whether to send at all, and an
    // empty inner one asks for the trending list.
    EXPECT_EQ(*sent.load, std::optional<std::string>("cat"));
    EXPECT_FALSE(search.tick(t0 + 2s).load) << "one send per edit";

    search.edit("cat", t0 + 3s);
    EXPECT_FALSE(search.tick(t0 + 4s).load) << "the same query again";
    // Reporting a failure makes the search forget that "cat" was sent; otherwise the next edit to
    // the same text would be dropped as a repeat, as just above.
    search.loaded(false);
    search.edit("cat", t0 + 5s);
    EXPECT_TRUE(search.tick(t0 + 6s).load) << "a failed load is retried by an edit";

    search.loaded(true);
    search.edit("", t0 + 7s);
    const auto back = search.tick(t0 + 8s);
    ASSERT_TRUE(back.load);
    EXPECT_EQ(*back.load, std::nullopt) << "an emptied box loads the trending list";
}

// answers() compares the query an answer belongs to with the last load, so replies arriving out of
// order cannot overwrite newer results. nullopt stands for the trending list.
TEST(GifSearchViews, ACategoryAndTheBackButtonDecideWhichAnswerCounts) {
    GifSearch search;
    EXPECT_TRUE(search.answers(std::nullopt)) << "the trending list answers a fresh tab";
    EXPECT_FALSE(search.active());
    // Counts as sent at once, with no tick or debounce in between.
    EXPECT_EQ(search.search_now("Excited"), "Excited");
    EXPECT_TRUE(search.active());
    EXPECT_EQ(search.results(), GifSearch::Results::Loading);
    EXPECT_FALSE(search.answers(std::nullopt)) << "a late trending answer does not fill the search's results";
    EXPECT_TRUE(search.answers(std::string("Excited")));

    // Typing "cat" after it: the answer for "ca" that arrives later is not the last load.
    const Instant t0{};
    search.edit("cat", t0);
    ASSERT_TRUE(search.tick(t0 + 400ms).load);
    EXPECT_FALSE(search.answers(std::string("ca")));
    EXPECT_FALSE(search.answers(std::string("Excited")));

    // The argument tells whether a cached trending list exists. The return value tells whether a
    // sent search was ended, so the second call below gives false.
    EXPECT_TRUE(search.end_search(false)) << "a sent search ends";
    EXPECT_EQ(search.text(), "");
    EXPECT_EQ(search.results(), GifSearch::Results::Loading) << "without a cached list the spinner shows";
    EXPECT_TRUE(search.answers(std::nullopt));
    EXPECT_FALSE(search.end_search(true)) << "nothing was searched since";
}

TEST(GifCategories, OnlyObjectsWithANameAndAPicture) {
    // Entries with an empty name, no src, a name that is not a string, or no object at all are
    // skipped one by one without losing their neighbours; unknown fields are ignored.
    const auto answer = boost::json::parse(R"({"categories": [
        {"name": "Excited", "src": "https://m/excited.gif"},
        {"name": "", "src": "https://m/x.gif"},
        {"name": "NoPicture"},
        {"name": 7, "src": "https://m/7.gif"},
        "text",
        {"name": "Thumbs Up", "src": "https://m/up.gif", "extra": 1}]})");
    const std::vector<GifCategory> expected{{"Excited", "https://m/excited.gif"}, {"Thumbs Up", "https://m/up.gif"}};
    EXPECT_EQ(read_gif_categories(answer), expected);
    // A "categories" value or a root of the wrong JSON type yields an empty list rather than an
    // exception.
    EXPECT_TRUE(read_gif_categories(boost::json::parse(R"({"categories": {}})")).empty());
    EXPECT_TRUE(read_gif_categories(boost::json::parse("[]")).empty());
}

TEST(GifFavourites, TheFilterMatchesUrlOrSourceInAnyCase) {
    discord::settings_proto::Frecency frecency;
    // "cat" occurs in the first entry's url and, in capitals, in the second one's src; the third
    // has it in neither.
    frecency.favorite_gifs = {{.url = "https://tenor.example/view/cat-jump", .src = "https://m/1.mp4", .number1 = 2},
                              {.url = "https://tenor.example/view/dog", .src = "https://m/CAT.gif", .number1 = 1},
                              {.url = "https://tenor.example/view/bird", .src = "https://m/3.gif", .number1 = 1}};
    const auto urls = [&](std::string_view filter) {
        std::vector<std::string> out;
        for (const auto& tile : favourite_tiles(frecency, filter)) out.push_back(tile.url);
        return out;
    };
    EXPECT_EQ(urls(" CAT "), (std::vector<std::string>{"https://tenor.example/view/cat-jump", "https://tenor.example/view/dog"}));
    EXPECT_EQ(urls("").size(), 3u);
    EXPECT_TRUE(urls("fish").empty());
}

TEST(GifHome, TwoTilesARowAndRowsForFavouritesTrendingAndCategories) {
    // Two columns share the width less a gap of 8: (458 - 8) / 2 = 225, so the second starts at
    // 233. Rows are 110 high plus the same gap, which puts tile 4, in the third row, at 2 * 118 =
    // 236.
    EXPECT_EQ(home_tile(0, 458), (HomeTile{0, 0, 225, 110}));
    EXPECT_EQ(home_tile(1, 458), (HomeTile{233, 0, 225, 110}));
    EXPECT_EQ(home_tile(4, 458), (HomeTile{0, 236, 225, 110}));
    // Two positions are there even without categories, and every row counts its gap, so one row is
    // 118.
    EXPECT_EQ(home_height(0), 118.0f);
    EXPECT_EQ(home_height(1), 236.0f) << "three positions take two rows";
    EXPECT_EQ(home_height(2), 236.0f);
}

TEST(FrecencyFetch, AtMostEvery120Seconds) {
    const Instant t0{std::chrono::hours(1)};
    EXPECT_TRUE(frecency_fetch_due(std::nullopt, t0, false, false));
    EXPECT_FALSE(frecency_fetch_due(t0, t0 + 119900ms, false, false));
    EXPECT_TRUE(frecency_fetch_due(t0, t0 + 120s, false, false));
    // A last fetch later than now is not due, so a negative interval does not pass for a long one.
    EXPECT_FALSE(frecency_fetch_due(t0 + 1s, t0, false, false));
    // Either flag alone holds back a fetch that would otherwise be due.
    EXPECT_FALSE(frecency_fetch_due(std::nullopt, t0, true, false));
    EXPECT_FALSE(frecency_fetch_due(std::nullopt, t0, false, true));
}

}  // namespace
}  // namespace kestrava::ui::expression

namespace kestrava::ui::expression {
namespace {

TEST(GifMasonry, ShorterColumnFirstHeightsClampedTo60Through320) {
    std::vector<GifTile> tiles(4);
    tiles[0].aspect_width = 100, tiles[0].aspect_height = 100;  // square: 97 high
    tiles[1].aspect_width = 100, tiles[1].aspect_height = 10;   // very wide: 60
    tiles[2].aspect_width = 10, tiles[2].aspect_height = 100;   // very tall: 320
    // (200 - 6) / 2 = 97, with the second column at 103. After two tiles the columns end at 103
    // and 66, gaps included, so the third goes right, at 66. That column then ends at 66 + 320 + 6
    // = 392, which is the total height, and the fourth tile goes left.
    const Masonry m = gif_masonry(tiles, 200);                  // columns of 97
    EXPECT_EQ(m.tiles[0], (TileRect{0, 0, 97, 97}));
    EXPECT_EQ(m.tiles[1], (TileRect{103, 0, 97, 60}));
    EXPECT_EQ(m.tiles[2], (TileRect{103, 66, 97, 320}));
    EXPECT_EQ(m.tiles[3], (TileRect{0, 103, 97, 97})) << "no size: square";
    EXPECT_EQ(m.height, 392);
}

}  // namespace
}  // namespace kestrava::ui::expression
