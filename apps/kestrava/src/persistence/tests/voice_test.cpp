/*
 * Tests VoicePrefs from the text of voice.json to the volumes used in a call. Reading is strict
 * about types and keys but keeps numbers as they stand. Saving first hands the settings to a
 * callback, which the tests use as a counter, and then writes the file. The last test covers the
 * operations on a live object: changing a device, looking up a volume and resetting.
 */
#include <gtest/gtest.h>

#include "persistence/voice_prefs.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace kestrava {
namespace {

using test_support::TempDir;

TEST(VoicePrefsFile, ReadsOnlyWellFormedTexts) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Map keys must be the plain decimal form of a 64-bit unsigned id. That rules out a sign,
    // letters, a leading zero as in "042", and 18446744073709551616, one above the maximum. A
    // repeated id in local_mutes is fine, a repeated member name is not.
    const Case cases[] = {
        {"{}", true},
        {"[]", true},
        {R"({"user_volumes": {"42": 50}, "sound_uses": {"7": 3}, "local_mutes": [1, 1, 2]})", true},
        {R"({"camera_device": null, "extra": {"nested": [1, {"x": 2}]}})", true},
        {R"({"ptt_key": -1})", false},
        {R"({"sounds": 1})", false},
        {R"({"input_device": 5})", false},
        {R"({"local_mutes": ["1"]})", false},
        {R"({"user_volumes": {"-1": 50}})", false},
        {R"({"user_volumes": {"abc": 50}})", false},
        {R"({"user_volumes": {"042": 50}})", false},
        {R"({"user_volumes": {"18446744073709551616": 50}})", false},
        {R"({"voice_isolation": null})", false},
        {R"({"sounds": true, "sounds": true})", false},
        {R"("voice")", false},
    };
    for (const auto& c : cases) EXPECT_EQ(VoicePrefs::deserialize(c.text).has_value(), c.accepted) << c.text;
    std::string too_long = "[null";
    for (int i = 1; i < 26; ++i) too_long += ",null";
    EXPECT_FALSE(VoicePrefs::deserialize(too_long + "]"));
    // The index counts from 0 in declaration order, so the twentieth field has 19. An unknown name
    // gives kFieldCount, one past the last index, and case matters.
    EXPECT_EQ(VoicePrefs::field_index("ptt_key"), 19u);
    EXPECT_EQ(VoicePrefs::field_index("PTT_KEY"), VoicePrefs::kFieldCount);
}

TEST(VoicePrefsFile, ReadsValuesUnclamped) {
    const auto prefs =
        VoicePrefs::deserialize(R"({"input_volume": 150, "user_volumes": {"42": 50, "42": 60}, "local_mutes": [3, 3]})")
            .value();
    // The 150 is stored as given. Of two entries for one id the later wins, and the repeated mute
    // collapses into one set element.
    EXPECT_EQ(prefs.input_volume, 150.0f);
    EXPECT_EQ(prefs.user_volumes.at(42), 60.0f);
    EXPECT_EQ(prefs.local_mutes.size(), 1u);
    // Three elements fill the first three fields by position, and the rest keep their defaults:
    // output_name is unset and voice_isolation true.
    const auto array_form = VoicePrefs::deserialize(R"(["mic", "Mic", "out"])").value();
    EXPECT_EQ(array_form.input_name, "Mic");
    EXPECT_EQ(array_form.output_device, "out");
    EXPECT_FALSE(array_form.output_name);
    EXPECT_TRUE(array_form.voice_isolation);
}

