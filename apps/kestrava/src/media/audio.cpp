/*
 * Encoded bytes become sound by one path: decode makes a Source, a Player takes it, and the mixer
 * of the shared output_ plays it, so an output has to be open before start runs. Cues play from
 * memory alone: load_cues fills the map from disk and returns the addresses still to fetch, and
 * store_cue adds a downloaded one. For an attachment, toggle_file either acts at once or marks the
 * URL as pending and hands it back; the caller then passes the bytes to play_file, which clears
 * that mark. Clips kept by insert_clip spare a second download.
 */
#include "media/audio.hpp"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"

namespace kestrava::audio {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::audio");
    return *logger;
}

// A cue file with fewer bytes counts as absent, so load_cues lists its address for download.
constexpr size_t kSmallestCueFile = 257;

}  // namespace

// A CueKind is an index into this table, so the order is fixed: kCallCalling (13) and kCallRinging
// (14) must stay on the two ring sounds. user_join stands at both 4 and 6, and the two share one
// entry in cues_, which is keyed by name.
const std::array<CueInfo, 16> kCues = {{
    {"mute", "2d3b4ba32c34c862", "Mute"},
    {"unmute", "e74c4a06134a20e4", "Unmute"},
    {"deafen", "529ff198eac567af", "Deafen"},
    {"undeafen", "b150f03c89944403", "Undeafen"},
    {"user_join", "b135ff6c8e091b43", "User Join"},
    {"disconnect", "dd0911025fe00b2e", "Voice Disconnected"},
    {"user_join", "b135ff6c8e091b43", "User Join"},
    {"user_leave", "7b9a183742515fc2", "User Leave"},
    {"user_moved", "4003230e4086b680", "User Moved"},
    {"stream_started", "abe52a3c92953edb", "Stream Started"},
    {"stream_ended", "cbff07b5a83e0321", "Stream Stopped"},
    {"stream_user_joined", "3d2af2764581bb2e", "Viewer Join"},
    {"stream_user_left", "24ae9dc0184bd570", "Viewer Leave"},
    {"call_calling", "5146737af413d88e", "Outgoing Ring"},
    {"call_ringing", "c2a7111bb44b8da0", "Incoming Ring"},
    {"message1", "3ed22d14f3c30bc4", "Message"},
}};

std::string cue_url(CueKind kind, std::string_view origin) {
    return fmt::format("{}/assets/{}.mp3", origin, kCues[kind].asset);
}

std::optional<CueKind> cue_for_url(std::string_view url, std::string_view origin) {
    for (CueKind kind = 0; kind < kCues.size(); ++kind)
        if (cue_url(kind, origin) == url) return kind;
    return std::nullopt;
}

std::string printable_start(std::string_view bytes) {
    std::string out;
    // The range starts just above the space, so a space becomes a dot too: "a b" gives "a.b".
    for (unsigned char c : bytes.substr(0, 12)) out += (c >= 0x21 && c <= 0x7E) ? char(c) : '.';
    return out;
}

std::optional<std::filesystem::path> Audio::cue_path(CueKind kind) const {
    if (!config_.data_dir || kind >= kCues.size()) return std::nullopt;
    return *config_.data_dir / "sounds" / (std::string(kCues[kind].asset) + ".mp3");
}

std::vector<std::string> Audio::load_cues() {
    std::vector<std::string> missing;
    for (CueKind kind = 0; kind < kCues.size(); ++kind) {
        // Once kind 4 has been read from disk, kind 6 is already known here, because both are
        // named user_join.
        if (knows_cue(kind)) continue;
        if (auto path = cue_path(kind)) {
            if (auto content = util::read_file(*path); content && content->size() >= kSmallestCueFile) {
                cues_.insert_or_assign(std::string(kCues[kind].name), media::SharedBytes::adopt(std::move(*content)));
                continue;
            }
        }
        std::string url = cue_url(kind, config_.web_origin);
        // If user_join is missing, kinds 4 and 6 build the same address; the search keeps it from
        // being listed twice.
        if (std::find(missing.begin(), missing.end(), url) == missing.end()) missing.push_back(std::move(url));
    }
    return missing;
}

