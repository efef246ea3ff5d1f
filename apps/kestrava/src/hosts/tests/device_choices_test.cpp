// The device menus' choices and labels, and the listing that feeds them:
// one listing at a time, at most every 5 s, old lists kept when one fails.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "hosts/device_choices.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::VoicePrefs;
using kestrava::hosts::AudioDeviceLists;
using kestrava::hosts::DeviceChoice;
using kestrava::hosts::DeviceListing;

// Sets the input pair alone and leaves the output fields at their defaults. The output test relies
// on that to show that a saved input doesn't leak into the output side.
VoicePrefs saved_input(std::optional<std::string> id, std::optional<std::string> name) {
    VoicePrefs prefs;
    prefs.input_device = std::move(id);
    prefs.input_name = std::move(name);
    return prefs;
}

// Has two inputs because HeldListing cuts them down to one for its first listing. The missing
// default output name makes the output side fall back to the plain "System Default".
const AudioDeviceLists kListed{.inputs = {{"pci", "Built-in Microphone"}, {"bt", "Headset"}},
                               .outputs = {{"hdmi", "Monitor"}},
                               .default_input_name = "Built-in Microphone",
                               .default_output_name = std::nullopt};

// Checks the closed menu's label and the open menu's rows from the same prefs and lists, so the
// two can't drift apart: in each case the label is also the text of the one selected row.
TEST(DeviceChoices, TheCurrentChoiceIsAlwaysListedAndMarked) {
    struct Case {
        const char* what;
        VoicePrefs prefs;
        // Nullopt means not listed yet, which is not the same as listed without the saved device.
        // The saved "usb" reads "USB Mic" before a listing and "USB Mic (disconnected)" once
        // kListed lacks it.
        std::optional<AudioDeviceLists> lists;
        std::string label;
        std::vector<DeviceChoice> choices;
    };
    // A choice holds its label, the id and name to save, and whether it is selected. A listed
    // device uses its listed name, so "bt" saved as "Old name" shows "Headset". A saved device
    // that isn't listed gets an extra last row with an empty name, otherwise the menu would show
    // nothing as chosen.
    const std::vector<Case> cases{
        {"nothing saved, not listed yet", {}, std::nullopt, "System Default", {{"System Default", {}, {}, true}}},
        {"nothing saved, listed",
         {},
         kListed,
         "System Default – Built-in Microphone",
         {{"System Default – Built-in Microphone", {}, {}, true},
          {"Built-in Microphone", "pci", "Built-in Microphone", false},
          {"Headset", "bt", "Headset", false}}},
        {"saved and listed",
         saved_input("bt", "Old name"),
         kListed,
         "Headset",
         {{"System Default – Built-in Microphone", {}, {}, false},
          {"Built-in Microphone", "pci", "Built-in Microphone", false},
          {"Headset", "bt", "Headset", true}}},
        {"saved, unplugged",
         saved_input("usb", "USB Mic"),
         kListed,
         "USB Mic (disconnected)",
         {{"System Default – Built-in Microphone", {}, {}, false},
          {"Built-in Microphone", "pci", "Built-in Microphone", false},
          {"Headset", "bt", "Headset", false},
          {"USB Mic (disconnected)", "usb", {}, true}}},
        {"saved with a name, not listed yet",
         saved_input("usb", "USB Mic"),
         std::nullopt,
         "USB Mic",
         {{"System Default", {}, {}, false}, {"USB Mic", "usb", {}, true}}},
        {"saved without a name, not listed yet",
         saved_input("usb", std::nullopt),
         std::nullopt,
         "Unknown device",
         {{"System Default", {}, {}, false}, {"Unknown device", "usb", {}, true}}},
        {"saved without a name, unplugged",
         saved_input("usb", std::nullopt),
         kListed,
         "Unknown device (disconnected)",
         {{"System Default – Built-in Microphone", {}, {}, false},
          {"Built-in Microphone", "pci", "Built-in Microphone", false},
          {"Headset", "bt", "Headset", false},
          {"Unknown device (disconnected)", "usb", {}, true}}},
    };
    for (const auto& c : cases) {
        // The last argument picks the side: true reads the input fields and lists, false the
        // output ones.
        EXPECT_EQ(kestrava::hosts::device_label(c.prefs, c.lists, true), c.label) << c.what;
        EXPECT_EQ(kestrava::hosts::device_choices(c.prefs, c.lists, true), c.choices) << c.what;
    }
}

TEST(DeviceChoices, TheOutputSideReadsItsOwnFields) {
    VoicePrefs prefs = saved_input("bt", "Headset");  // an input saved, no output
    // The saved input "bt" must not show here: no output is saved, so the label is that of the
    // default row.
    EXPECT_EQ(kestrava::hosts::device_label(prefs, kListed, false), "System Default") << "no default output name";
    prefs.output_device = "hdmi";
    const auto choices = kestrava::hosts::device_choices(prefs, kListed, false);
    // Asserted rather than expected, since the next lines index both rows.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_FALSE(choices[0].selected);
    EXPECT_EQ(choices[1], (DeviceChoice{"Monitor", "hdmi", "Monitor", true}));
}