TEST(VoicePrefsFile, WritesTheDefaultsInDeclarationOrder) {
    // The whole text is compared, so a new field, another default or a moved member changes this
    // literal. Nothing follows the closing brace.
    EXPECT_EQ(VoicePrefs{}.serialize(), R"({
  "input_device": null,
  "input_name": null,
  "output_device": null,
  "output_name": null,
  "input_volume": 100.0,
  "output_volume": 100.0,
  "voice_isolation": true,
  "automatic_gain_control": true,
  "echo_cancellation": true,
  "listen_to_mic": false,
  "input_sensitivity": -55.0,
  "sounds": true,
  "user_volumes": {},
  "stream_volumes": {},
  "local_mutes": [],
  "show_non_video": true,
  "soundboard_volume": 100.0,
  "sound_uses": {},
  "push_to_talk": false,
  "ptt_key": 0,
  "custom_profile": false,
  "camera_device": null,
  "camera_device_name": null,
  "always_preview_video": false,
  "video_hardware_acceleration": true
})");
}

TEST(VoicePrefsSave, AppliesThenWritesAndReadsBack) {
    TempDir dir;
    const auto file = dir / "sub" / "voice.json";
    VoicePrefs prefs;
    // 1.1 has no exact float form. It is written as 1.1 here, without the longer digits that
    // prefs.json holds for the same float.
    prefs.input_sensitivity = 1.1f;
    prefs.user_volumes[42] = 50;
    prefs.local_mutes = {7};
    prefs.sound_uses[9] = 4;
    prefs.camera_device = "cam \"0\"";
    int applied = 0;
    // The callback adds the size of a map with one entry, so a total of 1 shows that it ran once
    // and received the filled settings. The directory sub does not exist beforehand; save creates
    // it.
    VoicePrefs::save(prefs, [&](const VoicePrefs& p) { applied += p.user_volumes.size(); }, file);
    EXPECT_EQ(applied, 1);
    const auto text = util::read_file(file).value();
    EXPECT_NE(text.find("\"input_sensitivity\": 1.1,"), std::string::npos);
    EXPECT_NE(text.find("\"user_volumes\": {\n    \"42\": 50.0\n  },"), std::string::npos);
    EXPECT_NE(text.find("\"local_mutes\": [\n    7\n  ],"), std::string::npos);
    EXPECT_EQ(VoicePrefs::load(file), prefs);
    EXPECT_EQ(VoicePrefs::load(dir / "missing.json"), VoicePrefs{});
}

TEST(VoicePrefs, DevicesVolumesAndReset) {
    TempDir dir;
    const auto file = dir / "voice.json";
    int saves = 0;
    // save runs the callback on each call, so the counter equals the number of saves.
    const ApplyVoicePrefs count = [&](const VoicePrefs&) { ++saves; };
    VoicePrefs prefs;
    prefs.set_device(true, "mic-1", "Desk mic", count, file);
    prefs.set_device(true, "mic-1", "Other name", count, file);  // same id: nothing
    prefs.set_device(true, "mic-2", std::nullopt, count, file);  // no name given: the old one stays
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(prefs.input_name, "Desk mic");
    // Clearing the device clears its name as well, whereas a new device without a name kept the
    // old one.
    prefs.set_device(true, std::nullopt, std::nullopt, count, file);
    EXPECT_FALSE(prefs.input_name);

    prefs.user_volumes[1] = 50;
    prefs.local_mutes.insert(2);
    prefs.user_volumes[2] = 150;
    // 50 percent becomes 0.5. User 2 is muted, which outweighs the stored 150, and user 3 has no
    // entry and gets full volume.
    EXPECT_EQ(prefs.user_volume(1), 0.5f);
    EXPECT_EQ(prefs.user_volume(2), 0.0f);
    EXPECT_EQ(prefs.user_volume(3), 1.0f);

    prefs.input_volume = 20;
    prefs.push_to_talk = true;
    // Settings such as the input volume and push to talk return to their defaults, while volumes
    // and mutes set for other users stay.
    prefs.reset_keeping_user_data();
    EXPECT_EQ(prefs.input_volume, 100.0f);
    EXPECT_FALSE(prefs.push_to_talk);
    EXPECT_EQ(prefs.user_volume(1), 0.5f);
    EXPECT_TRUE(prefs.local_mutes.contains(2));
}

}  // namespace
}  // namespace kestrava
