/*
 * Turns the queued one-byte codes into typed actions, then carries them out on the host one after
 * the other. The two steps are separate, so the codes are checked once, while draining, and the
 * switch that runs them needs no default case. The file step of a reset stands apart and works on
 * the disk alone.
 */
#include "shell/shell_actions.hpp"

namespace kestrava::shell {

std::vector<ShellAction> drain_shell_actions(ShellActionQueue* queue) {
    std::vector<ShellAction> actions;
    // Most frames find none: a drain would build and free an empty queue.
    if (queue == nullptr || !queue->ready()) return actions;
    for (uint8_t code : queue->drain().items) {
        // The enum runs from 0 to open_notification = 5 without gaps, so one comparison is enough:
        // 5 passes, 6 is dropped. An action added after it must take over as the bound.
        if (code <= static_cast<uint8_t>(ShellAction::open_notification)) actions.push_back(ShellAction(code));
    }
    return actions;
}

void run_shell_actions(const std::vector<ShellAction>& actions, ShellHost& host) {
    for (ShellAction action : actions) {
        switch (action) {
            case ShellAction::show_window:
                host.show_window();
                break;
            case ShellAction::about:
                host.show_window();
                host.open_settings_page(kAboutPage);
                break;
            case ShellAction::open_notification:
                host.show_window();
                host.open_notification_target();
                break;
            case ShellAction::reset:
                host.reset();
                break;
            case ShellAction::restart:
                host.restart();
                break;
            case ShellAction::quit:
                host.quit();
                break;
        }
    }
}

void clear_data_dir(const std::filesystem::path& data_dir) {
    std::error_code error;
    // Entries are collected first and deleted afterwards, since what a directory iterator shows of
    // changes made during the walk is unspecified.
    std::vector<std::filesystem::path> doomed;
    for (auto it = std::filesystem::directory_iterator(data_dir, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        const auto& path = it->path();
        // Only a non-directory of this name is kept; a directory called the same is deleted with
        // its contents.
        if (path.filename() == "kestrava.log" && !it->is_directory(error)) continue;
        doomed.push_back(path);
    }
    for (const auto& path : doomed) std::filesystem::remove_all(path, error);
}

}  // namespace kestrava::shell