// A listing the test lets finish: each call waits for its release, then lists or fails.
class HeldListing {
public:
    // The returned function captures this, so the HeldListing has to outlive each listing started
    // with it. The test declares it before the DeviceListing, which is therefore destroyed first.
    kestrava::hosts::ListAudioDevices function() {
        return [this] {
            // Calls count from 1, so each slot is call - 1. The wait below blocks until the test
            // thread releases it, so a listing has to run on another thread, and the counter is
            // atomic because calls() reads it from the test.
            const int call = ++calls_;
            releases_[call - 1].get_future().wait();
            // Read only after the wait: release() writes the flag before it sets the promise,
            // which makes the plain bool array safe to share.
            if (fails_[call - 1]) throw std::runtime_error("no sound server");
            AudioDeviceLists lists = kListed;
            // The first listing gives one input and later ones two, so the size of the kept list
            // tells which listing it came from.
            lists.inputs.resize(call == 1 ? 1 : 2);
            return lists;
        };
    }
    // May run before the listing thread reaches its wait, since the promise remembers being set. A
    // second release of the same call would throw, as a promise is set only once.
    void release(int call, bool fail = false) {
        fails_[call - 1] = fail;
        releases_[call - 1].set_value();
    }
    int calls() const { return calls_; }

private:
    std::atomic<int> calls_ = 0;
    // One promise for each of the three listings the test starts; a fourth call would index past
    // the end.
    std::promise<void> releases_[3];
    bool fails_[3] = {false, false, false};
};

// Refreshes until the listing's wake-up came and its result is taken; false past the bound.
bool finish(DeviceListing& listing, DeviceListing::Clock::time_point at, const kestrava::hosts::ListAudioDevices& list,
            std::future<void> woken) {
    // This bound is real time and only stops a hung test; the time points passed as at are made
    // up.
    if (woken.wait_for(10s) != std::future_status::ready) return false;
    // The wake-up alone doesn't publish anything: a refresh on the test thread takes the result.
    // It has to fall less than 5 s after the last start, as a new listing could otherwise begin in
    // the same call and running() would stay true.
    listing.refresh_devices(at, list, {});
    return !listing.running();
}

TEST(DeviceListing, OneListingAtATimeAtMostEveryFiveSecondsAndAFailedOneKeepsTheLists) {
    HeldListing held;
    const auto list = held.function();
    DeviceListing listing;
    // Times are made up, so the 5 s spacing is tested without waiting. Starting 100 s past the
    // epoch leaves room to step back by 1 s.
    const auto t0 = DeviceListing::Clock::time_point{} + 100s;
    std::promise<void> first_woken;
    listing.refresh_devices(t0, list, [&] { first_woken.set_value(); });
    EXPECT_TRUE(listing.running());
    listing.refresh_devices(t0 + 1s, list, {});  // still running: nothing new
    // Nothing has been taken yet, so there are no lists at all rather than empty ones.
    EXPECT_FALSE(listing.lists());
    held.release(1);
    ASSERT_TRUE(finish(listing, t0 + 2s, list, first_woken.get_future()));
    ASSERT_TRUE(listing.lists());
    EXPECT_EQ(listing.lists()->inputs.size(), 1u);
    // The spacing counts from the start at t0, not from the result taken at t0 + 2 s; 4 s is still
    // too early.
    listing.refresh_devices(t0 + 4s, list, {});
    EXPECT_FALSE(listing.running()) << "within 5 s of the last start";
    listing.refresh_devices(t0 - 1s, list, {});
    EXPECT_FALSE(listing.running()) << "a clock gone backwards starts nothing";
    EXPECT_EQ(held.calls(), 1);

    std::promise<void> second_woken;
    // Exactly 5 s after the first start is enough.
    listing.refresh_devices(t0 + 5s, list, [&] { second_woken.set_value(); });
    EXPECT_TRUE(listing.running());
    held.release(2, true);
    ASSERT_TRUE(finish(listing, t0 + 6s, list, second_woken.get_future()));
    ASSERT_TRUE(listing.lists()) << "the old lists stay";
    // Still the single input of the first listing; a result from the second would have had two.
    EXPECT_EQ(listing.lists()->inputs.size(), 1u);

    std::promise<void> third_woken;
    // The failed listing counts for the spacing too: it started at t0 + 5 s, so the next may start
    // at t0 + 10 s.
    listing.refresh_devices(t0 + 10s, list, [&] { third_woken.set_value(); });
    held.release(3);
    ASSERT_TRUE(finish(listing, t0 + 11s, list, third_woken.get_future()));
    EXPECT_EQ(listing.lists()->inputs.size(), 2u) << "the next listing replaces them";
    // Three starts in all, so none of the refreshes that took a result began another listing.
    EXPECT_EQ(held.calls(), 3);
}

}  // namespace
