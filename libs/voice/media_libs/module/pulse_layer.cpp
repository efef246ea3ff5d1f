// The device layer over PulseAudio's asynchronous API (also PipeWire's Pulse
// server): one threaded main loop and context per layer.

#include <pulse/pulseaudio.h>

#include <chrono>

#include "voice/audio/device_layer.hpp"
#include "voice/media_libs/module/module_functions.hpp"

namespace voice::audio {
namespace {

// Connecting the context, opening a stream and each finish() call take a fresh deadline from this,
// so a call that does several of them can block for longer than five seconds in total.
constexpr auto kOperationTimeout = std::chrono::seconds(5);

ErrorKind kind_of(int error) {
    switch (error) {
        case PA_ERR_ACCESS:
        case PA_ERR_AUTHKEY:
            return ErrorKind::PermissionDenied;
        case PA_ERR_NOENTITY:
        case PA_ERR_KILLED:
            return ErrorKind::DeviceNotAvailable;
        case PA_ERR_BUSY:
            return ErrorKind::DeviceBusy;
        case PA_ERR_NOTSUPPORTED:
            return ErrorKind::UnsupportedConfig;
        case PA_ERR_INVALID:
            return ErrorKind::InvalidArgument;
        case PA_ERR_CONNECTIONREFUSED:
        case PA_ERR_CONNECTIONTERMINATED:
            return ErrorKind::HostUnavailable;
        case PA_ERR_NOTIMPLEMENTED:
            return ErrorKind::UnsupportedOperation;
        default:
            return ErrorKind::Backend;
    }
}

LayerError error_of(int error) { return {kind_of(error), pa_strerror(error)}; }

// Only samples in the machine's own byte order have a match. Packed 24-bit, 8-bit or swapped
// formats give nullopt, for which config_of() reports F32.
std::optional<SampleFormat> format_of(pa_sample_format_t format) {
    switch (format) {
        case PA_SAMPLE_S16NE:
            return SampleFormat::I16;
        case PA_SAMPLE_S32NE:
            return SampleFormat::I32;
        case PA_SAMPLE_FLOAT32NE:
            return SampleFormat::F32;
        default:
            return std::nullopt;
    }
}

// U16 has no counterpart here and becomes PA_SAMPLE_INVALID, which build() then rejects through
// pa_sample_spec_valid().
pa_sample_format_t pulse_format(SampleFormat format) {
    switch (format) {
        case SampleFormat::I16:
            return PA_SAMPLE_S16NE;
        case SampleFormat::I32:
            return PA_SAMPLE_S32NE;
        case SampleFormat::F32:
            return PA_SAMPLE_FLOAT32NE;
        case SampleFormat::U16:
            break;
    }
    return PA_SAMPLE_INVALID;
}

size_t sample_bytes(SampleFormat format) {
    return format == SampleFormat::I16 || format == SampleFormat::U16 ? 2 : 4;
}

// What a device offers: its own rate, channels and format (any other format is
// converted by the server, so one the pipeline reads stands in for it).
struct DeviceSpec {
    DeviceInfo info;
    StreamConfig native;
};

// Rate and channels are the device's own even where the format is replaced: a 44100 Hz stereo
// device in packed 24-bit is reported as 44100 Hz, 2 channels, F32.
StreamConfig config_of(const pa_sample_spec& sample) {
    return {static_cast<uint16_t>(sample.channels), sample.rate, format_of(sample.format).value_or(SampleFormat::F32)};
}

// One entry of a sink or source list.
template <typename Info>
void collect_device(pa_context*, const Info* info, int eol, void* user) {
    // The list ends with an extra call that has eol set and no entry; a failed query also arrives
    // with eol set.
    if (eol || !info) return;
    // The strings belong to the library and last only for this callback, so they are copied into
    // the DeviceInfo. A null name or description becomes an empty string.
    static_cast<std::vector<DeviceSpec>*>(user)->push_back(
        {{info->name ? info->name : "", info->description ? info->description : ""}, config_of(info->sample_spec)});
}

// Owns the loop thread and the one context on it. PulseLayer and each PulseStream share it, so it
// goes only when the last of them has gone. Callbacks run on the loop's thread with the lock held;
// other threads must take Lock before they touch the context or a stream.
class Loop {
public:
    Loop() : loop_(pa_threaded_mainloop_new()) {}
    ~Loop() {
        if (!loop_) return;
        // Stopping joins the loop thread, so it must be called without the lock. After it no
        // callback can run, and the context can be released without locking. The loop is freed
        // last because the context uses its API table.
        pa_threaded_mainloop_stop(loop_);
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
    }

