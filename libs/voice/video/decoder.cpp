/*
 * Decodes H.264 access units on a detached thread and publishes the pictures to an Output.
 * Decoding::offer charges a byte budget and queues a job; DecoderLoop takes the jobs in order,
 * keeps one decoder per user and reports lost references through KeyframeRequests. Both sides
 * share the DecoderChannel, and each user has an active flag that remove clears to cancel jobs
 * already queued. Destroying the Decoding closes the channel; the thread then works off the queue
 * and ends.
 */
#include "voice/video/decoder.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <optional>
#include <utility>

#include "util/named_thread.hpp"
#include "voice/video/rgba.hpp"

namespace voice::video_receive {
namespace {

using namespace std::chrono_literals;

constexpr auto kStaleAfter = 300ms;
constexpr auto kPublishEvery = 100ms;
constexpr size_t kEmptyResultsAllowed = 10;
constexpr size_t kMaxPictureSide = 3840;
constexpr size_t kMaxPicturePixels = 8'294'400;
constexpr size_t kScaleAboveWidth = 2560;
constexpr uint64_t kPeakCapUs = 100'000;

}  // namespace

// The channel below is declared in the header, so the jobs it queues need a
// namespace with a name.
namespace decoder_jobs {

// Budget permits held by one job; returned when the job is released.
class Permits {
public:
    Permits() = default;
    Permits(std::atomic<int64_t>* budget, int64_t count) : budget_(budget), count_(count) {}
    // Emptying the source leaves one owner, so the permits return to the budget exactly once
    // however often a job is moved.
    Permits(Permits&& other) noexcept : budget_(std::exchange(other.budget_, nullptr)), count_(other.count_) {}
    Permits& operator=(Permits&& other) noexcept {
        release();
        budget_ = std::exchange(other.budget_, nullptr);
        count_ = other.count_;
        return *this;
    }
    ~Permits() { release(); }

private:
    void release() {
        if (budget_ != nullptr) budget_->fetch_add(count_);
        budget_ = nullptr;
    }
    std::atomic<int64_t>* budget_ = nullptr;
    int64_t count_ = 0;
};

struct DecodeJob {
    std::vector<uint8_t> access_unit;
    uint64_t user = 0;
    bool keyframe = false;
    Instant offered{};
    Permits permits;
    std::shared_ptr<std::atomic<bool>> active;  // none: a wake-up
};

}  // namespace decoder_jobs

using decoder_jobs::DecodeJob;
using decoder_jobs::Permits;

struct DecoderChannel {
    std::atomic<int64_t> budget{static_cast<int64_t>(kDecodeBudgetBytes)};  // before the queue: jobs return permits
    // Counts jobs offered but not yet taken up by the loop; wake-ups are not included.
    std::atomic<uint64_t> pending{0};
    DecoderCounters counters;
    std::function<Instant()> now;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<DecodeJob> queue;
    bool sender_gone = false;
    bool receiver_gone = false;

    enum class Sent { sent, full, gone };
    // The job is moved from only on success. On full or gone the caller still owns it, and its
    // permits return when it is destroyed there.
    Sent try_send(DecodeJob& job) {
        {
            std::lock_guard lock(mutex);
            if (receiver_gone) return Sent::gone;
            if (queue.size() >= kDecodeQueueJobs) return Sent::full;
            queue.push_back(std::move(job));
        }
        // Notified after the lock is released, so the woken thread does not run straight into it.
        arrived.notify_one();
        return Sent::sent;
    }

    // Blocks; none once the sender is gone and the queue drained.
    std::optional<DecodeJob> receive() {
        std::unique_lock lock(mutex);
        // The condition is checked under the lock, so a job queued before the wait began is not
        // missed.
        arrived.wait(lock, [&] { return !queue.empty() || sender_gone; });
        if (queue.empty()) return std::nullopt;
        DecodeJob job = std::move(queue.front());
        queue.pop_front();
        return job;
    }

    void close_sender() {
        {
            std::lock_guard lock(mutex);
            sender_gone = true;
        }
        arrived.notify_one();
    }

