#pragma once
// The media steps of a frame: voice cues downloaded after READY and audio
// attachments when the user plays one, both fetched as bytes through the
// image pipeline's loader (resolved against the server base, cached, capped);
// images copied and saved through the desktop. Interface thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/audio.hpp"
#include "media/media_copy.hpp"

namespace kestrava::media {

class Registry;

struct FrameMedia {
    Registry* registry = nullptr;  // none: no image pipeline (headless)
    // Asks for a frame after that many milliseconds; frame thread only.
    std::function<void(int)> repaint_after_ms = [](int) {};
    // Asks for a frame from any thread.
    std::function<void()> wake = [] {};
};

class MediaUpkeep {
public:
    MediaUpkeep(std::shared_ptr<media_copy::Desktop> desktop, audio::AudioConfig audio)
        : desktop_(std::move(desktop)), audio_(std::move(audio)) {}

    // READY: the cues not yet on disk are downloaded.
    void on_ready();
    // Plays or pauses an audio attachment; an error text for a toast, or nothing.
    std::optional<std::string> toggle_file(std::string_view url);
    // Once a frame: takes the downloads that arrived; the copy and save outcomes for toasts.
    std::vector<media_copy::Outcome> frame(const FrameMedia& frame);

    audio::Audio& audio() { return audio_; }
    const std::vector<std::string>& cue_downloads() const { return cue_downloads_; }

private:
    void take_cues(Registry& registry, bool& waiting);
    void take_file(Registry& registry, bool& waiting, std::vector<media_copy::Outcome>& outcomes);

    std::shared_ptr<media_copy::Desktop> desktop_;
    audio::Audio audio_;
    std::vector<std::string> cue_downloads_;
};

}  // namespace kestrava::media
