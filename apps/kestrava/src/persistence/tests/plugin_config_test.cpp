// The plugins' records of solvane.json: what reads, what makes the whole file unusable.

#include <gtest/gtest.h>

#include <fstream>

#include "persistence/plugin_config.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::plugin_config {
namespace {

// The three records differ on purpose: one with settings, one without a settings member, one
// holding a string and a number. The theme beside them has valid values, because a misfit there
// would empty the result too.
TEST(PluginConfig, RecordsAndTheirSettings) {
    const auto records = read(R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": true}},
                                              "CallTimer": {"enabled": false},
                                              "TextReplace": {"enabled": true, "settings": {"rules": "a", "n": 12}}},
                                  "theme": {"source": null, "quick_css": "", "base": "dark"}})");
    // An ASSERT, so the test stops here when records are missing, before the at() calls below can
    // throw.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(enabled(records, "MessageSelect"));
    EXPECT_TRUE(setting_on(records, "MessageSelect", "authors"));
    EXPECT_FALSE(enabled(records, "CallTimer"));
    EXPECT_FALSE(enabled(records, "AlwaysTrust")) << "no record";
    EXPECT_EQ(records.at("TextReplace").settings.at("n"), SettingValue(12.0)) << "an integer reads as a number";
    EXPECT_EQ(records.at("TextReplace").settings.at("rules"), SettingValue(std::string("a")));
}

// A setting is on when its record is enabled and its value is the JSON true. The number 1, the
// string "true" and an absent settings object all give false, and in the last row the disabled
// record outweighs a true setting.
TEST(PluginConfig, OnlyTheBooleanTrueTurnsASettingOn) {
    struct Case {
        const char* text;
        bool on;
    };
    for (const Case& c : {
             Case{R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": true}}}})", true},
             Case{R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": 1}}}})", false},
             Case{R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": "true"}}}})", false},
             Case{R"({"plugins": {"MessageSelect": {"enabled": true}}})", false},
             Case{R"({"plugins": {"MessageSelect": {"enabled": false, "settings": {"authors": true}}}})", false},
         })
        EXPECT_EQ(setting_on(read(c.text), "MessageSelect", "authors"), c.on) << c.text;
}

// Any part that does not fit drops every record, the good ones too.
TEST(PluginConfig, AFileThatDoesNotFitReadsAsNoRecords) {
    // The theme rows and the row with trailing text hold a valid MessageSelect record, so an empty
    // result there shows that the whole text was refused and not just one entry.
    for (const char* text : {
             "",
             "[]",
             R"({"plugins": []})",
             R"({"plugins": {"MessageSelect": {"settings": {}}, "CallTimer": {"enabled": true}}})",
             R"({"plugins": {"MessageSelect": {"enabled": "yes"}}})",
             R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": null}}}})",
             R"({"plugins": {"MessageSelect": {"enabled": true, "settings": {"authors": [true]}}}})",
             R"({"plugins": {"MessageSelect": {"enabled": true}}, "theme": {"source": 3}})",
             R"({"plugins": {"MessageSelect": {"enabled": true}}, "theme": {"base": null}})",
             R"({"plugins": {"MessageSelect": {"enabled": true}}} trailing)",
             "{\"plugins\": {\"Message\xff\": {\"enabled\": true}}}",
         })
        EXPECT_TRUE(read(text).empty()) << text;
    // A file without a plugins member gives the same empty result as a misfit, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(read(R"({"theme": {"source": "https://example.com/t.css"}})").size(), 0u);
    EXPECT_EQ(read(R"({"plugins": {"A": {"enabled": true}}, "other": 1})").size(), 1u) << "unknown keys are ignored";
    // The order matters: false comes first and true second, so a reader that kept the first record
    // would fail here.
    EXPECT_TRUE(enabled(read(R"({"plugins": {"A": {"enabled": false}, "A": {"enabled": true}}})"), "A"))
        << "the later of two records wins";
}

TEST(PluginConfig, LoadsFromTheDataDirectory) {
    test_support::TempDir dir;
    EXPECT_TRUE(load(dir.path()).empty()) << "no file";
    EXPECT_TRUE(load(std::nullopt).empty());
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before load opens it.
    std::ofstream(dir.path() / "solvane.json") << R"({"plugins": {"MessageSelect": {"enabled": true}}})";
    EXPECT_TRUE(enabled(load(dir.path()), "MessageSelect"));
}

}  // namespace
}  // namespace kestrava::plugin_config
