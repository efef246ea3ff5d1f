#pragma once
// The text stack's emoji images: a lookup in the shared emoji image store that
// records what was asked for and wakes the window so the next frame loads it.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "text_render/paint/mesh.hpp"
#include "util/queue.hpp"

namespace kestrava::style {

// Loaded and failed emoji images, and the emoji asked for; the emoji loader fills
// `ready` and `failed` and drains `requested` on the interface thread.
struct EmojiImageStore {
    std::mutex mutex;
    std::map<std::string, ondrel::TextureId, std::less<>> ready;
    std::map<std::string, std::chrono::steady_clock::time_point, std::less<>> failed;
    std::set<std::string, std::less<>> requested;
};
EmojiImageStore& emoji_image_store();

// An emoji whose image failed is asked for again after this long.
inline constexpr std::chrono::seconds kEmojiRetryAfter{120};

// The lookup the text stack calls; `wake` is sent once per emoji that still has to load.
class EmojiImageLookup {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    EmojiImageLookup(EmojiImageStore& store, std::function<void()> wake, Clock now = std::chrono::steady_clock::now);
    std::optional<ondrel::TextureId> operator()(const std::string& key) const;

private:
    EmojiImageStore& store_;
    std::shared_ptr<std::mutex> wake_mutex_ = std::make_shared<std::mutex>();
    std::function<void()> wake_;
    Clock now_;
};

// One turn of the wake thread: every wake-up queued so far becomes one repaint
// request. False once the queue is closed.
bool merge_wakes(::util::Queue<std::monostate>& queue, const std::function<void()>& request_repaint);

// Once at start-up: the wake thread ("kestrava-emoji-wake", coalescing wake-ups into
// one repaint request each) and the lookup installed as the text stack's emoji source.
void install_emoji_source(std::function<void()> request_repaint);

}  // namespace kestrava::style
