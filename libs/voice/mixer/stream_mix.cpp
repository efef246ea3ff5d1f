/*
 * Each tick, mix visits the registered inputs under the list lock, and pull moves an input's
 * frames from its lock-free channel into a private queue and hands back at most one. That frame
 * updates its stream's clock offset and is then added to the call frame. The producer keeps the
 * channel and a Registration, whose destruction takes the input off the list.
 */
#include "voice/mixer/stream_mix.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace voice::stream_mix {

namespace {

constexpr auto kHeardDelay = std::chrono::milliseconds(40);
constexpr int64_t kMaxOffsetUs = 1'000'000;

int64_t micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace

std::optional<presentation::PlaybackFrame> Input::pull(bool active, bool suppress) {
    presentation::PlaybackFrame incoming;
    // The bound ends the loop even if the producer keeps pushing. Draining comes before the mute
    // check so that frames sent while muted are discarded, not played later.
    for (size_t i = 0; i < kChannelFrames && channel->pop(incoming); ++i) {
        if (queue.size() >= kChannelFrames) queue.pop_front();
        queue.push_back(std::move(incoming));
    }
    const uint16_t percent = volume ? volume->load() : 100;
    if (suppress || !active || percent == 0) {
        queue.clear();
        started = false;
        return std::nullopt;
    }
    // Frames with an outdated clock key go before the count below, so they cannot help to reach
    // the start threshold.
    std::erase_if(queue, [](const presentation::PlaybackFrame& frame) {
        return frame.timing && frame.timing->clock && frame.timing->clock->key.load() != frame.timing->clock_key;
    });
    if (!started && queue.size() < kStartFrames) return std::nullopt;
    // A stream that ran dry must gather kStartFrames again before it resumes.
    if (queue.empty()) {
        started = false;
        return std::nullopt;
    }
    started = true;
    auto frame = std::move(queue.front());
    queue.pop_front();
    const float gain = static_cast<float>(std::min<uint16_t>(percent, 200)) / 100.0f;
    // A NaN would pass through the clamp, so non-finite samples become silence.
    for (float& sample : frame.samples) sample = std::isfinite(sample) ? std::clamp(sample * gain, -1.0f, 1.0f) : 0.0f;
    return frame;
}

Registration::~Registration() {
    if (auto mix = mix_.lock()) mix->remove(id_);
}

StreamMix::StreamMix(Now now) : now_(now ? std::move(now) : Now([] { return std::chrono::steady_clock::now(); })) {}

std::pair<std::shared_ptr<FrameChannel>, std::unique_ptr<Registration>> StreamMix::register_stream(Volume volume) {
    const uint64_t id = next_id_.fetch_add(1);
    auto channel = std::make_shared<FrameChannel>();
    {
        std::lock_guard lock(mutex_);
        inputs_.push_back(Input{channel, {}, false, std::move(volume), id});
    }
    // weak_from_this needs the mix to be owned by a shared_ptr; otherwise the pointer is empty and
    // the registration removes nothing.
    return {channel, std::make_unique<Registration>(weak_from_this(), id)};
}

void StreamMix::remove(uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(inputs_, [id](const Input& input) { return input.id == id; });
}

void StreamMix::measure(const presentation::PlaybackFrame& frame) {
    if (!frame.timing || !frame.timing->clock) return;
    auto& clock = *frame.timing->clock;
    const uint64_t generation = frame.timing->clock_key;
    if (clock.key.load() != generation) return;
    const auto heard = now_() + kHeardDelay;
    int64_t offset = micros(heard - frame.timing->base);
    if (std::llabs(offset) > kMaxOffsetUs) return;
    // The first measurement for a key is stored as it is; later ones move the value by a sixteenth
    // of the difference, so 10000 followed by 26000 gives 11000.
    if (clock.offset_key.load() == generation && clock.offset_updated_us.load() != 0) {
        const int64_t previous = clock.offset_us.load();
        offset = previous + (offset - previous) / 16;
    }
    clock.offset_us.store(offset);
    // The added 1 keeps zero free to mean that nothing has been measured yet.
    clock.offset_updated_us.store(static_cast<uint64_t>(std::max<int64_t>(0, micros(heard - clock.anchor))) + 1);
    clock.offset_key.store(generation);
}

std::optional<audio::Frame> StreamMix::mix(std::optional<audio::Frame> call_frame, bool active, bool suppress) {
    // A busy list leaves the streams out of this tick instead of making playback wait.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || inputs_.empty()) return call_frame;
    std::optional<audio::Frame> result = std::move(call_frame);
    for (auto& input : inputs_) {
        auto frame = input.pull(active, suppress);
        if (!frame) continue;
        measure(*frame);
        if (!result) result.emplace().fill(0.0f);
        // The running sum is clamped after each input, so order can matter: 0.5 + 0.6 - 0.3 gives
        // 0.7, not 0.8.
        for (size_t i = 0; i < audio::kFrameSamples; ++i)
            (*result)[i] = std::clamp((*result)[i] + frame->samples[i], -1.0f, 1.0f);
    }
    return result;
}

}  // namespace voice::stream_mix
