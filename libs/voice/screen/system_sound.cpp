#include "voice/screen/system_sound.hpp"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace voice::screen {

// ---- the mix ----

void SoundMix::add(uint32_t stream, std::span<const float> values) {
    size_t& at = written_[stream];
    if (pending_.size() < at + values.size()) pending_.resize(at + values.size(), 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        const float value = std::isfinite(values[i]) ? values[i] : 0.0f;
        pending_[at + i] = std::clamp(pending_[at + i] + value, -1.0f, 1.0f);
    }
    at += values.size();
    size_t lowest = SIZE_MAX, furthest = 0;
    for (const auto& [id, end] : written_) {
        lowest = std::min(lowest, end);
        furthest = std::max(furthest, end);
    }
    const size_t lagging = furthest > kSoundMixLag ? furthest - kSoundMixLag : 0;
    emit(std::max(lowest, lagging) & ~size_t(1));  // whole stereo pairs
}

void SoundMix::remove(uint32_t stream) { written_.erase(stream); }

void SoundMix::emit(size_t until) {
    until = std::min(until, pending_.size());
    if (until == 0) return;
    for (size_t from = 0; from < until; from += kSoundChunkValues) {
        const size_t end = std::min(until, from + kSoundChunkValues);
        sink_(std::vector<float>(pending_.begin() + std::ptrdiff_t(from), pending_.begin() + std::ptrdiff_t(end)));
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(until));
    for (auto& [id, end] : written_) end = end > until ? end - until : 0;
}

SoundSink worker_sound(std::shared_ptr<Worker> worker) {
    return [worker = std::move(worker)](std::vector<float> values) {
        worker->audio.try_send({std::move(values), worker->audio_generation.load()});
    };
}

// ---- the recording ----

struct SystemSound::State {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::string monitor;  // the default sink's monitor source
    uint32_t sink = PA_INVALID_INDEX;
    std::map<uint32_t, pa_stream*> streams;  // by sink input
    SoundMix mix;
    bool failed = false;
    bool gave_up = false;  // the server did not answer within the start-up limit

    explicit State(SoundSink sink) : mix(std::move(sink)) {}

    ~State() {
        if (loop) pa_threaded_mainloop_stop(loop);
        for (auto& [input, stream] : streams) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_threaded_mainloop_free(loop);
    }

    // Waits on the loop (its lock held) until `done` holds or the context fails.
    template <class Done>
    bool wait(Done done) {
        while (!done()) {
            if (gave_up) return false;
            const auto state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) return false;
            pa_threaded_mainloop_wait(loop);
        }
        return true;
    }

    static bool ours(const pa_sink_input_info& info) {
        const char* pid = pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID);
        return pid && std::to_string(getpid()) == pid;
    }

    void follow(const pa_sink_input_info& info) {
        if (info.sink != sink || ours(info) || streams.contains(info.index)) return;
        static const pa_sample_spec stereo_float{PA_SAMPLE_FLOAT32LE, 48000, 2};
        pa_stream* stream = pa_stream_new(context, "Kestrava shared sound", &stereo_float, nullptr);
        if (!stream) return;
        if (pa_stream_set_monitor_stream(stream, info.index) < 0) {
            pa_stream_unref(stream);
            return;
        }
        pa_stream_set_read_callback(stream, &State::on_read, this);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = uint32_t(48000 / 100 * 2 * sizeof(float));  // 10 ms
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream, monitor.c_str(), &attr, flags) < 0) {
            pa_stream_unref(stream);
            return;
        }
        streams.emplace(info.index, stream);
    }

    void forget(uint32_t input) {
        const auto found = streams.find(input);
        if (found == streams.end()) return;
        pa_stream_set_read_callback(found->second, nullptr, nullptr);
        pa_stream_disconnect(found->second);
        pa_stream_unref(found->second);
        mix.remove(input);
        streams.erase(found);
    }

    static void on_read(pa_stream* stream, size_t, void* self) {
        auto& state = *static_cast<State*>(self);
        const uint32_t input = pa_stream_get_monitor_stream(stream);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            if (data) {
                std::vector<float> values(bytes / sizeof(float));
                std::memcpy(values.data(), data, values.size() * sizeof(float));
                state.mix.add(input, values);
            }
            pa_stream_drop(stream);
        }
    }

    static void on_input(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
        if (eol == 0 && info) static_cast<State*>(self)->follow(*info);
    }

    static void on_event(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self) {
        auto& state = *static_cast<State*>(self);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            state.forget(index);
        } else if (kind == PA_SUBSCRIPTION_EVENT_NEW) {
            if (auto* op = pa_context_get_sink_input_info(context, index, &State::on_input, self)) pa_operation_unref(op);
        }
    }
};

