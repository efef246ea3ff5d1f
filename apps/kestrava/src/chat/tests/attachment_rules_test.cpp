/*
 * Checks the rules for attachments: the tile size, the kind taken from content type and name, the
 * addresses for sized pictures, the viewer's first view and the audio time text. The cases are
 * built with file(), which fills in just the fields a rule reads. Many expectations sit on an
 * edge, such as a missing size, a fraction or an upper-case ending, so a changed rule shows up
 * here first.
 */
#include <gtest/gtest.h>

#include "chat/attachment_rules.hpp"

namespace kestrava::chat {
namespace {

// The address ends in the file name, which the viewer tests rely on when they spell out whole
// addresses. Fields left out stay empty, meaning unknown rather than zero.
Attachment file(std::string name, std::optional<std::uint32_t> w = {}, std::optional<std::uint32_t> h = {},
                std::optional<std::string> type = {}) {
    Attachment a;
    a.filename = std::move(name);
    a.url = "https://cdn.discordapp.com/attachments/1/2/" + a.filename;
    a.width = w;
    a.height = h;
    a.content_type = std::move(type);
    return a;
}

TEST(AttachmentTiles, FitIntoTheBodyWidthAndTheHeightLimit) {
    struct Case {
        std::optional<std::uint32_t> w, h;
        float available;
        TileSize want;
    };
    // 1000 by 500 is scaled by 0.55 to a width of 550, and 400 by 1000 by 0.35 to a height of 350.
    // An unknown size counts as 550 by 350, so 300 of room gives 300 * 350 / 550 = 190.9. Small
    // pictures are not enlarged, 100 of room still gives a width of 160, and a zero size becomes 1
    // by 1.
    const Case cases[]{
        {1000, 500, 700, {550, 275}}, {400, 1000, 700, {140, 350}}, {{}, {}, 700, {550, 350}},
        {10, 10, 700, {10, 10}},      {1000, 500, 100, {160, 80}},  {{}, {}, 300, {300, 190.909088f}},
        {0, 0, 700, {1, 1}},
    };
    for (const Case& c : cases) {
        const TileSize got = attachment_tile(file("a.png", c.w, c.h), c.available);
        EXPECT_FLOAT_EQ(got.width, c.want.width) << c.available;
        EXPECT_FLOAT_EQ(got.height, c.want.height) << c.available;
    }
}

TEST(AttachmentKinds, ByContentTypeThenByName) {
    struct Case {
        Attachment attachment;
        AttachmentKind want;
    };
    // The name's ending counts in any letter case, and a content type decides even when the ending
    // says nothing, as with x.bin.
    const Case cases[]{
        {file("clip.MP4", 640, 360), AttachmentKind::video},
        {file("clip.mp4"), AttachmentKind::file},  // a video without a known width is a file card
        {file("x.bin", 640, 360, "video/webm"), AttachmentKind::video},
        {file("song.FLAC"), AttachmentKind::audio},
        {file("voice", {}, {}, "audio/ogg"), AttachmentKind::audio},
        {file("cat.png", 10, 10), AttachmentKind::image},
        {file("notes.pdf"), AttachmentKind::file},
    };
    for (const Case& c : cases) EXPECT_EQ(attachment_kind(c.attachment), c.want) << c.attachment.filename;
    EXPECT_TRUE(is_gif_attachment(file("a.GIF")));
    EXPECT_TRUE(is_gif_attachment(file("a", {}, {}, "image/gif")));
    EXPECT_TRUE(has_spoiler_name(file("SPOILER_a.png")));
    // The spoiler prefix has to be in capitals, unlike the file endings, which match in any case.
    EXPECT_FALSE(has_spoiler_name(file("spoiler_a.png")));
    EXPECT_TRUE(may_be_covered(file("SPOILER_a.png", 5, 5)));
    // The prefix alone is not enough: audio and plain files with it are not covered.
    EXPECT_FALSE(may_be_covered(file("SPOILER_a.mp3")));
    EXPECT_FALSE(may_be_covered(file("SPOILER_a.txt")));
}

// With uploaded media shown as files, pictures and videos become file cards; audio and files stay.
TEST(AttachmentKinds, InlineMediaOffShowsPicturesAndVideosAsFiles) {
    using K = AttachmentKind;
    for (const K kind : {K::video, K::audio, K::image, K::file}) EXPECT_EQ(shown_attachment_kind(kind, true), kind);
    EXPECT_EQ(shown_attachment_kind(K::image, false), K::file);
    EXPECT_EQ(shown_attachment_kind(K::video, false), K::file);
    EXPECT_EQ(shown_attachment_kind(K::audio, false), K::audio);
    EXPECT_EQ(shown_attachment_kind(K::file, false), K::file);
}

TEST(AttachmentKinds, AudioAndVideoByAWholeTypePrefixElseByTheEnding) {
    struct Case {
        Attachment attachment;
        bool audio, video;
    };
    // The content type beats the ending, so notes.txt counts as a video. The ending must match in
    // full, but it may be the whole name, as in ".ogg".
    const Case cases[]{
        {file("Song.FLAC"), true, false},
        {file("clip.webm"), false, true},
        {file("a.mp"), false, false},
        {file("notes.txt", {}, {}, "video/mp4"), false, true},
        {file("memo", {}, {}, "audio"), false, false},  // "audio" without its slash decides nothing
        {file(".ogg"), true, false},
        {file(""), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_audio_attachment(c.attachment), c.audio) << c.attachment.filename;
        EXPECT_EQ(is_video_attachment(c.attachment), c.video) << c.attachment.filename;
    }
}

TEST(AttachmentAddresses, SizesFollowTheRightSeparator) {
    Attachment plain = file("a.png", 1000, 500);
    plain.proxy_url = "https://media.discordapp.net/a.png";
    // The fraction is cut off, not rounded: 550.7 becomes 550. The first parameter follows "?", or
    // "&" if the address already has a query.
    EXPECT_EQ(sized_image_url(plain, {550.7f, 275}), "https://media.discordapp.net/a.png?width=550&height=275");
    plain.proxy_url += "?ex=1";
    EXPECT_EQ(sized_image_url(plain, {550, 275}), "https://media.discordapp.net/a.png?ex=1&width=550&height=275");
    EXPECT_EQ(video_poster_url(plain, {200, 100}),
              "https://media.discordapp.net/a.png?ex=1&format=webp&width=200&height=100");
    Attachment memory = file("image.png");
    memory.proxy_url = "bytes://paste/1";
    // A picture held in memory keeps its address unchanged, with no size added.
    EXPECT_EQ(sized_image_url(memory, {10, 10}), "bytes://paste/1");

    Attachment blurred = file("SPOILER_a.png");
    blurred.proxy_url = "https://media.discordapp.net/a.png#frag";
    // The fragment is dropped, since parameters written after "#" would not be sent to the server.
    EXPECT_EQ(spoiler_preview_url(blurred), "https://media.discordapp.net/a.png?format=webp&width=24&height=24");
    Attachment elsewhere = file("SPOILER_a.png");
    elsewhere.url = "https://example.org/a.png";
    // Another host gives no preview address at all, so callers must handle the empty result.
    EXPECT_EQ(spoiler_preview_url(elsewhere), std::nullopt);
}

TEST(AttachmentViewer, FitsTheFullSizeIntoTheViewer) {
    const auto big = image_viewer_view(file("big.png", 4000, 3000));
    // The height limit of 1000 scales by one third, and 1333.3 is cut to 1333. Just the shown
    // address carries this size; url and width keep the original.
    EXPECT_EQ(big.shown_url, "https://cdn.discordapp.com/attachments/1/2/big.png?width=1333&height=1000");
    EXPECT_EQ(big.url, "https://cdn.discordapp.com/attachments/1/2/big.png");
    EXPECT_FLOAT_EQ(big.width, 4000);
    const auto gif = image_viewer_view(file("dance.gif", 4000, 3000));
    // A GIF is shown from its original address, whatever its size.
    EXPECT_EQ(gif.shown_url, gif.url);
    const auto unknown = image_viewer_view(file("x.png"));
    EXPECT_EQ(unknown.shown_url, "https://cdn.discordapp.com/attachments/1/2/x.png?width=1200&height=800");
}

TEST(AudioTime, MinutesAreNotSplitIntoHours) {
    // 3725 seconds are 62 * 60 + 5, hence 62:05.
    EXPECT_EQ(audio_time_text(75, 3725), "1:15/62:05");
    EXPECT_EQ(audio_time_text(0, std::nullopt), "0:00/-:--");
    // A negative position counts as zero, and part of a second is cut off, so 9.9 shows as 0:09.
    EXPECT_EQ(audio_time_text(-3, 9.9), "0:00/0:09");
}

}  // namespace
}  // namespace kestrava::chat
