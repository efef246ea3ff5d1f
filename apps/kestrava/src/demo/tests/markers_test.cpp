// The demo message builder: the base message and every marker.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <string>
#include <vector>

#include "demo/markers.hpp"
#include "demo/message_builder.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

// The bits above the low 22 hold milliseconds since the service epoch. Here that is 1,000,000,000
// ms, or 11 days 13:46:40, so messages with this id are stamped 2015-01-12T13:46:40. The low bits,
// 7, do not affect the time.
constexpr std::uint64_t kId = (std::uint64_t{1'000'000'000} << 22) | 7;  // some time in 2015
constexpr std::uint64_t kChannel = 12;
constexpr std::uint64_t kAuthor = 1001;

// Id and author are fixed, so two builds differ only through content, channel and whatever the
// builder reads from the clock. That is what lets the tests compare whole messages with each
// other.
json::object build(std::string_view content, std::uint64_t channel = kChannel) {
    return message(kId, channel, kAuthor, content);
}

// Returns an owned copy, so the text stays valid when the value belongs to a temporary message.
std::string text_of(const json::value& value) { return std::string(value.as_string()); }

TEST(DemoMessage, BaseMessageHasTheThirteenMembers) {
    const json::object plain = build("hello <@1001>");
    std::vector<std::string> keys;
    for (const auto& member : plain) keys.emplace_back(member.key());
    // A JSON object iterates in insertion order. Sorting makes this a check of which members
    // exist, not of the order in which the builder adds them.
    std::sort(keys.begin(), keys.end());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(keys, (std::vector<std::string>{"attachments", "author", "channel_id", "content", "edited_timestamp",
                                              "embeds", "guild_id", "id", "member", "mentions", "reactions",
                                              "timestamp", "type"}));
    EXPECT_EQ(plain.at("id"), json::value(std::to_string(kId)));
    EXPECT_EQ(plain.at("channel_id"), json::value("12"));
    EXPECT_EQ(plain.at("author"), json::value(user(kAuthor)));
    EXPECT_EQ(plain.at("content"), json::value("hello <@1001>"));
    EXPECT_EQ(plain.at("mentions"), json::array{}) << "a mention in the text adds no mentions entry";
    EXPECT_EQ(plain.at("type"), json::value(0));
    // Repeats the id arithmetic by hand: shift out the low 22 bits, then add the epoch. The
    // expected time therefore comes from the id and not from the clock.
    EXPECT_EQ(plain.at("timestamp"), json::value(format_timestamp(static_cast<std::int64_t>((kId >> 22) + SERVICE_EPOCH_MS))));
    // The member must be present and null, as at() throws when a key is missing.
    EXPECT_TRUE(plain.at("edited_timestamp").is_null());

    const json::object empty = build("");
    EXPECT_EQ(empty.at("content"), json::value(""));
    EXPECT_EQ(empty.at("reactions"), json::array{});
    // Reactions depend on the content: this greeting gets what sample_reactions gives for
    // WELCOME_PREFIX, while the empty message above gets an empty array.
    EXPECT_EQ(build("Welcome to **Kestrava** hi").at("reactions"), json::value(sample_reactions(WELCOME_PREFIX)));
}

// guild_id and member go together: both are filled for a channel that belongs to a server, and
// both are present but null otherwise.
TEST(DemoMessage, ServerOfTheChannelDecidesGuildAndMember) {
    struct Case {
        std::uint64_t channel;
        std::optional<std::uint64_t> server;
    };
    // Channels 11, 12 and 16 belong to server 10, and 21 and 24 to server 20. The servers' own ids
    // 10 and 20, and the neighbours 17 and 25, must give no server, which pins both ends of each
    // range.
    for (const Case& c : {Case{11, 10}, Case{12, 10}, Case{16, 10}, Case{21, 20}, Case{24, 20}, Case{10, {}},
                          Case{17, {}}, Case{20, {}}, Case{25, {}}, Case{30, {}}}) {
        const json::object built = build("x", c.channel);
        if (c.server) {
            EXPECT_EQ(built.at("guild_id"), json::value(std::to_string(*c.server))) << c.channel;
            EXPECT_EQ(built.at("member"), json::value(author_member(kAuthor, *c.server))) << c.channel;
        } else {
            EXPECT_TRUE(built.at("guild_id").is_null()) << c.channel;
            EXPECT_TRUE(built.at("member").is_null()) << c.channel;
        }
    }
}

TEST(DemoMessage, IdsBeforeTheFirstMillisecondGiveTheServiceEpoch) {
    // 4194303 is 2^22 - 1, the largest id whose upper bits are all zero. Both ids shift down to 0
    // ms, so the stamp is exactly the epoch.
    for (std::uint64_t id : {std::uint64_t{0}, std::uint64_t{4194303}}) {
        EXPECT_EQ(message(id, 30, 1000, "").at("timestamp"), json::value("2015-01-01T00:00:00+00:00"));
    }
}

// A marker's message is the plain message of its replacement content with
// only the listed members changed.
struct Expansion {
    std::string_view content;
    // Content of the ordinary message to compare with. It goes through the builder as well, so
    // whatever the builder derives from the content is part of the expectation.
    std::string replacement;
    // Members taken over from the expanded message before comparing. A member that is left out
    // here must equal that of the replacement message.
    std::vector<std::string_view> changed;
};

TEST(DemoMessage, MarkersExpandToTheirReplacementContentAndMembers) {
    const std::string gif_page = "https://giphy.com/gifs/";
    // Some rows show how text around a marker is treated: "[[video]] and more" drops the rest,
    // "[[img]]word" keeps "word" without needing a space, and "[[thread]]  some words \t" keeps
    // "some words" with the whitespace trimmed. Names are case-sensitive, so "[[embed:RICH]]"
    // gives the same empty content as the unknown "[[embed:x]]".
    const std::vector<Expansion> cases = {
        {"[[video]] and more", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", {"embeds"}},
        {"[[sticker:1:2:Name]]", "", {"sticker_items"}},
        {"[[embed:mp4]]", std::string(markers::SAMPLE_CLIP_URL), {"embeds"}},
        {"[[embed:rich]]", "", {"embeds", "reactions"}},
        {"[[embed:link]]", std::string(markers::LEARN_PAGE_URL), {"embeds"}},
        {"[[embed:vimeo]]", "https://vimeo.com/76979871", {"embeds"}},
        {"[[embed:article]]", "https://github.com/ocornut/imgui", {"embeds"}},
        {"[[embed:gallery]]", "", {"embeds"}},
        {"[[embed:spoiler]]", "the ending: ||" + std::string(markers::LEARN_PAGE_URL) + "||", {"embeds"}},
        {"[[embed:spotify]]", "https://open.spotify.com/track/4cOdK2wGLETKBW3PvgPWqT", {"embeds"}},
        {"[[embed:soundcloud]]", "https://soundcloud.com/forss/flickermood", {"embeds"}},
        {"[[embed:]]", "", {"embeds"}},
        {"[[embed:x]]", "", {"embeds"}},
        {"[[embed:RICH]]", "", {"embeds"}},
        {"[[attvideo]] ignored", "a video attachment, and a spoilered picture", {"attachments"}},
        {"[[token]] ignored", "", {"embeds", "components"}},
        {"[[gifv]] ignored", gif_page + "xT9IgG50Fb7Mi0prBC", {"embeds"}},
        {"[[gifv:abc]]", gif_page + "abc", {"embeds"}},
        {"[[gifv:]]", gif_page, {"embeds"}},
        {"[[gif:abc]]", "", {"attachments"}},
        {"[[img]]", "", {"attachments"}},
        {"[[img]]word", "word", {"attachments"}},
        {"[[thread]]  some words \t", "some words", {"flags", "thread"}},
        {"[[fwd]] anything", "", {"message_reference", "message_snapshots"}},
        // Malformed markers are plain text.
        {"[[embed:rich]] ", "[[embed:rich]] ", {}},
        {"[[sticker:1:2:Name", "[[sticker:1:2:Name", {}},
        {"[[gifv:abc", "[[gifv:abc", {}},
        {"[[gif:]", "[[gif:]", {}},
        {"[[ATTVIDEO]]", "[[ATTVIDEO]]", {}},
        {"[[img]", "[[img]", {}},
    };
    for (const Expansion& c : cases) {
        const json::object expanded = build(c.content);
        json::object expected = build(c.replacement);
        for (std::string_view key : c.changed) {
            // The assertion ends the whole test at the first missing member, so the at() below
            // cannot throw.
            ASSERT_TRUE(expanded.contains(key)) << c.content << " sets " << key;
            // Copies the value instead of checking it, since some of these members hold times read
            // from the clock. The later tests check the values. Indexing also inserts keys that
            // the plain message lacks, such as "sticker_items" or "flags".
            expected[key] = expanded.at(key);
        }
        // Object equality ignores member order but fails on any extra, missing or different
        // member, so a marker cannot change something that its row does not list.
        EXPECT_EQ(expanded, expected) << c.content;
    }
    // An unknown embed name still counts as a marker: its text disappears and the embeds array
    // stays empty.
    EXPECT_EQ(build("[[embed:x]]").at("embeds"), json::array{});
    // Without an id, the marker falls back to this fixed GIF.
    EXPECT_EQ(build("[[gifv]]"), build("[[gifv:xT9IgG50Fb7Mi0prBC]]"));
}

TEST(DemoMessage, StickerMarkerSplitsIdFormatAndName) {
    struct Case {
        std::string_view inner;
        std::string_view id;
        std::string_view name;
        std::uint64_t format;
    };
    // The inner text splits at its first two colons only, so "1:255:a:b:c" has the name "a:b:c".
    // The format must be a number that fits in 8 bits: 255 is kept, while 256, "-3", "x", a lone
    // "+" and a missing format all become 1. A leading plus sign or leading zeros are accepted, so
    // "+4" is 4 and "007" is 7.
    for (const Case& c : {
             Case{"823974530686648440:3:Screaming", "823974530686648440", "Screaming", 3},
             Case{"12345", "12345", "", 1},
             Case{"", "", "", 1},
             Case{"1:x:N", "1", "N", 1},
             Case{"1:256:N", "1", "N", 1},
             Case{"1:-3:N", "1", "N", 1},
             Case{"1:+:N", "1", "N", 1},
             Case{"1:+4:N", "1", "N", 4},
             Case{"1:007:N", "1", "N", 7},
             Case{"1:255:a:b:c", "1", "a:b:c", 255},
             Case{"1:", "1", "", 1},
         }) {
        const json::object built = build("[[sticker:" + std::string(c.inner) + "]]");
        EXPECT_EQ(built.at("content"), json::value("")) << c.inner;
        EXPECT_EQ(built.at("sticker_items"),
                  (json::array{json::object{{"id", c.id}, {"name", c.name}, {"format_type", c.format}}}))
            << c.inner;
    }
}

TEST(DemoMessage, RichEmbedUsesEveryMemberAndFixedReactions) {
    // The embed is stamped with the current time, so the clock is read on both sides of the build
    // and the stamp must lie between the two readings.
    const std::uint64_t before = now_ms();
    const json::object rich = build("[[embed:rich]]");
    const std::uint64_t after = now_ms();
    // This reference points into rich, which must stay alive as long as embed is used.
    const json::object& embed = rich.at("embeds").as_array().at(0).as_object();
    for (std::string_view key : {"type", "color", "url", "author", "title", "description", "fields", "thumbnail",
                                 "image", "footer", "timestamp"}) {
        EXPECT_TRUE(embed.contains(key)) << key;
    }
    EXPECT_EQ(embed.at("fields").as_array().size(), 6u);
    EXPECT_EQ(embed.at("fields").as_array().at(5).at("inline"), json::value(false));
    EXPECT_EQ(embed.at("thumbnail"), json::value(avatar_image(1)));
    const std::string stamp = text_of(embed.at("timestamp"));
    // Stamps of this form run from year down to second, so comparing them as text orders them by
    // time. The bounds go through the same formatter, so any precision it drops is dropped on both
    // sides.
    EXPECT_GE(stamp, format_timestamp(static_cast<std::int64_t>(before)));
    EXPECT_LE(stamp, format_timestamp(static_cast<std::int64_t>(after)));
    // The escapes are the thumbs-up and party-popper emoji. Arrays compare element by element, so
    // the order of the reactions matters too.
    EXPECT_EQ(rich.at("reactions"), (json::array{sample_reaction("\U0001F44D", 2, true),
                                                 sample_reaction("\U0001F389", 7, false)}));
}

TEST(DemoMessage, LinkPreviewsCarryTheirLinkAsContent) {
    for (std::string_view name : {"mp4", "link", "vimeo", "article", "spotify", "soundcloud", "video"}) {
        // The video preview has a marker of its own, without the "embed:" prefix.
        const std::string marker = name == "video" ? "[[video]]" : "[[embed:" + std::string(name) + "]]";
        const json::object built = build(marker);
        const json::array& embeds = built.at("embeds").as_array();
        ASSERT_EQ(embeds.size(), 1u) << name;
        EXPECT_EQ(embeds[0].at("url"), built.at("content")) << name;
        const bool plays = embeds[0].at("type") == json::value("video");
        // Compares two conditions with each other: an embed of type "video" must have a "video"
        // member, and an embed of another type must not.
        EXPECT_EQ(plays, embeds[0].as_object().contains("video")) << name;
    }
    const json::object spoiler = build("[[embed:spoiler]]");
    const std::string content = text_of(spoiler.at("content"));
    const auto open = content.find("||");
    const auto close = content.rfind("||");
    // The link sits between the first and the last pair of bars. In "the ending: ||link||" the
    // first pair is at 12, so the link starts at 14, and its length is close - open - 2.
    EXPECT_EQ(content.substr(open + 2, close - open - 2), text_of(spoiler.at("embeds").at(0).at("url")));
    EXPECT_EQ(spoiler.at("embeds").at(0).at("title"), json::value(markers::LEARN_PAGE_TITLE));
}

TEST(DemoMessage, GalleryIsFourEmbedsOfOnePost) {
    const std::uint64_t before = now_ms();
    const json::object gallery = build("[[embed:gallery]]");
    const std::uint64_t after = now_ms();
    const json::array& embeds = gallery.at("embeds").as_array();
    ASSERT_EQ(embeds.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const json::object& embed = embeds[i].as_object();
        // The shared link is what ties the four embeds together as one post; each adds a picture
        // of its own.
        EXPECT_EQ(embed.at("url"), embeds[0].at("url"));
        EXPECT_EQ(embed.at("image"), json::value(avatar_image(i)));
        for (std::string_view key : {"color", "author", "description", "footer", "timestamp"}) {
            // Checks both directions: the first embed has all of these members and the other three
            // have none of them.
            EXPECT_EQ(embed.contains(key), i == 0) << i << " " << key;
        }
    }
    const std::string stamp = text_of(embeds[0].at("timestamp"));
    // The post is dated 90,000,000 ms, which is 25 hours, before the build, so both clock readings
    // move back by the same amount.
    EXPECT_GE(stamp, format_timestamp(static_cast<std::int64_t>(before) - 90'000'000));
    EXPECT_LE(stamp, format_timestamp(static_cast<std::int64_t>(after) - 90'000'000));
}

TEST(DemoMessage, AttachedVideoIsAClipAndASpoileredPicture) {
    // Takes the array by value because the message is a temporary that is gone after this
    // statement.
    const json::array attachments = build("[[attvideo]]").at("attachments").as_array();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].at("id"), json::value("901"));
    EXPECT_EQ(attachments[0].at("filename"), json::value("flower.mp4"));
    EXPECT_NE(attachments[0].at("url"), attachments[0].at("proxy_url"));
    EXPECT_EQ(attachments[1].at("id"), json::value("902"));
    EXPECT_TRUE(text_of(attachments[1].at("filename")).starts_with("SPOILER_"));
    EXPECT_EQ(attachments[1].at("url"), attachments[1].at("proxy_url"));
    // The same picture file as the "[[img]]" attachment.
    json::object picture = build("[[img]]").at("attachments").at(0).as_object();
    json::object spoilered = attachments[1].as_object();
    // Id and filename are the two members allowed to differ (900 against 902, and the spoiler
    // prefix). With them erased from both copies, everything else must match.
    for (auto* attachment : {&picture, &spoilered}) {
        attachment->erase("id");
        attachment->erase("filename");
    }
    EXPECT_EQ(picture, spoilered);
}

TEST(DemoMessage, TokenHasItsEmbedAndFourButtons) {
    const std::uint64_t before_s = now_ms() / 1000;
    const json::object token = build("[[token]] trailing text");
    const std::uint64_t after_s = now_ms() / 1000;
    EXPECT_EQ(token.at("content"), json::value(""));
    const std::string description = text_of(token.at("embeds").at(0).at("description"));
    int lines = 1;
    // Adds one for each newline, starting from 1, so 17 lines means 16 newlines.
    for (char c : description) lines += c == '\n';
    EXPECT_EQ(lines, 17);
    const auto tag = description.find("<t:");
    // Must stop here when the tag is missing: npos + 3 wraps around to 2, and the next line would
    // parse unrelated text.
    ASSERT_NE(tag, std::string::npos);
    // Skips the three characters of the tag. The parse stops at the first non-digit, so whatever
    // follows the seconds is ignored.
    const std::uint64_t refreshed = std::stoull(description.substr(tag + 3));
    // The time shown lies 100,000 seconds, or 27 h 46 min 40 s, before the build. The tag counts
    // in seconds, hence the division of the clock readings above.
    EXPECT_GE(refreshed, before_s - 100000);
    EXPECT_LE(refreshed, after_s - 100000);

    const json::array& rows = token.at("components").as_array();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("type"), json::value(1));
    const json::array& buttons = rows[0].at("components").as_array();
    std::vector<std::string> ids;
    for (const auto& button : buttons) {
        EXPECT_EQ(button.at("type"), json::value(2));
        ids.push_back(text_of(button.at("custom_id")));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"close", "copy", "refresh", "img"}));
    EXPECT_FALSE(buttons[0].as_object().contains("label"));
    EXPECT_EQ(buttons[2].at("style"), json::value(1));
}

