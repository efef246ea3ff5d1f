/*
 * Turns media links into player addresses, builds the pages that hold them and decides which
 * addresses the view may load. `player_url` finds a row of the provider table by host and rewrites
 * the link's query, while the Spotify and Apple Music functions build a new address and choose a
 * height to go with it. `player_html` wraps an address in a framed page, and `page_address` makes
 * addresses that `is_allowed_url` accepts. The navigation checks at the end combine those own
 * pages with the providers' domains.
 */
#include "login/embed_urls.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <fmt/format.h>

#include "login/webview_rules.hpp"
#include "util/percent_decode.hpp"

namespace kestrava::embed_view {
namespace {

struct Provider {
    std::string_view name;    // the embed's provider name; empty: by host only
    std::string_view domain;  // the link's host must be this or below it
    std::string_view host;    // recognised by this host alone ("" : by the domain)
    // Query pairs the player address must carry. An empty key marks an unused slot, which
    // `player_url` skips both when it removes and when it appends.
    std::array<std::pair<std::string_view, std::string_view>, 2> pairs;
};

constexpr std::array<Provider, 5> kProviders = {{
    {"YouTube", "youtube.com", "www.youtube.com", {{{"autoplay", "1"}, {"auto_play", "1"}}}},
    {"Twitch", "twitch.tv", "", {{{"parent", kLocalHost}, {"autoplay", "true"}}}},
    {"TikTok", "tiktok.com", "www.tiktok.com", {{{"utm_source", "discord.gg"}, {"autoplay", "1"}}}},
    {"", "w.soundcloud.com", "w.soundcloud.com", {{{"auto_play", "true"}, {"", ""}}}},
    {"", "player.vimeo.com", "player.vimeo.com", {{{"autoplay", "1"}, {"", ""}}}},
}};

// The result owns its text, so callers can edit it and it doesn't depend on `text` staying alive.
std::optional<boost::urls::url> parse(std::string_view text) {
    const auto url = webview::parse_url(text);
    if (!url) return std::nullopt;
    return boost::urls::url(*url);
}

const Provider* provider_of(std::optional<std::string_view> name, const std::string& host) {
    for (const auto& provider : kProviders) {
        if (!webview::host_within(host, provider.domain)) continue;
        const bool by_name = !provider.name.empty() && name == provider.name;
        const bool by_host = provider.host.empty() || host == provider.host;
        if (by_name || by_host) return &provider;
    }
    return nullptr;
}

bool letters_or_digits(std::string_view text) {
    // `std::isalnum` is undefined for negative values, so the characters are taken as unsigned.
    // Empty text fails, since `all_of` alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Splits at slashes and drops empty pieces: "/track//abc/" gives "track" and "abc". The parts are
// views into `path`, so the text behind it must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        if (slash != 0) parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

std::string without_locale_segments(std::string_view text) {
    std::string out;
    bool first = true;
    for (std::size_t at = 0;;) {
        const auto found = text.find("/intl-", at);
        std::string_view piece = text.substr(at, found == std::string_view::npos ? found : found - at);
        if (first) out += piece;
        else if (const auto slash = piece.find('/'); slash != std::string_view::npos) out += piece.substr(slash);
        first = false;
        if (found == std::string_view::npos) return out;
        // 6 is the length of "/intl-".
        at = found + 6;
    }
}

// Prepares text for a double-quoted attribute. It reads the source once and writes elsewhere, so
// the ampersands it adds aren't escaped again.
std::string attribute_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> player_url(std::optional<std::string_view> provider_name, std::string_view link) {
    auto url = parse(link);
    if (!url || url->scheme() != "https") return std::nullopt;
    // Lower-cased because the table's hosts are in lower case and `provider_of` compares the exact
    // host letter by letter.
    const Provider* provider = provider_of(provider_name, webview::ascii_lower(url->encoded_host()));
    if (!provider) return std::nullopt;  // only the table's providers play
    // The pairs are copied into strings of their own, because `clear` below removes them from the
    // url.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& param : url->params()) {
        // The link's own values for the table's keys are left out, so each appears once with the
        // table's value: on YouTube "v=x&autoplay=0" becomes "v=x&autoplay=1&auto_play=1".
        const bool replaced = std::any_of(provider->pairs.begin(), provider->pairs.end(),
                                          [&](const auto& pair) { return !pair.first.empty() && param.key == pair.first; });
        if (!replaced) kept.emplace_back(param.key, param.value);
    }
    auto params = url->params();
    params.clear();
    for (const auto& [key, value] : kept) params.append({key, value});
    for (const auto& [key, value] : provider->pairs)
        if (!key.empty()) params.append({key, value});
    return std::string(url->buffer());
}

std::optional<SizedEmbed> spotify_embed_url(std::string_view link) {
    const auto url = parse(without_locale_segments(link));
    if (!url || url->encoded_host() != "open.spotify.com") return std::nullopt;
    // Kept in a named string because `parts`, `kind` and `id` are views into it until the result
    // is formatted.
    const std::string path(url->encoded_path());
    const auto parts = segments(path);
    std::string_view kind, id;
    // "/user/name/playlist/abc" has its id in the fourth segment; other paths are read as kind,
    // then id. A different "/user/..." path gets the kind "user", which has no height and so is
    // refused.
    if (parts.size() >= 4 && parts[0] == "user" && parts[2] == "playlist") kind = "playlist", id = parts[3];
    else if (parts.size() >= 2) kind = parts[0], id = parts[1];
    else return std::nullopt;
    float height = 0;
    if (kind == "track") height = 80;
    else if (kind == "album" || kind == "artist" || kind == "playlist") height = 352;
    else if (kind == "episode" || kind == "show") height = 232;
    // Height 0 stands for an unknown kind. The id goes into the address without escaping, so it
    // may hold only letters and digits.
    if (height == 0 || !letters_or_digits(id)) return std::nullopt;
    return SizedEmbed{fmt::format("https://open.spotify.com/embed/{}/{}?utm_source=discord&utm_medium=desktop", kind, id),
                      height};
}

std::optional<SizedEmbed> apple_music_embed_url(std::string_view link) {
    auto url = parse(link);
    if (!url || url->encoded_host() != "music.apple.com") return std::nullopt;
    std::string_view path = url->encoded_path();
    while (path.starts_with('/')) path.remove_prefix(1);
    std::vector<std::string_view> parts;
    // Unlike `segments`, this keeps empty pieces and pushes at least one part, so `parts[0]`
    // exists even for an empty path.
    for (std::size_t at = 0;;) {
        const auto slash = path.find('/', at);
        parts.push_back(path.substr(at, slash == std::string_view::npos ? slash : slash - at));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    // Accepts a leading region such as "us" or "pt-br"; the kind is then read from the next part.
    // The kind affects only the height.
    const auto storefront = [](std::string_view s) {
        return (s.size() == 2 || s.size() == 5) &&
               std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
    };
    std::string kind;
    if (storefront(parts[0])) kind = parts.size() > 1 ? webview::ascii_lower(parts[1]) : "";
    else kind = webview::ascii_lower(parts[0]);

    std::string song;
    std::string_view query = url->encoded_query();
    bool found_song = false;
    // Finds the first "i" parameter and stops. "l=en&i=123" gives the song "123" and the kind
    // "song", whatever the path said; an "i" without "=" gives an empty song but still the song
    // height.
    while (!query.empty() && !found_song) {
        const auto amp = query.find('&');
        const auto piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) continue;
        const auto equals = piece.find('=');
        if (util::percent_decode(piece.substr(0, equals)) == "i") {
            song = equals == std::string_view::npos ? "" : util::percent_decode(piece.substr(equals + 1));
            kind = "song";
            found_song = true;
        }
    }
    // Kinds not named here, the empty one included, get the tallest frame but for its value of 450
    // they need no entry of their own.
    const float height = kind == "song" ? 175.0f : kind == "music-video" ? 371.0f : 450.0f;
    boost::urls::url embed;
    embed.set_scheme("https");
    embed.set_encoded_host("embed.music.apple.com");
    // The leading slashes were removed above, so exactly one is put back.
    embed.set_encoded_path("/" + std::string(path));
    embed.params().append({"theme", "dark"});
    embed.params().append({"i", song});
    return SizedEmbed{std::string(embed.buffer()), height};
}

std::string player_html(std::string_view player_address, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // This is a format string, so literal braces in the CSS and scripts are doubled. The four
    // single pairs take red, green, blue and the escaped address, in that order.
    return fmt::format(
        R"(<!doctype html><html><head><meta charset="utf-8"><style>)"
        R"(html,body{{margin:0;height:100%;overflow:hidden;background:rgb({},{},{})}})"
        R"(#f{{position:absolute;top:0;left:0;border:0;width:100vw;height:100vh}})"
        R"(</style></head><body>)"
        R"(<iframe id="f" src="{}" allow="autoplay; fullscreen; encrypted-media; clipboard-write; picture-in-picture" allowfullscreen )"
        R"(sandbox="allow-forms allow-modals allow-popups allow-popups-to-escape-sandbox allow-same-origin allow-scripts allow-presentation"></iframe>)"
        R"(<script>document.addEventListener("fullscreenchange",function(){{try{{window.ipc.postMessage(document.fullscreenElement?"fs1":"fs0")}}catch(e){{}}}});</script>)"
        R"(<script>(function(){{var played=false;window.addEventListener("message",function(e){{var f=document.getElementById("f");)"
        R"(if(!f||e.source!==f.contentWindow||e.origin!=="https://open.spotify.com")return;var d=e.data;)"
        R"(if(!d||d.type!=="ready")return;e.source.postMessage({{command:"load_complete_ack"}},e.origin);)"
        R"(if(!played){{played=true;e.source.postMessage({{command:"play"}},e.origin)}}}})}})();</script>)"
        R"(</body></html>)",
        red, green, blue, attribute_escaped(player_address));
}

bool is_allowed_url(std::string_view address) {
    const auto url = parse(address);
    if (!url) return false;
    if (url->scheme() == "kestrava") return url->encoded_host() == "localhost";
    return url->scheme() == "https" && url->encoded_host() == kLocalHost && !url->has_port() && !url->has_userinfo();
}

bool on_navigation(std::string_view address) { return address == "about:blank" || is_allowed_url(address); }

bool is_player_frame_url(std::string_view address) {
    // Wider than the provider table: Spotify and Apple are here, and all of soundcloud.com, though
    // `player_url` takes only w.soundcloud.com.
    static constexpr std::array<std::string_view, 8> kPlayerDomains = {
        "youtube.com", "youtube-nocookie.com", "twitch.tv",  "tiktok.com",
        "soundcloud.com", "vimeo.com",         "spotify.com", "apple.com"};
    const auto host = webview::https_host(address);
    return host && std::any_of(kPlayerDomains.begin(), kPlayerDomains.end(),
                               [&](std::string_view domain) { return webview::host_within(*host, domain); });
}

bool player_view_navigation(std::string_view address) {
    return on_navigation(address) || is_player_frame_url(address);
}

std::string blank_page() {
    return R"(<!doctype html><html><head><meta charset="utf-8">)"
           R"(<link rel="preconnect" href="https://www.youtube.com"><link rel="preconnect" href="https://i.ytimg.com">)"
           R"(<link rel="preconnect" href="https://open.spotify.com">)"
           R"(<style>html,body{margin:0;height:100%;background:#000}</style></head><body></body></html>)";
}

std::string page_address(std::uint32_t counter) { return fmt::format("https://{}/?n={}", kLocalHost, counter); }

}  // namespace kestrava::embed_view
