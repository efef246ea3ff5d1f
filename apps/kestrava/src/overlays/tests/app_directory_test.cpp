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
    state.last_edit = 10.0;
    EXPECT_TRUE(search_step(state, 10.2).wait) << "still typing";
    state.query = "music bot";
    state.last_edit = 10.3;
    EXPECT_TRUE(search_step(state, 10.7).wait) << "0.4 s is not more than 0.4 s";
    const auto sent = search_step(state, 10.8);
    ASSERT_TRUE(sent.path);
    EXPECT_EQ(*sent.path,
              "/application-directory-static/search?query=music+bot&page=1&page_size=30&locale=en-GB&guild_id=77");
    EXPECT_FALSE(search_step(state, 11.0).path) << "nothing new";

    state.query = "music bot ";  // a trailing blank
    state.last_edit = 12.0;
    const auto blank = search_step(state, 13.0);
    EXPECT_FALSE(blank.path);
    EXPECT_FALSE(blank.wait);

    state.query = "";
    state.last_edit = 14.0;
    EXPECT_FALSE(search_step(state, 15.0).path) << "clearing sends nothing";
    EXPECT_EQ(state.searched, "");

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

TEST(AppDirectory, TheAuthorisationAnswerToastsAndARefusalSendsToTheWebPage) {
    AppDirectoryState state;
    state.guild = Id(9);
    state.selected = json::parse(R"({"id":"555","install_params":{"scopes":["bot"],"permissions":"8"}})");
    const auto added = authorize_answer(json::parse(R"({"location":"x"})"), state);
    EXPECT_EQ(added.toast, "App added to the server.");
    EXPECT_FALSE(added.error);
    EXPECT_FALSE(added.open_url);
    EXPECT_FALSE(authorize_answer(json::value(nullptr), state).toast) << "not an object: dropped";

    const auto refused = authorize_answer(std::unexpected(backend::Error::local("Missing Access")), state);
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(refused.toast, "Couldn't add the app here (Missing Access); opening Discord's page for it.");
    EXPECT_EQ(refused.open_url,
              "https://discord.com/oauth2/authorize?client_id=555&scope=bot&permissions=8&guild_id=9");
    state.selected.reset();
    EXPECT_FALSE(authorize_answer(std::unexpected(backend::Error::local("x")), state).open_url);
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
