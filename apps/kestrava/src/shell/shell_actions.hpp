#pragma once
// Shell-level actions a platform integration (a tray menu, say) asks for with
// one-byte codes; the frame drains the queue early and runs them in order.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "util/queue.hpp"

namespace kestrava::shell {

enum class ShellAction : uint8_t {
    show_window = 0,
    about = 1,              // show the window, settings on the About page
    reset = 2,              // log every account out, delete settings and cache, restart
    restart = 3,
    quit = 4,
    open_notification = 5,  // show the window, open the pending notification's target
};

inline constexpr uint8_t kAboutPage = 22;

using ShellActionQueue = util::Queue<uint8_t>;

// Everything waiting now, in arrival order; codes that name no action are skipped.
std::vector<ShellAction> drain_shell_actions(ShellActionQueue* queue);

// What the actions do to the application; App implements it.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual void show_window() = 0;  // make visible, un-minimise, focus; the hidden flag cleared
    virtual void open_settings_page(uint8_t page) = 0;
    virtual void open_notification_target() = 0;
    virtual void reset() = 0;
    virtual void restart() = 0;
    virtual void quit() = 0;  // sets the quitting flag, then closes the window
};

void run_shell_actions(const std::vector<ShellAction>& actions, ShellHost& host);

// The reset's file step: deletes every entry of the data directory but the
// file "kestrava.log"; failures are ignored.
void clear_data_dir(const std::filesystem::path& data_dir);

}  // namespace kestrava::shell
