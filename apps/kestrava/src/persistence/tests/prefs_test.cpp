/*
 * Tests how LocalPrefs moves between prefs.json, the struct in memory and the process-wide globals
 * that the views read. Reading is strict, and one bad value makes load fall back to the defaults.
 * Saving compares the struct with a baseline, the values this process last loaded or wrote, and
 * merges the changed keys into the file; hence the tests load before they save and edit the file
 * in between to play a second process. Applying writes to shared globals and switches, so several
 * tests put defaults back before they end.
 */
#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"
#include "voice/screen/camera_share.hpp"

namespace kestrava {
namespace {

using test_support::TempDir;

// value() throws when the file cannot be read, so a missing file fails the test instead of passing
// as empty text.
std::string read(const std::filesystem::path& file) { return util::read_file(file).value(); }
// Binary mode writes the bytes exactly as given, and the temporary stream has closed the file by
// the time the function returns.
void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(LocalPrefsFile, ReadsOnlyWellFormedTexts) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The accepted rows show what is tolerated: an empty object or array, unknown keys with nested
    // values, an integer for a float field and null for an optional one. A repeated member name is
    // refused even inside experiments, and an integer field takes neither 1.0 nor a number outside
    // its range, such as 256 or -1.
    const Case cases[] = {
        {"{}", true},
        {" [ ] ", true},
        {R"({"zoom": 1.25, "newer": [1, {"a": {"b": null}}]})", true},
        {R"({"chat_font_size": 18})", true},
        {R"({"theme_color": null, "windows_title_bar": null})", true},
        {R"({"experiments": {"request_log": true, "request_log": false}})", false},
        {R"({"zoom": 1, "zoom": 2})", false},
        {R"({"hour24": 1})", false},
        {R"({"skin_tone": 256})", false},
        {R"({"toast_seconds": -1})", false},
        {R"({"skin_tone": 1.0})", false},
        {R"({"typing_color_a": [1, 2]})", false},
        {R"({"typing_color_a": [1, 2, 3, 4]})", false},
        {R"({"frame_checked": null})", false},
        {R"({"zoom": 1e39})", false},  // beyond the float range
        {R"("prefs")", false},
        {"null", false},
        {"", false},
        {"\xEF\xBB\xBF{}", false},
        {"{} x", false},
        {"{\"theme_dark\": \"\xFF\"}", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalPrefs::deserialize(c.text).has_value(), c.accepted) << c.text;

    std::string sixty_one = "[1.0";
    for (int i = 1; i < 61; ++i) sixty_one += ",null";
    EXPECT_FALSE(LocalPrefs::deserialize(sixty_one + "]"));
}

TEST(LocalPrefsFile, ReadsValuesInBothForms) {
    const auto prefs = LocalPrefs::deserialize(R"({"zoom": 1.25, "chat_font_size": 18,
        "experiments": {"request_log": true},
        "forum_views": {"12": {"gallery": true}, "12": [null, false]}})").value();
    EXPECT_EQ(prefs.zoom, 1.25f);
    EXPECT_EQ(prefs.chat_font_size, 18.0f);
    // The text names request_log alone, so the other experiments keep their defaults, among them
    // spam_warnings, which is true.
    EXPECT_EQ(prefs.experiments, (Experiments{.spam_warnings = true, .request_log = true, .spotify_player = false,
                                              .emoji_sync = false, .macos_cameras = false}));
    // A repeated id in a map is legal, unlike a repeated member name, and the later entry wins.
    // That entry is in array form: null leaves by_creation unset, false goes to gallery, and
    // match_all, past the end, stays unset.
    EXPECT_EQ(prefs.forum_views.at("12"), (ForumView{.by_creation = {}, .gallery = false, .match_all = {}}));
    EXPECT_TRUE(prefs.hour24);