TEST(DemoMessage, GifMarkersNameTheirGif) {
    const json::object link = build("[[gifv:abc]]");
    const json::object& embed = link.at("embeds").at(0).as_object();
    EXPECT_EQ(embed.at("type"), json::value("gifv"));
    EXPECT_EQ(embed.at("url"), link.at("content"));
    // The slashes make sure that the id is a whole path segment and not part of a longer one.
    EXPECT_NE(text_of(embed.at("video").at("url")).find("/abc/"), std::string::npos);

    const json::object attached = build("[[gif:abc]]");
    EXPECT_EQ(attached.at("attachments").at(0).at("filename"), json::value("abc.gif"));
    EXPECT_EQ(attached.at("attachments").at(0).at("content_type"), json::value("image/gif"));
}

TEST(DemoMessage, PictureCaptionGoesThroughTheBuilderAgain) {
    const json::array picture = build("[[img]]").at("attachments").as_array();
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].at("id"), json::value("900"));

    // What follows the picture marker is built as a message of its own, and the picture is then
    // put into that result. The inner embeds therefore survive next to the attachment.
    const json::object video = build("[[img]] [[video]]");
    EXPECT_EQ(video.at("embeds"), build("[[video]]").at("embeds"));
    EXPECT_EQ(video.at("attachments"), picture);

    const json::object token = build("[[img]][[token]]");
    // Compares the components and not the embeds, because the token's embed contains a clock time
    // that may differ between two builds.
    EXPECT_EQ(token.at("components"), build("[[token]]").at("components"));
    EXPECT_EQ(token.at("attachments"), picture);

    EXPECT_EQ(build("[[img]][[gif:abc]]").at("attachments"), picture) << "the outer branch replaces the GIF";
}

