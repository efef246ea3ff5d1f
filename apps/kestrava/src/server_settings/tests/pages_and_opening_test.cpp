// Which pages a user may open, and how the window opens for a server, a
// channel and a group conversation.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/pages.hpp"

#include <variant>

#include "nav/server_dialogs.hpp"

namespace settings_test {
namespace {

using Pages = std::vector<ss::Page>;

// The order of the numbers matters as well: opening without a keyword takes the first page of this
// list.
TEST_F(SettingsWindow, ServerPagesFollowPermissionsAndFeatures) {
    // Several rights share page 7, so a user with just one of them still has a page to land on.
    // The insights page needs the community feature on top of its right, so the right alone gives
    // an empty list.
    const struct {
        std::uint64_t bits;
        bool community;
        Pages pages;
    } cases[] = {
        {kManageRoles, false, {7, 8}},
        {kBanMembers, false, {7, 14}},
        {kInsights, true, {17}},
        {kInsights, false, {}},
        {0, false, {}},
        {kManageGuild, false, {0, 1, 2, 3, 7, 9, 10, 11, 12, 15, 16, 18}},
    };
    for (const auto& c : cases) {
        set_permissions(c.bits);
        // Set again for each case, so that the community feature of one row does not carry into
        // the next.
        set_features(c.community ? std::vector<std::string>{"COMMUNITY"} : std::vector<std::string>{});
        EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::server, Id(kGuild)), c.pages)
            << "bits " << c.bits << (c.community ? " community" : "");
    }
    // An administrator sees every page the server's features allow: 18 here, and the insights page
    // makes it 19 once the server is a community.
    set_permissions(kAdministrator);
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::server, Id(kGuild)).size(), 18u);
    set_features({"COMMUNITY"});
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::server, Id(kGuild)).size(), 19u);
    // The permissions are emptied first, so that the pages below can come from ownership alone.
    set_permissions(0);
    make_me_owner();
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::server, Id(kGuild)).size(), 19u) << "the owner has every bit";
    EXPECT_TRUE(ss::visible_pages(app->store(), ss::TargetKind::server, Id(4242)).empty()) << "an unknown server";
}

// The type narrows the list further than the permissions do: with the same rights a thread keeps
// only its overview, 19, and a category lacks page 21.
TEST_F(SettingsWindow, ChannelPagesByType) {
    set_permissions(kManageChannels | kManageRoles);
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::channel, Id(kText)), (Pages{19, 20, 21}));
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::channel, Id(kThread)), (Pages{19}));
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::channel, Id(kCategory)), (Pages{19, 20}));
    EXPECT_TRUE(ss::visible_pages(app->store(), ss::TargetKind::channel, Id(kGroup)).empty()) << "no server, no bits";
    // Without Manage Channels the overview goes and Permissions is left as the first page.
    set_permissions(kManageRoles);
    EXPECT_EQ(ss::visible_pages(app->store(), ss::TargetKind::channel, Id(kText)), (Pages{20}));
}

// Keywords match in exact case, so a page's title as shown to the user is not accepted. Two
// keywords may lead to the same page, as the first two do.
TEST_F(SettingsWindow, PageKeywords) {
    EXPECT_EQ(ss::page_from_name("OVERVIEW"), 0);
    EXPECT_EQ(ss::page_from_name("PROFILE"), 0);
    EXPECT_EQ(ss::page_from_name("BANS"), 14);
    EXPECT_EQ(ss::page_from_name("GUILD_TEMPLATES"), 18);
    EXPECT_EQ(ss::page_from_name("Overview"), ss::kNoPage);
    EXPECT_EQ(ss::page_from_name("Bans"), ss::kNoPage);
    EXPECT_EQ(ss::page_from_name(""), ss::kNoPage) << "the channel pages have no keyword";
}

TEST_F(SettingsWindow, OpeningForAServerLoadsItAndStartsOnTheFirstVisiblePage) {
    set_permissions(kBanMembers);
    kestrava::app::open_server_settings(*app, Id(kGuild));
    ASSERT_TRUE(open());
    // 7 comes before the ban list's 14 among the pages this user may see.
    EXPECT_EQ(draft().page, 7);
    const auto requests = sent();
    // The request goes out with the opening itself; no frame has been drawn yet.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ss:guild:10");
    EXPECT_EQ(requests[0].path, "/guilds/10");

    set_permissions(kInsights);  // nothing visible without the community feature
    kestrava::app::open_server_settings(*app, Id(kGuild));
    // With no visible page the window still opens, on page 0, so page always holds a number.
    EXPECT_EQ(draft().page, 0);
    kestrava::app::open_server_settings(*app, Id(4242));
    // The earlier window stays as it was, still on the server opened before.
    EXPECT_EQ(draft().target_id, Id(kGuild)) << "an unknown server opens nothing";
}