    // The array form assigns by position: zoom, reduced_motion, hour24. Fields past the third
    // element keep their defaults, as sidebar_width does with 375.
    const auto array_form = LocalPrefs::deserialize("[2.0, true, false]").value();
    EXPECT_EQ(array_form.zoom, 2.0f);
    EXPECT_TRUE(array_form.reduced_motion);
    EXPECT_FALSE(array_form.hour24);
    EXPECT_EQ(array_form.sidebar_width, 375.0f);
}

TEST(LocalPrefsFile, WritesTheDefaultsInTheFileLayout) {
    TempDir dir;
    // Loading comes first because it sets the baseline for save. There is no file yet, so save
    // writes all the keys, including those that hold their defaults.
    LocalPrefs::load(dir.path());
    LocalPrefs::save(dir.path(), LocalPrefs{});
    const auto text = read(dir / "prefs.json");
    // The keys are sorted by name, whereas zoom, the first element of the array form, comes last
    // here. Floats keep a fraction (16.0) and integers do not (0).
    EXPECT_TRUE(text.starts_with("{\n  \"animate_stickers\": 0,\n  \"chat_font_size\": 16.0,\n  \"compact_avatars\": false,"));
    EXPECT_TRUE(text.ends_with("  \"ui_density\": 1,\n  \"underline_links\": false,\n  \"unread_badge\": true,\n"
                              "  \"windows_title_bar\": null,\n  \"zoom\": 1.0\n}"));
    EXPECT_NE(text.find("  \"experiments\": {\n    \"emoji_sync\": false,\n    \"macos_cameras\": false,\n"
                        "    \"request_log\": false,\n    \"spam_warnings\": true,\n    \"spotify_player\": false\n  },"),
              std::string::npos);
    EXPECT_NE(text.find("  \"typing_color_a\": [\n    88,\n    101,\n    242\n  ],"), std::string::npos);
    EXPECT_NE(text.find("  \"forum_views\": {},\n  \"frame_checked\": \"\",\n"), std::string::npos);
    EXPECT_NE(text.find("  \"theme_color\": null,"), std::string::npos);
    // The sum is 75. The opening brace and the sixty members end 61 lines; experiments adds one
    // line end for its brace and five for its members; each colour adds one for its bracket and
    // three for its numbers. No newline follows the last brace.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 60 + 1 + 6 + 4 + 4);  // members, close, experiments, two colours
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

TEST(LocalPrefsFile, RoundTripsEveryKindOfValue) {
    LocalPrefs prefs;
    prefs.zoom = 1.1f;
    prefs.theme_color = "preset:3";
    prefs.windows_title_bar = true;
    // The second cue holds a quote, a backslash and a newline, which must be escaped in JSON and
    // come back unchanged.
    prefs.muted_cues = {"user_join", "quote\"and\\slash\n"};
    prefs.typing_color_b = {1, 2, 3};
    prefs.tts_rate = -6;
    // This is above 2147483647, the signed 32-bit maximum, so the value would be damaged if it
    // passed through an int on the way.
    prefs.toast_seconds = 4'000'000'000;
    prefs.experiments.spotify_player = true;
    prefs.forum_views["77"] = ForumView{.by_creation = true, .gallery = {}, .match_all = false};
    TempDir dir;
    LocalPrefs::load(dir.path());
    LocalPrefs::save(dir.path(), prefs);
    // 1.1f widened to double is 1.100000023841858, and the file holds that longer form. Reading
    // narrows it to the same float, which is why the exact comparison below holds.
    EXPECT_NE(read(dir / "prefs.json").find("\"zoom\": 1.100000023841858"), std::string::npos);
    EXPECT_EQ(LocalPrefs::load(dir.path()), prefs);
}

TEST(LocalPrefsSave, MergesPerKeyWithTheFile) {
    TempDir dir;
    auto prefs = LocalPrefs::load(dir.path());
    LocalPrefs::save(dir.path(), prefs);

    // Another copy changes zoom and adds a key of a newer version; this one changes hour24.
    auto other = LocalPrefs::load(dir.path());
    other.zoom = 1.5f;
    auto text = read(dir / "prefs.json");
    // The searched text is 11 characters long, the length that is replaced. If the layout changed
    // and find returned npos, replace would throw, so the edit cannot be skipped unnoticed.
    text.replace(text.find("\"zoom\": 1.0"), 11, "\"zoom\": 1.5");
    text.insert(1, "\n  \"newer_key\": [1, 2],");
    write(dir / "prefs.json", text);

    prefs.hour24 = false;
    // prefs still holds zoom 1.0, the same as the baseline, so only hour24 counts as changed and
    // the 1.5 in the file stays.
    LocalPrefs::save(dir.path(), prefs);
    auto merged = LocalPrefs::load(dir.path());
    EXPECT_EQ(merged.zoom, 1.5f);
    EXPECT_FALSE(merged.hour24);
    // The unknown key survives the rewrite but not its formatting: it went in as [1, 2] on one
    // line and comes out with one element per line.
    EXPECT_NE(read(dir / "prefs.json").find("\"newer_key\": [\n    1,\n    2\n  ]"), std::string::npos);

    // When both changed zoom, this process's value wins.
    text = read(dir / "prefs.json");
    text.replace(text.find("\"zoom\": 1.5"), 11, "\"zoom\": 1.75");
    write(dir / "prefs.json", text);
    // The load above moved the baseline to 1.5, the file now says 1.75 and memory says 2.0. Memory
    // differs from the baseline, so zoom is written.
    merged.zoom = 2.0f;
    LocalPrefs::save(dir.path(), merged);
    EXPECT_EQ(LocalPrefs::load(dir.path()).zoom, 2.0f);
}

TEST(LocalPrefsSave, KeepsARejectedFileExceptChangedKeys) {
    TempDir dir;
    write(dir / "prefs.json", R"({"hour24": 1, "zoom": 1.25})");
    // The number in hour24 makes the whole text unreadable, so the valid zoom of 1.25 is not taken
    // over either and memory holds 1.0. Save still works key by key on the JSON object, so that
    // 1.0, equal to the baseline, does not overwrite the 1.25.
    auto prefs = LocalPrefs::load(dir.path());
    EXPECT_EQ(prefs, LocalPrefs{});
    prefs.spellcheck = false;
    LocalPrefs::save(dir.path(), prefs);
    const auto text = read(dir / "prefs.json");
    EXPECT_NE(text.find("\"hour24\": 1"), std::string::npos);  // untouched, still wrong
    EXPECT_NE(text.find("\"zoom\": 1.25"), std::string::npos);
    EXPECT_NE(text.find("\"spellcheck\": false"), std::string::npos);

    // A file that is not an object is replaced by the new object alone.
    for (const char* junk : {"[1, 2]", "\"text\"", "{broken"}) {
        write(dir / "prefs.json", junk);
        // prefs has not changed since the previous save, yet spellcheck must be false again in the
        // result. With no object to merge into, writing just the keys changed since then would
        // lose it.
        LocalPrefs::save(dir.path(), prefs);
        EXPECT_EQ(LocalPrefs::deserialize(read(dir / "prefs.json")).value(), prefs) << junk;
    }
}

TEST(LocalPrefsSave, RewritesEveryChangedKeyAfterAFailedWrite) {
    TempDir dir;
    auto prefs = LocalPrefs::load(dir.path());
    LocalPrefs::save(dir.path(), prefs);
    // A directory under the temporary file's name blocks the write, so prefs.json keeps its old
    // content and the baseline must not advance.
    std::filesystem::create_directory(dir / "prefs.json.tmp");  // the next write fails
    prefs.hour24 = false;
    LocalPrefs::save(dir.path(), prefs);
    std::filesystem::remove(dir / "prefs.json.tmp");
    EXPECT_TRUE(LocalPrefs::deserialize(read(dir / "prefs.json"))->hour24);

    // The file meanwhile says hour24 true again, as the baseline does: still this process's change.
    prefs.spellcheck = false;
    // Had the failed save moved the baseline, hour24 would look unchanged now and this save would
    // write spellcheck alone.
    LocalPrefs::save(dir.path(), prefs);
    const auto saved = LocalPrefs::deserialize(read(dir / "prefs.json")).value();
    EXPECT_FALSE(saved.hour24);
    EXPECT_FALSE(saved.spellcheck);
}

TEST(ApplyGlobals, ClampsWhatTheViewsRead) {
    LocalPrefs p;
    p.chat_font_size = 30;
    p.group_spacing = -5;
    p.ui_density = 7;
    p.animate_stickers = 9;
    p.role_colors = 9;
    p.saturation = 1.7f;
    p.saturation_custom = true;
    p.reduced_motion = true;
    p.reduced_motion_sync = true;
    p.streamer_mode = true;
    // The expectations below show the limits: font size 12 to 24, group spacing not below 0,
    // density and sticker animation at most 2, saturation at most 1. role_colors passes through as
    // it is, so 9 stays 9.
    LocalPrefs::apply_globals(p);
    EXPECT_EQ(prefs::CHAT_FONT_SIZE.load(), 24.0f);
    EXPECT_EQ(prefs::GROUP_SPACING.load(), 0.0f);
    EXPECT_EQ(prefs::UI_DENSITY.load(), 2);
    EXPECT_EQ(prefs::ANIMATE_STICKERS.load(), 2);
    EXPECT_EQ(prefs::ROLE_COLORS.load(), 9);
    EXPECT_EQ(prefs::COLOR_SATURATION.load(), 1.0f);
    EXPECT_TRUE(prefs::REDUCED_MOTION.load()) << "following an unknown desktop setting keeps the user's";
    EXPECT_TRUE(prefs::HIDE_INVITE_LINKS.load());

    p.chat_font_size = 8;
    p.saturation = 0.35f;
    LocalPrefs::apply_globals(p);
    EXPECT_EQ(prefs::CHAT_FONT_SIZE.load(), 12.0f);
    EXPECT_EQ(prefs::COLOR_SATURATION.load(), 0.35f);
    // With saturation_custom off, the stored 0.35 is ignored and the global returns to 1.
    p.saturation_custom = false;
    LocalPrefs::apply_globals(p);
    EXPECT_EQ(prefs::COLOR_SATURATION.load(), 1.0f);
    // The globals outlive the test, so the defaults are applied again for whichever test runs
    // next.
    LocalPrefs::apply_globals(LocalPrefs{});
}

TEST(ApplyGlobals, ReducedMotionFollowsTheDesktopOnlyWhenItsSettingIsKnown) {
    struct Case {
        bool reduced, sync;
        std::optional<bool> desktop_animations;
        bool effective;
    };
    // The columns are the user's choice, whether to follow the desktop, the desktop's animation
    // setting and the result. When following a known setting, the result is its negation:
    // animations on gives no reduced motion even where the user's own value is true. In the other
    // rows the user's value stands.
    for (const auto& c : {Case{true, false, false, true}, Case{false, false, false, false},
                          Case{true, true, std::nullopt, true}, Case{false, true, std::nullopt, false},
                          Case{true, true, true, false}, Case{false, true, false, true}}) {
        // Set before apply_globals, because the value it publishes depends on the desktop setting
        // known at that moment.
        prefs::set_desktop_animations(c.desktop_animations);
        LocalPrefs p;
        p.reduced_motion = c.reduced;
        p.reduced_motion_sync = c.sync;
        LocalPrefs::apply_globals(p);
        EXPECT_EQ(prefs::REDUCED_MOTION.load(), c.effective)
            << c.reduced << c.sync << c.desktop_animations.value_or(false) << c.desktop_animations.has_value();
        EXPECT_EQ(p.effective_reduced_motion(), c.effective);
    }
    prefs::set_desktop_animations(std::nullopt);
    LocalPrefs::apply_globals(LocalPrefs{});
}

TEST(ApplyGlobals, TheCameraExperimentSwitchesTheCallsCameras) {
    LocalPrefs p;
    p.experiments.macos_cameras = true;
    LocalPrefs::apply_globals(p);
    EXPECT_TRUE(voice::CAMERAS_ENABLED.load());
    p.experiments.macos_cameras = false;
    LocalPrefs::apply_globals(p);
    EXPECT_FALSE(voice::CAMERAS_ENABLED.load());
}

// These two are at namespace scope because the lambdas that change them capture nothing and so
// cannot reach a local variable.
int clears = 0;
std::optional<util::log::Level> log_level;

TEST(ApplyGlobals, DrivesTheRequestLogAndTheLogLevel) {
    std::atomic<bool> request_log{false};
    // The switches keep the address of the local request_log, so they must be connected anew
    // before this test returns; otherwise a later apply_globals would write to a dead object.
    prefs::connect_external_switches({&request_log, [] { ++clears; }, [](util::log::Level l) { log_level = l; }});
    LocalPrefs p;
    clears = 0;
    p.experiments.request_log = true;
    LocalPrefs::apply_globals(p);
    EXPECT_TRUE(request_log.load());
    p.experiments.request_log = false;
    LocalPrefs::apply_globals(p);
    LocalPrefs::apply_globals(p);
    EXPECT_EQ(clears, 1);  // cleared once, on the switch from on to off

    ::unsetenv("SPDLOG_LEVEL");
    // The variable had to be removed first: if it were inherited from the environment,
    // debug_logging would not reach the log level.
    p.debug_logging = true;
    LocalPrefs::apply_globals(p);
    EXPECT_EQ(log_level, util::log::Level::debug);
    ::setenv("SPDLOG_LEVEL", "", 1);
    p.debug_logging = false;
    LocalPrefs::apply_globals(p);
    EXPECT_EQ(log_level, util::log::Level::debug);  // the variable wins, even empty
    ::unsetenv("SPDLOG_LEVEL");

    // Unless replaced, the level switch drives the process's loggers.
    prefs::connect_external_switches({});
    // The filter lets debug messages through, so the refusal checked below comes from
    // apply_globals with debug_logging off, not from the filter.
    util::log::configure({.filter = util::log::Filter::parse("kestrava=debug"), .sinks = {}});
    const auto logger = util::log::logger("kestrava::prefs_test");
    LocalPrefs::apply_globals(p);
    EXPECT_FALSE(logger->should_log(util::log::Level::debug));
    p.debug_logging = true;
    LocalPrefs::apply_globals(p);
    EXPECT_TRUE(logger->should_log(util::log::Level::debug));
    // The level and the filter are process state, so both are put back for the tests that follow.
    util::log::set_max_level(util::log::Level::trace);
    util::log::configure({});
}

TEST(ZoomFactor, IgnoresChangesWithinAThousandth) {
    struct Toolkit : ui_zoom::ZoomControl {
        float zoom = 1.0f;
        int sets = 0;
        float zoom_factor() const override { return zoom; }
        void set_zoom_factor(float z) override { zoom = z, ++sets; }
    } toolkit;
    // The difference is 0.0005, below the threshold, so the setter is not called. The later step
    // to 1.1 differs by about 0.1 and goes through.
    ui_zoom::set_zoom_factor(toolkit, 1.0005f);
    EXPECT_EQ(toolkit.sets, 0);
    ui_zoom::set_zoom_factor(toolkit, 1.1f);
    EXPECT_EQ(toolkit.zoom, 1.1f);
}

}  // namespace
}  // namespace kestrava
