#include "solvane/src/plugins/builtin.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "solvane/src/host.hpp"
#include "solvane/src/plugins/interface_plugins.hpp"
#include "solvane/src/plugins/ui_plugins.hpp"

namespace solvane::plugins {
namespace {

TEST(BuiltinPlugins, TwentyTwoInTheirOrderWithTheirDefaults) {
    const auto list = builtin();
    const std::string_view names[] = {
        "MessageLogger", "ClearURLs", "MessageSelect", "SilentTyping", "NoReplyMention", "TextReplace",
        "SendTimestamps", "MemberCount", "PlatformIndicators", "AnonymiseFileNames", "Unindent",
        "ReverseImageSearch", "Translate", "SilentMessageToggle", "ReadAllNotificationsButton", "ShowMeYourName",
        "TypingIndicator", "CallTimer", "AlwaysTrust", "NoBlockedMessages", "BetterNsfwTag", "GameActivityToggle"};
    ASSERT_EQ(list.size(), std::size(names));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto info = list[i]->info();
        EXPECT_EQ(info.name, names[i]);
        EXPECT_EQ(info.title, info.name);
        EXPECT_EQ(info.enabled_by_default, i <= 1) << info.name;
        EXPECT_EQ(info.port_of.has_value(), info.name != "MessageSelect" && info.name != "BetterNsfwTag") << info.name;
        std::set<std::string_view> keys;
        for (const auto& setting : list[i]->settings()) EXPECT_TRUE(keys.insert(setting.key).second) << info.name;
    }
    const std::set<std::string_view> without_settings = {"ReadAllNotificationsButton", "AlwaysTrust", "BetterNsfwTag",
                                                         "GameActivityToggle", "SilentMessageToggle", "Unindent"};
    for (const auto& plugin : list)
        EXPECT_EQ(plugin->settings().empty(), without_settings.contains(plugin->info().name)) << plugin->info().name;
}

TEST(BuiltinPlugins, InterfaceSettingsDefaults) {
    const auto host = Solvane::build(builtin(), {}, std::nullopt);
    const auto& entries = host.entries();
    const auto settings_of = [&](std::string_view name) -> const settings::PluginSettings& {
        for (const auto& entry : entries)
            if (entry.info.name == name) return entry.settings;
        throw std::out_of_range(std::string(name));
    };
    EXPECT_FALSE(settings_of("MessageSelect").on("authors"));
    EXPECT_TRUE(settings_of("MemberCount").on("toolTip"));
    EXPECT_TRUE(settings_of("PlatformIndicators").on("colorMobileIndicator"));
    EXPECT_EQ(settings_of("ShowMeYourName").text("mode"), "user-nick");
    EXPECT_FALSE(settings_of("TypingIndicator").on("includeMutedChannels"));
    EXPECT_TRUE(settings_of("TypingIndicator").on("includeCurrentChannel"));
    EXPECT_EQ(settings_of("CallTimer").text("format"), "stopwatch");
    EXPECT_TRUE(settings_of("NoBlockedMessages").on("alsoHideIgnored"));
}

TEST(UiPlugins, CallTime) {
    const struct {
        std::uint64_t seconds;
        bool words;
        const char* text;
    } cases[] = {
        {0, false, "0:00"},      {59, true, "59s"},          {60, true, "1m 0s"},     {123, false, "2:03"},
        {3600, false, "1:00:00"}, {3600, true, "1h 0m 0s"},  {3723, true, "1h 2m 3s"}, {36000, false, "10:00:00"},
        {0, true, "0s"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui_plugins::call_time(c.seconds, c.words), c.text) << c.seconds;
}

TEST(UiPlugins, ShownNames) {
    using ui_plugins::ShownNames;
    const struct {
        const char* mode;
        const char* shown;
        const char* username;
        ShownNames names;
    } cases[] = {
        {"user-nick", "Ana", "ana", {"Ana", {}}},  // equal without case: only the shown name
        {"user-nick", "Ana B", "", {"Ana B", {}}},
        {"user-nick", "Ana B", "anab", {"anab", "Ana B"}},
        {"nick-user", "Ana B", "anab", {"Ana B", "anab"}},
        {"user", "Ana B", "anab", {"anab", {}}},
        {"whatever", "Ana B", "anab", {"anab", "Ana B"}},
        {"User", "Ana B", "anab", {"anab", "Ana B"}},
        {"user", "Çé", "çé", {"çé", {}}},  // only ASCII folds
    };
    for (const auto& c : cases) EXPECT_EQ(ui_plugins::shown_names(c.mode, c.shown, c.username), c.names) << c.mode;
}

TEST(SilentMessageToggle, AddsTheSilentFlagAndKeepsTheOthers) {
    SilentMessageToggle plugin;
    Entry entry{.settings = {}, .error = {}, .info = plugin.info(), .plugin = nullptr, .enabled = true};
    discord::model::MessageSend send;
    send.flags = 4 | 1;
    EXPECT_TRUE(plugin.before_send({.me = std::nullopt, .entry = entry}, send));
    EXPECT_EQ(send.flags, 4096u | 4 | 1);
    EXPECT_TRUE(plugin.before_send({.me = std::nullopt, .entry = entry}, send));
    EXPECT_EQ(send.flags, 4096u | 4 | 1);
}

}  // namespace
}  // namespace solvane::plugins
