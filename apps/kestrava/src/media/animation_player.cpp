/*
 * Decides which frame of an animation to draw now and gets animations loaded, decoded and shrunk
 * again. A key normally passes through the table as Waiting, Loading and then Ready or Failed; the
 * budget later turns Ready into Still, and a Still that should move again is queued for another
 * decode. Drawing asks for a frame URI, the loader resolves that URI or queues the encoded bytes,
 * and a worker thread stores the decoded result. The table's mutex guards the entries and is
 * released before decoding and before calls into the registry, because the loader takes the same
 * mutex.
 */
#include "media/animation_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "media/animated_decode.hpp"
#include "media/animation_keys.hpp"
#include "media/fast_images.hpp"
#include "media/registry.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "util/overloaded.hpp"

namespace kestrava::video {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::video");
    return *logger;
}

std::mutex installed_mutex;
// Held weakly, so the budget call neither keeps a table alive nor touches one whose owners are
// gone.
std::weak_ptr<AnimationTable> installed_table;

// Log lines get the key only up to its first '?' or '#', which keeps query strings and fragments
// out of the log.
std::string_view shortened(std::string_view key) { return key.substr(0, key.find_first_of("?#")); }

uint64_t saturating_ms(double seconds) {
    const double ms = seconds * 1000.0;
    // Written as a negation so that NaN gives 0 too, like zero and negative times.
    if (!(ms > 0)) return 0;
    // The 64-bit maximum rounds up to 2^64 as a double, so this stops every value whose conversion
    // would be undefined.
    if (ms >= double(std::numeric_limits<uint64_t>::max())) return std::numeric_limits<uint64_t>::max();
    return uint64_t(ms);
}

}  // namespace

// Rounds the end up to the 33 ms grid and moves one step on when that is less than 11 ms away.
// With now 90 and end 95 the grid point 99 is too near, so 132 is taken and the delay is 42. The
// end must not lie before now, or the unsigned subtraction could wrap.
uint64_t redraw_delay_ms(uint64_t now, uint64_t end) {
    uint64_t grid = (end + kFrameGridMs - 1) / kFrameGridMs * kFrameGridMs;
    if (grid < now + 11) grid += kFrameGridMs;
    return grid - now;
}

void enforce_budget() {
    std::shared_ptr<AnimationTable> table;
    {
        // This lock covers only the pointer copy; the copy keeps the table alive while its own
        // mutex is taken afterwards.
        std::lock_guard lock(installed_mutex);
        table = installed_table.lock();
    }
    if (table) enforce_budget_on(*table);
}

// Takes the table's mutex itself, so a caller must not hold it. Idle animations become stills
// whatever the total is; others follow, least recently shown first, only while the total exceeds
// the budget.
void enforce_budget_on(AnimationTable& table) {
    std::lock_guard lock(table.mutex);
    const auto now = table.clock();
    std::erase_if(table.entries, [&](const auto& item) {
        const auto* waiting = std::get_if<Waiting>(&item.second);
        return waiting && media::whole_seconds(waiting->start, now) >= kIdleStillSeconds;
    });
    struct Candidate {
        media::Instant last_used;
        std::string key;
        uint64_t size;
    };
    // Animations still being decoded count towards the total, so a large decode can push finished
    // ones down to stills.
    uint64_t total = decoding_bytes().load();
    std::vector<Candidate> candidates;
    for (auto& [key, entry] : table.entries) {
        auto* ready = std::get_if<Ready>(&entry);
        if (!ready || ready->animation->frame_count() < 2) continue;
        if (media::whole_seconds(ready->last_used, now) >= kIdleStillSeconds) {
            // The assignment destroys the Ready that the pointer refers to, so nothing may use it
            // after this line.
            entry = Still{ready->animation->still(), false};
            continue;
        }
        const uint64_t size = ready->animation->byte_size();
        candidates.push_back({ready->last_used, key, size});
        total += size;
    }
    if (candidates.empty()) return;
    const auto newest = std::max_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
                            return a.last_used < b.last_used;
                        })->last_used;
    // Whatever was shown less than 250 ms before the newest one is spared, even over budget. With
    // the newest at 1000 ms, one last used at 800 stays and one at 750 may be reduced.
    std::erase_if(candidates, [&](const Candidate& c) { return c.last_used + kOnScreenWindow > newest; });
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // The key breaks ties, so the outcome does not depend on the order of the hash map.
        return a.last_used != b.last_used ? a.last_used < b.last_used : a.key < b.key;
    });
    for (const auto& candidate : candidates) {
        if (total <= kAnimationBudgetBytes) break;
        auto it = table.entries.find(candidate.key);
        if (it == table.entries.end()) continue;
        if (auto* ready = std::get_if<Ready>(&it->second)) {
            it->second = Still{ready->animation->still(), false};
            total -= candidate.size;
        }
    }
}

