/*
 * Pins down which view an embed gets, the colours and sizes it is drawn with, and who may remove
 * it or sees it covered. The view and card width cases fill an Embed, run it through embed_layout
 * and hand that layout to the function under test, so an error in the layout also surfaces here.
 * Size and colour cases call their function directly with plain numbers. The permission cases
 * share a fixture that builds a small Store, and the functions look up the message's channel and
 * roles there.
 */
#include "content/embed_card.hpp"

#include <gtest/gtest.h>

namespace kestrava::content {
namespace {

// A nullopt side means the size is unknown, and the size functions then put their own default in
// its place.
EmbedMedia sized(std::optional<std::uint32_t> w, std::optional<std::uint32_t> h, std::string url = "https://m") {
    EmbedMedia m;
    m.url = std::move(url);
    m.width = w;
    m.height = h;
    return m;
}

// The render switch gates cards but not bare media: the first two rows stay bare with it off,
// while a titled image and a rich embed drop to nothing. The last row shows that the switch alone
// is not enough, as an embed without content gives nothing even with it on.
TEST(EmbedView, CardBareOrNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> type;
        bool title, author, image, description;
        bool render;
        EmbedView expected;
    };
    const std::vector<Case> cases = {
        {"gifv is bare even without render", "gifv", false, false, true, false, false, EmbedView::bare},
        {"image without title or author is bare", "image", false, false, true, false, false, EmbedView::bare},
        {"image with a title is a card", "image", true, false, true, false, true, EmbedView::card},
        {"image with a title, render off", "image", true, false, true, false, false, EmbedView::nothing},
        {"image with an author takes test T", "image", false, true, true, false, true, EmbedView::card},
        {"rich with an image is a card", std::nullopt, false, false, true, false, true, EmbedView::card},
        {"rich with an image, render off", std::nullopt, false, false, true, false, false, EmbedView::nothing},
        {"text only is a card", std::nullopt, false, false, false, true, true, EmbedView::card},
        {"empty embed is nothing", std::nullopt, false, false, false, false, true, EmbedView::nothing},
    };
    for (const auto& c : cases) {
        Embed embed;
        embed.type = c.type;
        if (c.title) embed.title = "T";
        if (c.author) embed.author = discord::model::EmbedNamed{"A", {}, {}, {}};
        if (c.image) embed.image = sized(10, 10);
        if (c.description) embed.description = "d";
        // The layout is taken after the parts are filled in, because it describes the embed as it
        // stood at the call.
        EXPECT_EQ(choose_view(embed, embed_layout(embed), c.render), c.expected) << c.name;
    }
}

// With the account's "inline_embed_media" off no embed shows a picture or a
// video: one that is only media shows nothing, a card keeps its texts.
TEST(EmbedView, WithoutInlineMediaOnlyTextsRemain) {
    Embed picture;
    picture.type = "image";
    picture.thumbnail = sized(400, 300);
    // The copy brings the thumbnail along, so the gif has both a still and a clip for
    // without_media to clear.
    Embed gif = picture;
    gif.type = "gifv";
    gif.video = sized(400, 300, "https://media/clip.mp4");
    gif.video->proxy_url = "https://proxy/clip.mp4";
    Embed video;
    video.type = "video";
    video.title = "A talk";
    video.thumbnail = sized(1280, 720);
    video.video = sized(1280, 720, "https://www.youtube.com/embed/x");
    for (const Embed* embed : {&picture, &gif, &video}) {
        const EmbedLayout layout = without_media(embed_layout(*embed));
        // One leftover among the four fails the check, and the embed's type in the message tells
        // which of the three it was. Reading *embed->type is valid because each of them has its
        // type set above.
        EXPECT_FALSE(layout.large || layout.side || layout.video || layout.still) << *embed->type;
    }
    EXPECT_EQ(choose_view(picture, embed_layout(picture), true), EmbedView::bare) << "shown inline while on";
    // Same embed and same render flag as the line before; just without_media differs, so the
    // change from bare to nothing is its doing.
    EXPECT_EQ(choose_view(picture, without_media(embed_layout(picture)), true), EmbedView::nothing);
    EXPECT_EQ(choose_view(gif, embed_layout(gif), true), EmbedView::bare);
    EXPECT_EQ(choose_view(gif, without_media(embed_layout(gif)), true), EmbedView::nothing);
    EXPECT_EQ(choose_view(video, without_media(embed_layout(video)), true), EmbedView::card) << "the title stays";
}

// The address stays the Spotify one throughout. Changing the type from "link" to "article" loses
// the Spotify match, yet the same article counts as Apple Music once the provider's name says so.
// The name therefore outweighs the address, and the accepted types differ by service.
TEST(EmbedView, MusicCards) {
    Embed embed;
    embed.url = "https://open.spotify.com/track/x";
    embed.provider = discord::model::EmbedNamed{"Spotify", {}, {}, {}};
    embed.type = "link";
    EXPECT_EQ(music_service(embed, embed_layout(embed)), MusicService::spotify);
    embed.type = "article";
    EXPECT_EQ(music_service(embed, embed_layout(embed)), std::nullopt);
    embed.provider->name = "Apple Music";
    EXPECT_EQ(music_service(embed, embed_layout(embed)), MusicService::apple_music);
}

TEST(EmbedCard, StripeColour) {
    const Color32 fallback{32, 30, 29, 51};
    EXPECT_EQ(stripe_color(std::nullopt), fallback);
    // White is treated like no colour at all, whereas black on the next line is a real colour. A
    // test for zero in place of a test for nullopt would break that.
    EXPECT_EQ(stripe_color(0xFFFFFF), fallback);
    EXPECT_EQ(stripe_color(0x000000), Color32::from_rgb(0, 0, 0));
    // The packed number holds red in its high byte: 0x5865F2 splits into 58, 65 and F2.
    EXPECT_EQ(stripe_color(0x5865F2), Color32::from_rgb(0x58, 0x65, 0xF2));
}

// The first argument picks one of two base colours, and a tint is then mixed over that base.
TEST(EmbedCard, SpoilerCoverTakesFourTenthsOfACustomTint) {
    EXPECT_EQ(spoiler_cover_color(false, std::nullopt), Color32::from_rgb(103, 102, 112));
    EXPECT_EQ(spoiler_cover_color(true, std::nullopt), Color32::from_rgb(132, 133, 141));
    // 0.4 x 200 + 0.6 x 103 = 141.8; 0.4 x 0 + 0.6 x 102 = 61.2; 0.4 x 100 + 0.6 x 112 = 107.2; 0.4 x 255 + 153.
    EXPECT_EQ(spoiler_cover_color(false, Color32{200, 0, 100, 255}), (Color32{142, 61, 107, 255}));
    // A translucent tint: the alpha is 0.4 x 50 + 153 = 173.
    EXPECT_EQ(spoiler_cover_color(true, Color32{40, 40, 40, 50}).a, 173);
}

// The sizes are traced by hand. For the first, 400 / 1280 = 0.3125 is smaller than 300 / 720, so
// the width decides and the height is 720 x 0.3125 = 225.
TEST(EmbedCard, Sizes) {
    // A video without size in a 400 × 300 box: 1280 × 720 scaled.
    EXPECT_EQ(video_size(sized(std::nullopt, std::nullopt), {400, 300}, 1000), (Size{400, 225}));
    // A tiny box still gives 150 × 144, never wider than what is available.
    EXPECT_EQ(video_size(sized(1280, 720), {40, 30}, 1000), (Size{150, 144}));
    // The available width beats the minimum of 150, but the minimum height of 144 stays.
    EXPECT_EQ(video_size(sized(1280, 720), {40, 30}, 100), (Size{100, 144}));
    // Pictures: unknown sizes are 400 × 300; never scaled up.
    EXPECT_EQ(fit_media(sized(std::nullopt, std::nullopt), {200, 300}), (Size{200, 150}));
    EXPECT_EQ(fit_media(sized(50, 20), {400, 300}), (Size{50, 20}));
    // A side thumbnail's tile: 80 × 80 at most, a missing side 80, a side at least 1.
    const std::pair<EmbedMedia, Size> tiles[] = {{sized(40, 20), {40, 20}},
                                                 {sized(1600, 400), {80, 20}},
                                                 {sized(1000, 1), {80, 1}},
                                                 {sized(std::nullopt, 160), {40, 80}},
                                                 {sized(std::nullopt, std::nullopt), {80, 80}}};
    // 1600 × 400 shrinks by 0.05 to 80 × 20. 1000 × 1 shrinks by 0.08, which would leave a height
    // of 0.08, so it is lifted to 1. A missing width counts as 80 before scaling: 80 × 160 halves
    // to 40 × 80.
    for (const auto& [media, shown] : tiles) EXPECT_EQ(thumbnail_tile_size(media), shown) << shown.width;
    // With the flag set the text gives up 96 of the width: 400 leaves 304, but 200 would leave 104
    // and is lifted to 120.
    EXPECT_EQ(embed_text_width(200, true), 120) << "a narrow embed keeps 120 for its text";
    EXPECT_EQ(embed_text_width(400, true), 304);
    EXPECT_EQ(embed_text_width(200, false), 200);

    Embed embed;
    embed.image = sized(1000, 500);
    auto layout = embed_layout(embed);
    // The picture is drawn 400 × 200 and the card adds 32 around it.
    EXPECT_FLOAT_EQ(card_width(layout, {400, 300}, false), 432);
    embed.image = sized(100, 100);
    layout = embed_layout(embed);
    // A picture 100 wide does not narrow the card to 132; it gets the same 521 as an embed without
    // media.
    EXPECT_FLOAT_EQ(card_width(layout, {400, 300}, false), 521);
    EXPECT_FLOAT_EQ(card_width(layout, {400, 300}, true), 520);
    EXPECT_FLOAT_EQ(card_width(embed_layout(Embed{}), {400, 300}, false), 521);
}

// Fractions are cut off, so 3599.9 does not round up into the next hour. Minutes are padded to two
// digits once hours are shown, as in 10:01:02. Negative and NaN positions read as zero; NaN has to
// be caught before a conversion to an integer, which would be undefined for it.
TEST(EmbedCard, VideoTimes) {
    const std::vector<std::pair<double, std::string>> cases = {
        {3599.9, "59:59"}, {3600, "1:00:00"}, {-3, "0:00"}, {61, "1:01"}, {36000 + 62, "10:01:02"}, {NAN, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(video_time(seconds), text) << seconds;
}

// The account belongs to one guild, where its moderator role grants message management. kOpen
// keeps that right, kLocked denies it to the role, and kDm has no guild. GoogleTest builds a new
// fixture for each test, so changes to the store don't carry over.
class Permissions : public ::testing::Test {
protected:
    void SetUp() override {
        store.me = discord::model::User{};
        store.me->id = kMe;
        discord::model::Guild guild;
        guild.id = kGuild;
        // The owner is neither of the two users. Discord gives a guild's owner full rights, so if
        // kMe owned it the overwrite in kLocked would prove nothing.
        guild.owner_id = Id{999};
        discord::model::Role everyone;
        // On Discord the role that applies to everyone has the guild's own id. It grants nothing
        // here, so the right can come just from the moderator role.
        everyone.id = kGuild;
        everyone.permissions = "0";
        discord::model::Role moderator;
        moderator.id = kModRole;
        moderator.permissions = std::to_string(kManageMessages);
        guild.roles = {everyone, moderator};
        store.guilds.insert_or_assign(kGuild, guild);
        store.my_roles[kGuild] = {kModRole};
        add_channel(kOpen, kGuild, {});
        discord::model::PermissionOverwrite deny;
        deny.id = kModRole;
        // Type 0 marks an overwrite for a role, matching the role id set above.
        deny.type = 0;
        deny.allow = "0";
        deny.deny = std::to_string(kManageMessages);
        add_channel(kLocked, kGuild, {deny});
        add_channel(kDm, std::nullopt, {});
    }
    void add_channel(Id id, std::optional<Id> guild, std::vector<discord::model::PermissionOverwrite> overwrites) {
        discord::model::Channel channel;
        channel.id = id;
        channel.guild_id = guild;
        channel.permission_overwrites = std::move(overwrites);
        store.channels.insert_or_assign(id, channel);
    }
    // The guild is copied from the channel in the store. For an unknown channel, such as 404
    // below, it stays as a new Message has it.
    discord::model::Message message_in(Id channel, Id author) {
        discord::model::Message m;
        m.channel_id = channel;
        m.author.id = author;
        if (auto found = store.channels.find(channel); found != store.channels.end()) m.guild_id = found->second.guild_id;
        return m;
    }
    const Id kMe{1}, kOther{2}, kGuild{10}, kModRole{11}, kOpen{20}, kLocked{21}, kDm{22};
    Store store;
};

TEST_F(Permissions, WhoMayRemoveEmbeds) {
    EXPECT_TRUE(may_remove_embeds(store, message_in(kDm, kMe)));
    EXPECT_FALSE(may_remove_embeds(store, message_in(kDm, kOther)));
    EXPECT_TRUE(may_remove_embeds(store, message_in(kOpen, kOther)));
    // The channel's overwrite takes the right away, whatever the server grants.
    EXPECT_FALSE(may_remove_embeds(store, message_in(kLocked, kOther)));
    // A channel missing from the store grants nothing for another user's message.
    EXPECT_FALSE(may_remove_embeds(store, message_in(Id{404}, kOther)));
}

// if_moderator uncovers in the guild where the account manages messages and covers in the DM. With
// on_click, passing true as the third argument lifts the cover. The mode called always means
// always shown: it returns false even when that argument is false.
TEST_F(Permissions, SpoilerCoversByTheMessagesOwnServer) {
    const auto in_guild = message_in(kOpen, kOther);
    const auto in_dm = message_in(kDm, kOther);
    EXPECT_FALSE(embed_covered(store, in_guild, false, SpoilerMode::if_moderator));
    EXPECT_TRUE(embed_covered(store, in_dm, false, SpoilerMode::if_moderator));
    EXPECT_TRUE(embed_covered(store, in_guild, false, SpoilerMode::on_click));
    EXPECT_FALSE(embed_covered(store, in_guild, true, SpoilerMode::on_click));
    EXPECT_FALSE(embed_covered(store, in_dm, false, SpoilerMode::always));
}

}  // namespace
}  // namespace kestrava::content