    struct Lock {
        explicit Lock(pa_threaded_mainloop* loop) : loop(loop) { pa_threaded_mainloop_lock(loop); }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

    // The connected context (connecting on first use); call under the lock.
    std::expected<pa_context*, LayerError> context() {
        // A ready context is reused. One that failed or was left half connected is dropped and
        // replaced, so a call made after the sound server restarted connects again.
        if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) return context_;
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Kestrava");
        if (!context_) return std::unexpected(LayerError{ErrorKind::ResourceExhausted, "out of memory"});
        // The callback only wakes the waiting thread; the loop below reads the state itself, so an
        // extra or unrelated signal does no harm.
        pa_context_set_state_callback(context_, [](pa_context*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        }, loop_);
        // With NOAUTOSPAWN a missing server is reported as an error and no daemon is launched. The
        // failed context stays in context_ and the next call discards it.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return std::unexpected(error_of(pa_context_errno(context_)));
        auto deadline = std::chrono::steady_clock::now() + kOperationTimeout;
        for (;;) {
            auto state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) return context_;
            if (!PA_CONTEXT_IS_GOOD(state)) return std::unexpected(error_of(pa_context_errno(context_)));
            if (!wait_until(deadline)) return std::unexpected(LayerError{ErrorKind::HostUnavailable, "timed out"});
        }
    }

    // Waits for a signal; false past the deadline. Call under the lock.
    bool wait_until(std::chrono::steady_clock::time_point deadline) {
        // True means only that some time passed or a signal came; the caller must test its own
        // condition again.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The loop's own wait has no time-out: a timer event signals it.
        auto* api = pa_threaded_mainloop_get_api(loop_);
        // Each wait lasts at most about 100 ms, so a deadline is noticed no more than roughly that
        // much late, and a five second time-out takes about fifty rounds if nothing else signals.
        timeval tv;
        pa_gettimeofday(&tv);
        pa_timeval_add(&tv, 100000);
        auto* timer = api->time_new(api, &tv, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        }, loop_);
        // The wait gives up the lock while it sleeps, which is what lets the loop thread run
        // callbacks. Calling this from a callback would block the very thread that has to send the
        // signal.
        pa_threaded_mainloop_wait(loop_);
        api->time_free(timer);
        return true;
    }

    // Runs an operation to its end; false when it did not finish in time.
    bool finish(pa_operation* op) {
        // A null operation means that the request could not even be issued.
        if (!op) return false;
        auto deadline = std::chrono::steady_clock::now() + kOperationTimeout;
        bool done = true;
        // The callbacks passed with these operations do not signal the loop, so the end of one is
        // usually noticed at the next timer tick, up to about 100 ms later.
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
            if (!wait_until(deadline)) {
                // After a cancel the operation's callback no longer runs. Callers rely on this,
                // since they pass pointers to their own local variables as the callback's data.
                pa_operation_cancel(op);
                done = false;
                break;
            }
        }
        pa_operation_unref(op);
        return done;
    }

    // Called once, from PulseLayer's constructor and without the lock. It is false when the loop
    // could not be allocated or its thread could not be started.
    bool start() { return loop_ && pa_threaded_mainloop_start(loop_) == 0; }
    pa_threaded_mainloop* get() const { return loop_; }

private:
    pa_threaded_mainloop* loop_;
    pa_context* context_ = nullptr;
};

// State the server's callbacks see; lives as long as the stream object.
struct StreamState {
    pa_threaded_mainloop* loop = nullptr;
    Direction direction = Direction::Output;
    // Bytes of one sample for all channels together: stereo F32 gives 4 * 2 = 8.
    size_t frame_bytes = 0;
    DataCallback data;
    ErrorCallback error;
    // Keeps the error callback to one call per stream, however often the state callback runs.
    bool failed_reported = false;
};

