/*
 * Checks how the data and cache directories follow from the environment, and how a test instance
 * gets its own copy of the data. The path tests pass a lookup built from a map, so they depend on
 * no real variable; only the process_env test changes the environment of the process, and it
 * unsets its variable at the end. The seeding test works on real files below a temporary home.
 */
#include "persistence/app_dirs.hpp"

#include <fstream>
#include <map>
#include <utility>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kestrava::app {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

EnvLookup env_of(std::map<std::string, std::string> values) {
    // The lambda owns a copy of the map, so the lookup outlives the argument. A missing name gives
    // nullopt, which keeps "unset" apart from "set but empty".
    return [values](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(AppDirs, FollowTheXdgBaseDirectories) {
    EXPECT_EQ(platform_data_dir(env_of({{"HOME", "/home/u"}})), fs::path("/home/u/.local/share/kestrava"));
    EXPECT_EQ(platform_cache_dir(env_of({{"HOME", "/home/u"}})), fs::path("/home/u/.cache/kestrava"));
    EXPECT_EQ(platform_data_dir(env_of({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}})), fs::path("/data/kestrava"));
    // A relative XDG directory is ignored, and the default below HOME is used instead.
    EXPECT_EQ(platform_cache_dir(env_of({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "relative"}})),
              fs::path("/home/u/.cache/kestrava"));
    // Being set is what counts: an empty value still turns the switch on.
    EXPECT_TRUE(keep_others_set(env_of({{"KESTRAVA_KEEP_OTHERS", ""}})));
    EXPECT_FALSE(keep_others_set(env_of({})));
}

// A variable whose value is not strict UTF-8 (an overlong "/", say) reads as unset.
TEST(AppDirs, ProcessEnvRefusesValuesThatAreNotStrictUtf8) {
    constexpr const char* kName = "KESTRAVA_APP_DIRS_TEST_VALUE";
    // The first value is well-formed and has to be kept, so refusing everything outside ASCII
    // would not pass.
    const std::pair<const char*, bool> cases[] = {
        {"/home/\xC3\xA9", true}, {"/home/\xC0\xAF", false}, {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false}};
    for (const auto& [value, kept] : cases) {
        ::setenv(kName, value, 1);
        EXPECT_EQ(process_env(kName).has_value(), kept) << testing::PrintToString(std::string(value));
    }
    ::unsetenv(kName);
}

TEST(AppDirs, TestInstanceGetsASeededSibling) {
    TempDir home;
    // KESTRAVA_KEEP_OTHERS is what makes resolve_data_dir choose the test directory; the last
    // check drops it and gets the normal one from the same home.
    const auto env = env_of({{"HOME", home.path().string()}, {"KESTRAVA_KEEP_OTHERS", "1"}});
    const auto normal = *platform_data_dir(env);
    fs::create_directories(normal / "accounts" / "api-dump");
    fs::create_directories(normal / "api-dump");
    std::ofstream(normal / "prefs.json") << "{}";
    std::ofstream(normal / "kestrava.log") << "log";
    // Only a real, lower-case .log extension is left out of the copy. std::filesystem sees ".log"
    // as a name without an extension, and "old.LOG" differs in case, so both are copied.
    std::ofstream(normal / ".log") << "hidden";
    std::ofstream(normal / "old.LOG") << "caps";
    std::ofstream(normal / "accounts" / "nav.json") << "{}";
    // An api-dump folder is skipped at any depth, so there is one at the top and one below
    // accounts.
    std::ofstream(normal / "accounts" / "api-dump" / "x") << "x";

    const auto test_dir = resolve_data_dir(env);
    ASSERT_EQ(test_dir, normal.parent_path() / "kestrava-test");
    EXPECT_TRUE(fs::exists(*test_dir / "prefs.json"));
    EXPECT_TRUE(fs::exists(*test_dir / ".log"));
    EXPECT_TRUE(fs::exists(*test_dir / "old.LOG"));
    EXPECT_TRUE(fs::exists(*test_dir / "accounts" / "nav.json"));
    EXPECT_FALSE(fs::exists(*test_dir / "kestrava.log"));
    EXPECT_FALSE(fs::exists(*test_dir / "api-dump"));
    EXPECT_FALSE(fs::exists(*test_dir / "accounts" / "api-dump"));
    // Seeding must leave no entry with .partial in its name beside the two directories.
    for (const auto& entry : fs::directory_iterator(normal.parent_path()))
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos);

    // Seeded once: later changes of the normal directory are not copied again.
    std::ofstream(normal / "voice.json") << "{}";
    EXPECT_EQ(resolve_data_dir(env), test_dir);
    EXPECT_FALSE(fs::exists(*test_dir / "voice.json"));
    EXPECT_EQ(resolve_data_dir(env_of({{"HOME", home.path().string()}})), normal);
}

TEST(AppDirs, TestSiblingOfUnusualPaths) {
    TempDir dir;
    // A trailing slash does not count as an empty last name.
    EXPECT_EQ(test_data_dir(dir / "data/"), dir / "data-test");
    // A path ending in ".." has no name to extend, so "config" stands in for it below the parent
    // path.
    EXPECT_EQ(test_data_dir(dir / "data" / ".."), dir / "data" / "config-test");
}

}  // namespace
}  // namespace kestrava::app
