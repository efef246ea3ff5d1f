#include <gtest/gtest.h>

#include "overlays/server_popups.hpp"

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
