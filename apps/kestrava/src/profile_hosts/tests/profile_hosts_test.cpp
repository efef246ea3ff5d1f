#include <gtest/gtest.h>

#include <algorithm>

#include <boost/json/parse.hpp>

#include "profile_hosts/banner_backdrop.hpp"
#include "profile_hosts/game_collection.hpp"
#include "profile_hosts/more_menu.hpp"
#include "profile_hosts/popout.hpp"
#include "profile_hosts/state.hpp"
#include "store/store.hpp"

namespace kestrava::profile_hosts {
namespace {

TEST(ProfilePopout, ClosesOnEscapeOrALatePressOutsideWhileNothingOfItsOwnIsOpen) {
    struct Case {
        const char* name;
        bool may_close, escape, outside;
        std::uint64_t frame;
        bool closes;
    };
    const Case cases[] = {
        {"press in the opening frame", true, false, true, 10, false},
        {"press in the next frame", true, false, true, 11, false},
        {"press two frames later", true, false, true, 12, true},
        {"escape at once", true, true, false, 10, true},
        {"menu open: press", false, false, true, 20, false},
        {"menu open: escape", false, true, false, 20, false},
        {"nothing", true, false, false, 20, false},
    };
    for (const auto& c : cases) EXPECT_EQ(popout_closes(c.may_close, c.escape, c.outside, c.frame, 10), c.closes) << c.name;
}


TEST(ProfileGameCollection, TitlesLabelsAndCoverSizes) {
    struct Case {
        const char* type;
        std::optional<std::string_view> locale;
        const char* title;
    };
    const Case cases[] = {
        {"played_games", std::nullopt, "Games I Like"},
        {"current_games", std::nullopt, "Games in Rotation"},
        {"favorite_games", "en-GB", "Favourite Game"},
        {"favorite_games", "en-US", "Favorite Game"},
        {"favorite_games", std::nullopt, "Favorite Game"},
        {"want_to_play_games", std::nullopt, "Want to Play"},
        {"recently_played_games", std::nullopt, "Recently Played Games"},
        {"top__games", std::nullopt, "Top  Games"},
        {"top_", std::nullopt, "Top "},
        {"9lives_\u00e9t\u00e9", std::nullopt, "9lives \u00c9t\u00e9"},
        {"\u00dfig", std::nullopt, "SSig"},
    };
    for (const auto& c : cases) EXPECT_EQ(collection_title(c.type, c.locale), c.title) << c.type;
    EXPECT_EQ(tag_label("co_op_game"), "Co op game");
    EXPECT_EQ(tag_label(""), "");
    EXPECT_EQ(cover_size(400).x, 88.0f);
    EXPECT_NEAR(cover_size(100).y, 53.33f, 0.01f) << "narrow: the 40-point minimum, 3 : 4";
}

TEST(ProfileGameCollection, CardsFollowTheWidgetsAndAskForUnknownGames) {
    discord::model::UserProfile profile;
    const auto widget = [](std::string type, std::vector<discord::model::ProfileGame> games) {
        discord::model::ProfileWidget w;
        w.data.type = std::move(type);
        w.data.games = std::move(games);
        return w;
    };
    using Game = discord::model::ProfileGame;
    profile.widgets = {widget("played_games", {}),
                       widget("favorite_games", {Game{discord::model::Id(1), std::string("  \n "), {"a_b"}},
                                                 Game{discord::model::Id(2), std::string(" nice "), {}}}),
                       widget("current_games", {Game{discord::model::Id(1), std::string("kept?"), {"x"}}}),
                       widget("want_to_play_games", {Game{discord::model::Id(3), std::nullopt, {}}})};
    profiles::AppInfos apps;
    apps.store({{.id = discord::model::Id(1), .name = "Chess", .icon = std::nullopt, .cover_image = std::nullopt,
                 .game_cover = std::string("https://x/c.png")}});
    const auto cards = collection_cards(profile, apps, std::nullopt);
    ASSERT_EQ(cards.size(), 3u) << "a widget without games has no card";
    EXPECT_EQ(cards[0].title, "Favorite Game");
    EXPECT_TRUE(cards[0].rows);
    EXPECT_EQ(cards[0].games[0].name, "Chess");
    EXPECT_EQ(cards[0].games[0].comment, std::nullopt) << "white space only is no comment";
    EXPECT_EQ(cards[0].games[0].tags, std::vector<std::string>{"A b"});
    EXPECT_EQ(cards[0].games[1].comment, "nice");
    EXPECT_FALSE(cards[0].games[1].known);
    EXPECT_TRUE(cards[1].rows);
    EXPECT_EQ(cards[1].games[0].comment, std::nullopt) << "only favourites carry comments and tags";
    EXPECT_TRUE(cards[1].games[0].tags.empty());
    EXPECT_FALSE(cards[2].rows) << "other widgets are a grid";
    EXPECT_EQ(apps.take_wanted(), (std::vector<discord::model::Id>{discord::model::Id(2), discord::model::Id(3)}))
        << "the games without information are asked for, each once";
}

TEST(ProfileBannerBackdrop, ASmallStillCopyFadingOutWithin280Points) {
    EXPECT_EQ(backdrop_image_url("https://cdn/banners/1/a_x.gif?size=600"), "https://cdn/banners/1/a_x.png?size=64");
    EXPECT_EQ(backdrop_image_url("https://cdn/banners/1/x.png"), "https://cdn/banners/1/x.png") << "no size asked: unchanged";

    // A 600-wide card 800 high over a 64 × 16 picture: stretched 150 high, faded out at 280.
    const auto tall = backdrop_mesh({100, 50, 700, 850}, {64, 16}, 16, 1.0f);
    EXPECT_EQ(tall.vertices.size(), 8u + 2 * 10) << "two quads and two corner fans";
    EXPECT_EQ(tall.indices.size(), 12u + 2 * 8 * 3);
    float lowest = 0;
    for (const auto& v : tall.vertices) {
        lowest = std::max(lowest, v.pos.y);
        EXPECT_EQ(v.alpha, static_cast<unsigned char>(std::clamp((1 - (v.pos.y - 50) / 280) * 255, 0.0f, 255.0f)));
        EXPECT_NEAR(v.uv.y, std::min((v.pos.y - 50) / 150, 1.0f), 1e-4) << "the last row repeats below the picture";
        EXPECT_GE(v.pos.x, 100.0f);
        EXPECT_LE(v.pos.x, 700.0f);
    }
    EXPECT_FLOAT_EQ(lowest, 50 + 280) << "the rest of a tall card is not covered";
    EXPECT_EQ(tall.vertices[0].alpha, 255) << "the top edge at full opacity";

    const auto flat = backdrop_mesh({0, 0, 300, 100}, {64, 64}, 0, 0.0f);
    EXPECT_EQ(flat.vertices.size(), 8u) << "no corner fans without a radius";
    for (const auto& v : flat.vertices) EXPECT_EQ(v.alpha, 0) << "opacity 0: transparent";
    EXPECT_FLOAT_EQ(flat.vertices[7].pos.y, 100) << "a short card fades out at its own height";
}

TEST(ProfileMoreMenu, ASubMenuNearTheRightEdgeOpensToTheLeft) {
    const auto right = sub_menu_place(100, 320, 200, 172, 1280);
    EXPECT_EQ(right.pos.x, 316.0f);
    EXPECT_EQ(right.pos.y, 191.0f);
    EXPECT_EQ(right.pivot.x, 0.0f);
    // 1096 + 172 + 16 passes 1280: pivoted at its top-right, inside the menu's left edge.
    const auto left = sub_menu_place(880, 1100, 200, 172, 1280);
    EXPECT_EQ(left.pos.x, 884.0f);
    EXPECT_EQ(left.pivot.x, 1.0f);
}

using discord::model::Id;

// Me (1) in four servers of the rail: 10 mine with a channel, 20 mine
// without one, 30 someone else's where I may not invite, 40 mine and
// shared with user 7.
Store invite_world() {
    Store store;
    discord::model::User me;
    me.id = Id(1);
    store.me = me;
    for (const std::uint64_t g : {10, 20, 30, 40}) {
        discord::model::Guild guild;
        guild.id = Id(g);
        guild.name = "server " + std::to_string(g);
        guild.owner_id = Id(g == 30 ? 99 : 1);
        if (g != 20) {
            discord::model::Channel channel;
            channel.id = Id(g * 10);
            channel.guild_id = Id(g);
            channel.name = "general";
            channel.type = discord::model::ChannelType::guild_text;
            guild.channel_ids.push_back(channel.id);
            store.channels.emplace(channel.id, channel);
        }
        store.guilds.emplace(guild.id, guild);
        store.guild_ids.push_back(guild.id);
    }
    store.members.insert_or_assign(GuildUser{Id(40), Id(7)}, GuildMember{});
    return store;
}

TEST(ProfileMoreMenu, InviteTargetsLeaveOutSharedServersAndOfferNothingForMeOrABot) {
    const Store store = invite_world();
    discord::model::User user;
    user.id = Id(7);
    const auto mutual = known_mutual_guilds(store, user.id);
    EXPECT_EQ(mutual, std::vector<Id>{Id(40)});
    EXPECT_EQ(invite_targets(store, user, mutual), (std::vector<InviteTarget>{{Id(10), "server 10"}}))
        << "20 has no channel, 30 no right to invite, 40 is shared";

    auto bot = user;
    bot.bot = true;
    EXPECT_TRUE(invite_targets(store, bot, {}).empty());
    EXPECT_TRUE(invite_targets(store, *store.me, {}).empty());
}

TEST(ProfilePopout, RolesBelowMyHighestMayBeGivenAndTakenWithTheRightToManageThem) {
    Store store = invite_world();
    auto& guild = store.guilds.at(Id(30));  // not mine
    const auto role = [](std::uint64_t id, std::int32_t position, std::string permissions, bool managed = false) {
        discord::model::Role r;
        r.id = Id(id);
        r.name = "role " + std::to_string(id);
        r.position = position;
        r.permissions = std::move(permissions);
        r.managed = managed;
        return r;
    };
    guild.roles = {role(30, 0, "0"), role(31, 5, "268435456"), role(32, 3, "0"), role(33, 1, "0"),
                   role(34, 2, "0", true), role(35, 7, "0")};
    store.my_roles[Id(30)] = {Id(31)};  // manage roles, at 5
    GuildMember member;
    member.roles = {Id(33), Id(35)};
    store.members.insert_or_assign(GuildUser{Id(30), Id(7)}, member);
    const auto roles = member_roles(store, Id(30), Id(7));
    ASSERT_EQ(roles.shown.size(), 2u);
    EXPECT_EQ(roles.shown[0].id, Id(35)) << "highest first";
    EXPECT_FALSE(roles.shown[0].removable) << "above mine";
    EXPECT_TRUE(roles.shown[1].removable);
    ASSERT_EQ(roles.addable.size(), 1u) << "31 is mine (not below), 34 is managed, 30 is @everyone";
    EXPECT_EQ(roles.addable[0].id, Id(32));

    store.my_roles[Id(30)] = {Id(32)};  // without the right
    const auto plain = member_roles(store, Id(30), Id(7));
    EXPECT_TRUE(plain.addable.empty());
    EXPECT_FALSE(plain.shown[1].removable);
}

TEST(ProfilePopout, ABotsCommandsAreItsOwnEachOnce) {
    const auto index = boost::json::parse(R"({
        "applications": [{"id": "500", "bot": {"id": "9"}}, {"id": "600"}],
        "application_commands": [
            {"id": "1", "application_id": "500", "name": "roll"},
            {"id": "2", "application_id": "600", "name": "other"},
            {"id": "3", "application_id": "9", "name": "help"},
            {"id": "4", "application_id": "500", "name": "roll"},
            {"id": "5", "name": "orphan"}]})");
    EXPECT_EQ(bot_command_names(index, Id(9)), (std::vector<std::string>{"roll", "help"}));
    EXPECT_TRUE(bot_command_names(boost::json::parse("[]"), Id(9)).empty());
}

// The menus of a bot, of oneself and of a blocked user.
TEST(ProfileMoreMenu, RowsFollowWhoTheyAre) {
    using Row = MenuRow;
    const struct {
        const char* who;
        bool own, bot, blocked, ignored, invites;
        std::vector<Row> rows;
    } cases[] = {
        {"a bot", false, true, false, false, true,
         {Row::view_full_profile, Row::separator, Row::block, Row::separator, Row::copy_info}},
        {"myself", true, false, false, false, true,
         {Row::view_full_profile, Row::share_profile, Row::separator, Row::copy_info}},
        {"blocked", false, false, true, true, false,
         {Row::view_full_profile, Row::share_profile, Row::separator, Row::unblock, Row::separator, Row::copy_info}},
        {"ignored, with servers to invite to", false, false, false, true, true,
         {Row::view_full_profile, Row::share_profile, Row::invite, Row::separator, Row::unignore, Row::block,
          Row::separator, Row::copy_info}},
    };
    for (const auto& c : cases) EXPECT_EQ(menu_rows(c.own, c.bot, c.blocked, c.ignored, c.invites), c.rows) << c.who;
}

}  // namespace
}  // namespace kestrava::profile_hosts
