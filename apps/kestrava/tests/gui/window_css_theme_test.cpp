// A CSS theme over the demo world: the sheet downloaded from a stand-in web
// server recolours the server rail, the channel list and the chat, its
// light-theme rule is left out and the saved QuickCSS wins over it; a theme
// file loaded comes back when the program starts again. The pictures land in
// the working directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "app/settings_host.hpp"
#include "settings/themes_page.hpp"
#include "backend/theme_fetch.hpp"
#include "support/fake_service/tls_http_server.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

constexpr std::string_view kFixtureTheme = R"css(
/* A client-mod theme as its authors write them. */
@import url("https://fonts.googleapis.com/css2?family=Inter");
:root, .theme-dark {
  --plum: 43 26 61;
  --background-primary: rgb(var(--plum));
  --background-secondary: #1f3b2c;
  --background-tertiary: hsl(40deg 57% 15%);
  --text-normal: #ffe9a8 !important;
  --brand-experiment: #e8590c;
}
.theme-light { --background-primary: #ffffff; }
)css";

// Runs the demo over `data_dir`'s settings until a downloaded theme was
// applied, then checks the window's colours and saves its picture; `load`
// asks for the theme as the Themes page's Load does.
int run_until_themed(const std::string& picture, const std::function<void(App&)>& load,
                     std::shared_ptr<const discord::http::ClientConfig> theme_client = nullptr) {
    int step = 0, applied_at = 0;
    window_test::run_in_channel("kestrava-css-theme", window_test::kGeneral, [&](Window& window, App& app, int) {
        ++step;
        if (step == 1) load(app);
        if (applied_at == 0 && !app.css_theme().loaded_text.empty()) applied_at = step;
        if (applied_at == 0) return step < 2000;
        if (step < applied_at + 10 || !window_test::layers_still(window)) return step < applied_at + 400;
        window_test::write_png(window, picture + ".png");
        const auto image = window.read_pixels();
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        const auto rail = window_test::pixels_near(image, 0, 60, 200, height - 100, {0x3c, 0x2f, 0x10}, 6);
        const auto channels = window_test::pixels_near(image, 90, 300, 120, height - 120, {0x2d, 0x2a, 0x5a}, 6);
        const auto theme_green = window_test::pixels_near(image, 0, width, 0, height, {0x1f, 0x3b, 0x2c}, 6);
        const auto chat = window_test::pixels_near(image, 400, width - 300, 120, height - 120, {43, 26, 61}, 6);
        EXPECT_GT(rail, 2000u) << "the server rail is --background-tertiary";
        EXPECT_GT(channels, 10000u) << "the channel list is QuickCSS's --background-secondary";
        EXPECT_LT(theme_green, 200u) << "the theme's own --background-secondary is overridden";
        EXPECT_GT(chat, 50000u) << "the chat is --background-primary, not the light rule's white";
        const auto& translation = *app.css_theme().translation;
        EXPECT_EQ(translation.mapped.size(), 5u);
        EXPECT_EQ(translation.found, 6u);
        return false;
    }, true, std::move(theme_client));
    return applied_at;
}

// The saved QuickCSS gives the channel list its own colour.
std::filesystem::path data_dir_with_quick_css() {
    const auto data_dir = window_test::data_home() / "kestrava-css-theme";
    std::filesystem::create_directories(data_dir);
    std::ofstream(data_dir / "solvane.json")
        << R"({"theme": {"source": null, "quick_css": ":root { --background-secondary: #2d2a5a; }", "base": ""}})";
    return data_dir;
}

TEST(WindowCssTheme, TheDemoWorldTakesTheColoursOfADownloadedThemeAndTheUsersQuickCss) {
    data_dir_with_quick_css();
    test_support::TlsHttpServer server;
    server.on("/theme.css", [](const auto&) {
        auto reply = test_support::HttpReply::empty(200);
        reply.headers.emplace_back("Content-Type", "text/css");
        reply.body = std::string(kFixtureTheme);
        return reply;
    });
    // The demo downloads through the live backend's theme client, here trusting the stand-in's certificate.
    auto client = std::make_shared<discord::http::ClientConfig>(*kestrava::backend::theme_client());
    client->trusted_certificates = server.certificate();
    // What the Themes page's Load asks for an https address.
    EXPECT_GT(run_until_themed("kestrava-css-theme",
                               [&](App& app) {
                                   kestrava::app::settings_host(app)->download_theme(server.base_url() + "/theme.css");
                               },
                               client),
              0)
        << "the theme arrived";
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().path, "/theme.css");
}

// A theme file loaded from the Themes page comes back by itself when the
// program starts again over the same data directory.
TEST(WindowCssTheme, ALoadedThemeComesBackAfterARestart) {
    const auto data_dir = data_dir_with_quick_css();
    const auto file = data_dir / "fixture-theme.css";
    std::ofstream(file) << kFixtureTheme;
    EXPECT_GT(run_until_themed("kestrava-css-theme-loaded",
                               [&](App& app) {
                                   kestrava::settings::load_theme_source(*kestrava::app::settings_host(app), file.string());
                               }),
              0)
        << "the theme was loaded";
    std::string status;
    EXPECT_GT(run_until_themed("kestrava-css-theme-restarted", [&](App& app) { status = app.css_theme().status; }), 0)
        << "the saved theme came back after the restart";
    EXPECT_EQ(status, "Loaded " + file.string());
}

}  // namespace