TEST_F(SettingsWindow, AKeywordOpensItsPageWhenVisible) {
    set_permissions(kManageGuild | kBanMembers);
    kestrava::app::open_server_settings(*app, Id(kGuild), "BANS");
    EXPECT_EQ(draft().page, 14);
    // The right to ban is dropped between the two openings, so the same keyword gives two results.
    set_permissions(kManageGuild);
    kestrava::app::open_server_settings(*app, Id(kGuild), "BANS");
    EXPECT_EQ(draft().page, 0) << "a hidden page is not opened";
}

TEST_F(SettingsWindow, ChannelOpeningAndTheGroupConversationEditor) {
    set_permissions(kManageChannels | kManageRoles);
    kestrava::app::open_channel_settings(*app, Id(kText));
    ASSERT_TRUE(open());
    EXPECT_EQ(draft().target_kind, ss::TargetKind::channel);
    EXPECT_EQ(draft().page, 19);
    std::vector<std::string> keys;
    for (const auto& r : sent()) keys.push_back(r.key);
    // The channel is asked for first, then its server, whose record the channel pages need as
    // well.
    EXPECT_EQ(keys, (std::vector<std::string>{"ss:channel:11", "ss:guild:10"}));

    // A group conversation belongs to no server and has its own dialog, filled with the name it
    // has now.
    kestrava::app::open_channel_settings(*app, Id(kGroup));
    const auto& dialog = app->nav_panels().server_dialog;
    // The ASSERT covers both the presence and the kind of the dialog, since std::get throws on
    // another kind.
    ASSERT_TRUE(dialog && std::holds_alternative<kestrava::nav::ChannelSettingsDialog>(*dialog));
    EXPECT_EQ(std::get<kestrava::nav::ChannelSettingsDialog>(*dialog).name, "late night hackers");
    EXPECT_EQ(draft().target_id, Id(kText)) << "the settings window is not opened for it";

    // Cleared by hand, because the dialog left from the group would hide whether the next call
    // opens one.
    app->nav_panels().server_dialog.reset();
    kestrava::app::open_channel_settings(*app, Id(4242));
    EXPECT_FALSE(app->nav_panels().server_dialog) << "an unknown channel opens no editor";
    EXPECT_EQ(draft().target_id, Id(kText)) << "nor the window";
}

// A forum's set-up steps open the window where each is done, and only where the user may go.
TEST_F(SettingsWindow, ASetUpStepOpensItsPlaceWhenVisible) {
    set_permissions(kManageChannels | kManageRoles);
    kestrava::app::open_channel_settings(*app, Id(kForum), ss::ChannelStart::permissions);
    EXPECT_EQ(draft().page, ss::kChannelPermissions);
    // The same step is asked for with one right fewer, so the fallback to the overview is due to
    // the permission alone.
    set_permissions(kManageChannels);
    kestrava::app::open_channel_settings(*app, Id(kForum), ss::ChannelStart::permissions);
    EXPECT_EQ(draft().page, ss::kChannelOverview) << "the Permissions page is hidden without Manage Roles";

    kestrava::app::open_channel_settings(*app, Id(kForum), ss::ChannelStart::new_tag);
    EXPECT_EQ(draft().page, ss::kChannelOverview);
    // Checked with an ASSERT before std::get takes the editor out of the slot.
    ASSERT_TRUE(draft().dialog_slot && std::holds_alternative<ss::ForumTagEditor>(*draft().dialog_slot));
    const auto& editor = std::get<ss::ForumTagEditor>(*draft().dialog_slot);
    EXPECT_FALSE(editor.tag_id);
    EXPECT_TRUE(editor.name.empty());
    EXPECT_FALSE(editor.emoji_id || editor.emoji_name || editor.moderated) << "a blank new tag";
    // Opening another channel starts a new draft, so the forum's tag editor must not still be in
    // the slot.
    kestrava::app::open_channel_settings(*app, Id(kText), ss::ChannelStart::new_tag);
    EXPECT_FALSE(draft().dialog_slot) << "a text channel has no tags";
}

TEST_F(SettingsWindow, AWindowWhoseServerLeftTheStoreCloses) {
    set_permissions(kManageGuild);
    kestrava::app::open_server_settings(*app, Id(kGuild));
    // The window is not told about the removal. It looks its server up when a frame is drawn and
    // closes then.
    app->store().guilds.erase(Id(kGuild));
    frame();
    EXPECT_FALSE(open());
}

}  // namespace
}  // namespace settings_test
