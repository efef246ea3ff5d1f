#pragma once
// The marker branches of the demo message builder, and the sample links and
// pictures that several markers share. Each branch builds the base message of
// its replacement content through demo::message and sets one or two members.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrava::demo::markers {

// The message a marker expands from: its id, channel and author.
struct Origin {
    std::uint64_t id;
    std::uint64_t channel_id;
    std::uint64_t author_id;
};

// Shared sample values.
inline constexpr std::string_view LEARN_PAGE_URL = "https://www.rust-lang.org/learn";
inline constexpr std::string_view LEARN_PAGE_TITLE = "Learn Rust";
inline constexpr std::string_view LANGUAGE_HOME_URL = "https://www.rust-lang.org";
inline constexpr std::string_view SAMPLE_CLIP_URL =
    "https://interactive-examples.mdn.mozilla.net/media/cc0-videos/flower.mp4";
inline constexpr std::string_view SAMPLE_CLIP_STILL_URL =
    "https://interactive-examples.mdn.mozilla.net/media/cc0-videos/flower.jpg";
inline constexpr std::string_view SAMPLE_PICTURE_NAME = "rustacean-flat-happy.png";
inline constexpr std::string_view SAMPLE_PICTURE_URL = "https://rustacean.net/assets/rustacean-flat-happy.png";
inline constexpr std::uint64_t SAMPLE_PICTURE_SIZE = 46286;

// The address of the service's default avatar picture n.
std::string default_avatar_url(std::uint32_t n);
// {"name", "url"} of an embed's author or provider.
boost::json::object named(std::string_view name, std::string_view url);
// {"url", "width", "height"} of an embed's picture or video.
boost::json::object sized(std::string_view url, std::uint64_t width, std::uint64_t height);

// "[[video]]"
boost::json::object video(const Origin& origin);
// "[[sticker:" inner "]]": inner is ID ":" FORMAT ":" NAME, each part optional.
boost::json::object sticker(const Origin& origin, std::string_view inner);
// "[[embed:" name "]]"
boost::json::object embed(const Origin& origin, std::string_view name);
// "[[attvideo]]"
boost::json::object attached_video(const Origin& origin);
// "[[token]]"
boost::json::object token(const Origin& origin);
// "[[gifv]]" (the default id) and "[[gifv:" ID "]]"
boost::json::object gif_link(const Origin& origin, std::string_view gif_id);
// "[[gif:" ID "]]"
boost::json::object gif_attachment(const Origin& origin, std::string_view gif_id);
// "[[img]]" rest
boost::json::object picture(const Origin& origin, std::string_view rest);
// "[[thread]]" rest
boost::json::object thread(const Origin& origin, std::string_view rest);
// "[[fwd]]" rest
boost::json::object forward(const Origin& origin, std::string_view rest);

inline constexpr std::string_view DEFAULT_GIF_ID = "xT9IgG50Fb7Mi0prBC";

// What one "[[embed:" name "]]" expands to: the message's content and embeds.
struct EmbedSample {
    std::string content;
    boost::json::array embeds;
};
// The names "mp4", "rich" and "link".
bool basic_embed_sample(std::string_view name, EmbedSample& out);
// The names "vimeo", "article", "gallery", "spoiler", "spotify" and "soundcloud".
bool preview_embed_sample(std::string_view name, EmbedSample& out);

}  // namespace kestrava::demo::markers
