/*
 * Runs the local camera as a small pipeline: the capture thread offers pictures into a one-place
 * slot, and the share's own thread takes them out, fills the preview and encodes for the call.
 * mutex_ guards the slot and the stop flag, watch_mutex_ the opened device. The pipeline can end
 * from inside, when run leaves its loop, or from outside through the destructor, and both ways go
 * through end_capture. Background closes are counted process-wide so that a new start can wait for
 * them.
 */
#include "voice/screen/camera_share.hpp"

#include <algorithm>

#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/screen/worker_encoder.hpp"

namespace voice::screen {

namespace {

// The same preferred size goes to the size query and to the opening, so both ask the camera for
// the same thing.
constexpr uint32_t kPreferredWidth = 1280;
constexpr uint32_t kPreferredHeight = 720;
constexpr uint32_t kCameraFps = 30;

// Clears the lowest bit, then applies the floor: 345 becomes 344, and 1 becomes 0 and then 2.
uint32_t even_at_least_2(uint64_t value) { return static_cast<uint32_t>(std::max<uint64_t>(2, value & ~uint64_t{1})); }

spdlog::logger& logger() {
    static auto instance = util::log::logger("voice::screen::camera");
    return *instance;
}

// The shares being closed by close_in_background.
struct Closing {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

Closing& closing() {
    static Closing instance;
    return instance;
}

// Call once for each increment of count, after the device is closed; a start waiting in
// wait_for_closes goes on when the count reaches 0.
void close_ended() {
    auto& state = closing();
    {
        std::lock_guard lock(state.mutex);
        --state.count;
    }
    state.ended.notify_all();
}

// A device that will not close still lets the next start try.
constexpr auto kCloseWait = std::chrono::seconds(5);

void wait_for_closes() {
    auto& state = closing();
    std::unique_lock lock(state.mutex);
    if (!state.ended.wait_for(lock, kCloseWait, [&] { return state.count == 0; }))
        logger().warn("voice camera: a camera still closing after 5 s; opening anyway");
}

}  // namespace

// height must not be 0, as it divides. The width is rounded to the nearest: 1920 × 1080 gives h =
// 720 and w = 1280. A very wide 8000 × 720 exceeds 3840, so h becomes 720 * 3840 / 8000 = 345, and
// the result is 3840 × 344.
std::pair<uint32_t, uint32_t> camera_share_size(uint32_t width, uint32_t height) {
    uint64_t h = std::min<uint32_t>(height, 720);
    uint64_t w = (uint64_t{width} * h + height / 2) / height;
    if (w > 3840) {
        h = h * 3840 / w;
        w = 3840;
    }
    return {even_at_least_2(w), even_at_least_2(h)};
}

CameraShare::CameraShare(std::shared_ptr<Worker> worker, std::function<void()> notify)
    : worker_(std::move(worker)), preview_(std::make_shared<video_receive::Output>(std::move(notify))),
      preview_writer_(preview_), started_(std::chrono::steady_clock::now()) {}

CameraShare::~CameraShare() {
    // The capture ends first, so nobody calls offer on this object any more; then the worker
    // thread is stopped and joined, and only then are the frames closed.
    end_capture();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    worker_->frames.close();
}

void CameraShare::keep_capture(std::unique_ptr<camera::Watch> watch) {
    std::lock_guard lock(watch_mutex_);
    // run may already have ended the share while start_camera was still opening the device.
    // Checking the flag under the lock keeps a device from being stored after the one call that
    // would close it.
    if (!capture_ended_) watch_ = std::move(watch);
    // Otherwise the share ended meanwhile: the watch closes as it leaves.
}

void CameraShare::end_capture() {
    std::unique_ptr<camera::Watch> watch;
    {
        std::lock_guard lock(watch_mutex_);
        capture_ended_ = true;
        // Whoever comes first, run or the destructor, gets the watch; the other finds it null and
        // closes nothing.
        watch = std::move(watch_);
    }
    // Outside the lock: the capture thread may be handing over a frame (offer) while it is joined.
}

// Called on the capture thread and never waits for the encoder: with a picture still in the slot
// the new one is refused, and frame is then left unmoved.
bool CameraShare::offer(RawFrame&& frame) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || waiting_) return false;
        waiting_ = std::move(frame);
    }
    wake_.notify_all();
    return true;
}

