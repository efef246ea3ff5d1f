/*
 * Plays a quest video on a detached worker that shares its state and a stop flag with the handle.
 * The worker downloads the bytes, opens a decoder and publishes each picture when it is due; the
 * host reads the state under its mutex. Errors travel the same way, as text in the state.
 */
#include "media/quest_video.hpp"

#include <algorithm>
#include <variant>

#include "ffmpeg/ffmpeg_module.hpp"
#include "media/video_download.hpp"
#include "util/named_thread.hpp"

namespace kestrava::quest_video {
namespace {

namespace ffmpeg = ffmpeg_module;

// How long the worker waits at a time before it looks at its stop flag again.
constexpr double kSlice = 0.02;

// The repaint comes after the lock is released, so a callback that reads the state cannot
// deadlock.
void set_message(State& state, std::string text, const std::function<void()>& repaint) {
    {
        std::lock_guard lock(state.mutex);
        state.error = std::move(text);
        state.loading = false;
    }
    repaint();
}

// Holds only references; the worker's lambda owns what they point to for as long as play runs.
struct Playing {
    State& state;
    const std::atomic<bool>& stop;
    video_player::PlaybackClock& clock;
    const std::function<void()>& repaint;
    double start = 0;
    double needed = 0;
};

// Shows each picture from `start` on when its time comes, until the end or a
// stop; the decoder's error text when it fails.
std::optional<std::string> play_pictures(ffmpeg::VideoDecoder& decoder, const Playing& p) {
    if (p.start > 0) decoder.seek(p.start);
    // Taken after the seek, so the time spent seeking does not count as playing time.
    const double origin = p.clock.now();
    double position = p.start;
    while (!p.stop) {
        auto item = decoder.next();
        if (!item) return item.error();
        if (std::holds_alternative<ffmpeg::VideoEnd>(*item)) break;
        // Other kinds of item are skipped too. The 1 ms tolerance absorbs rounding: from a start
        // of 10, a picture at 9.9995 is shown and one at 9.998 is not.
        auto* picture = std::get_if<ffmpeg::VideoPicture>(&*item);
        // Pictures before the start, back to its key frame, are not shown.
        if (!picture || picture->seconds + 0.001 < p.start) continue;
        // With a start of 10, a picture at 10.5 is due 0.5 s after the origin. Waits last 1 to 20
        // ms so that a stop is seen soon; a late picture is shown at once, not dropped.
        while (!p.stop && p.clock.now() - origin < picture->seconds - p.start)
            p.clock.wait(std::clamp(picture->seconds - p.start - (p.clock.now() - origin), 0.001, kSlice));
        if (p.stop) break;
        position = picture->seconds;
        ondrel::image::ColorImage image;
        image.size = {std::size_t(picture->width), std::size_t(picture->height)};
        image.rgba = std::move(picture->rgba);
        {
            std::lock_guard lock(p.state.mutex);
            p.state.frame = std::move(image);
            p.state.position = position;
            p.state.loading = false;
        }
        p.repaint();
    }
    if (!p.stop) {
        {
            std::lock_guard lock(p.state.mutex);
            p.state.loading = false;
            // Compares the last picture shown with the need: 45 of 60 sets the flag.
            p.state.ended = position < p.needed;
        }
        p.repaint();
    }
    return std::nullopt;
}

void play(const std::string& url, const Playing& playing) {
    auto bytes = video_player::fetch(url);
    if (!bytes) {
        set_message(playing.state, i18n::tr_args("Couldn't download the video: {error}", {{"error", bytes.error()}}),
                    playing.repaint);
        return;
    }
    if (playing.stop) return;
    const auto& api = ffmpeg::seam.module();
    // The decoder watches the same stop flag, and it is destroyed before the bytes it was opened
    // on.
    auto decoder = api ? (*api)->open_video_bytes(*bytes, {.sound = false, .sound_rate = 0, .hardware = true, .interrupt = &playing.stop})
                       : std::unexpected(api.error());
    std::optional<std::string> failed = decoder ? play_pictures(**decoder, playing) : decoder.error();
    // A failure after a stop is not reported, since the interrupt itself may have caused it.
    if (failed && !playing.stop)
        set_message(playing.state, i18n::tr_args("Couldn't play the video: {error}", {{"error", *failed}}),
                    playing.repaint);
}

}  // namespace

// With a need of 60, progress of 57 resumes there, while 58 starts again from 0.
double start_position(double progress, double needed) { return progress + 2 < needed ? progress : 0; }

QuestVideo::QuestVideo(QuestVideoArgs args, std::function<void()> repaint)
    : title(std::move(args.title)),
      quest_id(args.quest_id),
      needed(args.needed),
      reported(args.start),
      width(args.width),
      height(args.height),
      state_(std::make_shared<State>()),
      stop_(std::make_shared<std::atomic<bool>>(false)) {
    // No lock is needed yet, as the worker has not started.
    state_->position = args.start;
    // Without an address there is nothing to fetch, and no worker is left running.
    if (args.url.empty()) {
        state_->loading = false;
        return;
    }
    auto worker = util::start_named_thread(
        "kestrava-quest-video", [state = state_, repaint = std::move(repaint), stop = stop_, url = std::move(args.url),
                                 clock = std::move(args.clock), start = args.start, need = args.needed] {
            play(url, {.state = *state, .stop = *stop, .clock = *clock, .repaint = repaint, .start = start, .needed = need});
        });
    // Detaching works because the lambda shares ownership of the state and flag. If the start
    // fails, repaint has already been moved away, so the message goes with an empty callback.
    if (worker) worker->detach();
    else set_message(*state_, i18n::tr_args("Couldn't download the video: {error}", {{"error", worker.error().message()}}), [] {});
}

// Does not wait for the worker, so one more repaint can still arrive after the handle is gone.
QuestVideo::~QuestVideo() { *stop_ = true; }

}  // namespace kestrava::quest_video
