// The Voice & Video page: the microphone test and its meter, sensitivity,
// input profile and mode, the camera and its test video, chimes and reset.

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "hosts/camera_test.hpp"
#include "hosts/device_choices.hpp"
#include "i18n/i18n.hpp"
#include "integrations/ptt_keys.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/voice_video.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/key_cap.hpp"
#include "ui/dropdown.hpp"
#include "ui/keys.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/fitted_text.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/voice_menu_rows.hpp"
#include "voice/audio/settings.hpp"

namespace kestrava::settings {

namespace {

using i18n::marked;
using ui::settings::SettingsButtonKind;

void muted_line(const style::Theme& theme, std::string text, float size = 13) {
    ui::wrapped(std::move(text), ui::default_font(size), theme.text_muted);
}

// A device chosen in a drop-down this frame, stored once the page is drawn.
struct DevicePick {
    // True for the microphone, false for the speaker. It decides which saved device the pick is
    // compared with and replaces.
    bool input = true;
    std::optional<std::string> device_id;
    std::optional<std::string> device_name;
};

// The direction's drop-down: its choices, then, until the first listing has
// finished, "Looking for devices…". A click on another choice records it in `pick`.
void device_dropdown(const style::Theme& theme, bool input, const std::vector<hosts::DeviceChoice>& devices,
                     bool listed, float width, std::optional<DevicePick>& pick) {
    // Drawing changes no preference. The caller hands the same `pick` to both columns and looks at
    // it after they are drawn, so the two lists in a frame come from the same saved devices.
    const ui::Palette palette = ui::ui_palette(theme);
    ui::Dropdown settings = ui::Dropdown::make("voice_device");
    settings.width = width;
    settings.max_height = std::numeric_limits<float>::max();  // the window's height bounds it
    // Until the first listing ends, a note of its own height follows the rows.
    if (listed) settings.content_height = ui::option_rows_height(devices.size());
    // The closed drop-down shows the selected device's label; with no device selected, the text
    // stays as `Dropdown::make` left it.
    for (const auto& device : devices)
        if (device.selected) settings.text = device.label;
    ui::dropdown(palette, settings, [&] {
        // A click on the row that is already selected records nothing, so it cannot lead to a
        // save.
        for (const auto& device : devices)
            if (ui::option_row_written(palette, device.selected, device.label).clicked && !device.selected)
                pick = DevicePick{input, device.device_id, device.device_name};
        if (!listed) {
            ImGui::Dummy({1, 6});
            ui::label(std::string(i18n::tr("Looking for devices…")), ui::default_font(14), theme.text_muted);
            ImGui::Dummy({1, 6});
        }
    });
}

// One device column: the drop-down of the direction's devices and its volume.
void device_column(Host& host, const std::optional<voice::settings::DeviceList>& lists, bool input, float width,
                   const style::Theme& theme, std::optional<DevicePick>& pick) {
    // Both directions run through this one function: `input` chooses the labels, the device list,
    // the volume field and the slider's top, 100% for the microphone and 200% for the speaker.
    auto& prefs = host.voice_prefs();
    // The group makes the whole column one item to ImGui. Without it, the SameLine in
    // `devices_block` would put the speaker column beside the microphone's volume slider instead
    // of beside the column.
    ImGui::BeginGroup();
    // Both columns use the ids "voice_device" and "volume". The pushed id keeps them apart;
    // otherwise the two sliders would share one ImGui state.
    ImGui::PushID(input ? "input" : "output");
    ui::settings::field_label(theme, input ? marked("Microphone") : marked("Speaker"));
    device_dropdown(theme, input, hosts::device_choices(prefs, lists, input), lists.has_value(), width, pick);
    // Besides the gap, this makes the group at least `width` wide, so the second column starts at
    // the same place whatever the drop-down's own width is.
    ImGui::Dummy({width, 18});
    float& volume = input ? prefs.input_volume : prefs.output_volume;
    ui::settings::field_label(theme, input ? marked("Microphone Volume") : marked("Speaker Volume"));
    const auto change = ui::settings::percent_slider("volume", volume, input ? 100.0f : 200.0f, width);
    // The slider edits the preference in place. A change is applied while the drag goes on, and
    // the save waits for the commit, so a drag does not save at each step.
    if (change.changed) host.apply_voice_prefs();
    if (change.committed) host.save_voice_prefs();
    ImGui::PopID();
    ImGui::EndGroup();
}

// Draws the two device columns side by side and then stores at most one picked device.
// `device_column` reports a click through `pick`, so the preferences that both columns read stay
// unchanged until both are drawn.
void devices_block(Host& host, const style::Theme& theme) {
    const auto& lists = host.audio_devices();
    // Half of what is left after the 24 gap: 624 available gives two columns of 300. Below 384 the
    // columns stay at 180 and go past the available width.
    const float width = std::max((ImGui::GetContentRegionAvail().x - 24) / 2, 180.0f);
    std::optional<DevicePick> pick;
    {
        // The braces end the narrowing before the next column is placed; the speaker column needs
        // its own right edge, measured from its own left.
        ui::NarrowedLayout column(ImGui::GetCursorScreenPos().x + width);
        device_column(host, lists, true, width, theme, pick);
    }
    ImGui::SameLine(0, 24);
    {
        const float left = ImGui::GetCursorScreenPos().x;
        ui::NarrowedLayout column(left + width);
        device_column(host, lists, false, width, theme, pick);
    }
    if (!pick) return;
    auto& prefs = host.voice_prefs();
    // Stored as a choice is: nothing when the device is already the one saved.
    if ((pick->input ? prefs.input_device : prefs.output_device) == pick->device_id) return;
    prefs.set_device(pick->input, std::move(pick->device_id), std::move(pick->device_name), nullptr, std::nullopt);
    host.save_voice_prefs();
}

// Runs the microphone test from one button. The test and its error slot live in `state`, since
// they must last from frame to frame. A test that has put an error in the slot counts as stopped,
// though `mic_test` still holds it: the button offers a new test and the error text stays until
// then.
void mic_test_row(Host& host, VoiceVideoState& state, const style::Theme& theme) {
    // Null when there is no slot yet or the slot is empty. It is asked again after the button,
    // because a click can replace the slot or drop the test.
    const auto failure = [&]() -> const std::string* { return state.mic_errors ? state.mic_errors->get() : nullptr; };
    const bool running = state.mic_test && !failure();
    const auto& label = running ? marked("Stop Testing") : marked("Mic Test");
    if (ui::settings::button(theme, i18n::tr(label), SettingsButtonKind::primary).clicked) {
        state.mic_meter_db = -100.0f;
        if (running) {
            state.mic_test.reset();
        } else {
            // A failed test may still be held here. It is let go before the new one starts, so two
            // tests do not exist at once.
            state.mic_test.reset();
            // A new slot for each start keeps the last test's error from marking the new one as
            // failed. The slot must be set before `start_mic_test`, which is given a share of it.
            state.mic_errors = std::make_shared<voice::settings::ErrorSlot>();
            if (auto started = host.start_mic_test(state.mic_errors)) state.mic_test.emplace(std::move(*started));
        }
    }
    ImGui::SameLine(0, 14);
    // Worked out again after the click, so a test started just now is polled in this same frame
    // and a stopped one is not polled at all.
    const bool now_running = state.mic_test && !failure();
    if (now_running) {
        const float reading = state.mic_test->poll_level(*state.mic_errors);
        state.mic_meter_db = meter_level(state.mic_meter_db, reading, ImGui::GetIO().DeltaTime);
        // A level changes without any user input, so the page asks for its next frame itself,
        // about 30 a second. At that pace a falling meter drops about 1.3 dB a frame.
        host.request_frame_after(std::chrono::milliseconds(33));
    } else {
        // Puts the meter at silence as soon as the test ends or fails, instead of letting it fall
        // slowly from the last reading.
        state.mic_meter_db = -100.0f;
    }
    ui::settings::level_meter(state.mic_meter_db, host.voice_prefs().input_sensitivity,
                              ImGui::GetContentRegionAvail().x);
    ImGui::Dummy({1, 6});
    if (const std::string* text = state.mic_test ? failure() : nullptr)
        ui::wrapped(*text, ui::default_font(13), theme.danger_text);
    else
        muted_line(theme, std::string(i18n::tr("Say something: Kestrava plays your voice back the way others hear it. "
                                               "The bright part of the meter is what gets sent.")));
}

// Shows the stored level of -70 to 0 dB on a slider that runs from 0 to 70. Drawing does not write
// the clamped value back: a stored -100 is shown as -70 and stays -100 until the slider is moved.
void sensitivity_block(Host& host, const style::Theme& theme) {
    auto& prefs = host.voice_prefs();
    ImGui::Dummy({1, 18});
    ui::settings::field_label(theme, marked("Input Sensitivity"));
    // The slider counts up from its quiet end: a stored -45 dB stands at 25.
    float slider = shown_sensitivity(prefs.input_sensitivity) + 70.0f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size{std::min(ImGui::GetContentRegionAvail().x, 420.0f), 24};
    // Reserves the slider's room in the layout first; `db_slider` is then given the same rectangle
    // by its corners.
    ImGui::Dummy(size);
    const auto change =
        ui::voice_menu::db_slider(theme, "input_sensitivity", at, {at.x + size.x, at.y + size.y}, slider, 70);
    if (change.changed) {
        // Rounded to whole decibels on the slider's own scale: 30.4 becomes 30 and is stored as
        // -40 dB.
        prefs.input_sensitivity = std::round(slider) - 70.0f;
        host.apply_voice_prefs();
    }
    if (change.released) host.save_voice_prefs();
    ImGui::Dummy({1, 6});
    // Reads the preference again rather than `slider`, so the number in the text is the rounded
    // one and follows a drag in the same frame.
    muted_line(theme, i18n::tr_args("Sound quieter than {db} dB is not sent and doesn't show you as speaking. Raise it "
                                    "if your microphone picks up your headphones or room noise.",
                                    {{"db", fmt::format("{}", shown_sensitivity(prefs.input_sensitivity))}}));
    ImGui::Dummy({1, 16});
}

// Draws the input profile with its processing switches, then the input mode with its shortcut row.
// Both `current` and `ptt` are read before their radio rows, so a click changes the preferences at
// once while the rows that depend on it appear or go in the next frame.
void profile_block(Host& host, const style::Theme& theme) {
    auto& prefs = host.voice_prefs();
    ui::settings::heading(theme, marked("Input Profile"));
    const InputProfile current = input_profile(prefs);
    // The texts are kept untranslated, since the table is built at compile time; `tr` looks them
    // up when a row is drawn.
    struct Choice {
        InputProfile profile;
        const char* label;
        const char* description;
    };
    static constexpr Choice kChoices[] = {
        {InputProfile::voice_isolation, marked("Voice Isolation"),
         marked("Just your voice: background noise like fans, keys and traffic is cut out")},
        {InputProfile::studio, marked("Studio"), marked("Pure audio: open mic with no processing")},
        {InputProfile::custom, marked("Custom"), marked("Advanced mode: set the processing switches below yourself.")},
    };
    // A click on the profile already in use saves nothing, because `choose_profile` returns false
    // for it. The order of the conditions matters: `choose_profile` writes the flags, so it may
    // run only after the row reports a click.
    for (const auto& choice : kChoices)
        if (ui::settings::radio_row(theme, i18n::tr(choice.label), i18n::tr(choice.description),
                                    current == choice.profile) &&
            choose_profile(prefs, choice.profile))
            host.save_voice_prefs();
    // These switches are offered for Custom alone. The other two profiles set `voice_isolation`
    // themselves, and `input_profile` reads that flag to tell them apart.
    if (current == InputProfile::custom) {
        // Draws one switch and saves when the row hands back a new value. An empty description
        // goes to the row as it is, without a translation lookup.
        const auto flip = [&](bool& field, const char* title, const char* description) {
            if (const auto value = ui::settings::row(theme, i18n::tr(title), description[0] ? i18n::tr(description) : "",
                                                     field)) {
                field = *value;
                host.save_voice_prefs();
            }
        };
        // This is the same flag that tells Voice Isolation from Studio. Switched here, the profile
        // stays Custom, because `input_profile` tests `custom_profile` first.
        flip(prefs.voice_isolation, marked("Noise Suppression"), marked("Reduces background noise from your microphone."));
        flip(prefs.echo_cancellation, marked("Echo Cancellation"), "");
        flip(prefs.automatic_gain_control, marked("Automatic Gain Control"),
             marked("Raises a quiet microphone to a steady speaking level."));
    }
    ui::settings::heading(theme, marked("Input Mode"));
    const bool ptt = prefs.push_to_talk;
    // The `ptt` test after the click leaves a click on the mode already chosen without effect, so
    // it does not save.
    if (ui::settings::radio_row(theme, i18n::tr("Voice Activity"),
                                i18n::tr("Kestrava sends while you speak, above the Input Sensitivity level."), !ptt) &&
        ptt) {
        prefs.push_to_talk = false;
        host.save_voice_prefs();
    }
    if (ui::settings::radio_row(theme, i18n::tr("Push to Talk"),
                                i18n::tr("Your microphone is sent only while you hold the shortcut, in any app."), ptt) &&
        !ptt) {
        prefs.push_to_talk = true;
        host.save_voice_prefs();
    }
    if (ptt) {
        ImGui::Dummy({1, 8});
        push_to_talk_shortcut(host, theme);
    }
}

// The picture fitted inside the rectangle, aspect kept, centred.
void paint_fitted(ondrel::TextureId texture, std::array<std::size_t, 2> size, ImVec2 min, ImVec2 max) {
    // A picture with no width or height would divide by zero in the scale below.
    if (size[0] == 0 || size[1] == 0) return;
    // The smaller ratio wins, so the whole picture fits. A 640 by 480 picture in a 480 by 270 box
    // gets min(0.75, 0.5625), becomes 360 by 270 and starts 60 from the left edge.
    const float scale = std::min((max.x - min.x) / float(size[0]), (max.y - min.y) / float(size[1]));
    const ImVec2 extent{float(size[0]) * scale, float(size[1]) * scale};
    const ImVec2 at{min.x + (max.x - min.x - extent.x) / 2, min.y + (max.y - min.y - extent.y) / 2};
    ImGui::GetWindowDrawList()->AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(texture), at,
                                                {at.x + extent.x, at.y + extent.y}, {0, 0}, {1, 1}, IM_COL32_WHITE, 8);
}

// Draws the camera choice, the picture box and the test buttons. The test object belongs to the
// host and gets its results between frames, so they are taken in first and the rest of the block
// works from them. While the call has its camera on, a line of text stands in for the test button.
void camera_block(Host& host, const style::Theme& theme) {
    auto& prefs = host.voice_prefs();
    auto& test = host.camera_test();
    const camera::CameraSource source = host.camera_source();
    // Both results are taken before `list()`, `running()` or `error()` is asked, so that the block
    // shows a finished listing or start in this frame.
    test.take_listing(source);
    test.take_start();
    ImGui::Dummy({1, 12});
    ui::settings::section_heading(theme, 1, marked("Camera"));
    std::vector<std::string> choices;
    // Null means the listing has not arrived, which differs from an empty list: the first shows
    // "Looking for cameras…", the second "No camera found".
    const camera::CameraList* cameras = test.list() ? &*test.list() : nullptr;
    if (cameras)
        for (const auto& camera : *cameras) choices.push_back(camera.name);
    // The drop-down gets a line of text even with no camera to offer. This entry is no camera, and
    // the pick below has to leave it out.
    if (choices.empty())
        choices.emplace_back(i18n::tr(cameras ? marked("No camera found") : marked("Looking for cameras…")));
    if (!host.prefs().experiments.macos_cameras) {
        muted_line(theme, std::string(i18n::tr("Cameras are experimental. Turn them on in Settings → Experimental → "
                                               "Cameras.")), 14);
        ImGui::Dummy({1, 12});
    }
    const std::size_t selected = cameras ? camera::camera_index(*cameras, prefs.camera_device) : 0;
    const auto picked = ui::settings::choice_row(
        theme, "camera_device", i18n::tr("Camera"),
        i18n::tr("The camera Kestrava turns on in a call (the camera button in the call's controls)."), choices, selected);
    // Choosing the placeholder stores nothing: either `cameras` is null, or its size is 0 and
    // index 0 is not below it.
    if (picked.changed && cameras && picked.index < cameras->size()) {
        // The id is what `camera_index` looks up and the test starts with; the name is stored
        // beside it from the same entry, so the two must be changed together.
        prefs.camera_device = (*cameras)[picked.index].id;
        prefs.camera_device_name = (*cameras)[picked.index].name;
        host.save_voice_prefs();
        // A test under way is stopped and started again with the new camera. With no test on, a
        // pick is just stored and turns no camera on.
        if (test.running() || test.starting()) {
            test.stop();
            test.start(source, prefs.camera_device, host.call_camera_on());
        }
    }

    const float width = std::min(ImGui::GetContentRegionAvail().x, 480.0f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // A 16:9 box, 480 by 270 at its widest.
    const ImVec2 max{min.x + width, min.y + width * 9 / 16};
    // Painted before the picture, so a picture of another shape gets black bars, and the texts
    // below have a dark ground.
    ImGui::GetWindowDrawList()->AddRectFilled(min, max, IM_COL32(0, 0, 0, 255), 8);
    // Read once for the picture, the line of text and the buttons, so all three agree within the
    // frame.
    const bool call_camera = host.call_camera_on();
    if (const auto picture = host.camera_picture(test, call_camera)) {
        paint_fitted(picture->texture, picture->size, min, max);
    } else {
        std::string text;
        // An error comes before the running state, so a failed test shows its reason rather than
        // "Starting your camera…".
        if (test.error())
            text = *test.error();
        else if (test.running() || test.starting())
            text = i18n::tr("Starting your camera…");
        else
            text = i18n::tr("Test your camera to see how you look.");
        // Nothing else here would redraw the page when the first picture arrives, so while a test
        // has none yet the page looks again every 100 ms.
        if (test.running() || test.starting()) host.request_frame_after(std::chrono::milliseconds(100));
        ui::paint_text(*ImGui::GetWindowDrawList(), {(min.x + max.x) / 2, (min.y + max.y) / 2},
                       ui::Align2::center_center(), std::move(text), ui::default_font(14), theme.text_muted);
    }
    // The box was painted straight to the draw list, which does not move ImGui's cursor. This
    // reserves its room; without it the buttons would be drawn over the picture.
    ImGui::Dummy({width, width * 9 / 16});
    ImGui::Dummy({1, 12});
    if (call_camera) {
        muted_line(theme, std::string(i18n::tr("Your camera is on in the call.")), 14);
    } else if (test.running() || test.starting()) {
        if (ui::settings::button(theme, i18n::tr("Stop Testing"), SettingsButtonKind::secondary).clicked) test.stop();
        // Keeps Refresh Cameras on the same line as the test button. The call's branch has no such
        // step, so there the button goes under the text.
        ImGui::SameLine(0, 8);
    } else {
        if (ui::settings::button(theme, i18n::tr("Test Video"), SettingsButtonKind::primary).clicked)
            test.start(source, prefs.camera_device, call_camera);
        ImGui::SameLine(0, 8);
    }
    if (ui::settings::button(theme, i18n::tr("Refresh Cameras"), SettingsButtonKind::secondary).clicked)
        test.refresh(source);
    ImGui::Dummy({1, 20});
    if (const auto value = ui::settings::row(
            theme, i18n::tr("Always preview video"),
            i18n::tr("Pops up a preview of your camera every time you turn on video, before anyone else sees it."),
            prefs.always_preview_video)) {
        prefs.always_preview_video = *value;
        host.save_voice_prefs();
    }
    muted_line(theme, std::string(i18n::tr("Your camera is sent end-to-end encrypted, like your voice.")), 14);
    ImGui::Dummy({1, 12});
}

// Shows one setting that is synced with the account instead of kept in the local preferences.
// Until the synced settings are there, the row is drawn disabled and nothing can be written; the
// demo has none and still gets a working row, shown as on.
void streaming_block(Host& host, const style::Theme& theme) {
    ImGui::Dummy({1, 12});
    ui::settings::section_heading(theme, 2, marked("the Voice & Video settings section about streaming your screen\x04" "Streaming"));
    namespace proto = discord::settings_proto;
    const std::string title(i18n::tr("Show Stream Previews"));
    const std::string description(i18n::tr("Allows others to see a preview of your stream before they join."));
    proto::RawSettings* synced = host.raw_settings();
    if (!synced && !host.demo()) {
        // Not changeable until the synced settings arrive.
        ui::settings::described_row(theme, title, description, ImGui::GetContentRegionAvail().x, true);
        ImGui::Dummy({1, 16});
        return;
    }
    // The stored field says hide, the switch says show, so the value is turned round here and
    // again when written. A field that is not set counts as 0, which shows the switch on.
    const bool shown = !synced || synced->uint(proto::SettingPath::hide_stream_previews).value_or(0) == 0;
    // Switching on writes 0 and switching off writes 1.
    if (const auto on = ui::settings::row(theme, title, description, shown))
        set_synced_setting(host, proto::SettingPath::hide_stream_previews, {proto::SettingValue::U64{*on ? 0u : 1u}});
}

// Draws the soundboard volume and the Entrance Sounds row. The slider writes the preference in
// place, as the device volumes do, but this block acts on the commit alone and does not call
// `apply_voice_prefs` during the drag.
void soundboard_block(Host& host, const style::Theme& theme) {
    auto& prefs = host.voice_prefs();
    ui::settings::section_heading(theme, 4, marked("Soundboard"));
    ui::settings::field_label(theme, marked("Soundboard Volume"));
    if (ui::settings::percent_slider("soundboard_volume", prefs.soundboard_volume, 100,
                                     std::min(ImGui::GetContentRegionAvail().x, 420.0f))
            .committed)
        host.save_voice_prefs();
    muted_line(theme, std::string(i18n::tr("Control how loud sounds are for you personally.")), 14);
    ImGui::Dummy({1, 12});
    ui::settings::service_only_row(theme, marked("Entrance Sounds"),
                                   marked("Choose a Soundboard sound to automatically play whenever you join a voice "
                                          "channel."),
                                   0);
}

// The cue rows' labels by cue kind.
constexpr std::array<const char*, 16> kCueLabels{
    marked("Mute"),           marked("Unmute"),       marked("Deafen"),       marked("Undeafen"),
    marked("User Join"),      marked("Voice Disconnected"), marked("User Join"), marked("User Leave"),
    marked("User Moved"),     marked("Stream Started"), marked("Stream Stopped"), marked("Viewer Join"),
    marked("Viewer Leave"),   marked("Outgoing Ring"), marked("Incoming Ring"),
    marked("a notification sound, played when a message arrives\x04" "Message")};

// Draws the main chimes switch and, while it is on, a row for each cue with its own switch and a
// Preview link. The main switch is a voice preference and the muted cues are local ones, so the
// two are saved by different calls.
void sounds_block(Host& host, const style::Theme& theme) {
    auto& voice = host.voice_prefs();
    auto& local = host.prefs();
    ui::settings::section_heading(theme, 3, marked("Sounds"));
    if (const auto on = ui::settings::row(theme, i18n::tr("Voice chimes"),
                                          i18n::tr("A short chime when you mute, unmute, deafen, undeafen, join or leave "
                                                   "a call, and when someone joins or leaves yours"),
                                          voice.sounds);
        on && *on != voice.sounds) {
        voice.sounds = *on;
        host.save_voice_prefs();
        // Cue 4 is the "User Join" chime, the one whose key `chimes_on_preview` looks for. The
        // volume goes from percent to a factor: 200% plays at 2.0.
        if (*on && chimes_on_preview(local)) host.play_cue(4, voice.output_volume / 100.0f);
    }
    if (!voice.sounds) return;
    // A flip is kept until the loop has ended, because every row searches `muted_cues` and the
    // change rewrites that list. It also means one save after the rows.
    std::optional<std::pair<std::string_view, bool>> flipped;
    for (const audio::CueKind kind : cue_rows()) {
        const auto& cue = audio::kCues[kind];
        // The rows repeat the same inner ids, such as "preview". The cue kind is different in each
        // row and keeps their clicks apart.
        ImGui::PushID(kind);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const float right = top.x + ImGui::GetContentRegionAvail().x;
        const auto font = ui::default_font(13);
        const std::string preview(i18n::tr("Preview"));
        const ImVec2 extent = ui::measure(preview, font);
        // The switch (40 wide) stands left of the Preview link, 70 from the row's end or further for a longer word.
        const float switch_left = right - std::max(extent.x + 20, 70.0f) - 40;
        // The label gets the room up to 16 before the switch, so a long translation is fitted
        // there and does not run under it.
        ui::paint_fitted_text(*ImGui::GetWindowDrawList(), {top.x, top.y + 18}, ui::Align2::left_center(),
                              std::string(i18n::tr_contextual(kCueLabels[kind])), ui::default_font(16), theme.text_normal,
                              switch_left - 16 - top.x);
        // The list holds the muted cues, so a key that is missing from it means the cue is on.
        bool on = std::ranges::find(local.muted_cues, cue.name) == local.muted_cues.end();
        ImGui::SetCursorScreenPos({switch_left, top.y + 8});
        // The switch writes its new state into `on`, so `!on` is the muted flag that
        // `set_cue_muted` expects.
        if (ui::settings::toggle_switch(theme, on).changed) flipped = std::pair{cue.name, !on};
        const ImVec2 at{right - extent.x, top.y + 18 - extent.y / 2};
        const auto link = ui::interact(at, {at.x + extent.x, at.y + extent.y}, ImGui::GetID("preview"), ui::Sense::click);
        ui::pointing_hand_on_hover(link);
        ui::paint_text(*ImGui::GetWindowDrawList(), at, ui::Align2::left_top(), preview, font, theme.text_link);
        const bool ring = kind == audio::kCallCalling || kind == audio::kCallRinging;
        // The cue's own switch is not asked, so a muted cue can still be heard here; all sounds
        // off or streamer mode's silence does stop it.
        if (link.clicked && !ring && preview_allowed(local)) host.play_cue(kind, voice.output_volume / 100.0f);
        // The parts above were placed by hand within the row. Going back to its top and reserving
        // 36 puts the next row at an even distance, with this row's parts centred on 18.
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({right - top.x, 36});
        ImGui::PopID();
    }
    if (flipped) {
        set_cue_muted(local, flipped->first, flipped->second);
        host.save_prefs();
    }
    ImGui::Dummy({1, 8});
}

// The sounds for messages and incoming calls are set on another page; this row opens that page in
// the same window.
void notifications_link(Host& host, const style::Theme& theme) {
    if (ui::settings::link_row(theme, "notifications", marked("Notifications"),
                               marked("Enable/disable sounds for new messages and incoming calls.")))
        open_settings(host.window(), UserSettingsPage::notifications, 1);
}

// Draws the Advanced section, with the reset as its last row. The reset takes two clicks: the
// first arms it and changes the button's label, the second carries it out. `reset_armed` is kept
// in the window's state, since the clicks fall in different frames.
void reset_block(Host& host, VoiceVideoState& state, const style::Theme& theme) {
    ui::settings::section_heading(theme, 5, marked("Advanced"));
    muted_line(theme, std::string(i18n::tr("Voice and video calls are end-to-end encrypted (DAVE).")), 14);
    ImGui::Dummy({1, 12});
    auto& prefs = host.voice_prefs();
    if (const auto on = ui::settings::row(
            theme, i18n::tr("Video Hardware Acceleration"),
            i18n::tr("Uses your GPU to encode and decode video. Turning it off saves about 80 MB of memory while you "
                     "watch a stream, but uses more CPU. Applies to the next stream or camera."),
            prefs.video_hardware_acceleration)) {
        prefs.video_hardware_acceleration = *on;
        host.save_voice_prefs();
    }
    if (const auto on = ui::settings::row(theme, marked("Debug logging"),
                                          marked("Write more detail to Kestrava's log file, for tracking down a problem."),
                                          host.prefs().debug_logging)) {
        host.prefs().debug_logging = *on;
        host.save_prefs();
    }
    if (ui::settings::button_row(theme, marked("Log files"), marked("This run's log, and the one before it."),
                                 marked("Open Folder"), SettingsButtonKind::secondary))
        host.open_log_folder();
    // Chosen before the click is handled, so the label asking for confirmation appears in the
    // frame after the first click.
    const auto& label = state.reset_armed ? marked("Click again to confirm") : marked("Reset Voice Settings");
    if (!ui::settings::button_row(theme, i18n::tr("Reset all Voice & Video settings"),
                                  i18n::tr("Return to the default set of Voice & Video settings: devices, volumes, input "
                                           "sensitivity, input profile, input mode and sounds."),
                                  i18n::tr(label), SettingsButtonKind::danger))
        return;
    if (state.reset_armed) {
        // The reset reaches into two stores: the voice preferences, and the muted cues in the
        // local ones. Both have to be saved, or the cues would be muted again after a restart.
        reset_voice_settings(host.voice_prefs(), host.prefs());
        host.save_voice_prefs();
        host.save_prefs();
        host.push_toast(std::string(i18n::tr("Voice & Video settings were reset.")), false);
    }
    // Reached on a click alone: it arms after the first one and disarms after the reset, so
    // another reset needs two clicks again.
    state.reset_armed = !state.reset_armed;
}

}  // namespace

// Scans the keys in scancode order and then the mouse buttons, and returns the first press that
// has a code. A key without one is passed over and the scan goes on. Key repeat is turned off, so
// a key held down counts in the frame it went down and not again.
std::uint32_t pressed_push_to_talk_key() {
    // ImGui's keys are the window's scancodes; its buttons 2 to 4 middle, back and forward.
    for (int scancode = 0; scancode < IM_ARRAYSIZE(ImGui::GetIO().KeysDown); ++scancode)
        if (ImGui::IsKeyPressed(scancode, false))
            if (const auto code = hotkey::code_of_window_scancode(scancode); code != 0) return code;
    // The left and right buttons, 0 and 1, are left out, so clicking the record button cannot
    // become the shortcut.
    for (int button = 2; button <= 4; ++button)
        if (ImGui::IsMouseClicked(button)) return static_cast<std::uint32_t>(button + 2);  // middle 4, back 5, forward 6
    return 0;
}

// The order decides the answer: with push-to-talk off there is no note even when no key is set,
// and a missing key is reported before an unheard one.
PushToTalkNote push_to_talk_note(const VoicePrefs& prefs, bool key_heard) {
    if (!prefs.push_to_talk) return PushToTalkNote::none;
    if (prefs.ptt_key == 0) return PushToTalkNote::no_shortcut;
    return key_heard ? PushToTalkNote::none : PushToTalkNote::key_unheard;
}

// Handles a key press first and draws afterwards, so a key recorded in this frame already shows in
// the row. The recording flag is in the window's voice state, and the click that sets it comes
// after the key check, so recording listens from the next frame on.
void push_to_talk_shortcut(Host& host, const style::Theme& theme) {
    auto& prefs = host.voice_prefs();
    auto& recording = host.window().voice.capturing_key;
    if (recording) {
        // Escape is tested before the keys are scanned, so it ends the recording with the old
        // shortcut kept and cannot be recorded itself.
        if (ui::escape_pressed()) {
            recording = false;
        } else if (const auto code = pressed_push_to_talk_key(); code != 0) {
            prefs.ptt_key = code;
            recording = false;
            host.save_voice_prefs();
        }
    }
    constexpr float kRowHeight = 40;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ui::paint_text(*ImGui::GetWindowDrawList(), {top.x, top.y + kRowHeight / 2}, ui::Align2::left_center(),
                   std::string(i18n::tr("Shortcut")), ui::family_font("medium", 16), theme.header_primary);
    const char* label = recording ? marked("Press a key…") : prefs.ptt_key == 0 ? marked("Record Keybind")
                                                                                 : marked("Edit Keybind");
    std::string key = prefs.ptt_key == 0 ? std::string() : hotkey::key_name(prefs.ptt_key);
    // `toupper` is undefined for negative values other than EOF, and a plain char may be negative;
    // taking the character as unsigned char avoids that.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string unset(i18n::tr("No keybind set"));
    // Measures what will really be drawn, the text for no shortcut or the key cap, because the
    // button's place depends on it.
    const float shown_width =
        prefs.ptt_key == 0 ? ui::measure(unset, ui::default_font(14)).x : ui::key_cap_size(key).x;
    const float button_w = ui::settings::button_width(i18n::tr(label));
    // Laid out from the right edge. In a row 600 wide, with a cap of 60 and a button of 120, the
    // button starts at 412 and the cap at 540, so it ends at 600.
    const float left = top.x + width - shown_width - 8 - button_w;
    ImGui::SetCursorScreenPos({left, top.y + (kRowHeight - 36) / 2});
    // The same button starts a recording and cancels it; cancelling leaves the stored key alone.
    if (ui::settings::button(theme, i18n::tr(label), recording ? SettingsButtonKind::primary
                                                               : SettingsButtonKind::secondary)
            .clicked)
        recording = !recording;
    const float shown_left = left + button_w + 8;
    if (prefs.ptt_key == 0) {
        ui::paint_text(*ImGui::GetWindowDrawList(), {shown_left, top.y + kRowHeight / 2}, ui::Align2::left_center(),
                       unset, ui::default_font(14), theme.text_muted);
    } else {
        ImGui::SetCursorScreenPos({shown_left, top.y + (kRowHeight - ui::key_cap_size(key).y) / 2});
        ui::key_cap(key, theme);
    }
    // Back to the top to reserve the whole row, so what follows starts below it whatever the
    // heights of the button and the key cap.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy({width, kRowHeight});
    // Keeps frames coming while a key is awaited. A press is seen only in the frame in which it
    // happens, so the row has to be drawn often.
    if (recording) host.request_frame_after(std::chrono::milliseconds(30));
    // A mode other than 0 is passed as `key_heard`. It is read anew for each frame, so the note
    // goes once the value changes.
    const PushToTalkNote note = push_to_talk_note(prefs, voice::settings::TRANSMIT_MODE.load() != 0);
    if (note == PushToTalkNote::no_shortcut) {
        muted_line(theme, std::string(i18n::tr("Until a shortcut is set, Kestrava keeps sending while you speak.")), 14);
        ImGui::Dummy({1, 12});
    } else if (note == PushToTalkNote::key_unheard) {
        muted_line(theme, std::string(i18n::tr("Kestrava can't hear keys on this display, so it keeps sending while you "
                                               "speak.")), 14);
        ImGui::Dummy({1, 12});
    }
    ImGui::Dummy({1, 8});
}

// Draws the sections from top to bottom, all working on the host's preferences directly.
// `reset_block` is last, so a reset happens after the other sections have been drawn, and they
// show the defaults from the next frame on.
void voice_video_page(Host& host, const style::Theme& theme) {
    auto& state = host.window().voice;
    ui::settings::section_heading(theme, 0, marked("Voice"));
    devices_block(host, theme);
    ImGui::Dummy({1, 22});
    mic_test_row(host, state, theme);
    sensitivity_block(host, theme);
    profile_block(host, theme);
    camera_block(host, theme);
    streaming_block(host, theme);
    sounds_block(host, theme);
    notifications_link(host, theme);
    soundboard_block(host, theme);
    reset_block(host, state, theme);
}

}  // namespace kestrava::settings
