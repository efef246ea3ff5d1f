#pragma once
// The one inline video player of the chat: started, paused and resumed from
// a tile, sought, muted and shown over the whole window; its status and
// current picture handed to the tiles each frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/video_controls.hpp"
#include "discord/model/id.hpp"
#include "media/video_player.hpp"

namespace kestrava::chat {

class InlineVideo {
public:
    explicit InlineVideo(std::shared_ptr<video_player::Playback> playback) : playback_(std::move(playback)) {}

    // A tile's play control: this video paused or resumed (from the start
    // once it has ended), or another started in its place; `repaint` is called from the player's thread, and may
    // outlive the application. A new player belongs to `channel`, the one shown.
    void toggle(const std::string& url, std::function<void()> repaint,
                std::optional<discord::model::Id> channel = std::nullopt);
    bool plays(const std::string& url) const;
    // The frame's check: the player ends once its channel is no longer the one shown.
    void keep_to_channel(std::optional<discord::model::Id> shown);
    // To a fraction of the known duration; nothing without one.
    void seek(const std::string& url, float fraction);
    void toggle_mute() { muted_ = !muted_; }
    void toggle_full_window() { full_window_ = player_ && !full_window_; }
    bool full_window() const { return full_window_; }
    void stop();
    // Plays through `playback` from now on (a test's own layer, say); the player stops.
    void set_playback(std::shared_ptr<video_player::Playback> playback) {
        stop();
        playback_ = std::move(playback);
    }
    // Where a video that does not stream is downloaded to ("video-tmp" inside it).
    void set_data_dir(std::optional<std::filesystem::path> data_dir) { data_dir_ = std::move(data_dir); }
    // The frame's step: the player's sound on the program's audio output.
    void update(audio::Audio& audio) {
        if (player_) player_->update(audio, muted_);
    }
    std::optional<content::PlayerStatus> status() const;

private:
    std::shared_ptr<video_player::Playback> playback_;
    std::unique_ptr<video_player::VideoPlayer> player_;
    std::optional<std::filesystem::path> data_dir_;
    bool muted_ = false;
    bool full_window_ = false;
    std::optional<discord::model::Id> channel_;
};

}  // namespace kestrava::chat
