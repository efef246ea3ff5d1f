#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "overlays/app_directory.hpp"

namespace kestrava::overlays {
namespace {

namespace json = boost::json;
using discord::model::Id;

TEST(AppDirectory, InstallParametersComeFromTheGuildInstallTypeThenTheAppsOwn) {
    struct Case {
        const char* app;
        const char* scope;
        const char* permissions;
    };
    const Case cases[] = {
        {R"({"id":"1"})", "bot applications.commands", "0"},
        {R"({"install_params":{"scopes":[],"permissions":8}})", "bot applications.commands", "0"},
        {R"({"install_params":{"scopes":["bot"],"permissions":""}})", "bot", ""},
        {R"({"install_params":{"scopes":[5,null],"permissions":"8"}})", "bot applications.commands", "8"},
        {R"({"integration_types_config":{"0":{"oauth2_install_params":{"scopes":["bot","identify"],"permissions":"2048"}}},
            "install_params":{"scopes":["x"],"permissions":"1"}})",
         "bot identify", "2048"},
        {R"({"integration_types_config":{"1":{"oauth2_install_params":{"scopes":["y"]}}},
            "install_params":{"scopes":["applications.commands"],"permissions":"16"}})",
         "applications.commands", "16"},
    };
    for (const auto& c : cases) {
        const auto params = install_params(json::parse(c.app));
        EXPECT_EQ(params.scope, c.scope) << c.app;
        EXPECT_EQ(params.permissions, c.permissions) << c.app;
    }
}

TEST(AppDirectory, ASearchGoesOutOnceTypingHasPausedAndOnlyForANewTrimmedQuery) {
    AppDirectoryState state;
    state.guild = Id(77);
    state.query = "mus";
    state.edited_at = 10.0;
    EXPECT_TRUE(search_step(state, 10.2).wait) << "still typing";
    state.query = "music bot";
    state.edited_at = 10.3;
    EXPECT_TRUE(search_step(state, 10.7).wait) << "0.4 s is not more than 0.4 s";
    const auto sent = search_step(state, 10.8);
    ASSERT_TRUE(sent.path);
    EXPECT_EQ(*sent.path,
              "/application-directory-static/search?query=music+bot&page=1&page_size=30&locale=en-GB&guild_id=77");
    EXPECT_FALSE(search_step(state, 11.0).path) << "nothing new";

    state.query = "music bot ";  // a trailing blank
    state.edited_at = 12.0;
    const auto blank = search_step(state, 13.0);
    EXPECT_FALSE(blank.path);
    EXPECT_FALSE(blank.wait);

    state.query = "";
    state.edited_at = 14.0;
    EXPECT_FALSE(search_step(state, 15.0).path) << "clearing sends nothing";
    EXPECT_EQ(state.sent_query, "");

    AppDirectoryState anywhere;
    anywhere.query = "a&b";
    EXPECT_EQ(search_step(anywhere, 1.0).path,
              "/application-directory-static/search?query=a%26b&page=1&page_size=30&locale=en-GB");
}

TEST(AppDirectory, AddingAuthorisesAtTheServiceUnlessTheAppHasItsOwnInstallPage) {
    const auto plain = add_app(json::parse(R"({"id":"555"})"), Id(9));
    EXPECT_FALSE(plain.open_url);
    ASSERT_TRUE(plain.request);
    EXPECT_EQ(plain.request->key, "ad:authorize");
    EXPECT_EQ(plain.request->method, backend::HttpMethod::post);
    EXPECT_EQ(plain.request->path, "/oauth2/authorize?client_id=555&scope=bot+applications.commands&integration_type=0");
    EXPECT_EQ(json::serialize(*plain.request->body),
              R"({"permissions":"0","authorize":true,"guild_id":"9","integration_type":0})");

    const auto own = add_app(json::parse(R"({"id":"555","custom_install_url":"https://example.com/add"})"), Id(9));
    EXPECT_EQ(own.open_url, "https://example.com/add");
    EXPECT_FALSE(own.request);
}

TEST(AppDirectory, TheGuildInstallTypesScopeAndPermissionsAreSentAsTheyAre) {
    const auto add = add_app(json::parse(R"({"id":"42","integration_types_config":{"0":{"oauth2_install_params":
        {"scopes":["bot"],"permissions":"8"}}}})"), Id(7));
    ASSERT_TRUE(add.request);
    EXPECT_EQ(add.request->path, "/oauth2/authorize?client_id=42&scope=bot&integration_type=0");
    EXPECT_EQ(add.request->body->as_object().at("permissions"), "8");
}

