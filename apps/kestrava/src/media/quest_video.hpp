#pragma once
// A quest's video (or the boosts page's explainer) shown in an overlay: the
// worker downloads the whole video into memory with the program's HTTP client
// and plays its pictures (no sound) from the start position, publishing each
// one and the watched position when its time comes, so that the host reports
// the watch time to the service.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/i18n.hpp"
#include "media/video_playback.hpp"
#include "text_render/paint/image.hpp"
#include "ui/image_paint.hpp"

namespace kestrava::quest_video {

struct State {
    std::mutex mutex;
    std::optional<ondrel::image::ColorImage> frame;
    std::optional<std::string> error;
    double position = 0;
    bool loading = true;
    bool ended = false;
};

// The watched position to start from: the stored progress unless it is within 2 s of the need.
double start_position(double progress_seconds, double needed_seconds);

struct QuestVideoArgs {
    uint64_t quest_id = 0;
    std::string title;
    std::string url;
    int32_t width = 1280, height = 720;
    double needed = 0;
    double start = 0;
    // The worker's time (tests give their own).
    std::shared_ptr<video_player::PlaybackClock> clock = std::make_shared<video_player::SteadyPlaybackClock>();
};

class QuestVideo {
public:
    QuestVideo(QuestVideoArgs args, std::function<void()> repaint);
    ~QuestVideo();
    QuestVideo(const QuestVideo&) = delete;
    QuestVideo& operator=(const QuestVideo&) = delete;

    const std::shared_ptr<State>& state() const { return state_; }

    std::string title;
    uint64_t quest_id;
    double needed;
    double reported;
    int32_t width, height;
    bool completed = false;
    bool report_progress = true;
    bool plain = false;
    // The newest picture, "quest-video", and its size; none until the first.
    ui::TextureSlot texture;
    std::size_t texture_width = 0, texture_height = 0;

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace kestrava::quest_video
