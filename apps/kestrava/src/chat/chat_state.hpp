#pragma once
// The chat family: what the open conversation's views and the message action
// handler keep between frames.

#include <memory>
#include <optional>
#include <vector>

#include "chat/inline_video.hpp"
#include "media/video_playback.hpp"
#include "chat/reply_target.hpp"
#include "chat/spam_warning.hpp"
#include "chat/scroll_tracking.hpp"
#include "content/message_actions.hpp"

namespace kestrava::embed_view {
class PlayerHost;
}

namespace kestrava::chat {

struct ChatState {
    // The message action handler's state (pending interaction, edit,
    // confirmations, pop-ups, the bot's open form).
    content::MessageActions message_actions;
    // The scroll position per channel: at the bottom, jumps, saved positions.
    ScrollTracking scroll_tracking;
    // The message the next sent message answers; sending takes it.
    std::optional<ReplyTarget> reply_to;
    // What the views did on messages in this frame, carried out by the frame.
    std::vector<content::ChatAction> chat_actions;
    // The one inline video player, playing through FFmpeg.
    InlineVideo inline_video{std::make_shared<video_player::FfmpegPlayback>()};
    // The pace warnings shown as cards, and the kinds silenced for the run.
    SpamWarnings spam_warnings;
    // The embedded web players' views (the message view's play requests go
    // there); made on the first frame with a toolkit.
    std::unique_ptr<embed_view::PlayerHost> embed_player;
};

}  // namespace kestrava::chat
