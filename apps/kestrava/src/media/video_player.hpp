#pragma once
// The inline video player's records and worker. This program has no video
// playback layer yet: the worker reports that at once, without downloading
// the file it could not play anyway. The records are the contract a real
// layer will fill (pictures, sound, duration, position).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/i18n.hpp"
#include "text_render/paint/image.hpp"

namespace kestrava::video_player {

inline constexpr std::string_view kPlaybackUnavailable = i18n::marked("This program can't play videos yet.");

// Written by the worker, read by the interface.
struct Shared {
    std::mutex mutex;
    std::optional<double> duration;
    // The latest picture and its running number.
    std::shared_ptr<const ondrel::image::ColorImage> frame;
    std::uint64_t frame_serial = 0;
    std::optional<std::string> error;
    double position = 0;
    bool loading = true;
    bool ended = false;
    bool started = false;
};

// Written by the interface, read by the worker.
struct Control {
    std::mutex seek_mutex;
    std::optional<double> seek;
    std::atomic<uint64_t> seek_count{0};
    std::mutex mark_mutex;
    int32_t mark = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> paused{false};
};

// The platform's playback of a source (an address or a local file).
class Playback {
public:
    virtual ~Playback() = default;
    // False when this program cannot play videos at all.
    virtual bool available() const = 0;
    // Plays until the end or a stop; the failure text, or nothing.
    virtual std::optional<std::string> play(const std::string& source, Shared& shared, Control& control) = 0;
};

// The playback layer of this build: none.
class NoPlayback final : public Playback {
public:
    bool available() const override { return false; }
    std::optional<std::string> play(const std::string&, Shared&, Control&) override {
        return std::string(i18n::tr(kPlaybackUnavailable));
    }
};

// A playback layer's next picture: it becomes the frame shown, and loading ends.
void put_frame(Shared& shared, ondrel::image::ColorImage image);

// The worker's attempt: the text to show, or nothing.
std::optional<std::string> open(const std::string& url, Shared& shared, Control& control, Playback& playback);

struct Status {
    bool playing = false;
    bool loading = true;
    double position = 0;
    std::optional<double> duration;
    std::optional<std::string> error;
};

// The handle the application keeps; ending it stops the worker.
class VideoPlayer {
public:
    VideoPlayer(std::string url, std::shared_ptr<Playback> playback, std::function<void()> repaint);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    const std::string& url() const { return url_; }
    Status status() const;
    struct Frame {
        std::uint64_t serial = 0;
        std::shared_ptr<const ondrel::image::ColorImage> image;
    };
    // The current picture, once there is one.
    std::optional<Frame> frame() const;
    Control& control() { return *control_; }

private:
    std::string url_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Control> control_;
};

// A playing time as the controls show it: "m:ss" under an hour, else
// "h:mm:ss"; the fraction is dropped, a negative or NaN time is 0.
std::string format_time(double seconds);

// Empties "video-tmp" in the data directory; never follows a link.
void clear_temp_dir(const std::optional<std::filesystem::path>& data_dir);

}  // namespace kestrava::video_player