void Audio::store_cue(CueKind kind, media::SharedBytes bytes) {
    if (kind >= kCues.size()) return;
    // This is a trial decode whose result is dropped: bytes that can't be played reach neither the
    // disk nor cues_.
    if (!decode(bytes)) {
        log().warn("voice cue: Discord's {} sound didn't decode; it stays silent", kCues[kind].name);
        return;
    }
    if (auto path = cue_path(kind)) {
        // A failure to create the directory or write the file doesn't stop the cue, which still
        // goes into memory below and can play in this run.
        std::error_code ignored;
        std::filesystem::create_directories(path->parent_path(), ignored);
        (void)util::write_file_atomically(*path, bytes.view());
    }
    cues_.insert_or_assign(std::string(kCues[kind].name), std::move(bytes));
}

Output* Audio::output() {
    if (output_) return output_.get();
    auto opened = config_.open_output();
    if (!opened) {
        log().warn("voice cue: no audio output: {}", opened.error());
        return nullptr;
    }
    output_ = std::move(*opened);
    return output_.get();
}

// The caller must have opened output_, which is used here without a check. Volume and source are
// set before the mixer gets the player. `detached` is true where the returned player is dropped
// (cues, soundboard) and false where it is kept (ring, attachment).
std::shared_ptr<Player> Audio::start(std::unique_ptr<Source> source, float volume, bool detached) {
    auto player = std::make_shared<Player>();
    player->set_volume(volume);
    player->append(std::move(source));
    output_->mixer().add(player, detached);
    return player;
}

void Audio::play_cue(CueKind kind, float volume) {
    if (cues_.empty() || kind >= kCues.size()) return;
    auto it = cues_.find(kCues[kind].name);
    if (it == cues_.end()) return;
    // Decoding comes before output(), so a cue that doesn't decode never opens the device.
    auto source = decode(it->second);
    if (!source || !output()) return;
    start(std::move(*source), volume, true);
}

void Audio::set_ring(CueKind kind, float volume) {
    if (ring_) {
        // Since this runs every frame, a ring that is already playing must not be restarted. Going
        // from 13 to 14 stops the old ring and starts the new one; kNoCue (255) stops it and then
        // leaves at the bounds check below.
        if (kind != kNoCue && kind == ring_kind_) return;
        ring_->stop();
        ring_.reset();
    }
    if (kind >= kCues.size()) return;
    auto it = cues_.find(kCues[kind].name);
    if (it == cues_.end()) return;
    auto source = decode(it->second);
    if (!source || !output()) return;
    ring_ = start(std::make_unique<LoopingSource>(std::move(*source)), volume, false);
    ring_kind_ = kind;
}

// Takes the same step as output(), but hands the error back unlogged so that each caller can word
// its own warning or toast. An output that is already open counts as success.
std::optional<std::string> Audio::open_output_quietly() {
    if (output_) return std::nullopt;
    auto opened = config_.open_output();
    if (!opened) return opened.error();
    output_ = std::move(*opened);
    return std::nullopt;
}

std::expected<std::shared_ptr<Player>, std::string> Audio::open_voice(std::unique_ptr<Source> source) {
    if (auto error = open_output_quietly())
        return std::unexpected(i18n::tr_args("No audio output device: {error}", {{"error", *error}}));
    auto player = std::make_shared<Player>();
    // Pausing comes before the mixer gets the player, so nothing is heard until the caller resumes
    // it.
    player->set_paused(true);
    player->append(std::move(source));
    output_->mixer().add(player, false);
    return player;
}

