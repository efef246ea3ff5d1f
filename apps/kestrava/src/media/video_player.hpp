#pragma once
// The inline video player's records and worker. The worker plays the address
// through a playback layer (video_playback.hpp: FFmpeg); when that fails before
// playback began, it downloads the whole file into "video-tmp" and plays the
// local copy. Pictures, sound, duration and position reach the interface
// through the shared record; each frame the handle opens a playback voice on
// the program's audio output once the worker has sound.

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
#include "media/audio.hpp"
#include "media/video_sound.hpp"
#include "text_render/paint/image.hpp"

namespace kestrava::video_player {

// The sound a playback layer hands over: the voice reads its queue.
struct SoundStream {
    unsigned rate = 0;
    unsigned channels = 0;
    std::shared_ptr<SoundQueue> queue;
};

// Written by the worker, read by the interface.
struct Shared {
    std::mutex mutex;
    std::optional<double> duration;
    // Taken by the interface, which opens a voice over it.
    std::optional<SoundStream> audio;
    // The latest picture and its running number.
    std::shared_ptr<const ondrel::image::ColorImage> frame;
    std::uint64_t frame_serial = 0;
    std::optional<std::string> error;
    double position = 0;
    bool loading = true;
    bool ended = false;
    bool started = false;
    // Asks the interface to draw again; set before the worker starts, then only read.
    std::function<void()> repaint = [] {};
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

// A playback layer's next picture at its time: it becomes the frame shown,
// the position moves to it, loading ends, and the interface draws again.
void put_frame(Shared& shared, ondrel::image::ColorImage image, std::optional<double> position = std::nullopt);

// The worker's attempt: the address, then (when that failed before playback
// began) a downloaded copy in `data_dir`/video-tmp; the text to show, or nothing.
std::optional<std::string> open(const std::string& url, Shared& shared, Control& control, Playback& playback,
                                const std::optional<std::filesystem::path>& data_dir);

struct Status {
    bool playing = false;
    bool loading = true;
    bool ended = false;
    double position = 0;
    std::optional<double> duration;
    std::optional<std::string> error;
};

// The handle the application keeps; ending it stops the worker.
class VideoPlayer {
public:
    VideoPlayer(std::string url, std::shared_ptr<Playback> playback, std::function<void()> repaint,
                std::optional<std::filesystem::path> data_dir = std::nullopt);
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

    // Each frame: opens a voice over sound the worker handed over, starts it
    // once playback began (unless paused), and keeps its pause and volume.
    void update(audio::Audio& audio, bool muted);
    const std::shared_ptr<audio::Player>& voice() const { return voice_; }

private:
    std::string url_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Control> control_;
    std::shared_ptr<audio::Player> voice_;
    bool voice_started_ = false;
};

// A playing time as the controls show it: "m:ss" under an hour, else
// "h:mm:ss"; the fraction is dropped, a negative or NaN time is 0.
std::string format_time(double seconds);

// Empties "video-tmp" in the data directory; never follows a link.
void clear_temp_dir(const std::optional<std::filesystem::path>& data_dir);

}  // namespace kestrava::video_player
