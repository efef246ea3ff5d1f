#include "solvane/src/settings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace solvane::settings {
namespace {

PluginSettings sample() {
    return {.schema = {{BoolSetting{true}, "logDeletes", "Log deleted messages", ""},
                       {TextSetting{.multiline = false, .default_value = "en", .placeholder = ""}, "target", "", ""},
                       {NumberSetting{.default_value = 8, .min = 0, .max = 64}, "length", "", ""},
                       {ChoiceSetting{.default_value = "text", .options = {{"text", "Red text"}, {"overlay", "Red overlay"}}},
                        "deleteStyle", "", ""}},
            .values = {}};
}

TEST(PluginSettings, GetFallsBackToTheSchemaThenFalse) {
    auto settings = sample();
    EXPECT_EQ(settings.get("logDeletes"), SettingValue(true));
    EXPECT_EQ(settings.get("target"), SettingValue(std::string("en")));
    EXPECT_EQ(settings.get("length"), SettingValue(8.0));
    // A choice defaults to its option's value, not its label.
    EXPECT_EQ(settings.get("deleteStyle"), SettingValue(std::string("text")));
    EXPECT_EQ(settings.get("unknown"), SettingValue(false));
    EXPECT_EQ(settings.text("unknown"), "false");
    // Keys compare exactly.
    EXPECT_EQ(settings.get("LogDeletes"), SettingValue(false));
}

TEST(PluginSettings, AStoredValueShadowsTheDefaultWhateverItsKind) {
    auto settings = sample();
    settings.set("logDeletes", std::string("yes"));
    EXPECT_FALSE(settings.on("logDeletes"));
    EXPECT_EQ(settings.text("logDeletes"), "yes");
    settings.set("logDeletes", true);
    EXPECT_TRUE(settings.on("logDeletes"));
    settings.set("notInSchema", 3.0);
    EXPECT_EQ(settings.get("notInSchema"), SettingValue(3.0));
    EXPECT_FALSE(settings.on("notInSchema"));
}

TEST(PluginSettings, TextOfValues) {
    const struct {
        SettingValue value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"}, {64.0, "64"}, {0.1, "0.1"}, {7.0, "7"}, {-3.0, "-3"}, {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"}, {true, "true"}, {false, "false"}, {std::string("a b"), "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(setting_value_text(c.value), c.text);
}

}  // namespace
}  // namespace solvane::settings
