// The computer's sound for a share, recorded from PulseAudio: every other
// program's playback on the default sink, one record stream per playing
// stream on the sink's monitor (so our own playback stays out).
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "voice/media_libs/module/module_functions.hpp"

namespace voice::media_libs {
namespace {

// Holds the whole recording. Once record_system_sound() has returned it, the stream map is changed
// only by callbacks on the loop thread, so follow(), forget() and on_read() need no lock of their
// own.
struct Recording final : SoundRecording {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::string monitor;  // the default sink's monitor source
    uint32_t sink = PA_INVALID_INDEX;
    // Holds only streams whose connect call succeeded, one reference each; forget() or the
    // destructor gives it back.
    std::map<uint32_t, pa_stream*> streams;  // by sink input
    // Only a reference: the receiver must outlive the recording, and it is called from the loop
    // thread.
    SoundStreams& sound;
    bool failed = false;
    bool gave_up = false;  // the server did not answer within the start-up limit

    explicit Recording(SoundStreams& streams) : sound(streams) {}

    ~Recording() override {
        // Stopping joins the loop thread, so no callback can touch the map during the clean-up. It
        // must run without the lock. The null checks let the same destructor clear up a start that
        // failed half way.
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
        // The condition is tested first, so an answer that has arrived counts even if the time
        // limit ran out at the same moment.
        while (!done()) {
            // The flag stays set, so one limit covers all start-up steps together and any later
            // wait fails at once.
            if (gave_up) return false;
            const auto state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) return false;
            pa_threaded_mainloop_wait(loop);
        }
        return true;
    }

    // The server keeps the process ID as text, hence the string comparison. A stream without that
    // property counts as another program's and is recorded.
    static bool ours(const pa_sink_input_info& info) {
        const char* pid = pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID);
        return pid && std::to_string(getpid()) == pid;
    }

    void follow(const pa_sink_input_info& info) {
        // The last test matters at start-up: a stream that begins between the subscription and the
        // listing is reported by both, and must not be recorded twice.
        if (info.sink != sink || ours(info) || streams.contains(info.index)) return;
        // The server converts whatever the program plays to this one format, so the receiver sees
        // 48000 Hz stereo floats throughout.
        static const pa_sample_spec stereo_float{PA_SAMPLE_FLOAT32LE, 48000, 2};
        pa_stream* stream = pa_stream_new(context, "Kestrava shared sound", &stereo_float, nullptr);
        if (!stream) return;
        // Must come before the connect. It narrows the recording from the sink's whole mix to this
        // one sink input.
        if (pa_stream_set_monitor_stream(stream, info.index) < 0) {
            pa_stream_unref(stream);
            return;
        }
        pa_stream_set_read_callback(stream, &Recording::on_read, this);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        // 480 frames * 2 channels * 4 bytes = 3840 bytes.
        attr.fragsize = uint32_t(48000 / 100 * 2 * sizeof(float));  // 10 ms
        // The stream is not corked, so data starts to arrive as soon as it is connected.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream, monitor.c_str(), &attr, flags) < 0) {
            pa_stream_unref(stream);
            return;
        }
        streams.emplace(info.index, stream);
    }

    // Removal events also come for inputs that were not followed, such as our own or those on
    // another sink; these are not in the map and are ignored.
    void forget(uint32_t input) {
        const auto found = streams.find(input);
        if (found == streams.end()) return;
        // With the read callback gone first, no add() for this input can follow its remove().
        pa_stream_set_read_callback(found->second, nullptr, nullptr);
        pa_stream_disconnect(found->second);
        pa_stream_unref(found->second);
        sound.remove(input);
        streams.erase(found);
    }

    static void on_read(pa_stream* stream, size_t, void* self) {
        auto& state = *static_cast<Recording*>(self);
        // All streams share this Recording as callback data, so the input's index is read back
        // from the stream itself.
        const uint32_t input = pa_stream_get_monitor_stream(stream);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            // A null pointer with a size above zero is a hole: nothing is added, but it still has
            // to be dropped to move on.
            if (data) {
                // A full 10 ms fragment of 3840 bytes becomes 960 values, left and right in turn.
                std::vector<float> values(bytes / sizeof(float));
                std::memcpy(values.data(), data, values.size() * sizeof(float));
                state.sound.add(input, values);
            }
            pa_stream_drop(stream);
        }
    }

    static void on_input(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
        if (eol == 0 && info) static_cast<Recording*>(self)->follow(*info);
    }

    static void on_event(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self) {
        auto& state = *static_cast<Recording*>(self);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            state.forget(index);
        } else if (kind == PA_SUBSCRIPTION_EVENT_NEW) {
            // The event carries only an index, so the details are requested and on_input() gets
            // them later. Waiting here would block the loop thread. Giving up our reference does
            // not cancel the request.
            if (auto* op = pa_context_get_sink_input_info(context, index, &Recording::on_input, self)) pa_operation_unref(op);
        }
    }
};

