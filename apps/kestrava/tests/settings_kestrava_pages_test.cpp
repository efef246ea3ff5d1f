// The System, Activity Privacy, Experimental and Themes pages' rules, the
// shortcut texts and the title bar's icon keys and dimmed buttons.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/settings_host.hpp"
#include "app_harness.hpp"
#include "overlays/shortcut_sheet.hpp"
#include "sent_commands.hpp"
#include "settings/activity_privacy_page.hpp"
#include "settings/developer_pages.hpp"
#include "settings/host.hpp"
#include "settings/page_table.hpp"
#include "settings/themes_page.hpp"
#include "shell/title_bar.hpp"
#include "solvane/src/host.hpp"
#include "support/temp_dir.hpp"
#include "window/shell_layout.hpp"

namespace {

namespace settings = kestrava::settings;
using kestrava::backend::Command;

TEST(ActivitySharingChoice, TheCurrentSettingThenTheOlderOneThenSmallServers) {
    struct Case {
        std::optional<std::uint64_t> current, legacy;
        std::uint64_t chosen;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, 0, 1},
                                           {std::nullopt, 1, 2},
                                           {std::nullopt, std::nullopt, 2},
                                           {0, 2, 3},
                                           {3, 0, 3},
                                           {1, std::nullopt, 1}})
        EXPECT_EQ(settings::activity_sharing_choice(c.current, c.legacy), c.chosen)
            << c.current.value_or(99) << " " << c.legacy.value_or(99);
}


TEST(ThemeSourceKind, SchemesCompareWithoutCase) {
    using K = settings::ThemeSourceKind;
    for (const auto& [text, kind] : std::vector<std::pair<std::string, K>>{{"", K::empty},
                                                                          {"http://a.example/t.css", K::plain_http},
                                                                          {"HTTP://a.example/t.css", K::plain_http},
                                                                          {"https://a.example/t.css", K::https},
                                                                          {"Https://a.example/t.css", K::https},
                                                                          {"/home/me/theme.css", K::file},
                                                                          {"httpsx.css", K::file}})
        EXPECT_EQ(settings::theme_source_kind(text), kind) << text;
}

TEST(ShortcutTexts, NamedWithoutGlyphsOrRunTogetherWithThem) {
    using kestrava::ui::KeyPart;
    const std::vector<kestrava::ui::KeyPiece> mute{{KeyPart::control, {}}, {KeyPart::shift, {}}, {KeyPart::other, "M"}};
    EXPECT_EQ(kestrava::overlays::combo_text(mute, false), "Ctrl+Shift+M");
    EXPECT_EQ(kestrava::overlays::combo_text(mute, true), "\u2318\u21E7M");
    const std::vector<kestrava::ui::KeyPiece> back{{KeyPart::option, {}}, {KeyPart::left, {}}};
    EXPECT_EQ(kestrava::overlays::combo_text(back, false), "Alt+\u2190");
    EXPECT_EQ(kestrava::overlays::combo_text({{KeyPart::escape, {}}}, true), "Esc");
}

TEST(TitleBarIcons, OnlyTheBareLogoKeyIsTheLogo) {
    using kestrava::shell::TitleIconKind;
    using kestrava::shell::title_icon_kind;
    EXPECT_EQ(title_icon_kind("logo:"), TitleIconKind::logo);
    EXPECT_EQ(title_icon_kind("logo:x"), TitleIconKind::image);
    EXPECT_EQ(title_icon_kind("acronym:KS"), TitleIconKind::acronym);
    EXPECT_EQ(title_icon_kind("glyph:\uE8BD"), TitleIconKind::glyph);
    EXPECT_EQ(title_icon_kind("https://cdn.example/icon.png"), TitleIconKind::image);
}

TEST(TitleBarIcons, ADisabledGlyphKeepsAThirdOfEachByte) {
    const auto dim = kestrava::window::dimmed_title_glyph({255, 200, 10, 255});
    EXPECT_EQ(dim.r, 89);
    EXPECT_EQ(dim.g, 70);
    EXPECT_EQ(dim.b, 4);
    EXPECT_EQ(dim.a, 89);
}

TEST(SettingsPageTable, EveryPageIsBuilt) {
    for (std::uint8_t page = 0; page <= settings::kLastPage; ++page)
        EXPECT_TRUE(settings::page_built(static_cast<settings::UserSettingsPage>(page))) << int(page);
}

class KestravaPages : public kestrava::testing::AppHarness {
public:
    std::unique_ptr<settings::Host> host() { return kestrava::app::settings_host(*app_); }
    std::vector<std::string> fetched_themes() {
        std::vector<std::string> urls;
        for (auto& command : sent())
            if (auto* fetch = std::get_if<Command::FetchTheme>(&command.value)) urls.push_back(fetch->url);
        return urls;
    }
};

