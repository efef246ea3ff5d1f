// The "[[embed:…]]" names that show link previews of outside sites: "vimeo",
// "article", "gallery", "spoiler", "spotify" and "soundcloud".

#include <boost/json/value.hpp>

#include "demo/markers.hpp"
#include "demo/sample_settings.hpp"

namespace kestrava::demo::markers {

namespace {

// Taking the embed by value lets callers write its members as a braced list right in the call; the
// finished object is then moved into a one-element array.
EmbedSample single(std::string_view content, boost::json::object embed) {
    return {std::string(content), boost::json::array{std::move(embed)}};
}

// The page is a view of a literal, used as content and as the embed's url; both places store their
// own copy.
EmbedSample vimeo() {
    constexpr std::string_view page = "https://vimeo.com/76979871";
    return single(page, {
        {"type", "video"},
        {"url", page},
        {"color", 1751018},
        {"provider", named("Vimeo", "https://vimeo.com/")},
        {"author", named("Vimeo Staff", "https://vimeo.com/staff")},
        {"title", "The New Vimeo Player (You Know, For Videos)"},
        {"thumbnail", sized("https://i.vimeocdn.com/video/452001751-8b1768af2e2de0c8dfe2e2c58eb61ebf_1280x720.jpg",
                            1280, 720)},
        {"video", sized("https://player.vimeo.com/video/76979871?app_id=122963", 1280, 720)},
    });
}

// The summary is shared so that title and description can't drift apart: the title puts the
// repository name in front of it, the description appends it. The provider is written out by hand
// because named() would also add a url.
EmbedSample article() {
    constexpr std::string_view page = "https://github.com/ocornut/imgui";
    constexpr std::string_view summary = "Dear ImGui: Bloat-free Graphical User interface for C++ with minimal dependencies";
    return single(page, {
        {"type", "article"},
        {"url", page},
        {"provider", boost::json::object{{"name", "GitHub"}}},
        {"title", "GitHub - ocornut/imgui: " + std::string(summary)},
        {"description", std::string(summary) + " - ocornut/imgui"},
        {"thumbnail", sized("https://opengraph.githubassets.com/1/ocornut/imgui", 1200, 600)},
    });
}

// Builds four embeds with the same url, one per picture. The first also carries the author,
// description, footer and time; the other three have only type, url and image. The shared url is
// what ties them together, so it must stay identical in all four. The content is left empty.
EmbedSample gallery() {
    constexpr std::string_view post = "https://twitter.com/rustlang/status/1720485611240190082";
    const std::string account_icon = default_avatar_url(4);
    const std::string site_icon = default_avatar_url(5);
    boost::json::object author = named("Rust Language (@rustlang)", "https://twitter.com/rustlang");
    author["icon_url"] = account_icon;
    author["proxy_icon_url"] = account_icon;
    // Made signed before the subtraction below, which takes off 90,000,000 ms, or 25 hours, so the
    // post is dated more than a full day back.
    const auto built_ms = static_cast<std::int64_t>(now_ms());
    EmbedSample sample;
    sample.embeds.push_back(boost::json::object{
        {"type", "rich"},
        {"url", post},
        {"color", 1942002},
        {"author", std::move(author)},
        {"description", "Four pictures in one post."},
        {"image", avatar_image(0)},
        {"footer", boost::json::object{{"text", "Twitter"}, {"icon_url", site_icon}, {"proxy_icon_url", site_icon}}},
        {"timestamp", format_timestamp(built_ms - 90'000'000)},
    });
    // Starts at 1 because picture 0 is already in the first embed. The loop adds pictures 1 to 3,
    // and the icons above use 4 and 5, so no picture repeats.
    for (std::uint32_t n = 1; n <= 3; ++n) {
        sample.embeds.push_back(boost::json::object{{"type", "rich"}, {"url", post}, {"image", avatar_image(n)}});
    }
    return sample;
}

// Only the content wraps the address in "||" spoiler marks. The embed's url is the bare address,
// so whatever hides the preview has to find that address inside the marked text.
EmbedSample spoiler() {
    return single("the ending: ||" + std::string(LEARN_PAGE_URL) + "||", {
        {"type", "link"},
        {"url", LEARN_PAGE_URL},
        {"title", LEARN_PAGE_TITLE},
        {"description", "Hidden until you click it."},
    });
}

// A track preview with a square cover and no "video" member, unlike soundcloud(), which has an
// embedded player.
EmbedSample spotify() {
    constexpr std::string_view page = "https://open.spotify.com/track/4cOdK2wGLETKBW3PvgPWqT";
    return single(page, {
        {"type", "link"},
        {"url", page},
        {"provider", named("Spotify", "https://open.spotify.com")},
        {"title", "Never Gonna Give You Up"},
        {"description", "Rick Astley \u00B7 Whenever You Need Somebody \u00B7 Song \u00B7 1987"},
        {"thumbnail", sized("https://i.scdn.co/image/ab67616d0000b27315ebbedaacef61af244262a8", 640, 640)},
    });
}

// The player takes the track's address as a query value, so its ":" and "/" are written as %3A and
// %2F to keep them apart from the player's own address. The adjacent literals join into one
// string; a separator between them would break it.
EmbedSample soundcloud() {
    constexpr std::string_view page = "https://soundcloud.com/forss/flickermood";
    return single(page, {
        {"type", "video"},
        {"url", page},
        {"color", 16733440},
        {"provider", named("SoundCloud", "https://soundcloud.com")},
        {"author", named("Forss", "https://soundcloud.com/forss")},
        {"title", "Flickermood"},
        {"description", "From the album Soulhack by Forss."},
        {"thumbnail", sized("https://i1.sndcdn.com/artworks-000067273316-smsiqx-t500x500.jpg", 500, 500)},
        {"video", sized("https://w.soundcloud.com/player/?url=https%3A%2F%2Fapi.soundcloud.com%2Ftracks%2F293"
                        "&auto_play=false&show_artwork=true&visual=true&origin=twitter",
                        435, 400)},
    });
}

}  // namespace

// Names are compared exactly, including case. On false, `out` is untouched. None of these names
// occurs in basic_embed_sample, so the order in which embed() tries the two functions doesn't
// change the result.
bool preview_embed_sample(std::string_view name, EmbedSample& out) {
    if (name == "vimeo") out = vimeo();
    else if (name == "article") out = article();
    else if (name == "gallery") out = gallery();
    else if (name == "spoiler") out = spoiler();
    else if (name == "spotify") out = spotify();
    else if (name == "soundcloud") out = soundcloud();
    else return false;
    return true;
}

}  // namespace kestrava::demo::markers
