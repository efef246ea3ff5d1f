/*
 * Builds the labels and entries of the device menus from the saved preferences and the last device
 * lists, and fetches those lists on a worker thread. The frame calls refresh_devices, which first
 * takes a finished listing and then may start the next. Worker and frame share one Slot per
 * listing; lists_ itself is touched by the frame's side alone, so reading it needs no lock.
 */
#include "hosts/device_choices.hpp"

#include <algorithm>
#include <utility>

#include "i18n/i18n.hpp"
#include "util/named_thread.hpp"

namespace kestrava::hosts {
namespace {

constexpr auto kListingInterval = std::chrono::seconds(5);

// One side, input or output, of the preferences and lists. It holds references and pointers into
// both, so it must not outlive the arguments of direction_of.
struct Direction {
    const std::optional<std::string>& saved_id;
    const std::optional<std::string>& saved_name;
    const std::vector<voice::settings::AudioDevice>* listed;  // none until the lists are in
    const std::optional<std::string>* default_name;
};

Direction direction_of(const VoicePrefs& prefs, const std::optional<AudioDeviceLists>& lists, bool input) {
    if (input)
        return {prefs.input_device, prefs.input_name, lists ? &lists->inputs : nullptr,
                lists ? &lists->default_input_name : nullptr};
    return {prefs.output_device, prefs.output_name, lists ? &lists->outputs : nullptr,
            lists ? &lists->default_output_name : nullptr};
}

std::string system_default_label(const Direction& direction) {
    if (direction.default_name && *direction.default_name)
        return i18n::tr_args("System Default – {name}", {{"name", **direction.default_name}});
    return std::string(i18n::tr("System Default"));
}

std::string saved_name_or_unknown(const Direction& direction) {
    return direction.saved_name ? *direction.saved_name : std::string(i18n::tr("Unknown device"));
}

}  // namespace

std::string device_label(const VoicePrefs& prefs, const std::optional<AudioDeviceLists>& lists, bool input) {
    const Direction direction = direction_of(prefs, lists, input);
    if (!direction.saved_id) return system_default_label(direction);
    if (!direction.listed) return saved_name_or_unknown(direction);
    // Matched by id, so a device renamed since it was saved shows its present name.
    for (const auto& device : *direction.listed)
        if (device.id == *direction.saved_id) return device.name;
    return i18n::tr_args("{name} (disconnected)", {{"name", saved_name_or_unknown(direction)}});
}

std::vector<DeviceChoice> device_choices(const VoicePrefs& prefs, const std::optional<AudioDeviceLists>& lists,
                                         bool input) {
    const Direction direction = direction_of(prefs, lists, input);
    std::vector<DeviceChoice> choices{{system_default_label(direction), std::nullopt, std::nullopt, !direction.saved_id}};
    if (direction.listed)
        for (const auto& device : *direction.listed)
            choices.push_back({device.name, device.id, device.name, direction.saved_id == device.id});
    if (!direction.saved_id) return choices;
    // The default entry in front has no id and cannot match here, because saved_id is set by now.
    const bool listed = std::ranges::any_of(choices, [&](const DeviceChoice& c) { return c.device_id == direction.saved_id; });
    if (!listed) choices.push_back({device_label(prefs, lists, input), direction.saved_id, std::nullopt, true});
    return choices;
}

// Destroying a joinable std::thread ends the program, so this waits for a listing still under way,
// however long it takes.
DeviceListing::~DeviceListing() {
    if (worker_.joinable()) worker_.join();
}

void DeviceListing::take_finished() {
    // Returns at once while the worker runs, so a frame never waits for the listing. The acquire
    // load pairs with the release store made after the result is in place.
    if (!pending_ || !pending_->done.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(pending_->mutex);
        // A listing that ended without lists leaves the old ones.
        if (pending_->result) lists_ = std::move(*pending_->result);
    }
    pending_.reset();
    // After done is set the worker has only wake left to run. The join also empties worker_, which
    // refresh_devices needs before it assigns the next thread.
    if (worker_.joinable()) worker_.join();
}

void DeviceListing::refresh_devices(Clock::time_point now, const ListAudioDevices& list, const std::function<void()>& wake) {
    take_finished();
    if (pending_ || !list) return;
    // A start at 10 s blocks calls until 15 s; a time before the last start counts as too early as
    // well.
    if (last_start_ && (now < *last_start_ || now - *last_start_ < kListingInterval)) return;
    last_start_ = now;
    auto slot = std::make_shared<Slot>();
    // The closure has its own copies and a share of the slot, and never touches this object.
    auto started = util::start_named_thread("kestrava-audio-devices", [slot, list, wake] {
        std::optional<AudioDeviceLists> result;
        try {
            result = list();
        } catch (...) {
            // No lists this time; the next listing comes 5 s later.
        }
        {
            std::lock_guard lock(slot->mutex);
            slot->result = std::move(result);
        }
        slot->done.store(true, std::memory_order_release);
        if (wake) wake();
    });
    if (!started) return;  // tried again 5 s later
    worker_ = std::move(*started);
    pending_ = std::move(slot);
}

}  // namespace kestrava::hosts
