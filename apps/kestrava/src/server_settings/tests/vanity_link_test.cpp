// The custom invite link's read and change, and leaving for the boost page.

#include "server_settings/tests/settings_fixture.hpp"

#include "pages/pages_state.hpp"
#include "server_settings/vanity_link.hpp"

namespace settings_test {
namespace {

class CustomInviteLink : public SettingsWindow {
protected:
    // The permission and the feature are set before the window opens on the perks page. The frame
    // lets the page make its first requests, and sent() then clears them so the tests count just
    // their own.
    void SetUp() override {
        set_permissions(kManageGuild);
        set_features({"VANITY_URL"});
        kestrava::app::open_server_settings(*app, Id(kGuild), "BOOST_PERKS");
        frame();
        sent();
    }
};

TEST_F(CustomInviteLink, TheLinkIsReadOnceAndAStoredFailureWaitsForTryAgain) {
    // Asked twice in a row, as a page drawn every frame would ask. The second call must see the
    // read under way and start nothing.
    act(ss::fetch_vanity(Id(kGuild)));
    act(ss::fetch_vanity(Id(kGuild)));
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u) << "no second read while one is on its way";
    EXPECT_EQ(requests[0].method, backend::HttpMethod::get);
    EXPECT_EQ(requests[0].key, "ss:vanity:10");
    EXPECT_EQ(requests[0].path, "/guilds/10/vanity-url");

    answer("ss:vanity:10", refusal("Missing Access", 403, 50001));
    // A stored refusal counts as an answer too. Asking again for it on each frame would repeat a
    // failing request without end.
    act(ss::fetch_vanity(Id(kGuild)));
    EXPECT_TRUE(sent().empty()) << "the failure stays shown until the user asks again";
    // The plain fetch action goes round the check in fetch_vanity for a stored result, which is
    // what a retry needs.
    act(ss::act::Fetch{.key = "ss:vanity:10", .path = "/guilds/10/vanity-url"});
    requests = sent();
    ASSERT_EQ(requests.size(), 1u) << "Try Again reads it again";
    EXPECT_EQ(requests[0].path, "/guilds/10/vanity-url");
}

TEST_F(CustomInviteLink, SaveSendsTheTrimmedCodeAndItsAnswerBecomesTheLink) {
    // Stores a link first, so the test shows the later answer replacing it.
    answer_json("ss:vanity:10", R"({"code":"crabs","uses":4})");
    act(ss::save_vanity(Id(kGuild), "  crab-harbor "));
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    // The change uses the same key as the read. Its answer therefore lands where the page looks up
    // the link, and no second read is needed.
    EXPECT_EQ(requests[0].key, "ss:vanity:10");
    EXPECT_EQ(requests[0].path, "/guilds/10/vanity-url");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"code":"crab-harbor"})"));
    // PATCH /guilds/{id}/vanity-url answers the changed invite: its code and uses.
    answer_json(requests[0].key, R"({"code":"crab-harbor","uses":0})");
    const auto* stored = app->result("ss:vanity:10");
    // Two checks: something is stored under the key, and it is a success and not a refusal.
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((**stored).at("code").as_string(), "crab-harbor");
}

TEST_F(CustomInviteLink, UnlockingLeavesForTheBoostPageUnlessChangesAreUnsaved) {
    load_server_form();
    sent();
    // One edited field that differs from its saved value is enough to hold the window open.
    draft().server_form->edit.name = "Crab Harbour";
    act(ss::act::OpenBoostPage{});
    frame();
    EXPECT_TRUE(open()) << "unsaved changes keep the window";
    EXPECT_TRUE(sent().empty());

    // Putting the saved values back makes the form clean again, and the same action now goes
    // through.
    draft().server_form->edit = draft().server_form->saved;
    act(ss::act::OpenBoostPage{});
    frame();
    EXPECT_FALSE(open());
    const auto requests = sent();
    EXPECT_TRUE(std::ranges::any_of(requests, [](const auto& r) { return r.key == "gp:boosts:10"; }))
        << "the boost page's requests start";
    const auto& page = app->shell_layout().server_page;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->guild, Id(kGuild));
    EXPECT_EQ(page->kind, 1) << "the main area holds the server's boost page";
    // The action was built without naming badge_packs, so this is its default. The test below
    // turns it off.
    EXPECT_TRUE(app->guild_pages().boosts.dialog) << "the Server Tag's way in shows the Badge Packs";
}

TEST_F(CustomInviteLink, ThePerksUnlockOpensTheBoostPageWithoutTheBadgePacks) {
    load_server_form();
    // Nothing is edited after loading, so the window closes at once and the dialog is all that
    // differs from the case above.
    act(ss::act::OpenBoostPage{.badge_packs = false});
    frame();
    EXPECT_FALSE(open());
    const auto& page = app->shell_layout().server_page;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind, 1);
    EXPECT_FALSE(app->guild_pages().boosts.dialog) << "no dialog over the page";
}

}  // namespace
}  // namespace settings_test