void CameraShare::run() {
    WorkerEncoder encoder(worker_->settings, true, camera_encoders(), hardware_encoding());
    for (;;) {
        RawFrame frame;
        {
            std::unique_lock lock(mutex_);
            // Setting sink_.stopped or worker_->stop does not signal wake_, so the wait ends every
            // 100 ms to look at them.
            wake_.wait_for(lock, std::chrono::milliseconds(100), [&] {
                return stopping_ || waiting_.has_value() || sink_.stopped->load() || worker_->stop.load();
            });
            // Only the destructor sets this flag; it has ended the capture already and closes the
            // frames itself, so the cleanup below is skipped.
            if (stopping_) return;
            if (worker_->stop.load()) break;
            if (!waiting_) {
                // Looked at only with an empty slot, so a last picture handed over before the
                // camera went away is still processed.
                if (sink_.stopped->load()) break;
                continue;
            }
            frame = std::move(*waiting_);
            waiting_.reset();
        }
        // Cleared after the slot is emptied, so that a picture offered in response finds room.
        sink_.busy->store(false);
        if (preview_wanted_->exchange(false)) {
            (void)preview_writer_.publish(frame.width, frame.height, [&](std::vector<uint8_t>& rgba) {
                for (uint32_t y = 0; y < frame.height; ++y) {
                    // Rows are found by stride, which may exceed width * 4; the preview has no
                    // such padding. The loop swaps the first and third byte (blue first in, red
                    // first out) and makes each pixel opaque.
                    const uint8_t* in = frame.pixels.data() + size_t{y} * frame.stride;
                    uint8_t* out = rgba.data() + size_t{y} * frame.width * 4;
                    for (uint32_t x = 0; x < frame.width; ++x, in += 4, out += 4) {
                        out[0] = in[2];
                        out[1] = in[1];
                        out[2] = in[0];
                        out[3] = 255;
                    }
                }
                return std::expected<void, std::string>();
            });
        }
        // While sending is off, nothing is encoded and a keyframe request stays set until the
        // first picture that is.
        if (worker_->send.load()) {
            auto encoded =
                encoder.encode(frame, worker_->target_bitrate.load(), worker_->keyframe_request.exchange(false));
            if (!encoded) {
                logger().warn("voice camera: {}", encoded.error());
                break;
            }
            worker_->counters.implementation = encoder.implementation();
            if (!encoded->data.empty()) {
                const auto elapsed = std::chrono::steady_clock::now() - started_;
                // Microseconds to a 90 kHz clock: one second is 1,000,000 * 9 / 100 = 90,000
                // ticks. The cast to 32 bits wraps after about 13 hours.
                const auto ticks = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 9 / 100;
                const bool keyframe = encoded->keyframe;
                if (worker_->frames.try_send({std::move(encoded->data), static_cast<uint32_t>(ticks), keyframe}) !=
                    EncodedFrames::Sent::queued) {
                    ++worker_->counters.dropped;
                    // Later frames build on the keyframe, so a lost one is requested again.
                    if (keyframe) worker_->keyframe_request = true;
                }
            }
        }
        // Hands the pixel buffer back for reuse, keeping one at most; frame must not be read after
        // this.
        std::lock_guard lock(*sink_.spare_mutex);
        if (sink_.spare->empty()) sink_.spare->push_back(std::move(frame.pixels));
    }
    // The call ended, the camera went away or the encoder failed: the encoder
    // goes, the preview empties, the call sees the frames end and the device closes.
    encoder.reset();
    preview_->clear();
    worker_->frames.close();
    // Joins the capture thread from this one. That cannot block on offer, since mutex_ is not held
    // here.
    end_capture();
}

std::expected<std::unique_ptr<CameraShare>, std::string> start_camera(std::string_view source_id,
                                                                      std::function<void()> notify,
                                                                      camera::Layer& layer) {
    if (!CAMERAS_ENABLED.load()) return std::unexpected(kCamerasOff);
    const auto id = SourceId::parse(source_id);
    const auto* chosen = id ? std::get_if<Camera>(&id->kind()) : nullptr;
    if (!chosen) return std::unexpected(kUnknownCamera);
    wait_for_closes();
    auto size = camera::size(layer, chosen->number, kPreferredWidth, kPreferredHeight);
    if (!size) return std::unexpected(size.error());
    if (size->first < 2 || size->second < 2) return std::unexpected(kNoDimensions);
    const auto [width, height] = camera_share_size(size->first, size->second);
    if (chosen->number == 0) return std::unexpected(kUnavailableSettings);

    Settings settings{*id, width, height, kCameraFps, false, false};
    auto worker = std::make_shared<Worker>(settings);
    worker->target_bitrate = static_cast<uint32_t>(std::min<uint64_t>(settings.bit_rate(), 20'000'000));
    std::unique_ptr<CameraShare> share(new CameraShare(std::move(worker), std::move(notify)));
    share->sink_.try_send = [raw = share.get()](RawFrame&& frame) { return raw->offer(std::move(frame)); };
    // The worker thread runs before the device opens, so the first picture already has a taker. If
    // a later step fails, destroying share stops and joins this thread.
    auto thread = util::start_named_thread("kestrava-screen", [raw = share.get()] { raw->run(); });
    if (!thread) return std::unexpected(kCameraWorkerFailed);
    share->thread_ = std::move(*thread);
    auto watch = camera::open(layer, chosen->number, kPreferredWidth, kPreferredHeight, share->sink_);
    if (!watch) return std::unexpected(watch.error());
    share->keep_capture(std::move(*watch));
    return share;
}

std::expected<std::unique_ptr<CameraShare>, std::string> start_camera(std::string_view source_id,
                                                                      std::function<void()> notify) {
    // The layer only lists and opens; the opened stream lives on in the share.
    static const auto layer = camera::v4l2_layer();
    return start_camera(source_id, std::move(notify), *layer);
}

void close_in_background(std::unique_ptr<CameraShare> share) {
    if (!share) return;
    {
        // Counted before the thread starts, so a start_camera right after this call already waits
        // for the close.
        std::lock_guard lock(closing().mutex);
        ++closing().count;
    }
    // Shared between the lambda and this function, so the share can still be closed here if no
    // thread starts.
    auto held = std::make_shared<std::unique_ptr<CameraShare>>(std::move(share));
    auto thread = util::start_named_thread("kestrava-camera-close", [held] {
        // The share goes before the count drops; the other way round a waiting start could open a
        // device that is still in use.
        held->reset();
        close_ended();
    });
    if (thread) {
        thread->detach();
        return;
    }
    held->reset();  // no thread: closed here
    close_ended();
}

}  // namespace voice::screen
