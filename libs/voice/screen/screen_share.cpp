#include "voice/screen/screen_share.hpp"

#include <algorithm>

#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/screen/convert.hpp"
#include "voice/screen/preview.hpp"
#include "voice/screen/raw_frame.hpp"
#include "voice/screen/screen_encoder.hpp"
#include "voice/screen/settings.hpp"
#include "voice/screen/worker_encoder.hpp"

namespace voice::screen {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEarlyTolerance = std::chrono::milliseconds(2);

std::expected<std::unique_ptr<capture::Capture>, std::string> capture_x11(const Settings& settings,
                                                                          capture::Sinks sinks) {
    return capture::Capture::start_x11(settings, std::move(sinks));
}

}  // namespace

std::pair<uint32_t, uint32_t> preview_size(uint32_t width, uint32_t height) {
    return thumbnail_size(width, height, 1'280);
}

// One run of the worker thread: its state between passes.
class ScreenShare::Body {
public:
    explicit Body(ScreenShare& share)
        : share_(share), worker_(*share.worker_), writer_(share.preview_),
          interval_(capture::frame_interval(worker_.settings.fps)), limit_(worker_.settings.bit_rate()),
          encoder_(worker_.settings, false, screen_encoders(worker_.settings), hardware_encoding()) {}

    std::optional<std::string> run();

private:
    bool stopping() const { return worker_.stop.load(); }
    std::optional<std::string> serve_preview(const RawFrame& picture, Clock::time_point now);
    // Encodes the held picture when the session wants one now; a text ends the share.
    std::optional<std::string> encode_held(Clock::time_point now);

    ScreenShare& share_;
    Worker& worker_;
    video_receive::OutputWriter writer_;
    const std::chrono::nanoseconds interval_;
    const uint64_t limit_;
    const Clock::time_point started_ = Clock::now();
    Clock::time_point due_{};
    std::optional<Clock::time_point> last_preview_;
    std::optional<RawFrame> held_;
    WorkerEncoder encoder_;
};

std::optional<std::string> ScreenShare::Body::run() {
    if (stopping()) return std::nullopt;
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    auto pending = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> cancel(share_.worker_, &worker_.stop);
    capture::Sinks sinks{[share = &share_](RawFrame&& picture) { return share->offer(std::move(picture)); }, stopped,
                         pending, cancel};
    auto capture = share_.start_capture_(worker_.settings, std::move(sinks));
    if (!capture) return capture.error();

    std::optional<Clock::time_point> first_deadline = Clock::now() + share_.timing_.first_picture_limit;
    due_ = Clock::now();
    for (;;) {
        if (stopping()) break;
        if (stopped->load()) return kSourceStopped;
        auto picture = share_.wait_picture(share_.timing_.picture_wait);
        if (picture) {
            pending->store(false);
        } else {
            if (stopping()) break;
            if (first_deadline && Clock::now() >= *first_deadline) return kNoFrames;
        }
        if (stopping()) break;
        const auto now = Clock::now();
        if (picture) {
            if (auto failed = serve_preview(*picture, now)) return failed;
            first_deadline.reset();
            if (!convert::frame_fits(view(*picture))) return std::string(convert::kUnsupportedFrameSize);
        }
        const bool keyframe_wanted = worker_.keyframe_request.load();
        if (picture) held_ = std::move(picture);  // only the newest picture is kept
        if (!worker_.send.load()) {
            // Paused: the next sending phase starts with a new encoder and a keyframe.
            encoder_.reset();
            worker_.keyframe_request = true;
            continue;
        }
        if ((!picture && !keyframe_wanted) || !held_) continue;
        if (auto failed = encode_held(now)) return failed;
    }
    // Asked to stop: the capture delivers nothing more.
    stopped->store(true);
    return std::nullopt;
}

std::optional<std::string> ScreenShare::Body::serve_preview(const RawFrame& picture, Clock::time_point now) {
    if (!share_.preview_ || !share_.preview_wanted_) return std::nullopt;
    if (last_preview_ && now >= *last_preview_ && now - *last_preview_ < share_.timing_.preview_spacing) {
        return std::nullopt;
    }
    if (!share_.preview_wanted_->exchange(false)) return std::nullopt;
    const auto [width, height] = preview_size(picture.width, picture.height);
    auto published = writer_.publish(width, height, [&](std::vector<uint8_t>& rgba) {
        return thumbnail_scale(view(picture), width, height, rgba);
    });
    if (!published) return published.error();
    last_preview_ = now;
    return std::nullopt;
}

std::optional<std::string> ScreenShare::Body::encode_held(Clock::time_point now) {
    if (now + kEarlyTolerance < due_) return std::nullopt;
    // A worker that fell behind does not catch up with a burst.
    due_ = std::max(due_ + interval_, now + interval_ / 2);
    if (!worker_.frames.has_room()) {
        ++worker_.counters.dropped;
        return std::nullopt;
    }
    const uint32_t target = clamp_bit_rate(worker_.target_bitrate.load(), limit_);
    const bool requested = worker_.keyframe_request.exchange(false);
    auto encoded = encoder_.encode(*held_, target, requested);
    if (!encoded) return encoded.error();
    worker_.counters.implementation = encoder_.implementation();
    // A request stays pending until a keyframe has been produced.
    if (requested && (encoded->data.empty() || !encoded->keyframe)) worker_.keyframe_request = true;
    if (encoded->data.empty()) {
        ++worker_.counters.dropped;
        return std::nullopt;
    }
    if (!worker_.send.load() || stopping()) return std::nullopt;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_).count();
    const auto timestamp = static_cast<uint32_t>(uint64_t(elapsed) * 90 / 1000);
    const bool keyframe = encoded->keyframe;
    // The session counts the frames and bytes it sends; a frame refused here is dropped.
    if (worker_.frames.try_send({std::move(encoded->data), timestamp, keyframe}) != EncodedFrames::Sent::queued) {
        ++worker_.counters.dropped;
        worker_.keyframe_request = true;
    }
    return std::nullopt;
}

