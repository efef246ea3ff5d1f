#include "solvane/src/plugins/anonymise_file_names.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text_plugin_fixture.hpp"
#include "util/wall_clock.hpp"

namespace solvane::plugins::anonymise_file_names {
namespace {

TEST(AnonymiseFileNames, KeepsTheExtensionAndTheSpoilerMarker) {
    struct Case {
        std::string_view old_name;
        std::string_view result;
    };
    const Case cases[] = {
        {"holiday photo.JPG", "new.JPG"},
        {"SPOILER_cat.png", "SPOILER_new.png"},
        {"spoiler_cat.png", "new.png"},
        {".env", "new"},
        {"SPOILER_.env", "SPOILER_new"},
        {"README", "new"},
        {"trailing.", "new."},
        {"archive.tar.gz", "new.gz"},
        {"", "new"},
    };
    for (const auto& c : cases) EXPECT_EQ(renamed(c.old_name, "new"), c.result) << c.old_name;
}

TEST(AnonymiseFileNames, NameLengthIsWholeAndWithinOneTo64) {
    EXPECT_EQ(name_length(0), 1u);
    EXPECT_EQ(name_length(-3), 1u);
    EXPECT_EQ(name_length(100), 64u);
    EXPECT_EQ(name_length(7.9), 7u);
    EXPECT_EQ(name_length(std::numeric_limits<double>::quiet_NaN()), 1u);
}

bool all_in_alphabet(std::string_view name) { return name.find_first_not_of(ALPHABET) == std::string_view::npos; }

std::vector<std::string> renamed_uploads(testing::PluginUnderTest<AnonymiseFileNames>& plugin,
                                         std::vector<std::string> names) {
    discord::model::MessageSend message;
    message.content = "files";
    for (auto& name : names) message.uploads.push_back({.name = std::move(name), .source = {}});
    const auto message_sent = testing::sent(plugin, std::move(message));
    EXPECT_EQ(message_sent.content, "files");
    std::vector<std::string> out;
    for (const auto& upload : message_sent.uploads) out.push_back(upload.name);
    return out;
}

TEST(AnonymiseFileNamesPlugin, RandomNamesByDefault) {
    testing::PluginUnderTest<AnonymiseFileNames> plugin;
    const auto names = renamed_uploads(plugin, {"holiday photo.JPG", "holiday photo.JPG", "SPOILER_x.png"});
    ASSERT_EQ(names.size(), 3u);
    for (const auto& name : {names[0], names[1]}) {
        ASSERT_EQ(name.size(), 7 + 4) << name;
        EXPECT_TRUE(name.ends_with(".JPG")) << name;
        EXPECT_TRUE(all_in_alphabet(name.substr(0, 7))) << name;
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_TRUE(names[2].starts_with("SPOILER_") && names[2].ends_with(".png") && names[2].size() == 8 + 7 + 4);
    EXPECT_TRUE(renamed_uploads(plugin, {}).empty());
}

TEST(AnonymiseFileNamesPlugin, LengthSettingReadsNumbersBooleansAndTexts) {
    struct Case {
        settings::SettingValue stored;
        std::size_t length;
    };
    const Case cases[] = {{12.0, 12}, {7.9, 7}, {100.0, 64}, {0.0, 1}, {-2.0, 1},
                          {true, 1},  {std::string("20"), 20}, {std::string("12.5"), 12}, {std::string("many"), 1}};
    for (const auto& c : cases) {
        testing::PluginUnderTest<AnonymiseFileNames> plugin;
        plugin.set("randomisedLength", c.stored);
        const auto names = renamed_uploads(plugin, {"a.txt"});
        EXPECT_EQ(names.at(0).size(), c.length + 4) << settings::setting_value_text(c.stored);
    }
}

TEST(AnonymiseFileNamesPlugin, ConsistentAndTimestampNames) {
    testing::PluginUnderTest<AnonymiseFileNames> blank;
    blank.set("method", "consistent");
    blank.set("consistent", "  ");
    EXPECT_EQ(renamed_uploads(blank, {"a.png", "b.png", "c"}),
              (std::vector<std::string>{"image.png", "image.png", "image"}));
    testing::PluginUnderTest<AnonymiseFileNames> named;
    named.set("method", "consistent");
    named.set("consistent", " my file");
    EXPECT_EQ(renamed_uploads(named, {"a.png"}), std::vector<std::string>{" my file.png"});

    util::wall_clock::set(
        [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1767000000123)); });
    testing::PluginUnderTest<AnonymiseFileNames> stamped;
    stamped.set("method", "timestamp");
    EXPECT_EQ(renamed_uploads(stamped, {"a.png", "SPOILER_b"}),
              (std::vector<std::string>{"1767000000123.png", "SPOILER_1767000000123"}));
    util::wall_clock::set(nullptr);

    // Any other method is the random one.
    testing::PluginUnderTest<AnonymiseFileNames> other;
    other.set("method", "Consistent");
    const auto names = renamed_uploads(other, {"a.png"});
    EXPECT_EQ(names.at(0).size(), 7u + 4);
    EXPECT_TRUE(all_in_alphabet(names.at(0).substr(0, 7)));
}

}  // namespace
}  // namespace solvane::plugins::anonymise_file_names