    // Takes all permits or none, and the budget never drops below zero. A failed exchange reloads
    // available, so the loop tests the new value: with 100 free and two requests for 60, the
    // second sees 40 and fails.
    bool try_acquire(int64_t permits) {
        int64_t available = budget.load();
        while (available >= permits) {
            if (budget.compare_exchange_weak(available, available - permits)) return true;
        }
        return false;
    }
};

namespace {

void add_unique(std::vector<uint64_t>& users, uint64_t user) {
    // A full list ignores further users silently, and a user already listed is not added again.
    if (users.size() < kMaxDecoderUsers && std::find(users.begin(), users.end(), user) == users.end()) {
        users.push_back(user);
    }
}

// OpenH264's limits on a decoded picture, beyond the planes' own geometry.
bool picture_acceptable(const DecodedPicture& picture) {
    // Limiting the sides first keeps the product below small. 3840x2160 is exactly 8,294,400
    // pixels and passes, as does 2160x3840; 3840x2400 does not.
    if (picture.width < 1 || picture.width > kMaxPictureSide || picture.height < 1 || picture.height > kMaxPictureSide) {
        return false;
    }
    return picture.width * picture.height <= kMaxPicturePixels && video_rgba::check_picture(picture).has_value();
}

class DecoderLoop {
public:
    DecoderLoop(std::shared_ptr<DecoderChannel> channel, std::shared_ptr<Output> output,
                std::shared_ptr<KeyframeRequests> requests, DecoderEnvironment environment)
        : channel_(std::move(channel)), output_(std::move(output)), requests_(std::move(requests)),
          environment_(std::move(environment)) {}

    void run() {
        while (auto job = channel_->receive()) {
            // Runs before each job, wake-ups included. If a user was removed and offered again,
            // the old decoder goes before the new job brings its new flag; otherwise the old one
            // would be reused.
            drop_inactive_users();
            if (job->active) handle(*job);
        }
    }

private:
    struct Entry {
        std::unique_ptr<H264Decoder> decoder;
        bool produced = false;
        size_t empty_results = 0;
    };

