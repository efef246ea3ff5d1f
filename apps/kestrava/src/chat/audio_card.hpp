#pragma once
// The content of an audio attachment's card: the file's name and size, and a
// bar with play/pause, the time, a seek track and the mute switch. It shows
// the attachment player's state and records the user's requests as actions.

#include "chat/body_context.hpp"
#include "discord/model/attachment.hpp"

namespace kestrava::chat {

// `width`: the card's inner width.
void audio_player(const BodyContext& body, const discord::model::Attachment& attachment, float width);

// The seek track between the time label and the mute button; none when 20
// points or less remain for it.
struct SeekTrack {
    float left = 0;
    float right = 0;
    float length() const { return right - left; }
};
std::optional<SeekTrack> seek_track(float play_right, float time_width, float mute_left);

}  // namespace kestrava::chat
