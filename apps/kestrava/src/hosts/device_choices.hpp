#pragma once
// The microphone and speaker choices of the device menus: the lists the
// audio layer gave last (taken on a short-lived thread at most every 5 s
// while a device menu is open), the label of the current choice and the
// entries offered.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "persistence/voice_prefs.hpp"
#include "voice/audio/devices.hpp"

namespace kestrava::hosts {

using AudioDeviceLists = voice::settings::DeviceList;
// Lists the machine's audio devices; runs on the listing thread.
using ListAudioDevices = std::function<AudioDeviceLists()>;

struct DeviceChoice {
    std::string label;
    std::optional<std::string> device_id;    // none: the system default
    std::optional<std::string> device_name;  // none: the default, or a saved device no longer listed
    bool selected = false;
    bool operator==(const DeviceChoice&) const = default;
};

// The label of the direction's current choice: "System Default" (with the
// default's name once known), the listed device's name, or the saved name
// (" (disconnected)" once the lists are in and it is not among them).
std::string device_label(const VoicePrefs& prefs, const std::optional<AudioDeviceLists>& lists, bool input);
// The system default first, then the listed devices in order, then the saved
// device when it is not listed: the current choice is always there, marked.
std::vector<DeviceChoice> device_choices(const VoicePrefs& prefs, const std::optional<AudioDeviceLists>& lists,
                                         bool input);

// The last finished listing and the one running.
class DeviceListing {
public:
    using Clock = std::chrono::steady_clock;
    DeviceListing() = default;
    DeviceListing(const DeviceListing&) = delete;
    DeviceListing& operator=(const DeviceListing&) = delete;
    ~DeviceListing();

    // Once a frame while a device choice shows: takes a finished listing,
    // and starts one when none runs and 5 s passed since the last start.
    // `wake` asks for a frame once the lists are in (from the listing thread).
    void refresh_devices(Clock::time_point now, const ListAudioDevices& list, const std::function<void()>& wake);
    const std::optional<AudioDeviceLists>& lists() const { return lists_; }
    bool running() const { return pending_ != nullptr; }

private:
    struct Slot {
        std::mutex mutex;
        std::optional<AudioDeviceLists> result;
        std::atomic<bool> done = false;
    };
    void take_finished();

    std::optional<AudioDeviceLists> lists_;
    std::shared_ptr<Slot> pending_;
    std::thread worker_;
    std::optional<Clock::time_point> last_start_;
};

}  // namespace kestrava::hosts
