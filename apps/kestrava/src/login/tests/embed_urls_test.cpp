// The player view's address rules.
#include <gtest/gtest.h>

#include "login/embed_urls.hpp"
#include "login/webview_rules.hpp"

namespace {

using namespace kestrava::embed_view;

// The address must be https on a provider's host. The provider's own pairs are then appended,
// after earlier values of the same keys have been taken out.
TEST(EmbedUrls, PlayerAddressesOnlyForTheTablesProviders) {
    struct Case {
        // The provider name is only a hint: entries without one still play by their host, and no
        // name makes up for an unknown host.
        std::optional<std::string_view> name;
        std::string link;
        std::optional<std::string> player;
    };
    // In the first entry autoplay=0 is removed, start=30 stays, and the new pairs go last. The
    // Twitch entry replaces a parent that was already there in the same way.
    const std::vector<Case> cases = {
        {"YouTube", "https://www.youtube.com/embed/abc?autoplay=0&start=30",
         "https://www.youtube.com/embed/abc?start=30&autoplay=1&auto_play=1"},
        // On YouTube's host the YouTube pairs win, whatever the name says.
        {"Twitch", "https://www.youtube.com/embed/abc", "https://www.youtube.com/embed/abc?autoplay=1&auto_play=1"},
        {std::nullopt, "https://player.twitch.tv/?channel=x&parent=evil",
         "https://player.twitch.tv/?channel=x&parent=kestrava.localhost&autoplay=true"},
        {"Twitch", "https://clips.twitch.tv/embed?clip=c", "https://clips.twitch.tv/embed?clip=c&parent=kestrava.localhost&autoplay=true"},
        {std::nullopt, "https://w.soundcloud.com/player/?url=u", "https://w.soundcloud.com/player/?url=u&auto_play=true"},
        {std::nullopt, "https://PLAYER.VIMEO.COM/video/1", "https://PLAYER.VIMEO.COM/video/1?autoplay=1"},
        {"TikTok", "https://www.tiktok.com/embed/v2/1", "https://www.tiktok.com/embed/v2/1?utm_source=discord.gg&autoplay=1"},
        // Only the providers' own hosts play: a name alone, or a look-alike host, plays nothing.
        {"Twitch", "https://evil.example/player", std::nullopt},
        {std::nullopt, "https://eviltwitch.tv/x", std::nullopt},
        {"YouTube", "https://youtube.com.evil.example/embed/x", std::nullopt},
        {std::nullopt, "https://example.com/video", std::nullopt},
        {"YouTube", "http://www.youtube.com/embed/abc", std::nullopt},
        {"YouTube", "not a link", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(player_url(c.name, c.link), c.player) << c.link;
}

TEST(EmbedUrls, SpotifyAndAppleMusic) {
    // Both ways of writing the track link must give this one address and height: the link's own
    // query is dropped and the language segment is skipped.
    const SizedEmbed track{"https://open.spotify.com/embed/track/4uLU6hMCjMI75M1A2tKUQC?utm_source=discord&utm_medium=desktop", 80};
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC?si=x"), track);
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/intl-de/track/4uLU6hMCjMI75M1A2tKUQC"), track);
    // A hyphen is not allowed in the id, so the link is refused rather than cut short at it.
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/track/4uLU6h-MCjMI"), std::nullopt);
    // A playlist under a user's name is recognised by its later segments; user and ana are passed
    // over.
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/user/ana/playlist/37i9dQ")->height, 352);
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/show/1a")->height, 232);
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/podcast/1a"), std::nullopt);
    // The host has to be open.spotify.com itself, and the next check shows that a kind without an
    // id is not enough.
    EXPECT_EQ(spotify_embed_url("https://spotify.com/track/1a"), std::nullopt);
    EXPECT_EQ(spotify_embed_url("https://open.spotify.com/track"), std::nullopt);

    // The path is kept on the embed host, while l=en is dropped. The i parameter is written even
    // when the link has none, and the height is then 450.
    EXPECT_EQ(apple_music_embed_url("https://music.apple.com/us/album/a-night/1440?l=en"),
              (SizedEmbed{"https://embed.music.apple.com/us/album/a-night/1440?theme=dark&i=", 450}));
    // An i in the link picks one song of the album, which needs the lower 175 player.
    EXPECT_EQ(apple_music_embed_url("https://music.apple.com/us/album/a-night/1440?i=1441"),
              (SizedEmbed{"https://embed.music.apple.com/us/album/a-night/1440?theme=dark&i=1441", 175}));
    EXPECT_EQ(apple_music_embed_url("https://music.apple.com/gb/music-video/x/9")->height, 371);
    // A three-letter first segment is the kind itself.
    EXPECT_EQ(apple_music_embed_url("https://music.apple.com/usa/song/9")->height, 450);
    EXPECT_EQ(apple_music_embed_url("https://itunes.apple.com/us/album/1"), std::nullopt);
}

TEST(EmbedUrls, PageEscapesTheAddressAndOnlyOwnPagesLoad) {
    // The address holds an ampersand, a quote and angle brackets, which would end the src
    // attribute early if written as they are. The three numbers are the background colour.
    const auto page = player_html(R"(https://www.youtube.com/embed/x?a=1&b="><script>)", 1, 2, 3);
    EXPECT_NE(page.find(R"(src="https://www.youtube.com/embed/x?a=1&amp;b=&quot;&gt;&lt;script&gt;")"), std::string::npos);
    EXPECT_NE(page.find("rgb(1,2,3)"), std::string::npos);
    // Looks for the raw form as well, since finding the escaped address does not rule out a
    // second, unescaped copy.
    EXPECT_EQ(page.find(R"(b="><script>)"), std::string::npos);

    for (const char* allowed : {"kestrava://localhost/", "https://kestrava.localhost/?n=3", "about:blank"})
        EXPECT_TRUE(on_navigation(allowed)) << allowed;
    // Each differs from an allowed address in one respect, such as host, port, user name or
    // scheme; about:blank has to match in full, without a fragment or query.
    for (const char* refused : {"kestrava://other/", "https://kestrava.localhost:444/", "https://u@kestrava.localhost/",
                                "http://kestrava.localhost/", "https://www.youtube.com/", "about:blank#top", "about:blank?x"})
        EXPECT_FALSE(on_navigation(refused)) << refused;
    // A host lies within another when it ends in a dot and that name, so a.b.twitch.tv does and
    // xtwitch.tv does not.
    EXPECT_TRUE(kestrava::webview::host_within("a.b.twitch.tv", "twitch.tv"));
    EXPECT_FALSE(kestrava::webview::host_within("xtwitch.tv", "twitch.tv"));
}

// This filter is wider than the one for own pages: it also lets the providers' hosts load,
// subdomains included, but still over https and without a user name in the address.
TEST(EmbedUrls, ThePlayerFrameMayLoadProvidersOnly) {
    for (const char* allowed : {"https://www.youtube.com/embed/x", "https://player.twitch.tv/?channel=a",
                                "https://embed.music.apple.com/us/album/1", "https://kestrava.localhost/?n=1"})
        EXPECT_TRUE(player_view_navigation(allowed)) << allowed;
    for (const char* refused : {"http://www.youtube.com/embed/x", "https://evilyoutube.com/", "https://u@vimeo.com/",
                                "https://youtube.com.evil.example/", "file:///etc/passwd"})
        EXPECT_FALSE(player_view_navigation(refused)) << refused;
    EXPECT_EQ(page_address(12), "https://kestrava.localhost/?n=12");
}

}  // namespace
