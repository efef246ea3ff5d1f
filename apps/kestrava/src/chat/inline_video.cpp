/*
 * Keeps at most one player and steers it through the player's control block. A tile's click either
 * pauses or resumes the loaded url or replaces the player, a seek acts on the loaded url alone,
 * and a change of channel ends playback. The tiles read the player's state and latest picture as
 * one copied value.
 */
#include "chat/inline_video.hpp"

#include <algorithm>

namespace kestrava::chat {

void InlineVideo::toggle(const std::string& url, std::function<void()> repaint,
                         std::optional<discord::model::Id> channel) {
    if (plays(url)) {
        auto& control = player_->control();
        if (player_->status().ended) {
            // Played to its end: the play control plays it again.
            {
                std::lock_guard lock(control.seek_mutex);
                control.seek = 0.0;
            }
            // The position is stored before the count rises, so whoever notices the new count
            // finds the new position already there.
            ++control.seek_count;
            control.paused = false;
            return;
        }
        control.paused = !control.paused;
        return;
    }
    full_window_ = false;
    // The old player is destroyed before the new one is built, so the two never exist at once.
    player_.reset();
    player_ = std::make_unique<video_player::VideoPlayer>(url, playback_, std::move(repaint), data_dir_);
    channel_ = channel;
}

bool InlineVideo::plays(const std::string& url) const { return player_ && player_->url() == url; }

void InlineVideo::keep_to_channel(std::optional<discord::model::Id> shown) {
    if (player_ && shown != channel_) stop();
}

void InlineVideo::seek(const std::string& url, float fraction) {
    if (!player_ || player_->url() != url) return;
    const auto duration = player_->status().duration;
    // The negated comparison also turns away a duration that is not a number.
    if (!duration || !(*duration > 0)) return;
    auto& control = player_->control();
    {
        std::lock_guard lock(control.seek_mutex);
        // A fraction of 0.25 in a video of 80 seconds gives 20.0.
        control.seek = static_cast<double>(std::clamp(fraction, 0.0f, 1.0f)) * *duration;
    }
    ++control.seek_count;
}

void InlineVideo::stop() {
    player_.reset();
    full_window_ = false;
}

std::optional<content::PlayerStatus> InlineVideo::status() const {
    if (!player_) return std::nullopt;
    const video_player::Status status = player_->status();
    content::PlayerStatus out;
    out.url = player_->url();
    out.duration = status.duration;
    out.position = status.position;
    out.loading = status.loading;
    out.playing = status.playing;
    out.error = status.error;
    out.muted = muted_;
    out.full_window = full_window_;
    if (auto frame = player_->frame()) {
        out.frame = std::move(frame->image);
        out.frame_serial = frame->serial;
    }
    return out;
}

}  // namespace kestrava::chat
