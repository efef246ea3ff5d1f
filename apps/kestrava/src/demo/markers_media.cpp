// The markers that carry files, GIFs and buttons: "[[attvideo]]",
// "[[token]]", "[[gifv]]", "[[gifv:…]]", "[[gif:…]]" and "[[img]]".

#include <boost/json/value.hpp>

#include "demo/markers.hpp"
#include "demo/message_builder.hpp"
#include "demo/sample_settings.hpp"
#include "util/utf8.hpp"

namespace kestrava::demo::markers {

namespace {

// Gives the page address that gif_link uses as content and embed url; gif_media gives the files
// themselves.
std::string gif_page(std::string_view gif_id) { return "https://giphy.com/gifs/" + std::string(gif_id); }
std::string gif_media(std::string_view gif_id, std::string_view file) {
    // One id leads to several files in the same folder: "giphy_s.gif" and "giphy.mp4" for a link,
    // "giphy.gif" for an attachment.
    return "https://media.giphy.com/media/" + std::string(gif_id) + "/" + std::string(file);
}

// Five of the parameters are string views, so the compiler won't notice two of them swapped. Keep
// to the order id, file name, size, url, proxy url, content type, width, height.
boost::json::object attachment(std::string_view id, std::string_view filename, std::uint64_t size,
                               std::string_view url, std::string_view proxy_url, std::string_view content_type,
                               std::uint64_t width, std::uint64_t height) {
    return boost::json::object{
        {"id", id},           {"filename", filename},         {"size", size},   {"url", url},
        {"proxy_url", proxy_url}, {"content_type", content_type}, {"width", width}, {"height", height},
    };
}

// Only the id and the shown file name vary. Address, byte size and dimensions describe one fixed
// picture, so they have to change together if that picture is replaced.
boost::json::object sample_picture(std::string_view id, std::string_view filename) {
    return attachment(id, filename, SAMPLE_PICTURE_SIZE, SAMPLE_PICTURE_URL, SAMPLE_PICTURE_URL, "image/png", 1200,
                      800);
}

boost::json::object message_of(const Origin& origin, std::string_view content) {
    return message(origin.id, origin.channel_id, origin.author_id, content);
}

// The time goes between "<t:" and ":R>", so 1700000000 becomes "<t:1700000000:R>", Discord's
// markup for a relative time. It expects seconds, not milliseconds. The other figures are fixed
// text.
std::string token_description(std::uint64_t refreshed_s) {
    return "\U0001F7E3 Examplechain @ \U0001F40B ExampleSwap *(WP)*\n"
           "\n"
           "**Token Stats:**\n"
           "\U0001F4B0 **USD:** `$1.47`\n"
           "\U0001F9E2 **MC:** `$89.55M` \u27A1 `$210.77M` `[29d ATH]`\n"
           "\U0001FAD7 **LIQ:** `$630.49K` `[0.97\u00D7 1H]` \u00B7 \U0001F610\n"
           "\U0001F4CA **VOL:** `$285.27K` \u00B7 Age: `[1034d]` \U0001F642\n"
           "\U0001F4C9 **1H:** `$8.98K` \u00B7 `[-1.0%]` \U0001F171\uFE0F `101` \U0001F182 `37` \U0001F610\n"
           "\n"
           "**Extra Stats:**\n"
           "\U0001F465 **TH:** `50.59%`\n"
           "\U0001F6E1\uFE0F **AUDIT:** Mint \u2754 \u00B7 Freeze \u2705\n"
           "\U0001F517 **LINKS:** [Website](https://example.com/crab-token) \u00B7 [X](https://example.com/crab-social)\n"
           "\n"
           "\U0001F504 **REFRESHED:** <t:" +
           std::to_string(refreshed_s) +
           ":R>\n"
           "\n"
           "\U0001F4CC **TIP:** [**Trade on Example!**](https://example.com/trade)";
}

boost::json::object button(std::string_view custom_id, std::string_view label, std::uint64_t style,
                           std::string_view emoji) {
    boost::json::object result{{"type", 2}, {"custom_id", custom_id}, {"style", style}};
    // An empty label is left out instead of being stored as "", so the "close" button has only its
    // emoji.
    if (!label.empty()) result["label"] = label;
    result["emoji"] = boost::json::object{{"name", emoji}};
    return result;
}

}  // namespace

// The two attachments need different ids within the message. The clip passes its still picture as
// the proxy address, and the second file reuses the sample picture under a name starting with
// "SPOILER_".
boost::json::object attached_video(const Origin& origin) {
    boost::json::object result = message_of(origin, "a video attachment, and a spoilered picture");
    result["attachments"] = boost::json::array{
        attachment("901", "flower.mp4", 1113000, SAMPLE_CLIP_URL, SAMPLE_CLIP_STILL_URL, "video/mp4", 960, 540),
        sample_picture("902", "SPOILER_crab-in-the-sun.png"),
    };
    return result;
}

boost::json::object token(const Origin& origin) {
    // The clock is in milliseconds, so it is divided down to seconds before 100000 is taken off,
    // which puts the refresh 27 h 46 min 40 s ago. The arithmetic is unsigned and relies on the
    // clock being past that amount.
    const std::uint64_t refreshed_s = now_ms() / 1000 - 100000;
    boost::json::object result = message_of(origin, "");
    boost::json::object embed{
        {"type", "rich"},
        {"color", 5793266},
        {"author", boost::json::object{{"name", "\u2B05\uFE0F TOKEN IMAGE"}, {"icon_url", default_avatar_url(2)}}},
        {"title", "$CRAB [$89.55M / -1.0%]"},
        {"description", token_description(refreshed_s)},
        {"footer", boost::json::object{{"text", "\u00A92026 Example Tokens. Not financial advice."},
                                       {"icon_url", default_avatar_url(1)}}},
    };
    result["embeds"] = boost::json::array{std::move(embed)};
    // The array order is the order of the buttons. All four are moved into a single outer
    // component below, so "components" has one entry.
    boost::json::array buttons{
        button("close", "", 2, "\u274C"),
        button("copy", "Copy CA", 2, "\U0001F4CB"),
        button("refresh", "Refresh", 1, "\U0001F504"),
        button("img", "Token Img", 2, "\U0001F5BC\uFE0F"),
    };
    result["components"] = boost::json::array{boost::json::object{{"type", 1}, {"components", std::move(buttons)}}};
    return result;
}

// The page address is both content and embed url, while the still and the clip are separate files
// built from the same id.
boost::json::object gif_link(const Origin& origin, std::string_view gif_id) {
    const std::string page = gif_page(gif_id);
    boost::json::object result = message_of(origin, page);
    result["embeds"] = boost::json::array{boost::json::object{
        {"type", "gifv"},
        {"url", page},
        {"provider", boost::json::object{{"name", "GIPHY"}}},
        {"thumbnail", sized(gif_media(gif_id, "giphy_s.gif"), 480, 270)},
        {"video", sized(gif_media(gif_id, "giphy.mp4"), 480, 270)},
    }};
    return result;
}

// Unlike gif_link, the content is empty and the GIF comes as a file. An id of "abc" is named
// "abc.gif"; the byte size and the 480 by 270 dimensions are the same for every id.
boost::json::object gif_attachment(const Origin& origin, std::string_view gif_id) {
    const std::string animation = gif_media(gif_id, "giphy.gif");
    boost::json::object result = message_of(origin, "");
    result["attachments"] = boost::json::array{attachment("901", std::string(gif_id) + ".gif", 1800000, animation,
                                                          animation, "image/gif", 480, 270)};
    return result;
}

// The text after the marker becomes the caption, with the white space around it trimmed; the
// attached picture doesn't depend on it.
boost::json::object picture(const Origin& origin, std::string_view rest) {
    boost::json::object result = message_of(origin, util::trim_white_space(rest));
    result["attachments"] = boost::json::array{sample_picture("900", SAMPLE_PICTURE_NAME)};
    return result;
}

}  // namespace kestrava::demo::markers
