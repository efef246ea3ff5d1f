/*
 * Keeps one desktop notification per channel and leads a click on it back to the interface.
 * message_arrived records the target and count, then shows the content; the notifier's callbacks
 * reach the same entries through Shared. A click moves its target to the clicked slot and queues a
 * shell action, after which take_target hands the target over. The mutex is held only while the
 * shared fields are touched, and is released before the notifier, the action queue or the wake
 * function is called.
 */
#include "notifications/notification_center.hpp"

#include <map>
#include <mutex>
#include <vector>

#include "chat/message_names.hpp"
#include "i18n/i18n.hpp"
#include "media/bytes_cache.hpp"
#include "media/decode.hpp"
#include "media/image_disk_cache.hpp"
#include "media/net_images.hpp"
#include "notifications/notification_text.hpp"
#include "shell/desktop_notifications.hpp"

namespace kestrava::notifications {

using discord::model::Message;

namespace {

constexpr std::uint32_t kAvatarSize = 80;
// The key of the program's own notifications: no channel has id 0.
constexpr std::uint64_t kOwnKey = 0;
// An avatar larger than this is not decoded for a notification.
constexpr std::uint32_t kMostAvatarPixels = 512;

// The author's avatar from the image cache (the built-in default avatars
// included), decoded; none while it is not there.
std::optional<media::RgbaImage> avatar_picture(const discord::model::User& author,
                                               const std::optional<std::filesystem::path>& cache_dir) {
    const std::string uri = author.avatar_or_default(kAvatarSize);
    const std::string_view key = net_images::bytes_key(uri);
    media::SharedBytes bytes;
    // Tested before the cache directory, so a default avatar is found even when no directory is
    // set.
    if (const auto number = net_images::default_avatar_number(key)) {
        bytes = net_images::default_avatar(*number);
    } else if (cache_dir) {
        if (const auto path = net_images::cache_file_path(*cache_dir / net_images::kDiskCacheFolder, key))
            bytes = net_images::read_cache_file(*path, key);
    }
    if (!bytes) return std::nullopt;
    // A picture that fails to decode counts as none, and the notification goes out without it.
    auto picture = media::decode_still(bytes.view(), {.max_width = kMostAvatarPixels, .max_height = kMostAvatarPixels});
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

}  // namespace

// What the service's thread and the interface thread share.
struct NotificationCenter::Shared {
    struct Entry {
        Target target;
        std::uint32_t count = 0;  // messages since the conversation's notification was last read or closed
    };

    // Guards entries, clicked and wake. The actions pointer is set in the constructor, before any
    // callback exists, and not changed later, so activated reads it without the lock.
    std::mutex mutex;
    std::map<std::uint64_t, Entry> entries;  // by channel id
    // Holds one target: a second click before take_target replaces the first.
    std::optional<Target> clicked;
    std::shared_ptr<shell::ShellActionQueue> actions;
    std::function<void()> wake;

    // A key without an entry does nothing. That covers a click on the program's own notification,
    // which has no entry, and one on a conversation withdrawn in the meantime.
    void activated(std::uint64_t key) {
        // Copied under the lock and called after it. std::mutex is not recursive, so a wake that
        // led to take_target on this thread would otherwise lock it twice.
        std::function<void()> wake_now;
        {
            std::lock_guard lock(mutex);
            const auto entry = entries.find(key);
            if (entry == entries.end()) return;
            // Stored before the action is queued, so whoever handles the action already finds the
            // target.
            clicked = entry->second.target;
            entries.erase(entry);  // acted on: the count starts again
            wake_now = wake;
        }
        if (actions) actions->push(static_cast<std::uint8_t>(shell::ShellAction::open_notification));
        if (wake_now) wake_now();
    }

