/*
 * Answers the text stack's emoji lookups from a shared store and turns the first request for an
 * image that is not ready into a wake-up. Wake-ups pass through a queue to a detached thread,
 * which drains them and asks for a repaint, so that a lookup only pushes an item. A key in
 * `requested` sends no second wake-up until it is taken out of the set.
 */
#include "style/emoji_source.hpp"

#include <condition_variable>
#include <variant>

#include "text_render/text/emoji.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::style {

EmojiImageStore& emoji_image_store() {
    static EmojiImageStore store;
    return store;
}

EmojiImageLookup::EmojiImageLookup(EmojiImageStore& store, std::function<void()> wake, Clock now)
    : store_(store), wake_(std::move(wake)), now_(std::move(now)) {}

std::optional<ondrel::TextureId> EmojiImageLookup::operator()(const std::string& key) const {
    std::lock_guard lock(store_.mutex);
    // A recent failure answers none and records nothing; from 120 seconds on the key goes through
    // the normal request path again.
    if (const auto failed = store_.failed.find(key); failed != store_.failed.end()) {
        const auto now = now_();
        if (failed->second > now || now - failed->second < kEmojiRetryAfter) return std::nullopt;
    }
    std::optional<ondrel::TextureId> answer;
    if (const auto ready = store_.ready.find(key); ready != store_.ready.end()) answer = ready->second;
    if (!store_.requested.contains(key)) {
        store_.requested.insert(key);
        if (!answer) {
            // Copies of a lookup share this mutex, so their wake calls run one at a time. The
            // store's lock is held here too, so `wake_` must not lock the store.
            std::lock_guard wake_lock(*wake_mutex_);
            wake_();
        }
    }
    return answer;
}

bool merge_wakes(::util::Queue<std::monostate>& queue, const std::function<void()>& request_repaint) {
    const auto drained = queue.drain();
    if (!drained.items.empty() && request_repaint) request_repaint();
    return !drained.closed;
}

void install_emoji_source(std::function<void()> request_repaint) {
    // The wake channel: a burst of sends becomes one repaint request.
    struct Channel {
        util::Queue<std::monostate> queue;
        std::mutex mutex;
        std::condition_variable arrived;
    };
    auto channel = std::make_shared<Channel>();
    auto thread = util::start_named_thread("kestrava-emoji-wake", [channel, request_repaint] {
        auto guard = channel->queue.on_arrival([&] { channel->arrived.notify_one(); });
        for (;;) {
            {
                std::unique_lock lock(channel->mutex);
                channel->arrived.wait(lock, [&] { return channel->queue.ready(); });
            }
            if (!merge_wakes(channel->queue, request_repaint)) return;
        }
    });
    // Without the thread nothing would drain the queue, so the source is not installed.
    if (!thread) {
        util::log::logger("kestrava::style")->warn("emoji: couldn't start the wake thread: {}", thread.error().message());
        return;
    }
    thread->detach();
    const EmojiImageLookup lookup(emoji_image_store(), [channel] { channel->queue.push(std::monostate{}); });
    ondrel::emoji::set_source([lookup](const std::string& key) { return lookup(key); });
}

}  // namespace kestrava::style
