#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "overlays/overlay_state.hpp"
#include "nav/hover_card_model.hpp"
#include "overlays/server_popups.hpp"
#include "ui/image_url.hpp"

namespace kestrava::overlays {
namespace {

using discord::model::Id;

discord::model::PrimaryGuild shows(std::uint64_t guild, std::optional<bool> enabled) {
    discord::model::PrimaryGuild record;
    record.identity_guild_id = Id(guild);
    record.identity_enabled = enabled;
    return record;
}

discord::model::Guild tagged_guild() {
    discord::model::Guild guild;
    guild.id = Id(40);
    guild.name = "Birds";
    guild.icon = "ic0n";
    guild.features = std::vector<std::string>{"COMMUNITY", "GUILD_TAGS"};
    guild.profile = discord::model::GuildTag{.tag = "BIRD", .badge = "b4dge"};
    return guild;
}

TEST(ServerProfilePopup, TheOpeningClickNeverClosesItButEscapeAlwaysDoes) {
    struct Case {
        bool escape, outside;
        std::uint64_t frame;
        bool closes;
    };
    const Case cases[] = {
        {false, true, 10, false}, {false, true, 11, false}, {false, true, 12, true},
        {true, false, 10, true},  {false, false, 50, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guild_popup_closes(c.escape, c.outside, c.frame, 10), c.closes) << c.frame << " " << c.escape;
}

TEST(ServerProfilePopup, IconPathsAndTheBannerTint) {
    const std::string cdn = ui::cdn_prefix();
    EXPECT_EQ(guild_profile_icon_url(Id(7), "a_1f"), cdn + "icons/7/a_1f.gif?size=128");
    EXPECT_EQ(guild_profile_icon_url(Id(7), "a"), cdn + "icons/7/a.png?size=128") << "one character";
    EXPECT_EQ(guild_profile_icon_url(Id(7), "b_1f"), cdn + "icons/7/b_1f.png?size=128");
    EXPECT_EQ(guild_splash_url(Id(7), "s"), cdn + "discovery-splashes/7/s.png?size=600");
    const style::Colour tint = banner_tint(style::Colour{0, 100, 255, 255});
    EXPECT_EQ(std::tuple(tint.r, tint.g, tint.b, tint.a), std::tuple(89, 154, 255, 255));
}

// A cached profile opens without a request; a failed one is asked for again.
TEST(ServerProfilePopup, OnlyAMissingOrFailedProfileIsLoaded) {
    auto queue = std::make_shared<backend::CommandQueue>();
    const backend::CommandSender commands(queue);
    OverlayState state;
    state.toggle_guild_profile(Id(5), {10, 10}, 3, commands);
    EXPECT_EQ(queue->drain().items.size(), 1u);
    state.toggle_guild_profile(Id(5), {10, 10}, 4, commands);
    EXPECT_FALSE(state.guild_profile_popup) << "a second toggle closes it";
    discord::model::GuildProfile profile;
    profile.id = Id(5);
    state.guild_profiles.insert_or_assign(Id(5), profile);
    state.toggle_guild_profile(Id(5), {10, 10}, 5, commands);
    EXPECT_TRUE(state.guild_profile_popup);
    EXPECT_TRUE(queue->drain().items.empty());
    state.toggle_guild_profile(Id(5), {10, 10}, 6, commands);
    state.guild_profiles.insert_or_assign(Id(5), std::unexpected(std::string("nope")));
    state.toggle_guild_profile(Id(5), {10, 10}, 7, commands);
    EXPECT_EQ(queue->drain().items.size(), 1u);
    EXPECT_FALSE(state.guild_profiles.contains(Id(5))) << "the error is removed while it loads again";
}

TEST(ServerCard, TheAgeLineComesFromTheIdInTheWindowLanguagesMonths) {
    // 2021-03-15 12:00 UTC is 1615809600000 ms: (ms − 1420070400000) << 22.
    const discord::model::Id march_2021((1'615'809'600'000ULL - 1'420'070'400'000ULL) << 22);
    EXPECT_EQ(established_text(march_2021), "Est. Mar 2021");
    EXPECT_EQ(established_text(discord::model::Id(0)), "Est. Jan 2015") << "the service's epoch";
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    kestrava::i18n::set_language("pt-BR");
    EXPECT_EQ(established_text(march_2021), "Desde mar 2021");
    kestrava::i18n::set_language("de");
    EXPECT_EQ(established_text(march_2021).find("Mar 2021"), std::string::npos) << established_text(march_2021);
}

TEST(ServerTagPrompt, OnlyAServerWithTagsAndATagTextIsOffered) {
    const auto view = tag_prompt_view(tagged_guild(), nullptr);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tag, "BIRD");
    EXPECT_EQ(view->badge_url, "https://cdn.discordapp.com/guild-tag-badges/40/b4dge.png?size=32");
    EXPECT_EQ(view->icon_url, "https://cdn.discordapp.com/icons/40/ic0n.png?size=64");
    EXPECT_FALSE(view->adopted);

    auto no_feature = tagged_guild();
    no_feature.features = std::vector<std::string>{"COMMUNITY"};
    EXPECT_FALSE(tag_prompt_view(no_feature, nullptr));
    auto empty_tag = tagged_guild();
    empty_tag.profile->tag = "";
    EXPECT_FALSE(tag_prompt_view(empty_tag, nullptr));
    auto bare = tagged_guild();
    bare.profile->badge.reset();
    bare.icon.reset();
    EXPECT_FALSE(tag_prompt_view(bare, nullptr)->badge_url);
    EXPECT_FALSE(tag_prompt_view(bare, nullptr)->icon_url);
}

TEST(ServerTagPrompt, AdoptedReadsThePrimaryGuildThenTheClan) {
    discord::model::User me;
    me.clan = shows(40, true);
    EXPECT_TRUE(tag_prompt_view(tagged_guild(), &me)->adopted) << "the clan record without a primary guild";
    me.primary_guild = shows(41, true);
    EXPECT_FALSE(tag_prompt_view(tagged_guild(), &me)->adopted) << "the primary guild wins";
    me.primary_guild = shows(40, std::nullopt);
    EXPECT_FALSE(tag_prompt_view(tagged_guild(), &me)->adopted) << "only an explicit true";
}

TEST(ServerTagPrompt, ItStaysWhileTheSaveIsInFlightAndChoicesSettleInOrder) {
    EXPECT_FALSE(tag_prompt_stays(false, false, false));
    EXPECT_TRUE(tag_prompt_stays(true, false, false));
    EXPECT_TRUE(tag_prompt_stays(true, true, true));
    EXPECT_FALSE(tag_prompt_stays(true, true, false));

    EXPECT_EQ(settle_tag_prompt({.adopt = true, .dismiss = true}, true, true), TagPromptOutcome::adopt);
    EXPECT_EQ(settle_tag_prompt({.open_settings = true}, false, true), TagPromptOutcome::open_settings);
    EXPECT_EQ(settle_tag_prompt({}, false, true), TagPromptOutcome::close);
    EXPECT_EQ(settle_tag_prompt({}, true, false), TagPromptOutcome::close);
    EXPECT_EQ(settle_tag_prompt({.dismiss = true}, false, false), TagPromptOutcome::close);
    EXPECT_EQ(settle_tag_prompt({}, false, false), TagPromptOutcome::keep);
}

}  // namespace
}  // namespace kestrava::overlays
