// The Community page: what finishing the set-up wizard sends, the @everyone
// change and its answer, turning Community off, the description's save and
// the server languages.

#include "server_settings/tests/settings_fixture.hpp"

#include <cmath>

#include "server_settings/community_page.hpp"
#include "server_settings/community_setup.hpp"
#include "server_settings/community_wizard.hpp"

namespace settings_test {
namespace {

boost::json::value server(std::string_view fields) { return boost::json::parse("{\"id\":\"10\"" + std::string(fields) + "}"); }

TEST(CommunitySetup, OpensFromTheServersSettings) {
    struct Case {
        std::string_view fields;
        bool verified_email, scan_media;
        std::optional<std::uint64_t> rules, updates;
    };
    const Case cases[] = {
        {"", false, false, std::nullopt, std::nullopt},
        {R"(,"verification_level":2,"explicit_content_filter":2)", true, true, std::nullopt, std::nullopt},
        {R"(,"explicit_content_filter":1,"rules_channel_id":"11","public_updates_channel_id":12)", false, false, 11, 12},
        {R"(,"rules_channel_id":"+11","public_updates_channel_id":"x12")", false, false, 11, std::nullopt},
        {R"(,"rules_channel_id":"99999999999999999999","public_updates_channel_id":-4)", false, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto setup = ss::setup_from_server(server(c.fields));
        EXPECT_EQ(setup.verified_email, c.verified_email) << c.fields;
        EXPECT_EQ(setup.scan_media, c.scan_media) << c.fields;
        EXPECT_EQ(setup.rules_channel, c.rules) << c.fields;
        EXPECT_EQ(setup.updates_channel, c.updates) << c.fields;
        EXPECT_TRUE(setup.only_mentions && setup.strip_everyone_moderation && !setup.agreed && setup.step == 0);
    }
}

TEST(CommunitySetup, EachStepAsksForItsOwnValues) {
    ss::CommunitySetup setup;
    setup.verified_email = true;
    EXPECT_FALSE(ss::setup_can_continue(setup)) << "both safety boxes";
    setup.scan_media = true;
    EXPECT_TRUE(ss::setup_can_continue(setup));
    setup.step = 1;
    setup.rules_channel = ss::kCreateChannel;
    EXPECT_FALSE(ss::setup_can_continue(setup)) << "both channels";
    setup.updates_channel = 11;
    EXPECT_TRUE(ss::setup_can_continue(setup));
    setup.step = 2;
    EXPECT_FALSE(ss::setup_can_continue(setup));
    setup.agreed = true;
    EXPECT_TRUE(ss::setup_can_continue(setup));
}

TEST(CommunitySetup, TheFinishBody) {
    ss::CommunitySetup setup;
    setup.rules_channel = ss::kCreateChannel;
    setup.updates_channel = 12;
    auto body = ss::finish_body(setup, server(R"(,"features":["NEWS","BANNER"],"verification_level":3,"explicit_content_filter":0)"));
    EXPECT_EQ(boost::json::serialize(body),
              R"({"features":["NEWS","BANNER","COMMUNITY"],"rules_channel_id":"1","public_updates_channel_id":"12",)"
              R"("verification_level":3,"explicit_content_filter":2,"default_message_notifications":1})");
    setup.only_mentions = false;
    body = ss::finish_body(setup, server(""));
    EXPECT_FALSE(body.contains("default_message_notifications")) << "unticked: not sent";
    EXPECT_EQ(body.at("verification_level"), 1) << "level 0 becomes 1";
    EXPECT_EQ(body.at("features"), boost::json::array({"COMMUNITY"}));
}

TEST(CommunitySetup, EveryonesModerationBits) {
    EXPECT_EQ(ss::everyone_without_moderation(ss::kModerationPermissions | 0x400), 1024u);
    EXPECT_EQ(ss::everyone_without_moderation(0x400 | 0x800), std::nullopt) << "none of the bits: nothing to send";
    EXPECT_EQ(ss::everyone_without_moderation(0x8 | 0x800), 0x800u) << "administrator alone goes";
}

TEST(CommunitySetup, DisablingKeepsTheOtherFeaturesInOrder) {
    const auto features = ss::features_without_community(
        server(R"(,"features":["NEWS","COMMUNITY","BANNER","DISCOVERABLE","WELCOME_SCREEN_ENABLED",7])"));
    EXPECT_EQ(features, boost::json::array({"NEWS", "BANNER", "WELCOME_SCREEN_ENABLED"}));
}

TEST(CommunityPage, ItsFaceFollowsTheCommunityFeature) {
    EXPECT_TRUE(ss::community_enabled(server(R"(,"features":["NEWS","COMMUNITY"])")));
    EXPECT_FALSE(ss::community_enabled(server(R"(,"features":["community"])")));
    EXPECT_FALSE(ss::community_enabled(server(R"(,"features":[1,{"COMMUNITY":true}])"))) << "not a text";
    EXPECT_FALSE(ss::community_enabled(server(R"(,"features":"COMMUNITY")")));
    EXPECT_FALSE(ss::community_enabled(server("")));
}

TEST(CommunityPage, TheDescriptionsSave) {
    struct Case {
        std::string_view stored, typed;
        std::optional<std::string_view> sent;  // the body's JSON, none: no save bar
    };
    const Case cases[] = {
        {R"(,"description":"crabs")", "  crabs ", std::nullopt},
        {R"(,"description":"crabs")", " lobsters\n", R"({"description":"lobsters"})"},
        {R"(,"description":"crabs")", "   ", R"({"description":null})"},
        {R"(,"description":null)", "", std::nullopt},
        {"", "crabs", R"({"description":"crabs"})"},
    };
    for (const auto& c : cases) {
        const auto change = ss::description_change(std::string(c.typed), server(c.stored));
        ASSERT_EQ(change.has_value(), c.sent.has_value()) << c.typed;
        if (change) {
            EXPECT_EQ(boost::json::serialize(*change), *c.sent);
        }
    }
}

TEST(CommunityPage, ServerLanguages) {
    EXPECT_EQ(ss::kServerLanguages.front().code, "id");
    EXPECT_EQ(ss::kServerLanguages[15].code, "pt-BR");
    EXPECT_EQ(ss::kServerLanguages.back().code, "ko");
    EXPECT_EQ(ss::server_language_name("es-419"), "Spanish, LATAM");
    EXPECT_EQ(ss::server_language_name("en"), "en") << "a code not offered is shown as it is";
}

class CommunityCalls : public OpenServerWindow {
protected:
    std::vector<backend::Command::Request> finish(std::uint64_t everyone, bool strip) {
        set_permissions(everyone);
        ss::CommunitySetup setup;
        setup.rules_channel = ss::kCreateChannel;
        setup.updates_channel = ss::kCreateChannel;
        setup.strip_everyone_moderation = strip;
        ss::Actions actions;
        ss::finish_community_setup(actions, app->store(), Id(kGuild), setup, server(R"(,"features":[])"));
        run(std::move(actions));
        return sent();
    }
};

TEST_F(CommunityCalls, FinishingSendsThePatchAndStripsEveryone) {
    auto requests = finish(ss::kModerationPermissions | 0x400, true);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].key, "ss:guild-patch:10");
    EXPECT_EQ(requests[0].body->at("rules_channel_id"), "1");
    EXPECT_EQ(requests[1].key, "ss:community-perms:10");
    EXPECT_EQ(requests[1].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[1].path, "/guilds/10/roles/10");
    EXPECT_EQ(boost::json::serialize(*requests[1].body), R"({"permissions":"1024"})");