TEST(DemoMessage, ThreadStarterCarriesItsThread) {
    const json::object started = build("[[thread]]");
    EXPECT_EQ(started.at("content"), json::value(""));
    EXPECT_EQ(started.at("flags"), json::value(32));
    const json::object& thread = started.at("thread").as_object();
    // The thread shares the id of the message that starts it, and its last message is the next id
    // up.
    EXPECT_EQ(thread.at("id"), json::value(std::to_string(kId)));
    EXPECT_EQ(thread.at("last_message_id"), json::value(std::to_string(kId + 1)));
    EXPECT_EQ(thread.at("guild_id"), json::value("10"));
    EXPECT_EQ(thread.at("parent_id"), json::value("12"));
    EXPECT_EQ(thread.at("thread_metadata").at("archive_timestamp"), started.at("timestamp"));
    // Channel 30 has no server, so the thread's guild_id is null, just like that of the message.
    EXPECT_TRUE(build("[[thread]]", 30).at("thread").at("guild_id").is_null());

    // Markers nest here too: the thread marker passes "[[img]] look" on, the picture marker leaves
    // "look" as content, and flags and thread are added to that result.
    const json::object with_picture = build("[[thread]][[img]] look");
    EXPECT_EQ(with_picture.at("content"), json::value("look"));
    EXPECT_EQ(with_picture.at("attachments"), build("[[img]]").at("attachments"));
    EXPECT_EQ(with_picture.at("flags"), json::value(32));
}