// Decodes without the lock, then stores the result under it. The budget, release and repaint steps
// follow once the lock is gone, as the budget step locks the table again.
void decode_animation_job(AnimationTable& table, std::string key, media::SharedBytes bytes, const PlayerConfig& config) {
    auto result = decode_animation(key, bytes.view());
    AnimEntry state;
    if (result) {
        const auto& animation = **result;
        const auto first = animation.frame(0);
        util::log::debug(log(), "anim: {} decoded, {} frames at {}x{}, {} KB", shortened(key), animation.frame_count(),
                         first ? first->size[0] : 0, first ? first->size[1] : 0, animation.byte_size() / 1024);
        state = Ready{std::move(*result), table.clock()};
    } else {
        util::log::debug(log(), "animation decode failed for {}: {}", shortened(key), result.error());
        state = Failed{std::move(result.error())};
    }
    {
        std::lock_guard lock(table.mutex);
        auto it = table.entries.find(key);
        if (it != table.entries.end()) {
            const auto* still = std::get_if<Still>(&it->second);
            // Only an entry that still expects a result takes it: one forgotten during the decode
            // stays forgotten, and a still is replaced only if a reload was queued. A failed
            // reload therefore turns a still into Failed.
            if (std::holds_alternative<Loading>(it->second) || (still && still->reload)) it->second = std::move(state);
        }
    }
    enforce_budget_on(table);
    // Drops this job's own hold on the encoded bytes before the cache is told to release them.
    bytes = {};
    config.release_bytes(fetch_url(key));
    // Only this callback may be empty; the other two are called unchecked, and calling an empty
    // std::function throws.
    if (config.after_job) config.after_job();
    config.repaint();
}

// ---- Player

Player::Player(media::Registry& registry, PlayerConfig config)
    : registry_(registry),
      config_(std::move(config)),
      table_(std::make_shared<AnimationTable>(config_.clock)),
      queue_(std::make_shared<net_images::DecodeQueue>(net_images::DecodeQueue::Pick::oldest)),
      loader_(std::make_shared<VideoLoader>(table_, queue_)) {
    {
        std::lock_guard lock(installed_mutex);
        // The first living table stays installed; a later player's table is then reached only by
        // the budget step of its own jobs.
        if (installed_table.expired()) installed_table = table_;
    }
    // The threads start with the first animation to decode, not with the window.
    queue_->on_first_job([this] { start_threads(); });
    // The loader shares ownership of the table and queue, so it does not depend on the player
    // staying alive.
    registry_.add(std::static_pointer_cast<media::ImageLoader>(loader_));
}

void Player::start_threads() {
    for (std::size_t i = 0; i < config_.threads; ++i) {
        auto thread = util::start_named_thread("kestrava-anim-" + std::to_string(i), [this] {
            while (auto job = queue_->pop()) decode_animation_job(*table_, std::move(job->uri), std::move(job->bytes), config_);
        });
        // A thread that could not be started is skipped, and the player goes on with those that
        // did start.
        if (thread) threads_.push_back(std::move(*thread));
    }
}

// The hook goes first so that no push can start threads on a player being destroyed. Closing the
// queue must come before the joins, which wait for the pop loops to end, and the joins must finish
// before the members used by the threads go away.
Player::~Player() {
    queue_->on_first_job(nullptr);
    queue_->close();
    for (auto& thread : threads_) thread.join();
}

bool Player::decode_one_queued() {
    // An empty queue is answered here, without calling pop.
    if (queue_->size() == 0) return false;
    auto job = queue_->pop();
    if (!job) return false;
    decode_animation_job(*table_, std::move(job->uri), std::move(job->bytes), config_);
    return true;
}