    answer("ss:guild-patch:10", refusal("nope"));
    ss::apply_guild_patch(*host, Id(kGuild));
    EXPECT_EQ(finish(0x400, true).size(), 1u) << "no moderation bits: the patch alone";
    answer("ss:guild-patch:10", refusal("nope"));
    ss::apply_guild_patch(*host, Id(kGuild));
    EXPECT_EQ(finish(0x8, false).size(), 1u) << "not asked for";
}

TEST_F(CommunityCalls, TheEveryoneAnswer) {
    answer("ss:community-perms:10", refusal("Missing Permissions"));
    ss::on_everyone_permissions_result(*host, Id(kGuild));
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back().text, "Couldn't change @everyone's permissions: Missing Permissions");
    EXPECT_EQ(app->store().guilds[Id(kGuild)].roles[0].permissions, "32") << "the role keeps its permissions";

    answer_json("ss:roles:10", R"([{"id":"10","name":"@everyone","permissions":"32"},{"id":"20","name":"Crew"}])");
    answer_json("ss:community-perms:10", R"({"id":"10","name":"@everyone","permissions":"1024","position":0})");
    ss::on_everyone_permissions_result(*host, Id(kGuild));
    EXPECT_EQ(app->store().guilds[Id(kGuild)].roles[0].permissions, "1024");
    const auto* roles = host->result("ss:roles:10");
    ASSERT_TRUE(roles && *roles);
    EXPECT_EQ((**roles).as_array().size(), 2u);
    EXPECT_EQ((**roles).as_array()[0].at("permissions"), "1024");
    EXPECT_EQ(host->result("ss:community-perms:10"), nullptr) << "taken once";
}

TEST_F(CommunityCalls, PickerOptionsAreTheTextChannels) {
    const auto options = ss::community_channel_options(app->store(), Id(kGuild));
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].id, kText);
    EXPECT_EQ(options[0].category_name, "Text Channels");
    EXPECT_TRUE(ss::community_channel_options(app->store(), Id(77)).empty());
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// An edited description holds the window on the Community page as any other page's edit does.
TEST_F(OpenServerWindow, AnUnsavedDescriptionKeepsTheCommunityPageOpen) {
    draft().page = ss::kCommunity;
    draft().page_unsaved = true;
    act(ss::act::SelectPage{ss::kServerProfile});
    EXPECT_EQ(draft().page, ss::kCommunity) << "refused while the description is unsaved";
    EXPECT_TRUE(std::isfinite(draft().unsaved_warning_at)) << "the bar is shaken";
    draft().page_unsaved = false;
    act(ss::act::SelectPage{ss::kServerProfile});
    EXPECT_EQ(draft().page, ss::kServerProfile);
}

}  // namespace
}  // namespace settings_test
