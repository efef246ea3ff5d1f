#include "media/video_player.hpp"

#include <fmt/format.h>

#include <limits>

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

}  // namespace

void put_frame(Shared& shared, ondrel::image::ColorImage image) {
    std::lock_guard lock(shared.mutex);
    shared.frame = std::make_shared<const ondrel::image::ColorImage>(std::move(image));
    ++shared.frame_serial;
    shared.loading = false;
}

std::optional<std::string> open(const std::string& url, Shared& shared, Control& control, Playback& playback) {
    auto failure = playback.play(url, shared, control);
    if (!failure) return std::nullopt;
    // Without a playback layer a downloaded copy would fail the same way: nothing is downloaded.
    if (playback.available()) log().info("video: couldn't stream ({}); a downloaded copy isn't tried yet", *failure);
    return play_failed(*failure);
}

VideoPlayer::VideoPlayer(std::string url, std::shared_ptr<Playback> playback, std::function<void()> repaint)
    : url_(std::move(url)), shared_(std::make_shared<Shared>()), control_(std::make_shared<Control>()) {
    auto worker = util::start_named_thread(
        "kestrava-video", [url = url_, shared = shared_, control = control_, playback, repaint = std::move(repaint)] {
            if (auto text = open(url, *shared, *control, *playback)) {
                {
                    std::lock_guard lock(shared->mutex);
                    shared->error = std::move(*text);
                    shared->loading = false;
                }
                repaint();
            }
        });
    if (worker) {
        worker->detach();
    } else {
        std::lock_guard lock(shared_->mutex);
        shared_->error = play_failed(worker.error().message());
        shared_->loading = false;
    }
}

VideoPlayer::~VideoPlayer() { control_->stop = true; }

Status VideoPlayer::status() const {
    std::lock_guard lock(shared_->mutex);
    return {.playing = !control_->paused && !shared_->ended && !shared_->error,
            .loading = shared_->loading,
            .position = shared_->position,
            .duration = shared_->duration,
            .error = shared_->error};
}

std::optional<VideoPlayer::Frame> VideoPlayer::frame() const {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->frame) return std::nullopt;
    return Frame{shared_->frame_serial, shared_->frame};
}

std::string format_time(double seconds) {
    std::uint64_t whole = 0;
    if (seconds >= 18446744073709551615.0) whole = std::numeric_limits<std::uint64_t>::max();
    else if (seconds > 0) whole = static_cast<std::uint64_t>(seconds);  // NaN fails the comparison
    if (whole < 3600) return fmt::format("{}:{:02}", whole / 60, whole % 60);
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

void clear_temp_dir(const std::optional<std::filesystem::path>& data_dir) {
    if (data_dir) cache::remove_dir_all(*data_dir / "video-tmp");
}

}  // namespace kestrava::video_player
