// The tray icon against a private session bus with a fake tray (watcher and
// host): its clicks' codes, whether a host shows it, its icons and labels.
#include "shell/tray_icon.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "discord/gateway/tests/log_capture.hpp"
#include "support/fake_desktop/private_session_bus.hpp"
#include "support/fake_desktop/status_notifier_watcher.hpp"

namespace {

using kestrava::shell::ShellAction;
using kestrava::shell::ShellActionQueue;
using kestrava::shell::TrayIcon;
using kestrava::shell::TrayMenuEntry;
using kestrava::shell::TrayPixmap;
using kestrava::fake_desktop::PrivateSessionBus;
using kestrava::fake_desktop::StatusNotifierWatcher;

// Upper limit for a single wait; a wait ends as soon as its condition holds, so only a failing one
// takes this long.
constexpr auto kBound = std::chrono::seconds(10);

// Makes a square of one colour with four bytes per pixel, red first. Only red varies, so that byte
// alone tells the plain icon (10) from the marked one (200).
TrayPixmap filled(int size, std::uint8_t red) {
    TrayPixmap pixmap{size, {}};
    for (int i = 0; i < size * size; ++i) pixmap.rgba.insert(pixmap.rgba.end(), {red, 20, 30, 255});
    return pixmap;
}

// The empty label makes entry 4 a separator, whose action is not sent when it is clicked. The
// tests below use these indexes, so inserting an entry shifts them.
const std::vector<TrayMenuEntry> kMenu = {
    {"Open Kestrava", ShellAction::show_window}, {"About", ShellAction::about}, {"Restart", ShellAction::restart},
    {"Reset", ShellAction::reset}, {"", ShellAction::show_window}, {"Quit", ShellAction::quit}};

// A tray icon whose wake-ups the test can wait for.
struct Tray {
    std::shared_ptr<ShellActionQueue> actions = std::make_shared<ShellActionQueue>();
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    // Declared last so that it is destroyed first: its wake callback uses the mutex, condition
    // variable and counter above.
    std::unique_ptr<TrayIcon> icon;

    Tray() {
        icon = TrayIcon::start({.icon = {filled(2, 10)},
                                .marked_icon = {filled(2, 200)},
                                .menu = kMenu,
                                .actions = actions,
                                .wake = [this] {
                                    std::lock_guard lock(mutex);
                                    ++wakes;
                                    woken.notify_all();
                                }});
    }

    // The predicate runs with the mutex held, so it may read wakes but must not lock the mutex
    // itself. It is looked at again after a wake-up or at the time limit, not in between.
    bool wait_for(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return woken.wait_for(lock, kBound, done);
    }
    // Relies on the icon calling wake after shown() changes; a change without a wake would be
    // noticed only at the limit.
    bool wait_shown(bool shown) {
        return wait_for([&] { return icon->shown() == shown; });
    }
    // wake_count is the total since the start, not the number still to come. Draining empties the
    // queue, so each call returns just the codes sent since the previous one.
    std::vector<std::uint8_t> codes_after(int wake_count) {
        EXPECT_TRUE(wait_for([&] { return wakes >= wake_count; }));
        std::vector<std::uint8_t> codes;
        for (auto code : actions->drain().items) codes.push_back(code);
        return codes;
    }
};

TEST(TrayIcon, MenuEntriesAndTheIconsClickSendTheirCodes) {
    PrivateSessionBus bus;
    StatusNotifierWatcher tray;
    Tray item;
    ASSERT_TRUE(item.icon);
    ASSERT_TRUE(tray.wait_for_item(kBound));
    ASSERT_TRUE(item.wait_shown(true));

    const auto menu = tray.menu();
    ASSERT_EQ(menu.size(), kMenu.size());
    EXPECT_EQ(menu[4].type, "separator");
    const struct {
        std::size_t entry;
        std::string label;
        ShellAction action;
    } cases[] = {{0, "Open Kestrava", ShellAction::show_window}, {1, "About", ShellAction::about},
                 {2, "Restart", ShellAction::restart}, {3, "Reset", ShellAction::reset}, {5, "Quit", ShellAction::quit}};
    // Wakes from start-up are already counted, so each click is awaited as one more than this.
    int wakes = item.wakes;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        EXPECT_EQ(menu[entry.entry].label, entry.label);
        ASSERT_TRUE(tray.click(menu[entry.entry].id));
        EXPECT_EQ(item.codes_after(++wakes), std::vector<std::uint8_t>{static_cast<std::uint8_t>(entry.action)});
    }
    // A separator and an id the menu does not have send nothing; the latter is an error.
    EXPECT_TRUE(tray.click(menu[4].id));
    EXPECT_FALSE(tray.click(99));
    ASSERT_TRUE(tray.activate());
    // A code sent by the separator or by id 99 would turn up in this drain beside the 0.
    EXPECT_EQ(item.codes_after(++wakes), std::vector<std::uint8_t>{0});
}

TEST(TrayIcon, IsShownOnlyWhileAHostIsRegistered) {
    PrivateSessionBus bus;
    // Starts with a watcher but no host, so the item can register before anything shows it.
    StatusNotifierWatcher tray(false);
    Tray item;
    ASSERT_TRUE(tray.wait_for_item(kBound));
    tray.set_host_registered(true);
    ASSERT_TRUE(item.wait_shown(true));
    tray.set_host_registered(false);
    EXPECT_TRUE(item.wait_shown(false));
}

TEST(TrayIcon, WithoutATrayOnTheBusNothingIsShownAndOneLineSaysSo) {
    gateway_test::LogCapture log;
    PrivateSessionBus bus;
    {
        // The inner scope ends the icon before the log is read, so a second line written while it
        // shuts down would be caught too.
        Tray item;
        ASSERT_TRUE(item.icon);
        ASSERT_TRUE(item.wait_for([&] { return item.wakes >= 1; }));  // the bus said there is no watcher
        EXPECT_FALSE(item.icon->shown());
    }
    const std::string text = log.text();
    const auto first = text.find("tray: no tray host on the session bus");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("tray: no tray host", first + 1), std::string::npos) << text;
}

TEST(TrayIcon, MarkedIconAndNewLabelsReachTheHost) {
    PrivateSessionBus bus;
    StatusNotifierWatcher tray;
    Tray item;
    ASSERT_TRUE(tray.wait_for_item(kBound));
    ASSERT_TRUE(item.wait_shown(true));
    auto icon = tray.icon();
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].width, 2);
    // ARGB in network order.
    EXPECT_EQ((std::vector<std::uint8_t>(icon[0].argb.begin(), icon[0].argb.begin() + 4)),
              (std::vector<std::uint8_t>{255, 10, 20, 30}));

    // Counted before the change, so that signals already seen cannot end the wait below.
    const int icons = tray.signals("NewIcon");
    item.icon->set_marked(true);
    ASSERT_TRUE(tray.wait_for_signal("NewIcon", icons, kBound));
    // Byte 0 is alpha, so byte 1 is red, which is 200 in the marked icon.
    EXPECT_EQ(tray.icon().at(0).argb.at(1), 200);

    const int layouts = tray.signals("LayoutUpdated");
    auto menu = kMenu;
    menu[0].label = "Abrir o Kestrava";
    item.icon->set_menu(menu);
    ASSERT_TRUE(tray.wait_for_signal("LayoutUpdated", layouts, kBound));
    EXPECT_EQ(tray.menu().at(0).label, "Abrir o Kestrava");
}

}  // namespace