TEST(DemoMessage, ForwardPointsAtTheFixedMessageAndKeepsMarkersAsText) {
    const std::uint64_t before = now_ms();
    // Built in channel 30, which has no server, to show that the reference below names channel 12
    // and server 10 wherever the forward is posted.
    const json::object forwarded = build("[[fwd]] [[img]]", 30);
    const std::uint64_t after = now_ms();
    EXPECT_EQ(forwarded.at("message_reference"),
              (json::object{{"type", 1}, {"channel_id", "12"}, {"guild_id", "10"}, {"message_id", "1"}}));
    EXPECT_EQ(forwarded.at("attachments"), json::array{});
    const json::object& snapshot = forwarded.at("message_snapshots").at(0).at("message").as_object();
    EXPECT_EQ(snapshot.size(), 3u);
    // The text after the marker is trimmed and stored as it stands, so the inner marker is not
    // expanded and the attachments above stay empty.
    EXPECT_EQ(snapshot.at("content"), json::value("[[img]]"));
    const std::string stamp = text_of(snapshot.at("timestamp"));
    // The forwarded message is dated 3,600,000 ms, one hour, before the build.
    EXPECT_GE(stamp, format_timestamp(static_cast<std::int64_t>(before) - 3'600'000));
    EXPECT_LE(stamp, format_timestamp(static_cast<std::int64_t>(after) - 3'600'000));
    EXPECT_EQ(build("[[fwd]]").at("message_snapshots").at(0).at("message").at("content"), json::value(""));
}

}  // namespace
}  // namespace kestrava::demo