ScreenShare::ScreenShare(std::shared_ptr<Worker> worker, std::shared_ptr<video_receive::Output> preview,
                         std::shared_ptr<std::atomic<bool>> preview_wanted, CaptureStarter start_capture,
                         ShareTiming timing)
    : worker_(std::move(worker)), preview_(std::move(preview)), preview_wanted_(std::move(preview_wanted)),
      start_capture_(start_capture ? std::move(start_capture) : CaptureStarter(capture_x11)), timing_(timing) {}

std::expected<std::unique_ptr<ScreenShare>, std::string> ScreenShare::start(
    const Settings& settings, std::shared_ptr<video_receive::Output> preview,
    std::shared_ptr<std::atomic<bool>> preview_wanted, CaptureStarter start_capture, ShareTiming timing) {
    if (!worker_accepts(settings)) return std::unexpected(kWorkerSettingsRefused);
    auto worker = std::make_shared<Worker>(settings, kShareFramesCapacity);
    worker->keyframe_request = true;
    worker->target_bitrate = static_cast<uint32_t>(settings.bit_rate());
    worker->counters.width = settings.width;
    worker->counters.height = settings.height;
    std::unique_ptr<ScreenShare> share(new ScreenShare(std::move(worker), std::move(preview), std::move(preview_wanted),
                                                       std::move(start_capture), timing));
    auto thread = util::start_named_thread("kestrava-screen", [raw = share.get()] { raw->run(); });
    if (!thread) {
        share->worker_->frames.close();
        return std::unexpected(kWorkerCouldNotStart);
    }
    share->thread_ = std::move(*thread);
    return share;
}

ScreenShare::~ScreenShare() {
    worker_->stop = true;
    {
        std::lock_guard lock(mutex_);
    }
    arrived_.notify_all();
    if (thread_.joinable()) thread_.join();
}

capture::Offer ScreenShare::offer(RawFrame&& picture) {
    {
        std::lock_guard lock(mutex_);
        if (pictures_closed_) return capture::Offer::closed;
        if (waiting_) return capture::Offer::full;
        waiting_ = std::move(picture);
    }
    arrived_.notify_all();
    return capture::Offer::accepted;
}

std::optional<RawFrame> ScreenShare::wait_picture(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, bound, [&] { return waiting_.has_value() || worker_->stop.load(); });
    auto picture = std::move(waiting_);
    waiting_.reset();
    return picture;
}

void ScreenShare::close_pictures() {
    std::lock_guard lock(mutex_);
    pictures_closed_ = true;
    waiting_.reset();
}

void ScreenShare::start_sound() {
    // Without sound the share goes on: the picture is what was asked for first.
    auto sound = SystemSound::start(worker_sound(worker_));
    if (sound) {
        sound_ = std::move(*sound);
    } else {
        static auto log = util::log::logger("voice::screen");
        log->warn("screen share without sound: {}", sound.error());
    }
}

void ScreenShare::run() {
    // Here, not on the starter's thread: a sound server that hangs takes seconds to give up.
    if (worker_->settings.share_audio && !worker_->stop.load()) start_sound();
    auto ended = Body(*this).run();
    if (ended) worker_->error.set(std::move(*ended));
    worker_->send = false;
    close_pictures();
    worker_->frames.close();
}

}  // namespace voice::screen