// The table is read under the lock, which only records what to do; loading and reloading run after
// it is released.
std::optional<std::string> Player::animated_frame(FrameClock& clock, std::string_view uri, bool animate,
                                                  uint64_t position_ms, PlayMode mode) {
    const std::string key = animation_key(uri);
    std::shared_ptr<Animation> animation;
    bool start_load = false, want_reload = false;
    {
        std::lock_guard lock(table_->mutex);
        const auto now = table_->clock();
        auto it = table_->entries.find(key);
        if (it == table_->entries.end()) {
            if (!animate) return std::nullopt;
            // Only looping pictures wait for a second look; the other modes start loading at first
            // sight.
            if (mode == PlayMode::looping) {
                table_->entries.emplace(key, Waiting{clock.pass(), now, std::nullopt});
                clock.request_redraw_after(std::chrono::duration<double>(kFirstSightWait).count());
                return std::nullopt;
            }
            start_load = true;
        } else if (auto* waiting = std::get_if<Waiting>(&it->second)) {
            if (!animate) return std::nullopt;
            const uint64_t pass = clock.pass();
            // A skipped pass restarts the wait: last seen in pass 7 and now in pass 9, the picture
            // was away for pass 8. Several calls within one pass change nothing.
            if (waiting->pass + 1 < pass) waiting->start = now;
            waiting->pass = pass;
            const auto waited = now - waiting->start;
            if (waited < kFirstSightWait) {
                clock.request_redraw_after(std::chrono::duration<double>(kFirstSightWait - waited).count());
                return std::nullopt;
            }
            // The entry stays Waiting until the loader has the bytes, so each later call asks
            // again, also after a failed fetch.
            start_load = true;
        } else if (auto* ready = std::get_if<Ready>(&it->second)) {
            // Drawing without animating does not refresh the time, so a paused animation ages
            // towards its still.
            if (animate) ready->last_used = now;
            // The shared pointer keeps the frames alive after unlocking, even if the budget
            // replaces the entry meanwhile.
            animation = ready->animation;
        } else if (auto* still = std::get_if<Still>(&it->second)) {
            animation = still->animation;
            want_reload = animate && !still->reload;
        } else {
            return std::nullopt;  // Loading or Failed
        }
    }
    if (start_load) {
        // Called for its effect, which is to start the load; the frame itself is drawn on a later
        // call.
        registry_.load_image(frame_uri(key, 0));
        return std::nullopt;
    }
    if (want_reload) reload(key);
    return choose_frame(clock, key, *animation, animate, position_ms, mode);
}

// Queues a fresh decode of a still. If the bytes are not there yet nothing is recorded, so the
// next animating call tries again; once queued, the flag prevents a second job and lets the result
// replace the still.
void Player::reload(const std::string& key) {
    auto bytes = registry_.load_bytes(fetch_url(key));
    auto* ready = std::get_if<media::BytesReady>(&bytes);
    if (!ready) return;
    std::lock_guard lock(table_->mutex);
    // Looked up anew, since the entry may have changed while the lock was not held.
    auto it = table_->entries.find(key);
    if (it == table_->entries.end()) return;
    if (auto* still = std::get_if<Still>(&it->second); still && !still->reload)
        still->reload = queue_->try_push({key, ready->bytes});
}

std::optional<std::string> Player::choose_frame(FrameClock& clock, const std::string& key, const Animation& animation,
                                                bool animate, uint64_t position_ms, PlayMode mode) {
    const auto& times = animation.times;
    if (times.empty()) return std::nullopt;
    const uint64_t count = animation.frame_count(), total = times.back();
    // Also keeps a zero total away from the modulo below; no redraw is requested, as nothing will
    // change.
    if (!animate || total == 0 || count < 2) return frame_uri(key, 0);
    const uint64_t now = saturating_ms(clock.input_time());
    uint64_t position;
    switch (mode) {
    case PlayMode::until_end:
        // Past the end the last frame stays, again without a redraw.
        if (position_ms >= total) return frame_uri(key, count - 1);
        position = position_ms;
        break;
    case PlayMode::at_position: position = position_ms % total; break;
    // Takes the phase from the shared clock, so copies of one animation run in step wherever they
    // are drawn.
    default: position = now % total; break;
    }
    // Finds the first frame ending after the position. With end times 100, 200 and 350, position
    // 99 gives frame 0 and position 100 already gives frame 1.
    const uint64_t index = std::min<uint64_t>(uint64_t(std::upper_bound(times.begin(), times.end(), position) - times.begin()),
                                              count - 1);
    const uint64_t end = times[std::min<size_t>(size_t(index), times.size() - 1)];
    // Position and clock may differ, so only the time left is carried over: at clock 1000 and
    // position 120 in a frame ending at 200, the end is 1080 and the next grid point 1089, a delay
    // of 89 ms.
    const uint64_t delay = redraw_delay_ms(now, now + (end > position ? end - position : 0));
    const double predicted = clock.predicted_frame_time();
    clock.request_redraw_after(double(delay) / 1000.0 + (predicted > 0 ? predicted : 0));
    return frame_uri(key, index);
}

