/*
 * Runs one voice call from start to end. VoiceHandle::start builds the Shared state, spawns the
 * device thread and launches media_task, which drives the transport session and turns its notices
 * into events. Settings flow from the handle through change into the ControlsWatch, which the
 * session reads, and into the audio gate. Shared::stop ends the call from either side: it closes
 * the watch, which makes until_closed win over the session, and media_task then sends the final
 * Ended event.
 */
#include "voice/session/call.hpp"

#include <cmath>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "voice/dave/dave.hpp"
#include "voice/session/isolated.hpp"
#include "voice/session/session.hpp"

namespace voice {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

bool Shared::running() {
    std::lock_guard lock(controls_mutex);
    return controls != nullptr;
}

// The text is stored before stop closes the watch, so media_task, woken by that close, already
// finds it. failure_mutex is released first, because stop takes the other two locks.
void Shared::report_failure(std::string text) {
    {
        std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::move(text);
    }
    stop();
}

std::optional<std::string> Shared::failure_text() {
    std::lock_guard lock(failure_mutex);
    return failure;
}

void Shared::set_audio_active(bool on) {
    std::lock_guard lock(audio_mutex);
    // After stop the gate is gone, so a late notice changes nothing.
    if (!audio) return;
    audio::Gate& gate = *audio;
    // Read before media_up changes, so it tells how the gate stood before this call.
    const bool ready = gate.flowing();
    const bool was = gate.media_up.exchange(on);
    // Only the step from off to on counts. WaitingForPeer followed by MediaUp passes true twice:
    // the first bumps the generations, the second finds `was` true and leaves them alone.
    if (!was && on) {
        ++gate.mic_generation;
        ++gate.speaker_generation;
        gate.mic_resync = true;
        if (!ready) ++gate.epoch;
    }
    // Cuts short any wait of the device thread, so a reopen or a drain starts now.
    if (devices) devices->wake();
}

// May run more than once, from the handle, a device failure and the end of media_task: later calls
// find no watch and no gate, and only repeat the stop of the devices.
void Shared::stop() {
    std::shared_ptr<ControlsWatch> watch;
    {
        std::lock_guard lock(controls_mutex);
        // Emptying the pointer makes running() false before any listener hears of the close. The
        // close itself happens outside the lock, since it runs the listeners on this thread.
        watch = std::move(controls);
    }
    if (watch) watch->close();
    std::lock_guard lock(audio_mutex);
    if (devices) devices->stop();
    if (audio) {
        // Dropping the pointer tells other holders of the gate nothing, so the flags are set
        // first.
        audio->stopped = true;
        audio->media_up = false;
        audio.reset();
    }
}

void report_notice(const transport::Notice& notice, Shared& shared, Events& events, SpeakingList& speaking,
                   bool& connected_sent) {
    using Kind = transport::Notice::Kind;
    auto status = [&](std::string_view phase, bool active) {
        shared.set_audio_active(active);
        events.send(VoiceEvent{VoiceEvent::Status{phase}});
    };
    // The flag belongs to the caller and outlives a single notice, so a call that drops back to
    // Connecting and reaches MediaUp again still sends Connected once.
    auto connected = [&] {
        if (connected_sent) return;
        connected_sent = true;
        events.send(VoiceEvent{VoiceEvent::Connected{}});
    };
    switch (notice.kind) {
        case Kind::Connecting: status("connecting", false); break;
        case Kind::Discovering: status("discovering", false); break;
        case Kind::Securing: status("securing", false); break;
        case Kind::WaitingForPeer:
            status("waiting for a peer", true);
            connected();
            break;
        case Kind::MediaUp:
            shared.set_audio_active(true);
            connected();
            break;
        case Kind::Speaking: {
            {
                std::lock_guard lock(speaking.mutex);
                // Erasing before adding keeps a user in the list once even when the same "on"
                // notice is repeated; "off" for an unlisted user has no effect.
                std::erase(speaking.users, notice.user);
                if (notice.on) speaking.users.push_back(notice.user);
            }
            events.send(VoiceEvent{VoiceEvent::Speaking{notice.user, notice.on}});
            break;
        }
        case Kind::Joined: events.send(VoiceEvent{VoiceEvent::Joined{notice.user}}); break;
        case Kind::Left: events.send(VoiceEvent{VoiceEvent::Left{notice.user}}); break;
        case Kind::Ping: events.send(VoiceEvent{VoiceEvent::Ping{notice.ms}}); break;
    }
}

namespace {

// One device in either direction is enough; a failed listing counts the same as an empty one.
bool has_devices(audio::DeviceLayer& layer) {
    for (auto direction : {audio::Direction::Input, audio::Direction::Output}) {
        auto found = layer.devices(direction);
        if (found && !found->empty()) return true;
    }
    return false;
}

// Ends when the controls watch closes (the call was stopped).
asio::awaitable<void> until_closed(std::shared_ptr<ControlsWatch> watch) {
    auto executor = co_await asio::this_coro::executor;
    // Set to the end of time, so the timer serves as a signal: a cancel is what wakes the wait.
    auto timer = std::make_shared<asio::steady_timer>(executor, asio::steady_timer::time_point::max());
    // The listener runs on the thread that changed the controls, so the cancel is posted to the
    // coroutine's executor instead of touching the timer from there. The weak pointer keeps the
    // watch from owning itself through its own listener list.
    const uint64_t id = watch->listen([executor, timer, watch = std::weak_ptr(watch)] {
        auto alive = watch.lock();
        if (!alive || alive->closed()) asio::post(executor, [timer] { timer->cancel(); });
    });
    // A destructor removes the listener on every way out, including when the session finishes
    // first and this coroutine is cancelled.
    struct Unlisten {
        std::shared_ptr<ControlsWatch> watch;
        uint64_t id;
        ~Unlisten() { watch->unlisten(id); }
    } unlisten{watch, id};
    // Testing before the wait catches a watch that closed before the listener was registered.
    while (!watch->closed()) {
        boost::system::error_code ignored;
        co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

// Everything the coroutine needs, held by value so that it outlives start. The endpoint stays
// apart from `join` because it may be an error.
struct MediaTask {
    std::shared_ptr<Shared> shared;
    std::shared_ptr<Events> events;
    std::shared_ptr<SpeakingList> speaking;
    std::expected<std::string, std::string_view> endpoint;
    JoinParams join;
    std::shared_ptr<ControlsWatch> controls;
    EngineOptions options;
};

// A bad endpoint, an audio failure before the start and a finished session all meet in the same
// closing steps, so each sends Ended.
asio::awaitable<void> media_task(MediaTask task) {
    std::optional<std::string> reason;
    if (!task.endpoint) {
        reason = std::string(task.endpoint.error());
    } else if (!task.shared->failure_text()) {
        task.join.endpoint = *task.endpoint;
        auto inputs = std::make_shared<transport::SessionInputs>();
        inputs->join = std::move(task.join);
        inputs->controls = task.controls;
        inputs->audio = task.shared->audio_channels;
        inputs->stream_mix = task.shared->stream_mix;
        inputs->clock = task.options.clock;
        inputs->retry = task.options.retry;
        inputs->make_dave = task.options.make_dave;
        inputs->extra_root_pem = task.options.extra_root_pem;
        inputs->shared = task.shared;
        inputs->camera_updates = task.shared->camera_updates;
        inputs->camera_feeds = task.shared->camera_feeds;
        // Shared, so that copies of the notify closure see one flag.
        auto connected_sent = std::make_shared<bool>(false);
        inputs->notify = [shared = task.shared, events = task.events, speaking = task.speaking,
                          connected_sent](const transport::Notice& notice) {
            report_notice(notice, *shared, *events, *speaking, *connected_sent);
        };
        auto controls = task.controls;
        // Named, not temporaries: GCC 12 mishandles temporaries that live across a co_await.
        timer::Work work = [inputs, controls]() -> asio::awaitable<timer::Output> {
            // Whichever side ends first cancels the other. Index 0 means the session ended with
            // its own result; otherwise the call was stopped and there is no reason to give.
            auto result = co_await (transport::run_session(std::move(*inputs)) || until_closed(controls));
            if (result.index() == 0) co_return std::move(std::get<0>(result));
            co_return std::nullopt;
        };
        std::string name = "kestrava-voice";
        auto output = co_await timer::isolated(std::move(name), std::move(work));
        reason = std::move(output);
    }
    // Needed when the session ended by itself: the handle may live on, and its later changes must
    // find no running call. Closing the camera updates also tells the last camera to stop.
    task.shared->stop();
    task.shared->camera_updates->close();
    // An audio failure stops the call, so the session yields no reason of its own; the stored text
    // takes its place, and also wins over a session result.
    if (auto failure = task.shared->failure_text()) reason = std::move(failure);
    std::vector<uint64_t> speaking;
    {
        std::lock_guard lock(task.speaking->mutex);
        // The users still speaking are taken out under the lock and handed to finish together with
        // the last event.
        speaking.swap(task.speaking->users);
    }
    task.events->finish(speaking, VoiceEvent{VoiceEvent::Ended{std::move(reason)}});
}

}  // namespace

VoiceHandle VoiceHandle::start(JoinParams join, std::expected<std::string, std::string_view> endpoint,
                               asio::any_io_executor runtime, EventCallback callback,
                               std::shared_ptr<stream_mix::StreamMix> stream_mix, EngineOptions options) {
    auto shared = std::make_shared<Shared>();
    shared->audio_channels = std::make_shared<AudioChannels>();
    auto controls = std::make_shared<ControlsWatch>();
    shared->controls = controls;
    // A gate exists even without a device thread, so mute and media state have somewhere to go
    // when the caller feeds the channels.
    shared->audio = std::make_shared<audio::Gate>();
    // Without a listed device (no sound server yet) the thread waits for one to appear.
    if (auto layer = options.audio_layer ? options.audio_layer : audio::make_pulse_layer(); layer) {
        const bool listed = has_devices(*layer);
        // The channels live in Shared; the thread holds them through aliasing pointers.
        auto channels = shared->audio_channels;
        // Shared owns the device thread; a strong pointer in its callback would make the two keep
        // each other alive.
        std::weak_ptr<Shared> weak = shared;
        auto devices = audio::Audio::spawn(
            {std::shared_ptr<audio::FrameChannel>(channels, &channels->capture),
             std::shared_ptr<audio::FrameChannel>(channels, &channels->playback), false,
             [weak](std::string text) {
                 if (auto alive = weak.lock()) alive->report_failure(std::move(text));
             },
             std::move(layer), options.audio_clock, !listed});
        if (devices) {
            // From here the handle and the device thread work on the same gate.
            shared->audio = devices->gate();
            shared->devices.emplace(std::move(*devices));
        } else {
            // This already stops the call and empties shared->controls. The local `controls` still
            // holds the closed watch for the task, which sees the failure text, skips the session
            // and ends with that text.
            shared->report_failure(devices.error());
        }
    }
    // Identity and stream mix must be in place before co_spawn, because the task may run on
    // another thread and reads Shared's pointers without a lock.
    shared->identity = dave::Identity::generate();
    shared->stream_mix = stream_mix ? std::move(stream_mix) : std::make_shared<stream_mix::StreamMix>();

    MediaTask task{shared, std::make_shared<Events>(std::move(callback)), std::make_shared<SpeakingList>(),
                   std::move(endpoint), std::move(join), controls, std::move(options)};
    task.join.endpoint.clear();
    // The strand keeps the task's steps from overlapping when the runtime has several threads.
    asio::co_spawn(asio::make_strand(runtime), media_task(std::move(task)), asio::detached);
    return VoiceHandle(std::move(shared));
}

VoiceHandle::~VoiceHandle() {
    // A moved-from handle holds no state and has nothing to stop.
    if (shared_) stop();
}

void VoiceHandle::stop() { shared_->stop(); }

// Holds controls_mutex throughout, so the gate follows the controls in the order of the edits.
// Code needing both locks must take controls_mutex first, and a watch listener must not take it at
// all, since modify calls listeners while it is held.
void VoiceHandle::change(const std::function<void(transport::Controls&)>& apply) {
    std::lock_guard lock(shared_->controls_mutex);
    if (!shared_->controls) return;
    shared_->controls->modify(apply);
    const auto now = shared_->controls->read();
    // Deafening pauses the microphone too. With mute and deafen both on, lifting deafen leaves
    // `mic` true, so only the speaker generation moves.
    const bool mic = now.self_mute || now.self_deaf;
    std::lock_guard audio_lock(shared_->audio_mutex);
    if (!shared_->audio) return;
    audio::Gate& gate = *shared_->audio;
    const bool mic_was = gate.mic_paused.exchange(mic);
    if (mic_was != mic) ++gate.mic_generation;
    if (gate.speaker_paused.exchange(now.self_deaf) != now.self_deaf) ++gate.speaker_generation;
    if (mic_was && !mic) gate.mic_resync = true;
}

void VoiceHandle::set_bitrate(uint32_t bits_per_second) {
    // A request for 500 becomes 8000, one for 1000000 becomes 384000.
    const uint32_t clamped = std::max<uint32_t>(8000, std::min<uint32_t>(bits_per_second, 384000));
    change([clamped](transport::Controls& c) { c.bitrate = clamped; });
}

void VoiceHandle::set_self_mute(bool on) {
    change([on](transport::Controls& c) { c.self_mute = on; });
}

void VoiceHandle::set_self_deaf(bool on) {
    change([on](transport::Controls& c) { c.self_deaf = on; });
}

bool VoiceHandle::set_camera(const std::shared_ptr<screen::WorkerSlot>& slot) {
    std::shared_ptr<screen::Worker> worker;
    if (slot) {
        std::lock_guard lock(slot->mutex);
        worker = std::move(slot->worker);
        // An already emptied slot must not pass as a null worker, which would turn the camera off.
        if (!worker) return false;
    }
    if (!shared_->running()) return false;
    return shared_->camera_updates->offer(std::move(worker));
}

void VoiceHandle::set_user_volume(uint64_t user, float factor) {
    // User 0 marks a free entry in the volume table, and a NaN would survive the clamp and have no
    // integer value.
    if (user == 0 || !std::isfinite(factor)) return;
    // In single precision, as the factor comes: 0.005 is then exactly half a percent and rounds up.
    const float percent = std::round(std::clamp(factor, 0.0f, 2.0f) * 100.0f);
    const auto value = static_cast<uint16_t>(std::clamp(percent, 0.0f, 65535.0f));
    // A factor of 3 is held to 2 and arrives as 200; a factor of 1 arrives as 100, which frees the
    // user's entry.
    change([user, value](transport::Controls& c) { c.set_volume(user, value); });
}

}  // namespace voice