    void drop_inactive_users() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second->load()) {
                ++it;
                continue;
            }
            decoders_.erase(it->first);
            // Also forgets that the user was waiting for a keyframe, so a returning user starts
            // afresh.
            std::erase(awaiting_, it->first);
            it = active_.erase(it);
        }
    }

    void handle(DecodeJob& job) {
        // Subtracted before the early returns, since offer counted this job. Zero now means that
        // nothing is waiting behind it.
        channel_->pending.fetch_sub(1);
        if (!job.active->load() || job.access_unit.size() > kMaxAccessUnit) return;
        active_[job.user] = job.active;
        const Instant now = environment_.now();
        // A keyframe needs no earlier picture, so it ends the wait and is decoded however late it
        // is. Another frame handled 350 ms after its offer is dropped as stale, and those after it
        // are dropped until a keyframe comes. The test now > job.offered guards against a clock
        // reading earlier than the offer.
        if (job.keyframe) {
            std::erase(awaiting_, job.user);
        } else if (now > job.offered && now - job.offered > kStaleAfter) {
            channel_->counters.stale.fetch_add(1);
            output_->stats().dropped_frames.fetch_add(1);
            request_keyframe(job.user);
            return;
        } else if (std::find(awaiting_.begin(), awaiting_.end(), job.user) != awaiting_.end()) {
            output_->stats().dropped_frames.fetch_add(1);
            return;
        }
        // With a backlog, pictures are still decoded, because later ones refer to them, but
        // converted and published at most every 100 ms. The first picture and one with nothing
        // waiting behind it are published without that limit.
        const bool may_publish = !last_published_ || channel_->pending.load() == 0 ||
                                 (*last_published_ <= now && now - *last_published_ >= kPublishEvery);
        const Instant t0 = now;
        const auto result = decode(job, may_publish);
        update_peak(t0);
        if (result == Result::gave_up) {
            output_->stats().dropped_frames.fetch_add(1);
            request_keyframe(job.user);
        } else if (result == Result::decoded) {
            output_->stats().decoder_openh264.store(true);
        }
    }

    enum class Result { decoded, skipped, gave_up };

    // A failure discards the decoder. If a keyframe failed on a decoder that had produced
    // pictures, its old state may be to blame, so the same keyframe is tried once more on a new
    // one. A second failure gives up, having added two to failed but one to dropped_frames.
    Result decode(const DecodeJob& job, bool may_publish) {
        bool retried = false;
        for (;;) {
            auto found = decoders_.find(job.user);
            if (found == decoders_.end()) {
                // At the limit the frame is skipped without a keyframe request, as a keyframe
                // would not free a decoder.
                if (decoders_.size() >= kMaxDecodersPerThread) return Result::skipped;
                auto decoder = environment_.make_decoder();
                if (!decoder) return Result::gave_up;
                found = decoders_.emplace(job.user, Entry{std::move(decoder)}).first;
            }
            Entry& entry = found->second;
            if (attempt(entry, job, may_publish)) return Result::decoded;
            channel_->counters.failed.fetch_add(1);
            // Read before the erase, which destroys the entry.
            const bool had_pictures = entry.produced;
            decoders_.erase(found);
            if (!(job.keyframe && had_pictures && !retried)) return Result::gave_up;
            retried = true;
        }
    }

    // False on a failure.
    bool attempt(Entry& entry, const DecodeJob& job, bool may_publish) {
        const DecodeOutcome outcome = entry.decoder->decode(job.access_unit);
        if (outcome.kind == DecodeOutcome::Kind::error) return false;
        if (outcome.kind == DecodeOutcome::Kind::no_picture) {
            // A new decoder may return nothing nine times; the tenth time counts as a failure.
            // Once it has produced a picture, empty results are accepted without limit.
            return entry.produced || ++entry.empty_results < kEmptyResultsAllowed;
        }
        const DecodedPicture& picture = outcome.picture;
        if (!picture_acceptable(picture)) return false;
        channel_->counters.decoded.fetch_add(1);
        auto& stats = output_->stats();
        stats.decoded_pictures.fetch_add(1);
        // Marked before the size: whoever sees the size sees which decoder made it.
        stats.decoder_openh264.store(true);
        stats.width.store(static_cast<uint32_t>(picture.width));
        stats.height.store(static_cast<uint32_t>(picture.height));
        // The flag is read again because the user may have been removed during decoding. A failed
        // conversion returns before produced is set.
        if (may_publish && job.active->load() && !publish(picture)) return false;
        entry.produced = true;
        return true;
    }

    bool publish(const DecodedPicture& picture) {
        const auto [width, height] = output_size(picture.width, picture.height);
        // Publishing hands back a buffer that serves the next picture. The sequence number grows
        // only after a successful conversion, so it has no gaps and starts at 1.
        PixelBuffer buffer = take_pixel_buffer(recycled_, width * height * 4);
        if (!video_rgba::convert(picture, width, height, columns_, *buffer)) return false;
        recycled_ = output_->publish(std::move(buffer), ++sequence_, static_cast<uint32_t>(width),
                                     static_cast<uint32_t>(height));
        last_published_ = environment_.now();
        return true;
    }

    // Keeps a peak that fades by one percent per decoded job. With a peak of 20,000 and a new time
    // of 5,000 the result is max(5,000, 19,800) = 19,800. Division rounds down, so small peaks
    // still reach zero: 1 becomes 99 / 100 = 0.
    void update_peak(Instant t0) {
        const auto elapsed = environment_.now() - t0;
        uint64_t micros = 0;
        if (elapsed.count() > 0) {
            micros = std::min<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(), kPeakCapUs);
        }
        const uint64_t peak = channel_->counters.decode_peak_us.load();
        uint64_t decayed = 0;
        if (__builtin_mul_overflow(peak, uint64_t{99}, &decayed)) decayed = UINT64_MAX;
        channel_->counters.decode_peak_us.store(std::max(micros, decayed / 100));
    }

    void request_keyframe(uint64_t user) {
        // awaiting_ belongs to the loop thread and makes it drop frames; the shared list tells the
        // receive side to ask the sender. Only the latter needs the lock.
        add_unique(awaiting_, user);
        std::lock_guard lock(requests_->mutex);
        add_unique(requests_->users, user);
    }

    std::shared_ptr<DecoderChannel> channel_;
    std::shared_ptr<Output> output_;
    std::shared_ptr<KeyframeRequests> requests_;
    DecoderEnvironment environment_;
    std::unordered_map<uint64_t, Entry> decoders_;
    std::unordered_map<uint64_t, std::shared_ptr<std::atomic<bool>>> active_;
    std::vector<uint64_t> awaiting_;
    std::optional<Instant> last_published_;
    uint64_t sequence_ = 0;
    PixelBuffer recycled_;
    std::vector<size_t> columns_;
};

}  // namespace

// Narrows wide pictures to 2560 and keeps the aspect ratio; adding half the width rounds the
// height to the nearest. 3840x2160 gives (5,529,600 + 1,920) / 3840 = 1440. Narrower pictures are
// unchanged, however tall.
std::pair<size_t, size_t> output_size(size_t width, size_t height) {
    if (width <= kScaleAboveWidth) return {width, height};
    return {kScaleAboveWidth, (height * kScaleAboveWidth + width / 2) / width};
}