// True from Loading onwards, including Still and Failed; an entry that is only waiting does not
// count.
bool Player::is_requested(std::string_view uri) {
    std::lock_guard lock(table_->mutex);
    auto it = table_->entries.find(animation_key(uri));
    return it != table_->entries.end() && !std::holds_alternative<Waiting>(it->second);
}

// Covers a failed decode, which stays until the entry is forgotten, and a failed fetch, which is
// still retried while the picture is wanted.
bool Player::has_failed(std::string_view uri) {
    std::lock_guard lock(table_->mutex);
    auto it = table_->entries.find(animation_key(uri));
    if (it == table_->entries.end()) return false;
    const auto* waiting = std::get_if<Waiting>(&it->second);
    return std::holds_alternative<Failed>(it->second) || (waiting && waiting->fetch_error);
}

// ---- VideoLoader

media::ImagePoll VideoLoader::load(media::Registry& registry, std::string_view uri) {
    auto split = split_vframe(uri);
    if (!split) return media::NotSupported{};
    const auto& [key, index] = *split;
    {
        std::lock_guard lock(table_->mutex);
        auto it = table_->entries.find(key);
        if (it != table_->entries.end()) {
            if (std::holds_alternative<Loading>(it->second)) return media::Pending{};
            if (const auto* failed = std::get_if<Failed>(&it->second)) return media::LoadError{failed->message};
            const Animation* animation = nullptr;
            if (const auto* ready = std::get_if<Ready>(&it->second)) animation = ready->animation.get();
            if (const auto* still = std::get_if<Still>(&it->second)) animation = still->animation.get();
            if (animation) {
                // An index past the end yields the last frame, so a URI made before the animation
                // was reduced to a still resolves too.
                if (auto frame = animation->frame(index)) return frame;
                return media::LoadError{"no frames"};
            }
        }
    }
    auto bytes = registry.load_bytes(fetch_url(key));
    if (auto* pending = std::get_if<media::Pending>(&bytes)) return *pending;
    if (!std::holds_alternative<media::BytesReady>(bytes)) {
        // Noted on the waiting animation, which asks again while it is wanted.
        const auto* error = std::get_if<media::LoadError>(&bytes);
        media::LoadError failed{error ? error->message : std::string(media::kNoLoader)};
        std::lock_guard lock(table_->mutex);
        if (auto it = table_->entries.find(key); it != table_->entries.end())
            if (auto* waiting = std::get_if<Waiting>(&it->second)) waiting->fetch_error = failed.message;
        return failed;
    }
    {
        std::lock_guard lock(table_->mutex);
        // Must be set before the push: a quick worker that found no Loading entry would discard
        // its result.
        table_->entries[key] = Loading{};
    }
    util::log::debug(log(), "anim: decoding {}", shortened(key));
    if (!queue_->try_push({key, std::get<media::BytesReady>(bytes).bytes}))
        return media::LoadError{"animation decoder not running"};
    return media::Pending{};
}

// Accepts a frame URI or a plain image URL. Normalising a key again is harmless, and a decode
// already running finds no entry and drops its result.
void VideoLoader::forget(std::string_view uri) {
    auto split = split_vframe(uri);
    const std::string key = animation_key(split ? std::string_view(split->first) : uri);
    std::lock_guard lock(table_->mutex);
    table_->entries.erase(key);
}

void VideoLoader::forget_all() {
    std::lock_guard lock(table_->mutex);
    table_->entries.clear();
}

// Counts decoded frames of Ready and Still entries only; queued bytes and unfinished decodes are
// not included.
std::size_t VideoLoader::byte_size() const {
    std::lock_guard lock(table_->mutex);
    std::size_t total = 0;
    for (const auto& [key, entry] : table_->entries) {
        if (const auto* ready = std::get_if<Ready>(&entry)) total += ready->animation->byte_size();
        if (const auto* still = std::get_if<Still>(&entry)) total += still->animation->byte_size();
    }
    return total;
}

}  // namespace kestrava::video