void signal_loop(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

// Runs `start` on the loop and waits for its callback to set `done`.
template <class Start>
bool await_operation(Recording& state, bool& done, Start start) {
    // The caller holds the lock, so the answer cannot be handled before wait() releases it, and
    // its signal cannot be missed.
    pa_operation* op = start();
    if (!op) return false;
    const bool ok = state.wait([&] { return done; });
    pa_operation_unref(op);
    return ok;
}

}  // namespace

// Blocks until the server has named its default sink and that sink's monitor, or until start_limit
// has passed. Any failure on the way returns null, and ~Recording releases what was made so far.
std::unique_ptr<SoundRecording> record_system_sound(SoundStreams& streams, std::chrono::microseconds start_limit) {
    auto state = std::make_unique<Recording>(streams);
    state->loop = pa_threaded_mainloop_new();
    if (!state->loop) return nullptr;
    pa_threaded_mainloop_set_name(state->loop, "kestrava-sound");
    state->context = pa_context_new(pa_threaded_mainloop_get_api(state->loop), "Kestrava");
    if (!state->context) return nullptr;
    // Set before connecting, so that each change of state wakes wait().
    pa_context_set_state_callback(state->context, &signal_loop, state->loop);
    if (pa_context_connect(state->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(state->loop) < 0) {
        return nullptr;
    }
    // Held until start-up is over. Callbacks run only while wait() sleeps, so the plain fields
    // they share with this function need no other protection.
    pa_threaded_mainloop_lock(state->loop);
    Recording& s = *state;
    // A server that takes the connection but never answers must not hold the share up.
    timeval limit{};
    pa_timeval_add(pa_gettimeofday(&limit), start_limit.count());
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(s.loop);
    // A single timer covers connecting and both queries. It sets gave_up and signals, since a
    // silent server would cause no wake-up of its own.
    pa_time_event* give_up = api->time_new(
        api, &limit,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto& waiting = *static_cast<Recording*>(data);
            waiting.gave_up = true;
            pa_threaded_mainloop_signal(waiting.loop, 0);
        },
        &s);
    bool ready = s.wait([&] { return pa_context_get_state(s.context) == PA_CONTEXT_READY; });

    // The answers of both queries. The loop is included because the callbacks capture nothing and
    // get only this one pointer.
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
                        // Set even when there is no default sink; the empty name then ends the
                        // chain below.
                        f.done = true;
                        pa_threaded_mainloop_signal(f.loop, 0);
                    },
                    &found);
            });
    // The flag is reused, and left true it would end the second wait before its answer came.
    found.done = false;
    ready = ready && !found.sink_name.empty() && await_operation(s, found.done, [&] {
                return pa_context_get_sink_info_by_name(
                    s.context, found.sink_name.c_str(),
                    [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                        auto& f = *static_cast<Found*>(data);
                        // The callback comes once with the sink and again with eol set, and only
                        // that last call reports completion. An unknown sink brings just the last
                        // one, leaving monitor empty.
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
        // follow() reads both fields, so they are set before any event or listing can reach it.
        s.monitor = found.monitor;
        s.sink = found.sink;
        // Subscribing comes before the listing, so that a stream starting between the two is not
        // missed.
        pa_context_set_subscribe_callback(s.context, &Recording::on_event, &s);
        if (auto* op = pa_context_subscribe(s.context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        if (auto* op = pa_context_get_sink_input_info_list(s.context, &Recording::on_input, &s)) pa_operation_unref(op);
    }
    // Freed while the lock is held, so the limit cannot strike once start-up has ended.
    if (give_up) api->time_free(give_up);
    // On failure the destructor stops the loop thread, which must not be done with the lock held.
    pa_threaded_mainloop_unlock(state->loop);
    if (!ready) return nullptr;
    return state;
}

}  // namespace voice::media_libs
