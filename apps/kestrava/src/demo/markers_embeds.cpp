// The markers "[[video]]", "[[sticker:…]]" and the "[[embed:…]]" family with
// its names "mp4", "rich" and "link".

#include <boost/json/value.hpp>

#include "demo/markers.hpp"
#include "demo/message_builder.hpp"
#include "demo/sample_settings.hpp"
#include "discord/model/id.hpp"

namespace kestrava::demo::markers {

namespace {

// Spliced into the watch page, the still picture and the player address in video(), so changing it
// here keeps all three on the same video.
constexpr std::string_view MUSIC_VIDEO_ID = "dQw4w9WgXcQ";

// The sticker format: a decimal number up to 255 with an optional "+"; else 1.
std::uint64_t sticker_format(std::string_view text) {
    // The status is checked before the value is used. "4" gives 4 and "255" still passes, while
    // "256" parses but falls back to 1.
    const auto parsed = discord::model::parse_decimal_u64(text);
    if (parsed.status != discord::model::DecimalParse::ok || parsed.value > 255) return 1;
    return parsed.value;
}

// The clip's address serves as the message content, the embed's url and the video's source, so the
// text and the preview point at the same file.
EmbedSample mp4_sample() {
    boost::json::object video = sized(SAMPLE_CLIP_URL, 960, 540);
    // sized() writes only url, width and height, so the proxy address has to be added before the
    // object is moved into the embed below.
    video["proxy_url"] = SAMPLE_CLIP_URL;
    boost::json::object embed{
        {"type", "video"},
        {"url", SAMPLE_CLIP_URL},
        {"video", std::move(video)},
        {"thumbnail", sized(SAMPLE_CLIP_STILL_URL, 960, 540)},
    };
    return {std::string(SAMPLE_CLIP_URL), boost::json::array{std::move(embed)}};
}

// The content is the bare page address and equals the embed's url. The picture is the whole object
// from avatar_image, so its size comes from there and not from sized().
EmbedSample link_sample() {
    boost::json::object embed{
        {"type", "link"},
        {"url", LEARN_PAGE_URL},
        {"provider", named("Rust Programming Language", LANGUAGE_HOME_URL)},
        {"title", LEARN_PAGE_TITLE},
        {"description", "A language empowering everyone to build reliable and efficient software."},
        {"thumbnail", avatar_image(3)},
    };
    return {std::string(LEARN_PAGE_URL), boost::json::array{std::move(embed)}};
}

// The last parameter is stored under the key "inline", which is a C++ keyword and so can't be the
// parameter's name.
boost::json::object field(std::string_view name, std::string_view value, bool is_inline) {
    return boost::json::object{{"name", name}, {"value", value}, {"inline", is_inline}};
}

// The message content stays empty here, so everything shown comes from the embed. Each icon
// address is held in a local because it is written twice, once as the icon and once as its proxy.
// The timestamp is read from the clock on each call, so two builds of this sample can differ.
EmbedSample rich_sample() {
    const std::string mascot_icon = default_avatar_url(0);
    const std::string footer_icon = default_avatar_url(2);
    boost::json::object author = named("Ferris the crab", "https://rustacean.net");
    author["icon_url"] = mascot_icon;
    author["proxy_icon_url"] = mascot_icon;
    boost::json::object embed{
        {"type", "rich"},
        {"color", 5763719},
        {"url", LANGUAGE_HOME_URL},
        {"author", std::move(author)},
        {"title", "Release notes: **Kestrava** embeds"},
        {"description",
         "A description with *markdown*, `code`, a [masked link](https://example.com/release-notes), a mention "
         "<@1001> and a channel <#12>.\n> and a quote\n- a list item"},
        {"fields", boost::json::array{field("Inline one", "first of three", true),
                                      field("Inline two", "`second`", true), field("Inline three", "third", true),
                                      field("Half", "two share a row", true), field("Half", "as halves", true),
                                      field("Full width", "A field that isn't inline takes the whole row.", false)}},
        {"thumbnail", avatar_image(1)},
        {"image", sized("https://rustacean.net/assets/rustacean-orig-noshadow.png", 1200, 800)},
        {"footer", boost::json::object{{"text", "Footer text"},
                                       {"icon_url", footer_icon},
                                       {"proxy_icon_url", footer_icon}}},
        {"timestamp", format_timestamp(static_cast<std::int64_t>(now_ms()))},
    };
    return {std::string(), boost::json::array{std::move(embed)}};
}

}  // namespace

// The JSON object copies both texts, so callers may pass views of temporary strings.
boost::json::object named(std::string_view name, std::string_view url) {
    return boost::json::object{{"name", name}, {"url", url}};
}

// Like named(), this copies the address, which lets video() pass a string concatenated in the call
// itself.
boost::json::object sized(std::string_view url, std::uint64_t width, std::uint64_t height) {
    return boost::json::object{{"url", url}, {"width", width}, {"height", height}};
}

std::string default_avatar_url(std::uint32_t n) {
    // One source for the CDN address: the image object of the same picture.
    return std::string(avatar_image(n).at("url").as_string());
}

// The watch page address is both the content and the embed's url. The embed is moved into a
// one-element array and attached once message() has built the base.
boost::json::object video(const Origin& origin) {
    const std::string page = "https://www.youtube.com/watch?v=" + std::string(MUSIC_VIDEO_ID);
    boost::json::object embed{
        {"type", "video"},
        {"url", page},
        {"color", 16711680},
        {"provider", named("YouTube", "https://www.youtube.com")},
        {"author", named("Rick Astley", "https://www.youtube.com/@RickAstleyYT")},
        {"title", "Rick Astley - Never Gonna Give You Up (Official Music Video)"},
        {"description", "The official video for \u201cNever Gonna Give You Up\u201d by Rick Astley."},
        {"thumbnail", sized("https://i.ytimg.com/vi/" + std::string(MUSIC_VIDEO_ID) + "/maxresdefault.jpg", 1280, 720)},
        {"video", sized("https://www.youtube.com/embed/" + std::string(MUSIC_VIDEO_ID), 1280, 720)},
    };
    boost::json::object result = message(origin.id, origin.channel_id, origin.author_id, page);
    result["embeds"] = boost::json::array{std::move(embed)};
    return result;
}

// Splits at the first two colons only. "77:2:Wave" gives id "77", format "2" and name "Wave"; in
// "77:2:a:b" the name keeps its colon as "a:b". With "77" alone, format and name stay empty.
boost::json::object sticker(const Origin& origin, std::string_view inner) {
    const auto first = inner.find(':');
    const std::string_view id = inner.substr(0, first);
    std::string_view format;
    std::string_view name;
    // Without this test a missing colon would make first + 1 wrap around to 0, and the whole input
    // would be read again as the format.
    if (first != std::string_view::npos) {
        const std::string_view rest = inner.substr(first + 1);
        const auto second = rest.find(':');
        format = rest.substr(0, second);
        // The same wrap-around applies here: without a second colon, the name would become a copy
        // of the format.
        if (second != std::string_view::npos) name = rest.substr(second + 1);
    }
    boost::json::object result = message(origin.id, origin.channel_id, origin.author_id, "");
    result["sticker_items"] =
        boost::json::array{boost::json::object{{"id", id}, {"name", name}, {"format_type", sticker_format(format)}}};
    return result;
}

// `out` is assigned only on a match. On false it is left as it was, which lets embed() hand the
// same sample on to the second lookup.
bool basic_embed_sample(std::string_view name, EmbedSample& out) {
    if (name == "mp4") out = mp4_sample();
    else if (name == "rich") out = rich_sample();
    else if (name == "link") out = link_sample();
    else return false;
    return true;
}

boost::json::object embed(const Origin& origin, std::string_view name) {
    EmbedSample sample;
    // The second lookup's result is not needed: an unknown name leaves the sample empty, and the
    // message then has empty content and an empty embeds array.
    if (!basic_embed_sample(name, sample)) preview_embed_sample(name, sample);
    boost::json::object result = message(origin.id, origin.channel_id, origin.author_id, sample.content);
    result["embeds"] = std::move(sample.embeds);
    // Reactions belong to the message and not to the embed, so EmbedSample can't carry them and
    // they are added here by name.
    if (name == "rich") {
        result["reactions"] = boost::json::array{sample_reaction("\U0001F44D", 2, true),
                                                 sample_reaction("\U0001F389", 7, false)};
    }
    return result;
}

}  // namespace kestrava::demo::markers
