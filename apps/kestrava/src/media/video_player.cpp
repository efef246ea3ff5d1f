/*
 * Runs the inline player's worker and the handle the interface holds. The constructor starts a
 * detached thread on open(), which plays the address and, if that fails before playback began, a
 * downloaded copy. Results come back through Shared, whose mutex guards them and is released
 * before repaint is called; the interface reads them with status(), frame() and update(). Orders
 * go the other way through Control.
 */
#include "media/video_player.hpp"

#include <fmt/format.h>

#include <limits>
#include <random>
#include <system_error>

#include "media/video_download.hpp"
#include "persistence/disk_cache.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::video_player {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::video_player");
    return *logger;
}

std::string play_failed(std::string_view why) {
    return i18n::tr_args("Couldn't play the video: {error}", {{"error", why}});
}

std::string load_failed(std::string_view why) {
    return i18n::tr_args("Couldn't load the video: {error}", {{"error", why}});
}

// Without "?" or "#" the search gives npos, and substr then keeps the whole address.
std::string_view without_query(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

// The download of the fallback: the local file's path, or the text to show.
std::expected<std::filesystem::path, std::string> download_copy(const std::string& url, const Control& control,
                                                                const std::optional<std::filesystem::path>& data_dir) {
    // Copies from earlier fallbacks go first. The new one is left on disk after playback, until
    // the folder is next cleared.
    clear_temp_dir(data_dir);
    if (!data_dir) return std::unexpected(load_failed("no cache folder"));
    const auto folder = *data_dir / "video-tmp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected(load_failed(error.message()));
    std::random_device seed;
    const std::uint64_t random = (std::uint64_t(seed()) << 32) ^ seed();
    const auto file = folder / temp_file_name(url, random);
    if (auto failed = download(url, file, control.stop)) return std::unexpected(load_failed(*failed));
    return file;
}

}  // namespace

void put_frame(Shared& shared, ondrel::image::ColorImage image, std::optional<double> position) {
    {
        std::lock_guard lock(shared.mutex);
        // The picture is shared and const, so a reader can keep drawing the one it holds after a
        // newer one has replaced it here.
        shared.frame = std::make_shared<const ondrel::image::ColorImage>(std::move(image));
        ++shared.frame_serial;
        shared.loading = false;
        if (position) shared.position = *position;
    }
    // Called without the lock: the mutex is not recursive, so a callback that asked for status()
    // or frame() on this thread would deadlock.
    shared.repaint();
}

std::optional<std::string> open(const std::string& url, Shared& shared, Control& control, Playback& playback,
                                const std::optional<std::filesystem::path>& data_dir) {
    std::string source = url;
    // Plays at most twice. The second round has the local copy as its source, and source != url
    // then makes a failure final.
    for (;;) {
        auto failure = playback.play(source, shared, control);
        if (!failure) return std::nullopt;
        bool started = true;
        {
            std::lock_guard lock(shared.mutex);
            started = shared.started;
        }
        if (source != url || started || control.stop || !playback.available()) return play_failed(*failure);
        log().info("video: couldn't stream ({}); downloading it instead", *failure);
        auto copy = download_copy(url, control, data_dir);
        if (!copy) return copy.error();
        source = copy->string();
    }
}

VideoPlayer::VideoPlayer(std::string url, std::shared_ptr<Playback> playback, std::function<void()> repaint,
                         std::optional<std::filesystem::path> data_dir)
    : url_(std::move(url)), shared_(std::make_shared<Shared>()), control_(std::make_shared<Control>()) {
    shared_->repaint = std::move(repaint);
    // The thread is detached and can outlive the handle, so it captures copies and shared pointers
    // instead of this.
    auto worker = util::start_named_thread(
        "kestrava-video", [url = url_, shared = shared_, control = control_, playback, data_dir = std::move(data_dir)] {
            if (auto text = open(url, *shared, *control, *playback, data_dir)) {
                {
                    std::lock_guard lock(shared->mutex);
                    shared->error = std::move(*text);
                    shared->loading = false;
                }
                shared->repaint();
            }
        });
    if (worker) {
        worker->detach();
    } else {
        // With no worker to report it, the failure goes into the same record, where status() finds
        // it.
        std::lock_guard lock(shared_->mutex);
        shared_->error = play_failed(worker.error().message());
        shared_->loading = false;
    }
}

VideoPlayer::~VideoPlayer() {
    // Nothing is joined, so the worker may call repaint once more after the handle is gone; what
    // that callback captures must allow for this.
    control_->stop = true;
    if (voice_) voice_->stop();
}

Status VideoPlayer::status() const {
    std::lock_guard lock(shared_->mutex);
    // Playing means not paused, ended or failed, so it is also true while the video is still
    // loading.
    return {.playing = !control_->paused && !shared_->ended && !shared_->error,
            .loading = shared_->loading,
            .ended = shared_->ended,
            .position = shared_->position,
            .duration = shared_->duration,
            .error = shared_->error};
}

std::optional<VideoPlayer::Frame> VideoPlayer::frame() const {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->frame) return std::nullopt;
    return Frame{shared_->frame_serial, shared_->frame};
}

void VideoPlayer::update(audio::Audio& audio, bool muted) {
    std::optional<SoundStream> sound;
    bool ended = false, started = false;
    {
        std::lock_guard lock(shared_->mutex);
        // Taking the stream out makes it open one voice only. If opening fails there is no second
        // try, and the pictures go on without sound.
        sound = std::exchange(shared_->audio, std::nullopt);
        ended = shared_->ended;
        started = shared_->started;
    }
    if (sound && sound->rate != 0 && sound->channels != 0 && sound->queue) {
        auto voice = audio.open_voice(std::make_unique<SoundQueueSource>(sound->queue, sound->rate));
        if (!voice) {
            util::log::debug(log(), "video: no audio for {}: {}", without_query(url_), voice.error());
        } else {
            if (voice_) voice_->stop();
            voice_ = std::move(*voice);
            voice_started_ = false;
        }
    }
    if (!voice_) return;
    voice_->set_volume(muted ? 0.0f : 1.0f);
    // A new voice is first let go when the worker has started and the pause switch is off; until
    // then the code below is not reached.
    if (started && !voice_started_) {
        if (control_->paused) return;
        voice_started_ = true;
        voice_->set_paused(false);
    }
    if (!voice_started_) return;
    // A seek after the end sets ended back to false, which releases the voice again here.
    const bool hold = control_->paused || ended;
    if (voice_->paused() != hold) voice_->set_paused(hold);
}

std::string format_time(double seconds) {
    std::uint64_t whole = 0;
    // As a double this literal is 2^64, and converting a value that large to 64 bits would be
    // undefined.
    if (seconds >= 18446744073709551615.0) whole = std::numeric_limits<std::uint64_t>::max();
    else if (seconds > 0) whole = static_cast<std::uint64_t>(seconds);  // NaN fails the comparison
    // 75.9 gives "1:15" and 3725 gives "1:02:05".
    if (whole < 3600) return fmt::format("{}:{:02}", whole / 60, whole % 60);
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

void clear_temp_dir(const std::optional<std::filesystem::path>& data_dir) {
    if (data_dir) cache::remove_dir_all(*data_dir / "video-tmp");
}

}  // namespace kestrava::video_player
