#pragma once
// The program's desktop notifications of arriving messages: one per
// conversation, replaced by its next message (the count grows), withdrawn
// once the conversation is read, and a click opens the conversation at the
// message through the shell action "open the pending notification target".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "discord/model/message.hpp"
#include "notifications/notification_rules.hpp"
#include "shell/shell_actions.hpp"
#include "store/store.hpp"

namespace kestrava::desktop_notifications {
class Notifier;
}

namespace kestrava::notifications {

// Where a click on a notification leads.
struct Target {
    std::optional<discord::model::Id> guild;  // none: a direct or group message
    discord::model::Id channel;
    discord::model::Id message;
    bool operator==(const Target&) const = default;
};

class NotificationCenter {
public:
    // `actions` takes the click's shell action; `wake` asks for a frame (any
    // thread). Without `posting` nothing reaches the desktop (headless tests).
    NotificationCenter(std::shared_ptr<shell::ShellActionQueue> actions, std::function<void()> wake,
                       bool posting = true);
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Where the avatars' image cache lies ("img-v2" below it); none: the program's icon only.
    void set_cache_dir(std::optional<std::filesystem::path> dir) { cache_dir_ = std::move(dir); }
    void set_wake(std::function<void()> wake);

    // A message the store's rules said notifies: shown when `situation` lets it.
    void message_arrived(const Store& store, const discord::model::Message& message, const Situation& situation);
    // Once a frame: the notifications of conversations read since are withdrawn.
    void withdraw_read(const Store& store);
    // A notification of the program's own, outside any conversation (a confirmation, say).
    void confirm(std::string body);
    // Every notification withdrawn (the login ended).
    void withdraw_all();
    // The target of the notification clicked last, taken; none when none was clicked since.
    std::optional<Target> take_target();

private:
    struct Shared;
    desktop_notifications::Notifier& notifier();

    std::shared_ptr<Shared> shared_;
    std::optional<std::filesystem::path> cache_dir_;
    bool posting_ = true;
    std::unique_ptr<desktop_notifications::Notifier> notifier_;
};

}  // namespace kestrava::notifications