std::expected<std::pair<Decoding, std::shared_ptr<KeyframeRequests>>, std::string> spawn_decoder(
    std::shared_ptr<Output> output, DecoderEnvironment environment) {
    auto channel = std::make_shared<DecoderChannel>();
    // Copied before environment is moved into the loop; offer and the loop compare times, so both
    // need the same clock.
    channel->now = environment.now;
    auto requests = std::make_shared<KeyframeRequests>();
    auto loop = std::make_shared<DecoderLoop>(channel, std::move(output), requests, std::move(environment));
    // The lambda holds the loop and the channel, which keeps them alive after the Decoding is
    // gone. Nothing joins this thread.
    auto thread = util::start_named_thread("kestrava-video-decode", [loop, channel] {
        loop->run();
        std::lock_guard lock(channel->mutex);
        channel->receiver_gone = true;
    });
    if (!thread) return std::unexpected(std::string("Could not start the video decoder thread"));
    thread->detach();
    return std::pair{Decoding(std::move(channel)), std::move(requests)};
}

Decoding::~Decoding() {
    // A moved-from object has no channel and closes nothing.
    if (channel_) channel_->close_sender();
}

Decoding& Decoding::operator=(Decoding&& other) noexcept {
    if (this != &other) {
        // Closes the channel being replaced first, or its thread would wait for jobs forever.
        if (channel_) channel_->close_sender();
        channel_ = std::move(other.channel_);
        users_ = std::move(other.users_);
    }
    return *this;
}

// Does not wait for room: false means the frame was not queued and the caller needs a keyframe, an
// error means the decode thread has ended.
std::expected<bool, std::string> Decoding::offer(std::vector<uint8_t> access_unit, uint64_t user, bool keyframe) {
    if (access_unit.size() > kMaxAccessUnit || access_unit.capacity() > kDecodeBudgetBytes) return false;
    // Charges the capacity, since that is the memory the queue holds: 1,000 bytes in a vector with
    // room for 1,536 cost 1,536 permits. From here the job owns them, so each early return gives
    // them back.
    const auto permits = static_cast<int64_t>(access_unit.capacity());
    if (!channel_->try_acquire(permits)) return false;
    DecodeJob job{std::move(access_unit), user, keyframe, {}, Permits(&channel_->budget, permits), nullptr};
    {
        std::lock_guard lock(users_->mutex);
        auto found = users_->active.find(user);
        if (found == users_->active.end()) {
            if (users_->active.size() >= kMaxDecoderUsers) return false;
            found = users_->active.emplace(user, std::make_shared<std::atomic<bool>>(true)).first;
        }
        job.active = found->second;
    }
    // Counted before sending, because the loop may take the job at once and subtract; the other
    // order could take the unsigned counter below zero.
    channel_->pending.fetch_add(1);
    job.offered = channel_->now();
    switch (channel_->try_send(job)) {
    case DecoderChannel::Sent::sent: return true;
    case DecoderChannel::Sent::full: channel_->pending.fetch_sub(1); return false;
    case DecoderChannel::Sent::gone: channel_->pending.fetch_sub(1); return std::unexpected(std::string("Video decoder stopped"));
    }
    return false;
}

bool Decoding::send_wake_up() {
    // A job without a flag only makes the loop drop inactive users. If the queue is full, the send
    // fails harmlessly, as the queued jobs trigger the same cleanup.
    DecodeJob wake_up;
    return channel_->try_send(wake_up) == DecoderChannel::Sent::sent;
}

void Decoding::remove(uint64_t user) {
    {
        std::lock_guard lock(users_->mutex);
        auto found = users_->active.find(user);
        if (found != users_->active.end()) {
            // Queued jobs share this flag, so they are dropped undecoded. It is cleared before the
            // wake-up, or the loop could look too early. A later offer for this user creates a new
            // flag.
            found->second->store(false);
            users_->active.erase(found);
        }
    }
    send_wake_up();
}

void Decoding::retain(const std::function<bool(uint64_t)>& has_source) {
    bool removed = false;
    {
        std::lock_guard lock(users_->mutex);
        for (auto it = users_->active.begin(); it != users_->active.end();) {
            // Called with the lock held, so a predicate that calls offer or remove on this object
            // would take the same lock again.
            if (has_source(it->first)) {
                ++it;
                continue;
            }
            it->second->store(false);
            it = users_->active.erase(it);
            removed = true;
        }
    }
    // One wake-up is enough for any number of removed users.
    if (removed) send_wake_up();
}

const DecoderCounters& Decoding::counters() const { return channel_->counters; }
uint64_t Decoding::pending() const { return channel_->pending.load(); }

}  // namespace voice::video_receive
