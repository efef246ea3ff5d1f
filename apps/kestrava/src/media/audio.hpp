#pragma once
// Interface sounds: the 16 voice cues (downloaded once from the service's
// web assets and kept in "sounds" in the data directory), the looping ring
// of a ringing call and soundboard clips, all on the system's default output
// (opened on first use, then kept) through our mixer. Interface thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "media/loader.hpp"
#include "media/mixer.hpp"

namespace kestrava::audio {

using CueKind = uint8_t;
inline constexpr CueKind kNoCue = 255;
inline constexpr CueKind kCallCalling = 13;
inline constexpr CueKind kCallRinging = 14;

struct CueInfo {
    std::string_view name;
    std::string_view asset;
    std::string_view label;
};
extern const std::array<CueInfo, 16> kCues;

// The service's web origin the cue addresses are built on, unless told another.
inline constexpr std::string_view kWebOrigin = "https://discord.com";

std::string cue_url(CueKind kind, std::string_view origin = kWebOrigin);
// The first kind whose address is `url` (so user_join gives 4).
std::optional<CueKind> cue_for_url(std::string_view url, std::string_view origin = kWebOrigin);

// What the attachment view shows of one audio attachment.
struct FileStatus {
    std::chrono::duration<double> position{0};
    std::optional<std::chrono::milliseconds> duration;
    bool playing = false;
    bool loading = false;
};

using OutputOpener = std::function<std::expected<std::shared_ptr<Output>, std::string>()>;

struct AudioConfig {
    // The data directory; none: cues are neither read from nor written to disk.
    std::optional<std::filesystem::path> data_dir;
    OutputOpener open_output = open_default_output;
    // Where the cues are downloaded from (tests give their own server's).
    std::string web_origin = std::string(kWebOrigin);
};

class Audio {
public:
    explicit Audio(AudioConfig config) : config_(std::move(config)) {}

    std::optional<std::filesystem::path> cue_path(CueKind kind) const;
    // The kind whose download address is `url`.
    std::optional<CueKind> cue_kind_of(std::string_view url) const { return cue_for_url(url, config_.web_origin); }
    // Called on READY: reads the cue files not yet known; answers the addresses to download.
    std::vector<std::string> load_cues();
    void store_cue(CueKind kind, media::SharedBytes bytes);
    void play_cue(CueKind kind, float volume);
    // Called every frame with the ring that should sound (13, 14 or kNoCue).
    void set_ring(CueKind kind, float volume);
    void play_soundboard(media::SharedBytes bytes, float volume);
    // The open output, opening the default device first.
    Output* output();
    // A kept, paused voice over `source` (a video's sound), opening the default
    // device first; the translated "No audio output device: {error}" without one.
    std::expected<std::shared_ptr<Player>, std::string> open_voice(std::unique_ptr<Source> source);

    // The audio attachment player: one file at a time, with play/pause,
    // seek and a mute switch; downloaded clips are kept (three at most).
    FileStatus file_status(std::string_view url) const;
    // An error text for a toast, nothing, or the URL to download (then play_file when it arrives).
    struct Download {
        std::string url;
    };
    std::variant<std::monostate, std::string, Download> toggle_file(std::string_view url);
    void seek_file(std::string_view url, float fraction);
    void toggle_file_mute();
    bool file_muted() const { return file_muted_; }
    // Nothing, or the error text for a toast.
    std::optional<std::string> play_file(std::string_view url, media::SharedBytes bytes);
    void insert_clip(std::string url, media::SharedBytes bytes);
    const std::optional<std::string>& pending_file() const { return pending_file_; }
    // The download of the pending file failed: the next press tries again.
    void drop_pending_file() { pending_file_.reset(); }
    std::optional<media::SharedBytes> clip(std::string_view url) const;

    bool knows_cue(CueKind kind) const { return cues_.contains(std::string(kCues[kind].name)); }
    std::optional<CueKind> ring_kind() const { return ring_ ? std::optional(ring_kind_) : std::nullopt; }
    const std::shared_ptr<Player>& ring_player() const { return ring_; }

private:
    // Nothing, or the device's error text.
    std::optional<std::string> open_output_quietly();
    std::shared_ptr<Player> start(std::unique_ptr<Source> source, float volume, bool detached);

    AudioConfig config_;
    std::shared_ptr<Output> output_;
    CueKind ring_kind_ = kNoCue;
    std::shared_ptr<Player> ring_;
    std::map<std::string, media::SharedBytes, std::less<>> cues_;

    struct File {
        std::string name;
        std::optional<std::chrono::milliseconds> duration;
        std::shared_ptr<Player> player;
    };
    bool finished() const { return !file_ || !file_->player->busy(); }
    std::optional<File> file_;
    std::optional<std::string> pending_file_;
    std::map<std::string, media::SharedBytes, std::less<>> clips_;
    bool file_muted_ = false;
};

// "starts" of the soundboard warning: the first 12 bytes, printable ASCII as is, others as '.'.
std::string printable_start(std::string_view bytes);

}  // namespace kestrava::audio
