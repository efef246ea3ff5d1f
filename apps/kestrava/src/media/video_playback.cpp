/*
 * Turns a decoded source into timed playback. FfmpegPlayback::play opens the source, publishes its
 * duration and sound queue through the shared record, then runs a Session on the calling thread
 * until a stop or a decoding error. The session takes one item at a time from the decoder: sound
 * goes straight to the queue, while a picture is held in waiting_ until the media clock reaches
 * its time. Seeks, pause and stop arrive through Control and are looked at between items and
 * between short waits.
 */
#include "media/video_playback.hpp"

#include <algorithm>
#include <thread>
#include <variant>

#include "ffmpeg/ffmpeg_module.hpp"
#include "util/log.hpp"

namespace kestrava::video_player {
namespace {

namespace ffmpeg = ffmpeg_module;

// How long the worker waits at a time before it looks at its controls again.
constexpr double kSlice = 0.02;

spdlog::logger& playback_log() {
    static const auto logger = util::log::logger("kestrava::video_player");
    return *logger;
}

// One playback of an opened source, on the worker's thread.
class Session {
public:
    // Media time 0 is the moment of construction, so the session is built right before run().
    Session(ffmpeg::VideoDecoder& decoder, Shared& shared, Control& control, PlaybackClock& clock,
            std::shared_ptr<SoundQueue> sound)
        : decoder_(decoder), shared_(shared), control_(control), clock_(clock), sound_(std::move(sound)),
          seen_seeks_(control.seek_count), origin_wall_(clock.now()) {}

    // Plays until the handle stops it; FFmpeg's error text when decoding fails.
    std::optional<std::string> run() {
        // Seeks are looked at before pause and end, so one is taken up even while paused or after
        // the last picture. The end of the media does not leave this loop: the session idles in
        // short waits so that a seek can bring it back.
        while (!control_.stop) {
            if (take_seek()) continue;
            if (control_.paused) {
                hold_while_paused();
                continue;
            }
            if (ended_) {
                clock_.wait(kSlice);
                continue;
            }
            if (!waiting_) {
                // Decoding stops while a picture waits, which ties how far sound is queued ahead
                // to the pictures' clock.
                auto item = decoder_.next();
                if (!item) return item.error();
                if (auto error = take(std::move(*item))) return error;
            }
            if (waiting_) show_when_due();
        }
        return std::nullopt;
    }

private:
    // Media time at the last restart plus the clock time since then: restarted at 12.0 when the
    // clock read 100.0, it gives 13.5 at 101.5.
    double media_now() { return origin_media_ + (clock_.now() - origin_wall_); }

    void restart_clock_at(double media) {
        origin_media_ = media;
        origin_wall_ = clock_.now();
    }

    // A seek asked for since the last look: the decoder goes there and the
    // pictures and sound before it are skipped.
    bool take_seek() {
        // Several requests between two looks end in one jump, to the target stored last.
        const std::uint64_t seeks = control_.seek_count;
        if (seeks == seen_seeks_) return false;
        seen_seeks_ = seeks;
        std::optional<double> target;
        {
            std::lock_guard lock(control_.seek_mutex);
            target = std::exchange(control_.seek, std::nullopt);
        }
        // When the decoder refuses the target, the queue, the waiting picture and the clock are
        // left as they were.
        if (!target || !decoder_.seek(*target)) return true;
        if (sound_) sound_->clear();
        waiting_.reset();
        skip_before_ = *target;
        ended_ = false;
        restart_clock_at(*target);
        std::lock_guard lock(shared_.mutex);
        shared_.position = *target;
        shared_.ended = false;
        return true;
    }

    void hold_while_paused() {
        const double at = std::min(media_now(), position_);
        while (control_.paused && !control_.stop && control_.seek_count == seen_seeks_) clock_.wait(kSlice);
        // Time spent paused must not count as media time, or the pictures after it would all be
        // due at once.
        restart_clock_at(at);
    }

