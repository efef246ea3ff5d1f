/*
 * Checks that loading the voice preferences at start-up returns them and hands them to the
 * callback: defaults when the file is malformed, missing or given no path, and the saved values
 * after a round trip through serialize().
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "style/voice_startup.hpp"

namespace {

TEST(VoiceStartup, MissingOrBadFilesGiveTheDefaultsAndAreApplied) {
    // The process id keeps test processes running at the same time off each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("voice_startup_" + std::to_string(::getpid()) + ".json");
    std::optional<kestrava::VoicePrefs> applied;
    auto apply = [&](const kestrava::VoicePrefs& prefs) { applied = prefs; };

    for (const char* text : {"{not json", "[1, 2]"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(path) << text;
        // Clearing this stops an earlier pass from satisfying the check on the callback.
        applied.reset();
        const auto state = kestrava::style::load_and_apply_voice_prefs(apply, path);
        EXPECT_EQ(state.prefs, kestrava::VoicePrefs{}) << text;
        EXPECT_EQ(applied, kestrava::VoicePrefs{}) << text;
        EXPECT_EQ(state.input_level_db, -100.0f);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(kestrava::style::load_and_apply_voice_prefs(apply, path).prefs, kestrava::VoicePrefs{});
    EXPECT_FALSE(kestrava::style::load_and_apply_voice_prefs(apply, std::nullopt).prefs.push_to_talk);

    kestrava::VoicePrefs saved;
    saved.push_to_talk = true;
    saved.ptt_key = 42;
    std::ofstream(path) << saved.serialize();
    EXPECT_EQ(kestrava::style::load_and_apply_voice_prefs(apply, path).prefs, saved);
    EXPECT_EQ(applied->ptt_key, 42u);
    std::filesystem::remove(path);
}

}  // namespace
