/*
 * Tests the small state files: navigation, open folders, frequent emoji, window placement and the
 * last call. They are parsed strictly, and a text that does not fit is refused whole instead of
 * being read in part. Tests that touch the disk work in a TempDir of their own, so no file passes
 * from one to another. The savers differ in what a failure tells the caller: the last call's
 * returns a bool, while the window placement's stays silent.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "persistence/nav_state.hpp"
#include "persistence/window_state.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace kestrava {
namespace {

using discord::model::Id;
using test_support::TempDir;

void write_state(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
std::string read_state(const std::filesystem::path& file) { return util::read_file(file).value(); }

TEST(NavStateFile, ReadsBothFormsStrictly) {
    EXPECT_EQ(NavState::deserialize("{}").value(), NavState{});
    EXPECT_EQ(NavState::deserialize("[]").value(), NavState{});
    // Ids are read from strings and from integers, mixed freely in one text, and the unknown key
    // is ignored. The first id of a last_channel pair may be null, the second is required.
    const auto state = NavState::deserialize(
        R"({"guild": "12", "channel": 34, "last_channel": [[null, "5"], [12, 34]], "collapsed": ["7"],
            "channel_scroll": [[12, 12.5]], "other": {"x": 1}})").value();
    EXPECT_EQ(state.guild, Id(12));
    EXPECT_EQ(state.channel, Id(34));
    EXPECT_EQ(state.last_channel, (std::vector<std::pair<std::optional<Id>, Id>>{{std::nullopt, Id(5)}, {Id(12), Id(34)}}));
    EXPECT_EQ(state.channel_scroll.front().second, 12.5f);
    EXPECT_EQ(NavState::deserialize(R"([null, "9"])")->channel, Id(9));
    // The refused texts hold a pair with one or three elements, a repeated key, an id that is not
    // a whole number, an array with a sixth element for five fields, and a bare string.
    for (const char* bad : {R"({"last_channel": [["5"]]})", R"({"last_channel": [[null, 1, 2]]})",
                            R"({"collapsed": [], "collapsed": []})", R"({"guild": "x"})", R"({"guild": 1.5})",
                            R"([null, null, [], [], [], 1])", R"("nav")"})
        EXPECT_FALSE(NavState::deserialize(bad)) << bad;
}

TEST(NavStateFile, WritesOneCompactLineAndReadsItBack) {
    // The text is compared whole, so the key order, the absence of spaces and the explicit null
    // and empty lists are all part of the format.
    EXPECT_EQ(NavState{}.serialize(), R"({"guild":null,"channel":null,"last_channel":[],"collapsed":[],"channel_scroll":[]})");
    NavState state;
    state.guild = Id(1);
    state.last_channel = {{std::nullopt, Id(2)}};
    state.collapsed = {Id(3)};
    state.channel_scroll = {{Id(1), 12.5f}, {std::nullopt, 0.0f}};
    // Ids are written as strings, though integers are read too, and a float keeps its fraction, so
    // 0 becomes 0.0.
    EXPECT_EQ(state.serialize(),
              R"({"guild":"1","channel":null,"last_channel":[[null,"2"]],"collapsed":["3"],"channel_scroll":[["1",12.5],[null,0.0]]})");

    TempDir dir;
    // Neither accounts nor 42 exists yet, so save has to create the directories before it can
    // write.
    const auto file = dir / "accounts" / "42" / "nav.json";
    NavState::save(file, state);
    EXPECT_EQ(NavState::load(file), state);
    EXPECT_FALSE(std::filesystem::exists(dir / "accounts" / "42" / "nav.json.tmp"));
    EXPECT_FALSE(NavState::load(dir / "missing.json"));
    EXPECT_FALSE(NavState::load(std::nullopt));
}

TEST(SmallStateFiles, OpenFoldersAndFrequentEmoji) {
    TempDir dir;
    EXPECT_TRUE(open_folders::load(dir.path()).empty());
    // One string among the numbers empties the whole result; the valid 5 is not kept. Ids in the
    // navigation state may be quoted, these may not.
    write_state(dir / "open-folders.json", R"([5, "6"])");
    EXPECT_TRUE(open_folders::load(dir.path()).empty());
    write_state(dir / "open-folders.json", "[5, 5, 3]");
    auto expanded = open_folders::load(dir.path());
    EXPECT_EQ(expanded, (std::unordered_set<uint64_t>{3, 5}));
    expanded.insert(9);
    open_folders::save(dir.path(), expanded);
    // The ids are sorted when written, since an unordered_set has no order of its own that would
    // give the same text each time.
    EXPECT_EQ(read_state(dir / "open-folders.json"), "[3,5,9]");

    EXPECT_EQ(frequent_emoji::load(dir.path()).size(), 8u);
    EXPECT_EQ(frequent_emoji::load(dir.path())[3], "\u2764\uFE0F");
    // A stored empty list counts as no list, so the defaults come back just as they do without a
    // file.
    write_state(dir / "frequent-emoji.json", "[]");
    EXPECT_EQ(frequent_emoji::load(dir.path()), frequent_emoji::default_list());
    frequent_emoji::save(dir.path(), {"\U0001F980"});
    EXPECT_EQ(read_state(dir / "frequent-emoji.json"), "[\"\U0001F980\"]");
    EXPECT_EQ(frequent_emoji::load(dir.path()), std::vector<std::string>{"\U0001F980"});
}

TEST(WindowState, RequiresEveryFieldOfThePlacement) {
    // A missing field has no default here. The object form ignores extra keys, but the array form
    // must have exactly five elements, so both four and six are refused below.
    const char* accepted[] = {R"({"x":1,"y":2,"width":3,"height":4,"maximized":true,"extra":[1]})", "[1, 2, 3, 4, false]"};
    for (const char* text : accepted) EXPECT_TRUE(Placement::deserialize(text)) << text;
    // The coordinates must be whole numbers that fit a signed 32-bit int: 2147483648 is one above
    // the maximum.
    const char* rejected[] = {R"({"x":10.5,"y":2,"width":3,"height":4,"maximized":true})",
                              R"({"x":1,"y":2,"width":3,"height":4})", "[1, 2, 3, 4]", "[1, 2, 3, 4, false, 6]",
                              R"({"x":"1","y":2,"width":3,"height":4,"maximized":true})",
                              R"({"x":2147483648,"y":2,"width":3,"height":4,"maximized":true})"};
    for (const char* text : rejected) EXPECT_FALSE(Placement::deserialize(text)) << text;

    const Placement placement{.x = -8, .y = 0, .width = 1280, .height = 800, .maximized = false};
    std::string line;
    placement.serialize_json(line);
    EXPECT_EQ(line, R"({"x":-8,"y":0,"width":1280,"height":800,"maximized":false})");
    TempDir dir;
    window_state::save(dir / "window.json", placement);
    EXPECT_EQ(window_state::load(dir / "window.json"), placement);
    EXPECT_FALSE(window_state::path(true));

    ::setenv("KESTRAVA_KEEP_OTHERS", "", 1);
    // The variable counts as soon as it is set, even to an empty value, and then there is no path.
    EXPECT_FALSE(window_state::path(false));
    ::unsetenv("KESTRAVA_KEEP_OTHERS");
}

TEST(LastCallFile, FollowsTheCall) {
    // Both fields are required and must be JSON integers; a quoted id is refused.
    EXPECT_FALSE(LastCall::deserialize(R"({"user":"1","channel":2})"));
    EXPECT_FALSE(LastCall::deserialize(R"({"user":1})"));
    // The second number is the largest 64-bit unsigned value, so ids must not pass through a
    // signed or floating type.
    EXPECT_EQ(LastCall::deserialize("[1, 18446744073709551615]"), (LastCall{1, 18446744073709551615u}));

    TempDir dir;
    last_call::save(dir.path(), LastCall{7, 5});
    EXPECT_EQ(read_state(dir / "last-call.json"), R"({"user":7,"channel":5})");
    last_call::save(dir.path(), LastCall{7, 6});
    EXPECT_EQ(last_call::load(dir.path()), (LastCall{7, 6}));
    // Saving no call removes the file, so its absence is how load learns that there is none.
    EXPECT_TRUE(last_call::save(dir.path(), std::nullopt));
    EXPECT_FALSE(std::filesystem::exists(dir / "last-call.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "last-call.json.tmp"));
    EXPECT_FALSE(last_call::load(dir.path()));
    EXPECT_TRUE(last_call::save(dir.path(), std::nullopt)) << "no file to remove is what was asked";
    EXPECT_FALSE(last_call::save(std::nullopt, LastCall{7, 5}));
    // Unlike the navigation and window savers, this one does not create missing directories.
    EXPECT_FALSE(last_call::save(dir / "missing" / "deeper", LastCall{7, 5})) << "a failed write is reported";
}

TEST(WindowPlacementFile, MakesItsDirectoryAndKeepsTheOldFileOnFailure) {
    TempDir dir;
    const Placement first{.x = 1, .y = 2, .width = 940, .height = 560, .maximized = true};
    const auto nested = dir / "a" / "b" / "window.json";
    window_state::save(nested, first);
    EXPECT_EQ(window_state::load(nested), first);

    // The sibling cannot be written: the earlier file stays, and nothing is reported.
    std::filesystem::create_directory(dir / "a" / "b" / "window.json.tmp");
    // Each field differs from the first placement, so a partly replaced file could not pass the
    // comparison below.
    window_state::save(nested, Placement{.x = 9, .y = 9, .width = 1280, .height = 800, .maximized = false});
    EXPECT_EQ(window_state::load(nested), first);
}

}  // namespace
}  // namespace kestrava
