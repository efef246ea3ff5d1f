// The theme fetch against an HTTPS stand-in whose certificate the test client trusts.

#include <gtest/gtest.h>

#include "backend/theme_fetch.hpp"
#include "solvane/src/theme/css_parse.hpp"
#include "support/fake_service/tls_http_server.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Event;
using test_support::HttpReply;

HttpReply css(std::string text) {
    HttpReply reply = HttpReply::empty(200);
    reply.headers.emplace_back("Content-Type", "text/css");
    reply.body = std::move(text);
    return reply;
}

class ThemeFetchTest : public ::testing::Test {
protected:
    ThemeFetchTest() {
        auto config = std::make_shared<discord::http::ClientConfig>(*backend::theme_client());
        config->trusted_certificates = server_.certificate();
        client_ = std::move(config);
    }
    std::string url(std::string_view path) const { return server_.base_url() + std::string(path); }
    void serve(std::string path, std::string text) {
        server_.on(std::move(path), [text](const auto&) { return css(text); });
    }
    backend::Outcome<std::string> fetch(std::string link) {
        auto events = run_.run(backend::fetch_theme_task(client_, run_.sink(), {link}));
        const auto& loaded = only<Event::ThemeLoaded>(events);
        EXPECT_EQ(loaded.url, link);
        return loaded.result;
    }
    std::vector<std::string> fetched_paths() const {
        std::vector<std::string> paths;
        for (const auto& request : server_.requests()) paths.push_back(request.path);
        return paths;
    }

    test_support::TlsHttpServer server_;
    std::shared_ptr<const discord::http::ClientConfig> client_;
    TaskRun run_;
};

TEST(ThemeLink, GitHubFilePagesBecomeRawAddresses) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  https://github.com/o/r/blob/main/themes/dark/a.css \n",
         "https://raw.githubusercontent.com/o/r/main/themes/dark/a.css"},
        {"https://github.com/o/r/raw/main/a.css", "https://github.com/o/r/raw/main/a.css"},
        {"https://github.com/o/r", "https://github.com/o/r"},
        {"https://example.org/a.css", "https://example.org/a.css"},
    };
    for (const auto& [link, normalized] : cases) EXPECT_EQ(backend::normalize_theme_link(link), normalized);
}

TEST(CssImports, FindsEveryHttpsFormOutsideComments) {
    EXPECT_EQ(solvane::theme::extract_imports(
                  "@import url('https://h/a.css');\n/* @import url(https://h/x.css); */@import \"https://h/b.css\";"
                  "@import url(  https://h/c.css  ) screen;@import url(\"https://h/d.css\");@import url(e.css);"),
              (std::vector<std::string>{"https://h/a.css", "https://h/b.css", "https://h/c.css", "https://h/d.css"}));
    EXPECT_TRUE(solvane::theme::extract_imports(":root{--x:1}").empty());
}

TEST_F(ThemeFetchTest, ImportsAreFetchedBreadthFirstAndJoinedNewestFirst) {
    serve("/main.css", fmt::format("@import url({});\n@import url('{}');\nmain", url("/a.css"), url("/b.css")));
    serve("/a.css", fmt::format("@import \"{}\";\nA", url("/c.css")));
    serve("/b.css", "B");
    serve("/c.css", "C");
    auto joined = fetch(url("/main.css"));
    ASSERT_TRUE(joined) << joined.error().text;
    EXPECT_EQ(*joined, fmt::format("C\nB\n{}\n{}", fmt::format("@import \"{}\";\nA", url("/c.css")),
                                   fmt::format("@import url({});\n@import url('{}');\nmain", url("/a.css"), url("/b.css"))));
    EXPECT_EQ(fetched_paths(), (std::vector<std::string>{"/main.css", "/a.css", "/b.css", "/c.css"}));
    for (const auto& request : server_.requests()) {
        EXPECT_FALSE(request.header("Authorization"));
        EXPECT_FALSE(request.header("X-Super-Properties"));
    }
}

TEST_F(ThemeFetchTest, ImportsStopAtTheThirdLevelAndTheTwelfthFileAndSkipGoogleFonts) {
    serve("/main.css", fmt::format("@import url({});@import url(https://fonts.googleapis.com/css2?family=X);",
                                   url("/1.css")));
    serve("/1.css", fmt::format("@import url({});", url("/2.css")));
    serve("/2.css", fmt::format("@import url({});", url("/3.css")));
    serve("/3.css", fmt::format("@import url({});", url("/4.css")));
    ASSERT_TRUE(fetch(url("/main.css")));
    EXPECT_EQ(fetched_paths(), (std::vector<std::string>{"/main.css", "/1.css", "/2.css", "/3.css"}));

    std::string many;
    for (int i = 0; i < 20; ++i) many += fmt::format("@import url({});", url(fmt::format("/many{}.css", i)));
    serve("/many.css", many);
    for (int i = 0; i < 20; ++i) serve(fmt::format("/many{}.css", i), fmt::format("m{}", i));
    auto joined = fetch(url("/many.css"));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->find("m11\n"), 0u) << "the twelfth is the newest kept";
    EXPECT_EQ(joined->find("m12"), std::string::npos);
}

TEST_F(ThemeFetchTest, RefusesPlainHttpBigFilesAndRedirectsToHttp) {
    const auto refused = fetch("http://127.0.0.1:1/theme.css");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, backend::kHttpsOnlyText);

    serve("/exact.css", std::string(backend::kThemeFileLimit, 'a'));
    serve("/big.css", std::string(backend::kThemeFileLimit + 1, 'a'));
    EXPECT_TRUE(fetch(url("/exact.css")));
    const auto big = fetch(url("/big.css"));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().text, "the file is over 2 MB, too big for a theme");

    server_.on("/moved.css", [](const auto&) {
        HttpReply reply = HttpReply::empty(302);
        reply.headers.emplace_back("Location", "http://127.0.0.1:1/theme.css");
        return reply;
    });
    EXPECT_FALSE(fetch(url("/moved.css")));
    EXPECT_FALSE(fetch(url("/missing.css")));
}

}  // namespace