TEST_F(KestravaPages, AnHttpsThemeIsTrimmedSavedAndFetched) {
    start();
    auto h = host();
    settings::load_theme_source(*h, "  Https://themes.example/dark.css \n");
    EXPECT_EQ(fetched_themes(), std::vector<std::string>{"Https://themes.example/dark.css"});
    EXPECT_EQ(app_->plugins().theme.source, "Https://themes.example/dark.css");
    EXPECT_EQ(h->theme_status(), "Loading Https://themes.example/dark.css…");
}

TEST_F(KestravaPages, APlainHttpThemeIsRefusedWhateverItsCase) {
    start();
    auto h = host();
    for (const char* address : {"http://themes.example/a.css", "HTTP://themes.example/a.css"}) {
        h->theme_status().clear();
        settings::load_theme_source(*h, address);
        EXPECT_TRUE(fetched_themes().empty()) << address;
        EXPECT_FALSE(app_->plugins().theme.source) << "not stored: " << address;
        EXPECT_EQ(h->theme_status(),
                  "Themes load over https:// only (a plain http:// link could be changed on its way to you).");
    }
    settings::load_theme_source(*h, "   ");
    EXPECT_TRUE(fetched_themes().empty()) << "a blank field loads nothing";
}

TEST_F(KestravaPages, AThemeFileIsReadOrItsFailureShownAndResetGoesBackToTheDefault) {
    start();
    auto h = host();
    const auto dir = std::filesystem::temp_directory_path() / ("kestrava-themes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "theme.css";
    std::ofstream(file) << ":root { --text-normal: #ff0000; }";
    settings::load_theme_source(*h, file.string());
    EXPECT_EQ(h->theme_status(), "Loaded " + file.string());
    EXPECT_EQ(app_->css_theme().loaded_text, ":root { --text-normal: #ff0000; }");
    EXPECT_TRUE(fetched_themes().empty());

    const auto missing = (dir / "missing.css").string();
    settings::load_theme_source(*h, missing);
    EXPECT_TRUE(h->theme_status().starts_with("Couldn't read " + missing + ": ")) << h->theme_status();
    EXPECT_EQ(app_->plugins().theme.source, missing) << "the path stays saved";
    EXPECT_EQ(app_->css_theme().loaded_text, ":root { --text-normal: #ff0000; }") << "the last theme stays";

    settings::reset_theme(*h);
    EXPECT_EQ(h->theme_status(), "Using the default theme.");
    EXPECT_FALSE(app_->plugins().theme.source);
    EXPECT_TRUE(app_->css_theme().loaded_text.empty());
    std::filesystem::remove_all(dir);
}

// Only the download last asked for is applied: an answer that comes after a
// Reset or after a later Load is dropped.
TEST_F(KestravaPages, AThemeDownloadAnsweringAfterResetOrANewerLoadIsDropped) {
    start();
    auto h = host();
    const auto answer = [&](const char* url, const char* css) {
        deliver({kestrava::backend::Event::ThemeLoaded{url, std::string(css)}});
    };
    settings::load_theme_source(*h, "https://themes.example/a.css");
    settings::reset_theme(*h);
    answer("https://themes.example/a.css", ":root { --text-normal: #ff0000; }");
    EXPECT_TRUE(app_->css_theme().loaded_text.empty()) << "after Reset";
    EXPECT_EQ(h->theme_status(), "Using the default theme.");

    settings::load_theme_source(*h, "https://themes.example/a.css");
    settings::load_theme_source(*h, "https://themes.example/b.css");
    answer("https://themes.example/a.css", ":root { --text-normal: #ff0000; }");
    EXPECT_TRUE(app_->css_theme().loaded_text.empty()) << "after a newer Load";
    EXPECT_EQ(h->theme_status(), "Loading https://themes.example/b.css…");
    answer("https://themes.example/b.css", ":root { --text-normal: #00ff00; }");
    EXPECT_EQ(app_->css_theme().loaded_text, ":root { --text-normal: #00ff00; }");
    EXPECT_EQ(h->theme_status(), "Loaded https://themes.example/b.css");
    answer("https://themes.example/b.css", ":root { --text-normal: #0000ff; }");
    EXPECT_EQ(app_->css_theme().loaded_text, ":root { --text-normal: #00ff00; }") << "one answer per Load";
}

// The saved source comes back at start: an address is downloaded again, a
// file read again, a plain http address left alone.
TEST_F(KestravaPages, TheSavedThemeSourceIsLoadedAgainAtStart) {
    test_support::TempDir dir;
    std::ofstream(dir / "theme.css") << ":root { --text-normal: #ff0000; }";
    const auto saved = [&](const std::string& source) {
        std::ofstream(dir / "solvane.json") << R"({"theme": {"source": ")" << source << R"(", "quick_css": "", "base": ""}})";
        kestrava::AppOptions options;
        options.data_dir = dir.path();
        start(std::move(options));
        app_->update(host_);
    };
    saved("https://themes.example/a.css");
    EXPECT_EQ(fetched_themes(), std::vector<std::string>{"https://themes.example/a.css"});
    EXPECT_EQ(app_->css_theme().status, "Loading https://themes.example/a.css…");
    deliver({kestrava::backend::Event::ThemeLoaded{"https://themes.example/a.css", std::string(":root { --text-normal: #00ff00; }")}});
    EXPECT_EQ(app_->css_theme().loaded_text, ":root { --text-normal: #00ff00; }");

    saved((dir / "theme.css").string());
    EXPECT_EQ(app_->css_theme().loaded_text, ":root { --text-normal: #ff0000; }");
    EXPECT_EQ(app_->css_theme().status, "Loaded " + (dir / "theme.css").string());
    EXPECT_TRUE(fetched_themes().empty());

    saved("http://themes.example/a.css");
    EXPECT_TRUE(fetched_themes().empty()) << "plain http is never fetched";
    EXPECT_TRUE(app_->css_theme().loaded_text.empty());
}

TEST_F(KestravaPages, TheRequestLogSwitchOpensAndClosesItsWindow) {
    start();
    auto h = host();
    settings::flip_experiment(*h, &kestrava::Experiments::request_log, true);
    EXPECT_TRUE(app_->prefs().experiments.request_log);
    EXPECT_TRUE(app_->integrations().request_log.open);
    app_->integrations().request_log.open = false;  // closed with its row
    EXPECT_TRUE(app_->prefs().experiments.request_log) << "closing the window leaves the log on";
    app_->integrations().request_log.open = true;
    settings::flip_experiment(*h, &kestrava::Experiments::request_log, false);
    EXPECT_FALSE(app_->integrations().request_log.open);
}

TEST_F(KestravaPages, TheCamerasSwitchForgetsTheCameraList) {
    start();
    auto h = host();
    struct Woken {
        std::once_flag once;
        std::promise<void> promise;
    };
    auto woken = std::make_shared<Woken>();
    auto listed = woken->promise.get_future();
    kestrava::camera::CameraSource source{.list = [] { return kestrava::camera::CameraList{{"camera:0", "Front"}}; },
                                          .open = [](const std::string&) -> kestrava::camera::CameraOpened {
                                              return std::unexpected(std::string("busy"));
                                          },
                                          .wake = [woken] { std::call_once(woken->once, [&] { woken->promise.set_value(); }); }};
    app_->call().camera_test.refresh(source);
    ASSERT_EQ(listed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    app_->call().camera_test.take_listing(source);
    ASSERT_TRUE(app_->call().camera_test.list());
    settings::flip_experiment(*h, &kestrava::Experiments::macos_cameras, true);
    EXPECT_FALSE(app_->call().camera_test.list());
    EXPECT_FALSE(app_->call().camera_test.listing());
}

TEST_F(KestravaPages, RichPresenceProgramsAreNamedAndAnUnchangedActivityIsNotSentAgain) {
    start();
    using Rpc = kestrava::backend::Event::RpcActivity;
    deliver({Rpc{.connection = 2, .change = Rpc::Activity{"22", boost::json::parse(R"({"name":"Orbit Racer"})")}}});
    deliver({Rpc{.connection = 1, .change = Rpc::Activity{"11", boost::json::parse(R"({"details":"menu"})")}}});
    sent();  // what the frames sent so far
    auto h = host();
    // Each program's name is asked of the service once; the line names only the ones answered.
    EXPECT_TRUE(settings::program_names(*h, h->rich_presence_activities()).empty());
    std::vector<std::string> paths;
    for (const auto& request : kestrava::testing::commands_of<Command::Request>(sent())) paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/oauth2/applications/11/rpc", "/oauth2/applications/22/rpc"}));
    app_->replace_result("us:rpc-app:22", boost::json::parse(R"({"id": "22", "name": "Orbit Racer"})"));
    EXPECT_EQ(settings::program_names(*h, h->rich_presence_activities()), std::vector<std::string>{"Orbit Racer"});
    app_->replace_result("us:rpc-app:11", boost::json::parse(R"({"id": "11"})"));
    EXPECT_EQ(settings::program_names(*h, h->rich_presence_activities()),
              (std::vector<std::string>{"Unknown app", "Orbit Racer"}))
        << "by application id, not by the activity's details";
    EXPECT_TRUE(kestrava::testing::commands_of<Command::Request>(sent()).empty()) << "asked once";
    now_ += std::chrono::seconds(5);
    h->publish_activity();
    const auto first = kestrava::testing::commands_of<Command::SetActivity>(sent());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].activities.size(), 2u);
    for (int frame = 0; frame < 3; ++frame) {
        now_ += std::chrono::seconds(5);
        h->publish_activity();
    }
    EXPECT_TRUE(kestrava::testing::commands_of<Command::SetActivity>(sent()).empty()) << "one command per change";
}

}  // namespace