// Detaches our callbacks and lets the stream go; call under the loop's lock,
// after which no callback of ours runs for it.
void release_stream(pa_stream* stream) {
    // The callbacks go first because disconnecting changes the stream's state, which would
    // otherwise call on_state() with a StreamState that is about to be freed.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

// Owns an open stream and the state its callbacks point to. Its share of the Loop keeps the thread
// and context alive even if the layer that built it is destroyed first.
class PulseStream final : public Stream {
public:
    PulseStream(std::shared_ptr<Loop> loop, pa_stream* stream, std::unique_ptr<StreamState> state)
        : loop_(std::move(loop)), stream_(stream), state_(std::move(state)) {}
    ~PulseStream() override {
        // The lock keeps the loop thread out while the callbacks are detached. state_ is freed
        // only after this body, when nothing points to it any more.
        Loop::Lock lock(loop_->get());
        release_stream(stream_);
    }

    std::expected<void, LayerError> start() override {
        Loop::Lock lock(loop_->get());
        // build() opens streams corked; passing 0 uncorks this one, and from then on audio flows
        // through the data callback.
        if (!loop_->finish(pa_stream_cork(stream_, 0, nullptr, nullptr)))
            return std::unexpected(LayerError{ErrorKind::Backend, "could not start the stream"});
        return {};
    }

private:
    std::shared_ptr<Loop> loop_;
    pa_stream* stream_;
    std::unique_ptr<StreamState> state_;
};

// Runs on the loop thread when the server wants more playback data. It asks the data callback to
// fill the library's own buffer, piece by piece, until less than one frame is still wanted.
void on_write(pa_stream* stream, size_t bytes, void* user) {
    auto* state = static_cast<StreamState*>(user);
    while (bytes >= state->frame_bytes) {
        void* buffer = nullptr;
        // begin_write may lower size below what was asked for, so one request can take several
        // rounds.
        size_t size = bytes;
        if (pa_stream_begin_write(stream, &buffer, &size) < 0 || !buffer) return;
        // Only whole frames are written, or the channels would shift: with 8-byte frames, 1003
        // bytes become 1000.
        size -= size % state->frame_bytes;
        // A buffer that was begun but will not be written has to be handed back by cancelling.
        if (size == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        // The callback is given a count of samples over all channels, not of frames. For stereo
        // F32, 960 bytes / (8 / 2) = 240 samples, which is 120 frames.
        state->data(buffer, size / (state->frame_bytes / pa_stream_get_sample_spec(stream)->channels));
        pa_stream_write(stream, buffer, size, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size;
    }
}

// Runs on the loop thread and drains all fragments that are waiting, passing each to the data
// callback as a count of samples over all channels.
void on_read(pa_stream* stream, size_t, void* user) {
    auto* state = static_cast<StreamState*>(user);
    size_t sample_size = pa_sample_size(pa_stream_get_sample_spec(stream));
    for (;;) {
        const void* data = nullptr;
        size_t size = 0;
        if (pa_stream_peek(stream, &data, &size) < 0 || size == 0) return;
        // A null pointer with a size above zero is a hole in the recording. It brings no samples
        // to the callback but must still be dropped to get past it. The const_cast is there
        // because one callback type serves both directions; for input the buffer is to be read
        // only.
        if (data) state->data(const_cast<void*>(data), size / sample_size);
        pa_stream_drop(stream);
    }
}

void on_state(pa_stream* stream, void* user) {
    auto* state = static_cast<StreamState*>(user);
    // Wakes build(), which waits for the stream to become ready or fail.
    pa_threaded_mainloop_signal(state->loop, 0);
    if (pa_stream_get_state(stream) == PA_STREAM_FAILED && state->error && !state->failed_reported) {
        // pa_context_errno() gives the context's latest error. The callback runs on the loop
        // thread with the lock held, so it must not wait on the loop.
        state->failed_reported = true;
        int error = pa_context_errno(pa_stream_get_context(stream));
        state->error({ErrorKind::StreamInvalidated, pa_strerror(error)});
    }
}

// Turns the server's asynchronous answers into blocking calls. The lookups ask the server anew
// each time and cache nothing, so they follow devices that come and go, at the price of a round
// trip per call.
class PulseLayer final : public DeviceLayer {
public:
    // If the loop did not start, the object still exists, and its methods test started_ and return
    // an error or nullopt without waiting on a thread that is not there.
    PulseLayer() : loop_(std::make_shared<Loop>()) { started_ = loop_->start(); }

    std::expected<std::vector<DeviceInfo>, LayerError> devices(Direction direction) override {
        auto specs = list(direction);
        if (!specs) return std::unexpected(specs.error());
        std::vector<DeviceInfo> out;
        for (auto& s : *specs) out.push_back(s.info);
        return out;
    }

    std::optional<DeviceInfo> default_device(Direction direction) override {
        if (!started_) return std::nullopt;
        std::optional<std::string> name;
        {
            // The lock covers only this block; find() below takes it again for itself through
            // list().
            Loop::Lock lock(loop_->get());
            auto context = loop_->context();
            if (!context) return std::nullopt;
            // The callback takes a single pointer, so the direction and the place for the result
            // travel together. Both are locals, which works because finish() returns only once the
            // operation has ended or been cancelled.
            struct Query {
                Direction direction;
                std::optional<std::string>* name;
            } query{direction, &name};
            auto* op = pa_context_get_server_info(*context, [](pa_context*, const pa_server_info* info, void* user) {
                auto* q = static_cast<Query*>(user);
                const char* found = q->direction == Direction::Output ? info->default_sink_name
                                                                      : info->default_source_name;
                // The string is copied because info is valid only during the callback.
                if (found) *q->name = found;
            }, &query);
            if (!loop_->finish(op)) return std::nullopt;
        }
        if (!name) return std::nullopt;
        // The server gives just a name. The description comes from the device list, and a device
        // that vanished in between yields nullopt.
        auto entry = find(direction, *name);
        if (!entry) return std::nullopt;
        return entry->info;
    }

    std::expected<std::vector<ConfigRange>, LayerError> supported(const DeviceInfo& device,
                                                                  Direction direction) override {
        auto entry = find(direction, device.name);
        if (!entry) return std::unexpected(LayerError{ErrorKind::DeviceNotAvailable, "device not found"});
        // A single range whose lowest and highest rates are both the device's own, for example
        // 48000 to 48000, steers callers to a format that needs no resampling.
        return std::vector<ConfigRange>{
            {entry->native.channels, entry->native.rate, entry->native.rate, entry->native.format}};
    }

    std::expected<StreamConfig, LayerError> default_config(const DeviceInfo& device, Direction direction) override {
        auto entry = find(direction, device.name);
        if (!entry) return std::unexpected(LayerError{ErrorKind::DeviceNotAvailable, "device not found"});
        return entry->native;
    }

    std::expected<std::unique_ptr<Stream>, LayerError> build(const DeviceInfo& device, Direction direction,
                                                             StreamConfig config, DataCallback data,
                                                             ErrorCallback error) override {
        if (!started_) return std::unexpected(LayerError{ErrorKind::HostUnavailable, "no sound server loop"});
        pa_sample_spec sample{pulse_format(config.format), config.rate, static_cast<uint8_t>(config.channels)};
        // Stops U16, a zero rate or zero channels before the server is contacted.
        if (!pa_sample_spec_valid(&sample))
            return std::unexpected(LayerError{ErrorKind::UnsupportedConfig, "unsupported format"});
        Loop::Lock lock(loop_->get());
        auto context = loop_->context();
        if (!context) return std::unexpected(context.error());
        pa_stream* stream = pa_stream_new(*context, direction == Direction::Output ? "Call" : "Microphone", &sample,
                                          nullptr);
        if (!stream) return std::unexpected(error_of(pa_context_errno(*context)));
        // The callbacks hold a raw pointer to this heap object. Moving the unique_ptr into
        // PulseStream later leaves its address unchanged.
        auto state = std::make_unique<StreamState>();
        state->loop = loop_->get();
        state->direction = direction;
        state->frame_bytes = sample_bytes(config.format) * config.channels;
        state->data = std::move(data);
        // Once connecting begins, on_state() can call this before build() has returned, so a
        // stream that fails while opening may reach both the callback and the returned error.
        state->error = std::move(error);
        // 10 ms fragments keep the latency near one frame.
        uint32_t fragment = static_cast<uint32_t>(pa_usec_to_bytes(10000, &sample));
        // The fields are maxlength, tlength, prebuf, minreq and fragsize; -1 leaves the choice to
        // the server. For 48000 Hz stereo F32 a fragment is 3840 bytes, so playback aims at 15360
        // bytes, or 40 ms, and recording delivers 10 ms at a time.
        pa_buffer_attr attr{static_cast<uint32_t>(-1), fragment * 4, static_cast<uint32_t>(-1),
                            static_cast<uint32_t>(-1), fragment};
        pa_stream_set_state_callback(stream, on_state, state.get());
        // START_CORKED holds the audio back until PulseStream::start(), ADJUST_LATENCY lets the
        // server tune the device to the sizes above, and DONT_MOVE keeps the stream on the chosen
        // device.
        auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                    PA_STREAM_DONT_MOVE);
        int rc;
        if (direction == Direction::Output) {
            pa_stream_set_write_callback(stream, on_write, state.get());
            rc = pa_stream_connect_playback(stream, device.name.c_str(), &attr, flags, nullptr, nullptr);
        } else {
            pa_stream_set_read_callback(stream, on_read, state.get());
            rc = pa_stream_connect_record(stream, device.name.c_str(), &attr, flags);
        }
        // Used on each failure after the stream exists. The error is built by the caller before
        // the release, so tearing the stream down cannot change the code it reports. The lock is
        // still held and state still alive here.
        auto fail = [&](LayerError e) -> std::expected<std::unique_ptr<Stream>, LayerError> {
            release_stream(stream);
            return std::unexpected(std::move(e));
        };
        if (rc < 0) return fail(error_of(pa_context_errno(*context)));
        auto deadline = std::chrono::steady_clock::now() + kOperationTimeout;
        for (;;) {
            auto st = pa_stream_get_state(stream);
            if (st == PA_STREAM_READY) break;
            if (!PA_STREAM_IS_GOOD(st)) return fail(error_of(pa_context_errno(*context)));
            if (!loop_->wait_until(deadline)) return fail({ErrorKind::Backend, "the sound server did not answer"});
        }
        // The device can go away later: the server then fails or moves the stream.
        state->failed_reported = false;
        // From here the PulseStream owns the stream and its state and releases both.
        return std::make_unique<PulseStream>(loop_, stream, std::move(state));
    }

private:
    std::expected<std::vector<DeviceSpec>, LayerError> list(Direction direction) {
        if (!started_) return std::unexpected(LayerError{ErrorKind::HostUnavailable, "no sound server loop"});
        Loop::Lock lock(loop_->get());
        auto context = loop_->context();
        if (!context) return std::unexpected(context.error());
        std::vector<DeviceSpec> out;
        pa_operation* op;
        if (direction == Direction::Output)
            op = pa_context_get_sink_info_list(*context, collect_device<pa_sink_info>, &out);
        else
            op = pa_context_get_source_info_list(*context, collect_device<pa_source_info>, &out);
        // Until finish() returns, the loop thread may be appending to out, so it must not be read
        // earlier.
        if (!loop_->finish(op)) return std::unexpected(LayerError{ErrorKind::Backend, "device list timed out"});
        return out;
    }

    // Matches the server's exact device name. A failed listing and an absent device both give
    // nullopt, so supported() and default_config() report either one as "device not found".
    std::optional<DeviceSpec> find(Direction direction, const std::string& name) {
        auto specs = list(direction);
        if (!specs) return std::nullopt;
        for (auto& s : *specs)
            if (s.info.name == name) return s;
        return std::nullopt;
    }

    std::shared_ptr<Loop> loop_;
    bool started_ = false;
};

}  // namespace

}  // namespace voice::audio

namespace voice::media_libs {

// Each call makes a separate layer with its own loop thread; the connection itself is made on
// first use.
std::shared_ptr<audio::DeviceLayer> pulse_layer() { return std::make_shared<audio::PulseLayer>(); }

}  // namespace voice::media_libs
