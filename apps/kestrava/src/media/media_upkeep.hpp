#pragma once
// The media side of the application: the voice cues asked for after READY,
// audio attachments played once their bytes are downloaded (the caller sends
// the byte downloads to the backend and hands back what arrives), and the
// images copied and saved through the desktop. Interface thread only.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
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

    // READY: the cue addresses to download (not on disk, not asked for already).
    std::vector<std::string> on_ready();
    // Plays or pauses an audio attachment: nothing, an error text for a toast, or the address to download.
    std::variant<std::monostate, std::string, audio::Audio::Download> toggle_file(std::string_view url) {
        return audio_.toggle_file(url);
    }
    // A byte download finished: a cue is kept, an attachment's clip kept and
    // played when it was waiting; an error text for a toast, or nothing.
    std::optional<std::string> on_bytes(std::string_view url, std::expected<SharedBytes, std::string> bytes);
    // Once a frame: the copy and save outcomes since the last frame, for toasts.
    std::vector<media_copy::Outcome> frame(const FrameMedia& frame);

    audio::Audio& audio() { return audio_; }

private:
    std::shared_ptr<media_copy::Desktop> desktop_;
    audio::Audio audio_;
    std::set<std::string, std::less<>> cues_asked_;  // until their answer arrives
};

}  // namespace kestrava::media