void Audio::play_soundboard(media::SharedBytes bytes, float volume) {
    if (auto error = open_output_quietly()) {
        log().warn("soundboard: no audio output: {}", *error);
        return;
    }
    auto source = decode(bytes);
    if (source) {
        start(std::move(*source), volume, true);
        return;
    }
    // This second try is for sounds that decode refused. If it fails too, the warning carries the
    // error of the first decoder.
    auto opus = decode_ogg_opus(bytes.view());
    if (!opus) {
        log().warn("soundboard: can't decode the sound ({} bytes, starts {}): {}", bytes.size(),
                   printable_start(bytes.view()), source.error());
        return;
    }
    if (opus->channels == 0) return;
    auto samples = std::make_shared<const std::vector<float>>(std::move(opus->samples));
    start(std::make_unique<MemorySource>(opus->channels, 48000, std::move(samples)), volume, true);
}

// ---- the attachment player

FileStatus Audio::file_status(std::string_view url) const {
    FileStatus status;
    status.loading = pending_file_ == url;
    if (file_ && file_->name == url) {
        status.duration = file_->duration;
        if (!finished()) {
            status.position = std::chrono::duration<double>(file_->player->position());
            status.playing = !file_->player->paused();
        }
    }
    return status;
}

std::variant<std::monostate, std::string, Audio::Download> Audio::toggle_file(std::string_view url) {
    // A file that has ended skips the pause branch: it starts again from its kept clip, or is
    // requested for download if the clip is gone.
    if (file_ && file_->name == url && !finished()) {
        file_->player->set_paused(!file_->player->paused());
        return std::monostate{};
    }
    if (auto it = clips_.find(url); it != clips_.end()) {
        if (auto error = play_file(url, it->second)) return *error;
        return std::monostate{};
    }
    pending_file_ = std::string(url);
    return Download{std::string(url)};
}

std::optional<std::string> Audio::play_file(std::string_view url, media::SharedBytes bytes) {
    // The pending mark and the current file go first, so a failure below leaves nothing loading
    // and nothing playing. `url` must not view pending_file_ or file_->name, as both are cleared
    // before it is copied.
    pending_file_.reset();
    if (file_) {
        file_->player->stop();
        file_.reset();
    }
    if (auto error = open_output_quietly())
        return i18n::tr_args("No audio output device: {error}", {{"error", *error}});
    auto source = decode(std::move(bytes));
    if (!source) return i18n::tr_args("Can't play this file: {error}", {{"error", source.error()}});
    auto duration = (*source)->duration();
    // The mute switch outlives the file, so a new file started while muted begins at volume 0.
    auto player = start(std::move(*source), file_muted_ ? 0.0f : 1.0f, false);
    file_ = File{std::string(url), duration, std::move(player)};
    return std::nullopt;
}

void Audio::seek_file(std::string_view url, float fraction) {
    if (!file_ || file_->name != url) return;
    if (finished()) {
        // An ended file is first started again from its kept clip. play_file leaves file_ empty
        // when it fails, hence the second check.
        if (auto it = clips_.find(url); it != clips_.end()) (void)play_file(url, it->second);
        if (!file_ || file_->name != url) return;
    }
    if (!file_->duration) return;
    // With a duration of 200,000 ms, a fraction of 0.25 seeks to 50 s; 1.3 is clamped to 1 and
    // seeks to 200 s.
    const double clamped = std::clamp(double(fraction), 0.0, 1.0);
    (void)file_->player->seek(std::chrono::duration<double>(*file_->duration).count() * clamped);
}

void Audio::toggle_file_mute() {
    file_muted_ = !file_muted_;
    if (file_) file_->player->set_volume(file_muted_ ? 0.0f : 1.0f);
}

void Audio::insert_clip(std::string url, media::SharedBytes bytes) {
    // At three clips, everything but the current file's clip is dropped before the new one goes
    // in: A, B and C with A current become A and D. With no current file, all three go.
    if (clips_.size() >= 3)
        std::erase_if(clips_, [&](const auto& item) { return !file_ || item.first != file_->name; });
    clips_.insert_or_assign(std::move(url), std::move(bytes));
}

std::optional<media::SharedBytes> Audio::clip(std::string_view url) const {
    auto it = clips_.find(url);
    return it == clips_.end() ? std::nullopt : std::optional(it->second);
}

}  // namespace kestrava::audio