    void closed(std::uint64_t key) {
        std::lock_guard lock(mutex);
        entries.erase(key);
    }
};

NotificationCenter::NotificationCenter(std::shared_ptr<shell::ShellActionQueue> actions, std::function<void()> wake,
                                       bool posting)
    : shared_(std::make_shared<Shared>()), posting_(posting) {
    shared_->actions = std::move(actions);
    shared_->wake = std::move(wake);
}

// Defined here, where Notifier is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::set_wake(std::function<void()> wake) {
    std::lock_guard lock(shared_->mutex);
    shared_->wake = std::move(wake);
}

void NotificationCenter::message_arrived(const Store& store, const Message& message, const Situation& situation) {
    // Refused messages return before the entry is touched, so they do not add to the count.
    if (!posting_ || !shown_on_desktop(store, message, situation)) return;
    const std::uint64_t key = message.channel_id.value;
    std::uint32_t count = 0;
    {
        std::lock_guard lock(shared_->mutex);
        // A new entry starts with count 0, so the first message makes it 1. Later ones keep the
        // entry but move its target: after three messages the count is 3 and a click leads to the
        // third.
        auto& entry = shared_->entries[key];
        entry.target = {chat::message_guild(store, message), message.channel_id, message.id};
        count = ++entry.count;
    }
    const NotificationText text = notification_text(store, message, count);
    desktop_notifications::Content content;
    content.summary = text.title;
    content.body = text.body;
    content.default_label = i18n::tr("Open");
    if (auto picture = avatar_picture(message.author, cache_dir_)) {
        content.width = static_cast<std::int32_t>(picture->size[0]);
        content.height = static_cast<std::int32_t>(picture->size[1]);
        content.rgba = std::move(picture->rgba);
    }
    notifier().show(key, content);
}

// Passes by the rules of shown_on_desktop; only the posting switch applies. It makes no entry, so
// withdraw_read and withdraw_all leave it alone.
void NotificationCenter::confirm(std::string body) {
    if (!posting_) return;
    desktop_notifications::Content content;
    content.summary = "Kestrava";
    content.body = std::move(body);
    content.default_label = i18n::tr("Open");
    notifier().show(kOwnKey, content);
}

desktop_notifications::Notifier& NotificationCenter::notifier() {
    if (!notifier_) {
        // Made at the first show, so without posting it is never created, which is why the
        // withdraw methods test the pointer. The callbacks hold shared_ by value and not this, so
        // the shared state lives as long as they do.
        notifier_ = std::make_unique<desktop_notifications::Notifier>(desktop_notifications::Events{
            .activated = [shared = shared_](std::uint64_t clicked) { shared->activated(clicked); },
            .closed = [shared = shared_](std::uint64_t gone) { shared->closed(gone); },
        });
    }
    return *notifier_;
}

void NotificationCenter::withdraw_read(const Store& store) {
    std::vector<std::uint64_t> read;
    {
        std::lock_guard lock(shared_->mutex);
        for (auto entry = shared_->entries.begin(); entry != shared_->entries.end();) {
            const auto state = store.read_states.find(entry->second.target.channel);
            // Message ids grow with time, so a last read id at or past the target means it was
            // seen. With the target at 105, a read state of 104 keeps the notification and 105
            // withdraws it; a channel without a read state keeps it too.
            const bool seen = state != store.read_states.end() && state->second.last_message_id &&
                              *state->second.last_message_id >= entry->second.target.message;
            if (!seen) {
                ++entry;
                continue;
            }
            read.push_back(entry->first);
            entry = shared_->entries.erase(entry);
        }
    }
    if (notifier_)
        for (const std::uint64_t key : read) notifier_->withdraw(key);
}

void NotificationCenter::withdraw_all() {
    std::vector<std::uint64_t> shown;
    {
        std::lock_guard lock(shared_->mutex);
        for (const auto& [key, entry] : shared_->entries) shown.push_back(key);
        shared_->entries.clear();
        // A click not yet taken is dropped as well, so its target cannot be opened after
        // everything was withdrawn.
        shared_->clicked.reset();
    }
    if (notifier_)
        for (const std::uint64_t key : shown) notifier_->withdraw(key);
}

std::optional<Target> NotificationCenter::take_target() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->clicked, std::nullopt);
}

}  // namespace kestrava::notifications