// The answer is read against the app it was sent for, kept with the request:
// a window closed (or another app opened) meanwhile still gets its fallback.
TEST(AppDirectory, TheAuthorisationAnswerToastsAndARefusalOpensThePageOfTheAppItWasSentFor) {
    const std::optional<PendingAuthorization> pending = PendingAuthorization{
        json::parse(R"({"id":"555","install_params":{"scopes":["bot"],"permissions":"8"}})"), Id(9)};
    const auto added = authorize_answer(json::parse(R"({"location":"x"})"), pending, true);
    EXPECT_EQ(added.toast, "App added to the server.");
    EXPECT_FALSE(added.error);
    EXPECT_FALSE(added.open_url);
    EXPECT_FALSE(authorize_answer(json::value(nullptr), pending, true).toast) << "not an object: dropped";

    const auto refused = authorize_answer(std::unexpected(backend::Error::local("Missing Access")), pending, true);
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(refused.toast, "Couldn't add the app here (Missing Access); opening Discord's page for it.");
    EXPECT_EQ(refused.open_url,
              "https://discord.com/oauth2/authorize?client_id=555&scope=bot&permissions=8&guild_id=9");
    EXPECT_FALSE(authorize_answer(std::unexpected(backend::Error::local("x")), std::nullopt, true).open_url)
        << "nothing was sent from here: no page";
    const auto later = authorize_answer(std::unexpected(backend::Error::local("Missing Access")), pending, false);
    EXPECT_EQ(later.toast, refused.toast);
    EXPECT_FALSE(later.open_url) << "read after the window was closed and opened again: no app page shown, no browser";
}

TEST(AppDirectory, QueriesAreFormEncoded) {
    const std::pair<const char*, const char*> cases[] = {
        {"music bot", "music+bot"}, {"*-._", "*-._"}, {"a&b=c", "a%26b%3Dc"}, {"~!/", "%7E%21%2F"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const auto& [query, encoded] : cases) {
        AppDirectoryState state;
        state.query = query;
        const auto sent = search_step(state, 1.0);
        ASSERT_TRUE(sent.path) << query;
        EXPECT_EQ(*sent.path, std::string("/application-directory-static/search?query=") + encoded +
                                  "&page=1&page_size=30&locale=en-GB");
    }
}

TEST(AppDirectory, SearchEntriesAreAppsOnlyOfTheIntegerTypeOne) {
    const auto answer = json::parse(R"({"results":[{"type":1,"data":{"id":"1"}},{"type":2,"data":{"id":"2"}},
        {"type":"1","data":{"id":"3"}},{"type":1.0,"data":{"id":"4"}},{"type":1},"junk"]})");
    const auto apps = search_apps(answer);
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(app_id(*apps[0]), "1");
    EXPECT_TRUE(apps[1]->is_null()) << "no data: a null entry";
    EXPECT_TRUE(search_apps(json::parse(R"({"results":{}})")).empty());
    EXPECT_TRUE(search_apps(json::parse("[]")).empty());
}

TEST(AppDirectory, CollectionsInPositionOrderWithOnlyAppsOfAStringId) {
    const auto answer = json::parse(R"([
        {"title":"two","position":2}, {"title":"zero","position":0}, {"title":"missing"},
        {"title":"half","position":1.5}, {"title":"text","position":"3"}, {"title":"minus","position":-1},
        {"title":"huge","position":18446744073709551615}])");
    auto shown = collections(answer);
    sort_by_position(shown);
    std::vector<std::string> titles;
    for (const auto* c : shown) titles.push_back(app_text(*c, "title"));
    EXPECT_EQ(titles, (std::vector<std::string>{"minus", "zero", "missing", "half", "text", "huge", "two"}));
    EXPECT_TRUE(collections(json::parse(R"({"0":{"title":"x"}})")).empty()) << "an object gives none";

    const auto items = json::parse(R"({"application_directory_collection_items":[
        {"application":{"id":"10","name":"A"}}, {"application":{"id":11}}, {"application":"x"}, {}]})");
    const auto apps = directory_applications(items);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(app_text(*apps[0], "name"), "A");
    EXPECT_TRUE(directory_applications(json::parse(R"({"title":"empty"})")).empty());
}

TEST(AppDirectory, TilesShowTheDescriptionsFirstLineCutTo110Characters) {
    const std::string long_line(300, 'd');
    EXPECT_EQ(tile_description(json::value{{"description", long_line}}), std::string(110, 'd'));
    EXPECT_EQ(tile_description(json::parse(R"({"description":"first\r\nsecond"})")), "first");
    EXPECT_EQ(tile_description(json::value{{"description", std::string(120, 'e') + "\xC3\xA9"}}).size(), 110u);
    EXPECT_EQ(tile_description(json::parse(R"({"description":5})")), "");
    EXPECT_FALSE(app_icon_url(json::parse(R"({"id":"1"})")));
    EXPECT_EQ(app_icon_url(json::parse(R"({"id":"1","icon":"ab"})")),
              "https://cdn.discordapp.com/app-icons/1/ab.png?size=64");
}

TEST(AppDirectory, WindowSizeFollowsTheScreenWithinItsBounds) {
    EXPECT_EQ(directory_size({1280, 800}).x, 860);
    EXPECT_EQ(directory_size({1280, 800}).y, 704);
    EXPECT_EQ(directory_size({400, 350}).x, 360);
    EXPECT_EQ(directory_size({400, 350}).y, 300);
    EXPECT_EQ(directory_size({2000, 2000}).y, 720);
}

}  // namespace
}  // namespace kestrava::overlays
