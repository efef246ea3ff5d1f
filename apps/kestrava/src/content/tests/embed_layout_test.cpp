/*
 * Checks the rules that turn an embed into what is shown: the addresses media are fetched from,
 * which medium goes where, how embeds with one link merge, and where gallery tiles and fields lie.
 * embed_layout sits in the middle, and spoiler_preview_url and player_box work from its result.
 * Layouts and groups point into the embeds they came from, so each embed must stay alive and in
 * place while its result is compared. No picture is loaded; the checks compare addresses, pointers
 * and numbers.
 */
#include <gtest/gtest.h>

#include "content/embed_fields.hpp"
#include "content/embed_rules.hpp"
#include "content/gallery_layout.hpp"

namespace kestrava::content {
namespace {

// The proxy comes last here, though it is the second member of EmbedMedia, so that most cases can
// leave it out.
EmbedMedia media(std::string url, std::optional<std::uint32_t> w = std::nullopt,
                 std::optional<std::uint32_t> h = std::nullopt, std::optional<std::string> proxy = std::nullopt) {
    EmbedMedia m;
    m.url = std::move(url);
    m.proxy_url = std::move(proxy);
    m.width = w;
    m.height = h;
    return m;
}

// The requested pixels are the drawn size times the scale: 400 × 320 at 2 asks for 800 × 640.
// Fractions round up, so 10.2 asks for 11 and the picture is never short of a pixel. A picture of
// 100 × 100 drawn at 80 with scale 2 would need 160, more than it has, so its address is left
// alone.
TEST(SizedMediaUrl, AsksTheProxyForTheDrawnSize) {
    const std::string proxied = "https://media.discordapp.net/attachments/1/2/a.png";
    struct Case {
        EmbedMedia media;
        float width, height, scale;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {media(proxied, 1000, 800), 400, 320, 2, proxied + "?width=800&height=640"},
        {media(proxied + "?ex=1", 1000, 800), 400, 320, 2, proxied + "?ex=1&width=800&height=640"},
        // Not larger than drawn: unchanged.
        {media(proxied, 100, 100), 80, 80, 2, proxied},
        // Unknown size: always sized.
        {media(proxied), 10.2f, 10, 1, proxied + "?width=11&height=10"},
        {media(proxied, 0, 0), 10, 10, 1, proxied + "?width=10&height=10"},
        // GIFs (any case, before the query) and addresses already sized are left alone.
        {media("https://media.discordapp.net/x/A.GIF?x", 1000, 800), 10, 10, 1, "https://media.discordapp.net/x/A.GIF?x"},
        {media(proxied + "?width=5", 1000, 800), 10, 10, 1, proxied + "?width=5"},
        // The proxy address wins over the source; other hosts are never sized.
        {media("https://example.com/a.png", 1000, 800, proxied), 10, 10, 1, proxied + "?width=10&height=10"},
        {media("https://example.com/a.png", 1000, 800), 10, 10, 1, "https://example.com/a.png"},
        {media("https://images-ext-1.discordapp.net/external/x", 1000, 800), 10, 10, 1,
         "https://images-ext-1.discordapp.net/external/x?width=10&height=10"},
        // At least one pixel.
        {media(proxied, 1000, 800), 0, 0, 1, proxied + "?width=1&height=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sized_media_url(c.media, c.width, c.height, c.scale), c.expected) << c.media.url;
    }
    // The fragment has to go, since parameters added after a # would not be sent to the server.
    // The address already has a query, so the new ones join with &.
    EXPECT_EQ(tiny_preview_url("https://a/b.png?x=1#frag"), "https://a/b.png?x=1&format=webp&width=24&height=24");
}

// A covered bare medium's blur: its still first, else its picture's proxied
// (else own) address, and only from the service's hosts.
TEST(EmbedLayout, SpoilerPreviewAddresses) {
    const EmbedMedia proxied{"https://example.org/a.png", "https://media.discordapp.net/external/a.png", 10, 10, std::nullopt};
    const EmbedMedia cdn{"https://cdn.discordapp.com/attachments/1/2/b.png", std::string(), 10, 10, std::nullopt};
    const EmbedMedia elsewhere{"https://example.org/c.png", std::nullopt, 10, 10, std::nullopt};
    // The layout is filled by hand here, and large just points at the media above, which therefore
    // have to outlive it.
    EmbedLayout layout;
    EXPECT_EQ(spoiler_preview_url(layout), std::nullopt);
    layout.large = &proxied;
    EXPECT_EQ(spoiler_preview_url(layout), tiny_preview_url("https://media.discordapp.net/external/a.png"));
    layout.large = &cdn;
    EXPECT_EQ(spoiler_preview_url(layout), tiny_preview_url(cdn.url)) << "an empty proxy address";
    layout.large = &elsewhere;
    // The medium has neither a proxy nor an address on the service's hosts, so there is no blur at
    // all; the outside host is not contacted as a fallback.
    EXPECT_EQ(spoiler_preview_url(layout), std::nullopt);
    layout.still = "https://media.discordapp.net/external/still.png";
    // large still points at the medium that gave nothing, so this address can only come from the
    // still.
    EXPECT_EQ(spoiler_preview_url(layout), tiny_preview_url(*layout.still));
}

TEST(EmbedLayout, WhatAnEmbedShows) {
    Embed article;
    article.type = "article";
    article.thumbnail = media("https://t", 10, 10);
    auto layout = embed_layout(article);
    // Addresses are compared, not contents: the layout refers to the embed's own thumbnail and
    // makes no copy. An article shows it large, while the rich embed below puts the same kind of
    // thumbnail at the side.
    EXPECT_EQ(layout.large, &*article.thumbnail);
    EXPECT_EQ(layout.side, nullptr);

    Embed link;  // "rich": the thumbnail goes to the side and is the still
    link.thumbnail = media("https://t", 10, 10, "https://p");
    layout = embed_layout(link);
    // The type was never set, and an embed without one is treated as rich.
    EXPECT_EQ(layout.kind, "rich");
    EXPECT_EQ(layout.side, &*link.thumbnail);
    // The proxied address wins over the source for the still.
    EXPECT_EQ(layout.still, "https://p");

    // A video is playable with a still and a proxy or an https address.
    struct VideoCase {
        EmbedMedia video;
        std::string provider;
        bool playable;
    };
    // Each refusal has its own cause: plain http without a proxy, Sketchfab recognised by the
    // provider's name or by the host of the address, and a width of zero, which counts as no size.
    const std::vector<VideoCase> videos = {
        {media("http://v", 640, 360), "", false},
        {media("https://v", 640, 360), "", true},
        {media("http://v", 640, 360, "https://media.discordapp.net/v.mp4"), "", true},
        {media("https://v", 640, 360), "Sketchfab Inc", false},
        {media("https://sketchfab.com/m", 640, 360), "", false},
        {media("https://v", 0, 360), "", false},
    };
    for (const auto& v : videos) {
        Embed embed;
        embed.type = "video";
        // The thumbnail supplies the still that a playable video needs, so the outcome of a row
        // depends on its video and provider alone.
        embed.thumbnail = media("https://t", 10, 10);
        embed.video = v.video;
        if (!v.provider.empty()) embed.provider = discord::model::EmbedNamed{v.provider, {}, {}, {}};
        EXPECT_EQ(embed_layout(embed).video != nullptr, v.playable) << v.video.url << " " << v.provider;
    }

    // Without a thumbnail the proxied video's still frame is the still.
    Embed bare;
    bare.video = media("https://v", 640, 360, "https://media.discordapp.net/v.mp4?a=1");
    // The still is the proxied video itself, requested as a webp picture. It joins with & because
    // the address already carries a query.
    EXPECT_EQ(embed_layout(bare).still, "https://media.discordapp.net/v.mp4?a=1&format=webp");
}

// The box is tall, 400 × 450, for a portrait video and 400 × 300 for a wide one. At 1280 × 640 the
// address is still a shorts one, yet the box turns wide, so the size decides there. A TikTok
// provider gives the tall box even for that wide size.
TEST(EmbedLayout, PlayerBox) {
    Embed embed;
    embed.thumbnail = media("https://t", 10, 10);
    embed.video = media("https://www.youtube.com/shorts/x", 360, 640);
    EXPECT_EQ(player_box(embed_layout(embed), embed), (Size{400, 450}));
    embed.video->width = 1280;
    EXPECT_EQ(player_box(embed_layout(embed), embed), (Size{400, 300}));
    embed.provider = discord::model::EmbedNamed{"TikTok", {}, {}, {}};
    EXPECT_EQ(player_box(embed_layout(embed), embed), (Size{400, 450}));
}

TEST(EmbedGroups, SameUrlMergesImages) {
    std::vector<Embed> embeds(4);
    // Sharing one address is what makes the four embeds a single group.
    for (auto& e : embeds) e.url = "https://a";
    embeds[0].image = media("https://1", 1, 1);
    embeds[1].image = media("https://2", 1, 1);
    embeds[2].image = media("https://3", 1, 1);
    // embeds[3] has no image and disappears
    const auto groups = group_embeds(embeds);
    // This is an ASSERT because the next line reads groups[0], which must exist.
    ASSERT_EQ(groups.size(), 1u);
    // The first embed leads the group, so its own image is not among the extras, and the others
    // keep their order. The extras point into the embeds vector, which must not grow while the
    // groups are in use.
    EXPECT_EQ(groups[0].extra_images, (std::vector<const EmbedMedia*>{&*embeds[1].image, &*embeds[2].image}));
}

TEST(EmbedSpoiler, TheLinkBetweenMarkers) {
    Embed embed;
    embed.url = "https://a.b/x/";
    // The embed's address ends in a slash and the message's does not, yet they match.
    EXPECT_TRUE(url_in_spoiler("look ||https://a.b/x||", embed));
    EXPECT_FALSE(url_in_spoiler("look https://a.b/x ||not here||", embed));
    // Cutting the text at the markers gives pieces 0 to 3, and the link is in piece 3. Odd pieces
    // count as covered, even when no closing marker follows.
    EXPECT_TRUE(url_in_spoiler("a || b || c || https://a.b/x", embed));  // after an odd marker
    embed.url = "";
    EXPECT_FALSE(url_in_spoiler("||||", embed));
}

// Three tiles are one full-height tile on the left and two stacked on the right, 4 apart. (520 -
// 4) / 2 = 258 gives the columns, so the right one starts at 262; (312 - 4) / 2 = 154 gives the
// rows, so the lower one starts at 158.
TEST(Gallery, TilesByCount) {
    const Rect area{{0, 0}, {520, 312}};
    const auto three = gallery_tiles(area, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].rect, (Rect{{0, 0}, {258, 312}}));
    EXPECT_EQ(three[1].rect, (Rect{{262, 0}, {520, 154}}));
    EXPECT_EQ(three[2].rect, (Rect{{262, 158}, {520, 312}}));
    // Only the block's outer corners are rounded.
    EXPECT_EQ(three[0].corners, (std::array<float, 4>{4, 0, 0, 4}));
    // The four radii run clockwise from the top left: the upper right tile rounds the second, the
    // lower right tile the third.
    EXPECT_EQ(three[1].corners, (std::array<float, 4>{0, 4, 0, 0}));
    EXPECT_EQ(three[2].corners, (std::array<float, 4>{0, 0, 4, 0}));

    // A gallery lays out four tiles at most; a fifth medium gets no tile.
    EXPECT_EQ(gallery_tiles(area, 5).size(), 4u);
    EXPECT_TRUE(gallery_tiles(area, 0).empty());

    const MediaTile unknown{"https://u", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const auto view = tile_media_view(unknown);
    EXPECT_EQ(view, (MediaView{"https://u", "https://u", std::nullopt, true, 400, 300}));
    // Covering takes the larger ratio: the unknown size counts as 400 × 300, so 800 / 400 = 2
    // beats 300 / 300 = 1. The smaller one would leave part of the tile empty.
    EXPECT_FLOAT_EQ(cover_size(unknown, 800, 300).scale, 2.0f);
}

// A row holds indices into the fields, not copies. A field that is not inline takes a row alone
// and also ends the row before it, so the two inline fields around it in the second case do not
// join up.
TEST(EmbedFields, RowsOfUpToThreeInlineFields) {
    const auto rows_of = [](std::vector<bool> inline_flags) {
        std::vector<discord::model::EmbedField> fields;
        for (bool f : inline_flags) fields.push_back({"n", "v", f});
        return field_rows(fields);
    };
    using Rows = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(rows_of({true, true, true, true}), (Rows{{0, 1, 2}, {3}}));
    EXPECT_EQ(rows_of({true, false, true}), (Rows{{0}, {1}, {2}}));
    EXPECT_EQ(rows_of({false, true, true}), (Rows{{0}, {1, 2}}));

    std::vector<discord::model::EmbedField> fields = {{"a", "1", true}, {"bb", "2", true}, {"c", "3", true}};
    const auto width = [](const discord::model::EmbedField& f) { return 10.0f * static_cast<float>(f.name.size()); };
    // Three equal columns of 20 plus 16 make 76, more than the 40 the names add up to. With just
    // 50 available, the next line expects the width to be capped there.
    EXPECT_FLOAT_EQ(fields_width(fields, field_rows(fields), 500, 20, width), 3 * 20 + 16);
    EXPECT_FLOAT_EQ(fields_width(fields, field_rows(fields), 50, 20, width), 50);
}

}  // namespace
}  // namespace kestrava::content
