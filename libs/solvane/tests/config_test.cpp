#include "solvane/src/config.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "solvane/src/host.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace solvane {
namespace {

using settings::SettingValue;

TEST(ConfigFile, ReadsRecordsSettingsAndTheTheme) {
    const auto config = read_config(R"({
  "plugins": {
    "ClearURLs": {"enabled": false, "settings": {"n": 12, "s": "12", "b": true, "f": 2.5}},
    "MessageLogger": {"enabled": true, "other": [1, {"x": null}]}
  },
  "theme": {"source": "https://example.com/t.css", "quick_css": ":root{}", "base": "light"},
  "later": {"ignored": true}
} )");
    ASSERT_TRUE(config);
    const auto& urls = config->plugins.at("ClearURLs");
    EXPECT_FALSE(urls.enabled);
    EXPECT_EQ(urls.settings.at("n"), SettingValue(12.0));
    EXPECT_EQ(urls.settings.at("s"), SettingValue(std::string("12")));
    EXPECT_EQ(urls.settings.at("b"), SettingValue(true));
    EXPECT_EQ(urls.settings.at("f"), SettingValue(2.5));
    EXPECT_TRUE(config->plugins.at("MessageLogger").enabled);
    EXPECT_EQ(config->theme, (ThemeConfig{.source = "https://example.com/t.css", .quick_css = ":root{}", .base = "light"}));

    const auto theme_only = read_config(R"({"theme": {"source": null}})");
    ASSERT_TRUE(theme_only);
    EXPECT_TRUE(theme_only->plugins.empty());
    EXPECT_EQ(theme_only->theme, ThemeConfig{});
}

TEST(ConfigFile, AFileThatDoesNotFitIsRefusedWhole) {
    const char* cases[] = {
        R"({"plugins": {"A": {"settings": {}}}})",                      // no "enabled"
        R"({"plugins": {"A": {"enabled": true, "settings": {"k": null}}}})",
        R"({"plugins": {"A": {"enabled": true, "settings": {"k": [1]}}}})",
        R"({"plugins": {"A": {"enabled": true, "settings": {"k": {}}}}})",
        R"({"plugins": {"A": {"enabled": "yes"}}})",
        R"({"plugins": {"A": {"enabled": true, "enabled": false}}})",  // the same member twice
        R"({"theme": {"base": "a", "base": "b"}})",
        R"({"theme": {}, "theme": {}})",
        R"({"theme": {"source": 5}})",
        R"({"theme": {"quick_css": null}})",
        R"({"plugins": []})",
        R"([])",
        R"({} x)",
        R"({"plugins": {})",
        "{\"theme\": {\"base\": \"\xff\"}}",
        "",
    };
    for (const char* text : cases) EXPECT_FALSE(read_config(text)) << text;
}

TEST(ConfigFile, TheLaterRecordOrSettingOfOneNameWins) {
    const auto config = read_config(
        R"({"plugins": {"A": {"enabled": true, "settings": {"k": 1, "k": 2}}, "A": {"enabled": false, "settings": {"k": 3}}},
            "x": 1, "x": 2})");
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->plugins.at("A").enabled);
    EXPECT_EQ(config->plugins.at("A").settings.at("k"), SettingValue(3.0));
}

TEST(ConfigFile, WritesRecordsInByteOrderWithTwoSpaceIndent) {
    ConfigFile config;
    config.plugins["BetterNsfwTag"] = {.enabled = false, .settings = {}};
    config.plugins["AnonymiseFileNames"] = {.enabled = true, .settings = {{"z", 64.0}, {"a", std::string("x\"y")}}};
    config.plugins["AlwaysTrust"] = {.enabled = false, .settings = {{"on", true}, {"f", 0.1}}};
    const auto text = config_text(config);
    EXPECT_EQ(text, R"({
  "plugins": {
    "AlwaysTrust": {
      "enabled": false,
      "settings": {
        "f": 0.1,
        "on": true
      }
    },
    "AnonymiseFileNames": {
      "enabled": true,
      "settings": {
        "a": "x\"y",
        "z": 64.0
      }
    },
    "BetterNsfwTag": {
      "enabled": false,
      "settings": {}
    }
  },
  "theme": {
    "source": null,
    "quick_css": "",
    "base": ""
  }
})");
    EXPECT_EQ(read_config(text), config);
}

TEST(ConfigFile, NoFileGivesDefaultsAndWritesNothing) {
    test_support::TempDir dir;
    const auto path = dir / "solvane.json";
    const auto host = Solvane::load(path);
    ASSERT_EQ(host.entries().size(), 22u);
    EXPECT_TRUE(host.entries()[0].enabled);  // MessageLogger is on by default
    EXPECT_FALSE(host.entries()[2].enabled);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(host.theme, ThemeConfig{});
    EXPECT_EQ(Solvane::load(std::nullopt).entries().size(), 22u);
}

TEST(ConfigFile, AnUnreadableFileIsKeptOnceBesideTheNewOne) {
    test_support::TempDir dir;
    const auto path = dir / "solvane.json";
    const std::string damaged = R"({"plugins": {"MessageSelect": {"settings": {}}}, "theme": {"base": "light"}})";
    std::ofstream(path) << damaged;
    auto host = Solvane::load(path);
    EXPECT_FALSE(host.entries()[2].enabled);
    EXPECT_EQ(host.theme.base, "") << "the theme settings go with the file";
    EXPECT_EQ(util::read_file(path).value(), damaged) << "load writes nothing";
    host.set_enabled(2, true);
    EXPECT_EQ(util::read_file(dir / "solvane.json.bad").value(), damaged);
    const auto saved = read_config(util::read_file(path).value());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->plugins.size(), 22u);
    EXPECT_TRUE(saved->plugins.at("MessageSelect").enabled);
    // Only the first save keeps it.
    std::filesystem::remove(dir / "solvane.json.bad");
    host.set_enabled(2, false);
    EXPECT_FALSE(std::filesystem::exists(dir / "solvane.json.bad"));
}

}  // namespace
}  // namespace solvane
