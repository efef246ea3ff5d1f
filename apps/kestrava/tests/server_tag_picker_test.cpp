// The profile's server tag picker: which servers get a row, what a click on
// a row records, and the order the servers come in.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "settings/server_tag_picker.hpp"
#include "style/theme.hpp"
#include "ui/image_url.hpp"
#include "ui/server_tag_chip.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::settings {
namespace {

using discord::model::Id;

std::expected<discord::model::GuildProfile, std::string> profile_with(std::optional<std::string> tag,
                                                                      std::optional<std::string> badge = std::nullopt) {
    discord::model::GuildProfile profile;
    profile.tag = std::move(tag);
    profile.badge_hash = std::move(badge);
    return profile;
}

discord::model::Guild server(std::uint64_t id, std::string name, bool tags) {
    discord::model::Guild guild;
    guild.id = Id(id);
    guild.name = std::move(name);
    if (tags) guild.features = std::vector<std::string>{"GUILD_TAGS"};
    return guild;
}

TEST(ServerTagPicker, ARowShowsTheCachedTagAndNoRowForAnEmptyOne) {
    ServerProfileCache profiles;
    profiles.emplace(Id(1), profile_with(""));
    profiles.emplace(Id(2), profile_with(std::nullopt));
    profiles.emplace(Id(3), std::unexpected(std::string("refused")));
    profiles.emplace(Id(4), profile_with("BIRD", "b4"));
    profiles.emplace(Id(5), profile_with("FISH", ""));
    using Kind = ServerTagShown::Kind;
    EXPECT_EQ(server_tag_shown(Id(1), profiles).kind, Kind::skipped) << "an empty tag";
    EXPECT_EQ(server_tag_shown(Id(2), profiles).kind, Kind::skipped) << "no tag";
    EXPECT_EQ(server_tag_shown(Id(3), profiles).kind, Kind::loading) << "an entry without a profile";
    EXPECT_EQ(server_tag_shown(Id(9), profiles).kind, Kind::loading) << "no entry";
    const ServerTagShown bird = server_tag_shown(Id(4), profiles);
    EXPECT_EQ(bird.kind, Kind::shown);
    EXPECT_EQ(bird.tag, "BIRD");
    EXPECT_EQ(bird.badge_url, ui::cdn_prefix() + "guild-tag-badges/4/b4.png?size=32");
    EXPECT_EQ(server_tag_shown(Id(5), profiles).badge_url, std::nullopt) << "an empty badge hash";

    // The editor's row: the user's own record stands in until the profile is cached.
    discord::model::User me;
    me.primary_guild = discord::model::PrimaryGuild{.identity_guild_id = Id(9), .identity_enabled = true, .tag = "OWN", .badge = "0b"};
    const ServerTagShown worn = tag_worn(me, Id(9), profiles);
    EXPECT_EQ(std::tuple(worn.kind, worn.tag, worn.badge_url),
              std::tuple(Kind::shown, std::string("OWN"), std::optional(ui::cdn_prefix() + "guild-tag-badges/9/0b.png?size=32")));
    EXPECT_EQ(tag_worn(me, Id(4), profiles).tag, "BIRD") << "a cached profile first";
}

TEST(ServerTagPicker, TheTaggedServersComeInTheStoresOrder) {
    Store store;
    for (auto guild : {server(1, "beta", true), server(2, "zulu", true), server(3, "Alpha", true), server(4, "aaa", false)})
        store.guilds.emplace(guild.id, guild);
    store.guild_ids = {Id(2), Id(4), Id(9), Id(1), Id(3)};
    EXPECT_EQ(tag_picker_guilds(store.guild_ids, store.guilds), (std::vector<Id>{Id(2), Id(1), Id(3)}))
        << "the rail's order, not the names'; no tags and unknown servers left out";

    discord::model::User me;
    me.clan = discord::model::PrimaryGuild{.identity_guild_id = Id(7), .identity_enabled = true, .tag = {}, .badge = {}};
    EXPECT_EQ(ui::shown_tag_server(me), Id(7));
    me.primary_guild = discord::model::PrimaryGuild{.identity_guild_id = Id(8), .identity_enabled = std::nullopt, .tag = {}, .badge = {}};
    EXPECT_EQ(ui::shown_tag_server(me), Id(8)) << "the newer record wins; only an explicit false hides";
    me.primary_guild->identity_enabled = false;
    EXPECT_EQ(ui::shown_tag_server(me), std::nullopt);
}

class ServerTagList : public ::testing::Test {
protected:
    ServerTagList() {
        for (auto guild : {server(1, "Empty", true), server(2, "Loading", true), server(3, "Tagged", true)})
            records_.emplace(guild.id, guild);
        profiles_.emplace(Id(1), profile_with(""));
        profiles_.emplace(Id(3), profile_with("BIRD"));
    }
    void list(std::span<const Id> servers) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        top_ = ImGui::GetCursorScreenPos().y;
        server_tag_list({.theme = theme_, .servers = servers, .records = records_, .profiles = profiles_,
                         .current = std::nullopt, .choice = choice_});
        ImGui::PopStyleVar();
    }
    // One frame of the list; the height it took.
    float frame(std::span<const Id> servers) {
        float height = 0;
        frames_.frame("list", [&] {
            list(servers);
            height = ImGui::GetCursorScreenPos().y - top_;
        });
        return height;
    }
    // A press and release on the list, `y` below its top; what was recorded.
    ServerTagChoice click(std::span<const Id> servers, float y) {
        choice_.reset();
        frame(servers);
        frames_.io().MousePos = {100, top_ + y};
        frame(servers);
        frames_.io().MouseDown[0] = true;
        frame(servers);
        frames_.io().MouseDown[0] = false;
        frame(servers);
        return choice_;
    }

    style::Theme theme_ = style::builtin_themes()[0];
    ui::test::HeadlessFrames frames_{{276, 400}};
    float top_ = 0;
    RecordMap<Id, discord::model::Guild> records_;
    ServerProfileCache profiles_;
    ServerTagChoice choice_;
};

TEST_F(ServerTagList, RowsSkipEmptyTagsAndEveryRowRecordsItsChoice) {
    const std::vector<Id> servers{Id(1), Id(2), Id(99), Id(3)};
    EXPECT_FLOAT_EQ(frame(servers), 3 * 38) << "the loading and tagged rows, then \"Don't show a tag\"";
    EXPECT_EQ(click(servers, 19), ServerTagChoice(Id(2))) << "a server still loading can be chosen";
    EXPECT_EQ(click(servers, 38 + 19), ServerTagChoice(Id(3)));
    EXPECT_EQ(click(servers, 2 * 38 + 19), ServerTagChoice(std::optional<Id>())) << "no tag";
    EXPECT_EQ(click(servers, 3 * 38 + 19), ServerTagChoice()) << "below the rows";
}

TEST_F(ServerTagList, TheNoTagsLabelShowsOnlyWithoutServers) {
    const std::vector<Id> untagged{Id(1)};
    EXPECT_FLOAT_EQ(frame(untagged), 38) << "servers given, none with a tag: only the last row";
    EXPECT_GT(frame({}), 38 + 6) << "no servers: the label, 6, then the last row";
}

}  // namespace
}  // namespace kestrava::settings