    std::optional<std::string> take(ffmpeg::VideoItem item) {
        if (std::holds_alternative<ffmpeg::VideoEnd>(item)) {
            ended_ = true;
            {
                std::lock_guard lock(shared_.mutex);
                shared_.ended = true;
                shared_.loading = false;
                if (shared_.duration) shared_.position = *shared_.duration;
            }
            shared_.repaint();
            return std::nullopt;
        }
        if (auto* sound = std::get_if<ffmpeg::VideoSound>(&item)) {
            // Samples are interleaved: 1920 of them in stereo are 960 frames, or 0.02 s at 48000.
            // A chunk that merely overlaps the seek's target is queued whole.
            const double length = double(sound->samples.size()) / double(sound_ ? sound_->channels() : 1) /
                                  double(kVideoSoundRate);
            if (sound_ && sound->seconds + length > skip_before_) sound_->push(sound->samples);
            return std::nullopt;
        }
        auto& picture = std::get<ffmpeg::VideoPicture>(item);
        // Pictures before the seek's target, back to its key frame, are decoded but not shown.
        if (picture.seconds + 0.001 < skip_before_) return std::nullopt;
        waiting_ = std::move(picture);
        return std::nullopt;
    }

    // The waiting picture once the clock reaches its time; it stays waiting
    // while a stop, seek or pause comes first.
    void show_when_due() {
        // Each wait is at most 0.02 s, so the controls are answered soon, and at least 0.001 s, so
        // the loop does not spin. A picture that is already late is shown at once.
        while (media_now() < waiting_->seconds) {
            if (control_.stop || control_.paused || control_.seek_count != seen_seeks_) return;
            clock_.wait(std::clamp(waiting_->seconds - media_now(), 0.001, kSlice));
        }
        ffmpeg::VideoPicture picture = std::move(*waiting_);
        waiting_.reset();
        position_ = picture.seconds;
        ondrel::image::ColorImage image;
        image.size = {std::size_t(picture.width), std::size_t(picture.height)};
        image.rgba = std::move(picture.rgba);
        put_frame(shared_, std::move(image), picture.seconds);
    }

    ffmpeg::VideoDecoder& decoder_;
    Shared& shared_;
    Control& control_;
    PlaybackClock& clock_;
    std::shared_ptr<SoundQueue> sound_;
    std::uint64_t seen_seeks_;
    double origin_media_ = 0;
    double origin_wall_;
    double position_ = 0;
    double skip_before_ = 0;
    bool ended_ = false;
    std::optional<ffmpeg::VideoPicture> waiting_;
};

}  // namespace

double SteadyPlaybackClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyPlaybackClock::wait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

std::optional<std::string> FfmpegPlayback::play(const std::string& source, Shared& shared, Control& control) {
    const auto& api = ffmpeg::seam.module();
    if (!api) return api.error();
    auto opened = (*api)->open_video(
        source, {.sound = true, .sound_rate = kVideoSoundRate, .hardware = true, .interrupt = &control.stop});
    if (!opened) return opened.error();
    ffmpeg::VideoDecoder& decoder = **opened;
    util::log::debug(playback_log(), "video: decoding {} pictures", decoder.hardware() ? "VA-API" : "software");
    std::shared_ptr<SoundQueue> sound;
    if (decoder.sound_rate() != 0 && decoder.sound_channels() != 0)
        sound = std::make_shared<SoundQueue>(decoder.sound_channels());
    {
        // Once started is set, open() takes a failure as final and downloads no copy. Sound and
        // started are set under one lock, so the interface cannot see playback started while its
        // sound is still missing.
        std::lock_guard lock(shared.mutex);
        shared.duration = decoder.duration();
        shared.started = true;
        if (sound) shared.audio = SoundStream{kVideoSoundRate, decoder.sound_channels(), sound};
    }
    auto failed = Session(decoder, shared, control, *clock_, sound).run();
    // Closed after a failure too: the voice then ends when the queue is drained, where an open
    // queue would go on giving silence.
    if (sound) sound->close();
    return failed;
}

}  // namespace kestrava::video_player
