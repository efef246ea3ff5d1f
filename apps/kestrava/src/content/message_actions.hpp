#pragma once
// The state the message action handler keeps between frames: the pending
// interaction, the in-place edit, the confirmations and the popups the
// actions open. The application owns one; views read it while they draw.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "content/chat_action.hpp"
#include "content/modal.hpp"
#include "content/video_controls.hpp"

namespace kestrava::content {

using MonotonicTime = std::chrono::steady_clock::time_point;

// A component press waiting for its outcome (at most one).
struct PendingInteraction {
    std::optional<Id> message_id;
    std::string nonce;
    std::string custom_id;
    MonotonicTime started;
};

struct EditState {
    std::string content;
    Id channel_id;
    Id message_id;
    bool focus_request = false;
};

// When set, the view offers the greeting for the channel but sending is suppressed.
struct GreetingTest {
    Id channel_id;
    std::uint8_t kind = 0;
};

struct SuppressConfirmation {
    Id message_id;
    MonotonicTime armed;
};

struct OpenSelect {
    Id message_id;
    std::string custom_id;
    bool operator==(const OpenSelect&) const = default;
};

// The image and the link under the pointer when a message was right-clicked
// (either may be empty).
struct MessageMenuTarget {
    std::string image_url;
    std::string link;
    bool operator==(const MessageMenuTarget&) const = default;
};

struct MessageMenu {
    Id channel_id;
    Id message_id;
    Point position;
    std::uint64_t pass = 0;
    std::optional<MessageMenuTarget> target = std::nullopt;  // read in the pass the menu opened
};

struct ForwardDialog {
    Id channel_id;
    Id message_id;
    std::string search;
    std::optional<std::string> message;
    std::optional<Id> selection;
};

struct ReactionPicker {
    Id channel_id;
    Id message_id;
    Point position;
    std::string search;
    std::uint64_t pass = 0;
};

// The open reactions window: the message and the reaction whose users it lists.
struct ReactionsWindow {
    Id channel_id;
    Id message_id;
    std::size_t selected = 0;
};

// My votes on a poll before a vote whose answer has not come yet.
struct VotesBefore {
    Id channel_id;
    std::vector<std::uint32_t> votes;
};

struct OpenStickerPopup {
    StickerPopup popup;
    std::uint64_t pass = 0;
};

// The web player asked for an embed; kept while the request waits for its
// slot or the player plays that embed.
struct WebPlayerRequest {
    std::string url;
    MonotonicTime requested;
    Id message_id;
    std::uint32_t embed_index = 0;
    Id channel_id;
    std::uint32_t color = 0;  // 0xAARRGGBB
    bool handed_over = false;  // given to the player view
};

struct NewMessagesBar {
    Id channel_id;
    Id marker_message_id;
    std::uint8_t state = 1;  // 0 hidden, 1 shown, 2 none
};

// Members a guild page should request, in id order.
struct MemberSet {
    Id guild_id;
    std::set<Id> user_ids;
};

struct MessagePick {
    Id channel_id;
    std::set<Id> picked;
    bool active = false;
};

struct MessageActions {
    std::optional<PendingInteraction> pending_interaction;
    std::optional<ApplicationModal> modal;  // the bot's open form
    std::optional<Id> failed_interaction;  // "This interaction failed" under this message
    std::optional<EditState> edit;
    std::set<Id> friend_requests;  // sent from DMs during this run
    std::optional<GreetingTest> greeting_test;
    std::optional<SuppressConfirmation> suppress_confirmation;
    std::optional<OpenSelect> open_select;
    std::map<Id, std::string> drafts;
    // Text for a channel's composer to put in at its caret (a picked emoji).
    std::optional<std::pair<Id, std::string>> composer_insert;
    bool composer_focus = false;
    std::optional<MessageMenu> message_menu;
    std::optional<ForwardDialog> forward;
    std::optional<ReactionPicker> reaction_picker;
    std::optional<MediaView> media_viewer;
    std::optional<OpenStickerPopup> sticker_popup;
    std::optional<WebPlayerRequest> web_player;
    // The inline video player as the tiles see it this frame.
    std::optional<PlayerStatus> inline_video;
    std::optional<NewMessagesBar> new_messages_bar;
    std::optional<MemberSet> member_set;
    // Authors whose avatar or name the pointer was over, for the profile prefetch to take.
    std::vector<std::pair<Id, std::optional<Id>>> hovered_authors;
    MessagePick pick;
    std::set<std::pair<std::uint64_t, std::uint64_t>> revealed_spoilers;
    std::optional<ReactionsWindow> reactions_window;
    std::map<Id, VotesBefore> votes_before;  // by message id
};

}  // namespace kestrava::content