namespace {

void signal_loop(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

// Runs `start` on the loop and waits for its callback to set `done`.
template <class Start>
bool await_operation(SystemSound::State& state, bool& done, Start start) {
    pa_operation* op = start();
    if (!op) return false;
    const bool ok = state.wait([&] { return done; });
    pa_operation_unref(op);
    return ok;
}

}  // namespace

std::expected<std::unique_ptr<SystemSound>, std::string> SystemSound::start(SoundSink sink) {
    auto state = std::make_unique<State>(std::move(sink));
    state->loop = pa_threaded_mainloop_new();
    if (!state->loop) return std::unexpected(kSystemSoundUnavailable);
    pa_threaded_mainloop_set_name(state->loop, "kestrava-sound");
    state->context = pa_context_new(pa_threaded_mainloop_get_api(state->loop), "Kestrava");
    if (!state->context) return std::unexpected(kSystemSoundUnavailable);
    pa_context_set_state_callback(state->context, &signal_loop, state->loop);
    if (pa_context_connect(state->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(state->loop) < 0) {
        return std::unexpected(kSystemSoundUnavailable);
    }
    pa_threaded_mainloop_lock(state->loop);
    State& s = *state;
    // A server that takes the connection but never answers must not hold the share up.
    timeval limit{};
    pa_timeval_add(pa_gettimeofday(&limit), kSystemSoundStartLimit.count());
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(s.loop);
    pa_time_event* give_up = api->time_new(
        api, &limit,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto& waiting = *static_cast<State*>(data);
            waiting.gave_up = true;
            pa_threaded_mainloop_signal(waiting.loop, 0);
        },
        &s);
    bool ready = s.wait([&] { return pa_context_get_state(s.context) == PA_CONTEXT_READY; });

    struct Found {
        pa_threaded_mainloop* loop = nullptr;
        bool done = false;
        std::string sink_name;
        std::string monitor;
        uint32_t sink = PA_INVALID_INDEX;
    } found;
    found.loop = s.loop;
    ready = ready && await_operation(s, found.done, [&] {
                return pa_context_get_server_info(
                    s.context,
                    [](pa_context*, const pa_server_info* info, void* data) {
                        auto& f = *static_cast<Found*>(data);
                        if (info && info->default_sink_name) f.sink_name = info->default_sink_name;
                        f.done = true;
                        pa_threaded_mainloop_signal(f.loop, 0);
                    },
                    &found);
            });
    found.done = false;
    ready = ready && !found.sink_name.empty() && await_operation(s, found.done, [&] {
                return pa_context_get_sink_info_by_name(
                    s.context, found.sink_name.c_str(),
                    [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                        auto& f = *static_cast<Found*>(data);
                        if (eol == 0 && info) {
                            if (info->monitor_source_name) f.monitor = info->monitor_source_name;
                            f.sink = info->index;
                            return;
                        }
                        f.done = true;
                        pa_threaded_mainloop_signal(f.loop, 0);
                    },
                    &found);
            });
    ready = ready && !found.monitor.empty();
    if (ready) {
        s.monitor = found.monitor;
        s.sink = found.sink;
        pa_context_set_subscribe_callback(s.context, &State::on_event, &s);
        if (auto* op = pa_context_subscribe(s.context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        if (auto* op = pa_context_get_sink_input_info_list(s.context, &State::on_input, &s)) pa_operation_unref(op);
    }
    if (give_up) api->time_free(give_up);
    pa_threaded_mainloop_unlock(state->loop);
    if (!ready) return std::unexpected(kSystemSoundUnavailable);
    return std::unique_ptr<SystemSound>(new SystemSound(std::move(state)));
}

SystemSound::SystemSound(std::unique_ptr<State> state) : state_(std::move(state)) {}

SystemSound::~SystemSound() = default;

}  // namespace voice::screen
