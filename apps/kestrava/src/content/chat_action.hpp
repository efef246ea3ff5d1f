#pragma once
// What the user did on a message in one frame. Views append these while they
// draw and change nothing; after drawing, each is handed in order to
// handle_message_action. The variant order is fixed: the index is the
// action's tag.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "discord/model/user.hpp"

namespace kestrava::content {

using discord::model::Id;
// A custom emoji by id, a Unicode one by its (optional) name.
using ActionEmoji = discord::model::ReactionEmoji;

struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    Point min;
    Point max;
    bool operator==(const Rect&) const = default;
};

// The picture the media viewer shows over everything else.
struct MediaView {
    std::string shown_url;
    std::string url;
    std::optional<std::string> caption_url;
    bool size_known = false;
    float width = 0;
    float height = 0;
    bool operator==(const MediaView&) const = default;
};

// The sticker popup's content and where it is anchored.
struct StickerPopup {
    std::string name;
    Id sticker_id;
    std::uint8_t format_type = 0;
    Id channel_id;
    Id message_id;
    Rect anchor;
    bool operator==(const StickerPopup&) const = default;
};

struct ChatAction {
    struct SendFriendRequest {
        Id user_id;
        bool add = true;
    };
    struct BlockUser {
        Id user_id;
    };
    struct Greet {
        Id channel_id;
    };
    struct OpenMessageMenu {
        Id channel_id;
        Id message_id;
        Point position;
    };
    // (message id, spoiler number) for hidden text, (attachment id, 0) for an attachment.
    struct RevealSpoiler {
        std::uint64_t id = 0;
        std::uint64_t key = 0;
    };
    struct ScrollToMessage {
        Id message_id;
    };
    struct RetryChannel {
        Id channel_id;
    };
    struct SaveEdit {};
    struct CancelEdit {};
    struct GoToChannel {
        Id channel_id;
    };
    struct ToggleReaction {
        ActionEmoji emoji;
        Id channel_id;
        Id message_id;
    };
    struct Reply {
        Id channel_id;
        Id message_id;
    };
    struct StartEdit {
        Id channel_id;
        Id message_id;
    };
    struct Forward {
        Id channel_id;
        Id message_id;
    };
    struct OpenReactionPicker {
        Id channel_id;
        Id message_id;
        Point position;
    };
    struct ToggleUserPopout {
        std::shared_ptr<const discord::model::User> user;
        std::optional<Id> guild_id;
        Point position;
    };
    struct OpenMemberMenu {
        std::shared_ptr<const discord::model::User> member;
        Id guild_id;
        Point position;
    };
    struct OpenMedia {
        MediaView view;
    };
    struct GuildProfilePopup {
        Id guild_id;
        Point position;
    };
    struct ToggleStickerPopup {
        StickerPopup popup;
    };
    struct ToggleAudio {
        std::string url;
    };
    struct SeekAudio {
        std::string url;
        float fraction = 0;
    };
    struct ToggleAudioMute {};
    struct ToggleVideo {
        std::string url;
    };
    struct SeekVideo {
        std::string url;
        float fraction = 0;
    };
    struct ToggleVideoMute {};
    struct ToggleVideoFullWindow {};
    struct PlayInWebPlayer {
        std::string url;
        Id message_id;
        std::uint32_t embed_index = 0;
        Id channel_id;
        std::uint32_t color = 0;
    };
    struct SuppressEmbeds {
        Id channel_id;
        Id message_id;
    };
    struct OpenReactions {
        ActionEmoji emoji;
        Id channel_id;
        Id message_id;
    };
    struct LoadReactors {
        ActionEmoji emoji;
        Id channel_id;
        Id message_id;
        std::uint32_t number = 0;
    };
    struct InsertCommand {
        std::string name;
    };
    struct OpenUrl {
        std::string url;
    };
    struct Interact {
        std::string custom_id;
        std::optional<std::vector<std::string>> values;
        Id channel_id;
        Id message_id;
        std::uint8_t component_type = 0;
    };
    struct ToggleSelect {
        std::optional<std::string> custom_id;
        Id message_id;
    };
    // Dismisses a message only the user can see, locally.
    struct RemoveMessage {
        Id channel_id;
        Id message_id;
    };
    struct VotePoll {
        std::vector<std::uint32_t> answer_ids;
        Id channel_id;
        Id message_id;
    };
    struct RaidAction {
        Id guild_id;
        bool clear = false;
    };
    struct JumpToMessage {
        Id channel_id;
        Id message_id;
    };
    struct OpenPins {
        Id channel_id;
    };
    struct JumpToFirstUnread {
        Id channel_id;
    };
    struct MarkRead {
        Id channel_id;
    };
    struct UnreadBarSeen {
        Id channel_id;
    };
    struct OpenThread {
        Id channel_id;
    };
    struct NeedMember {
        Id guild_id;
        Id user_id;
    };
    // The pointer is over an author's avatar or name: their profile is fetched ahead of a click.
    struct HoverAuthor {
        Id user_id;
        std::optional<Id> guild_id;
    };
    // The chat view's own two: the next older page, and picking messages.
    struct LoadOlder {
        Id channel_id;
    };
    struct TogglePick {
        Id channel_id;
        Id message_id;
    };

    std::variant<SendFriendRequest, BlockUser, Greet, OpenMessageMenu, RevealSpoiler, ScrollToMessage,
                 RetryChannel, SaveEdit, CancelEdit, GoToChannel, ToggleReaction, Reply, StartEdit, Forward,
                 OpenReactionPicker, ToggleUserPopout, OpenMemberMenu, OpenMedia, GuildProfilePopup,
                 ToggleStickerPopup, ToggleAudio, SeekAudio, ToggleAudioMute, ToggleVideo, SeekVideo,
                 ToggleVideoMute, ToggleVideoFullWindow, PlayInWebPlayer, SuppressEmbeds, OpenReactions,
                 LoadReactors, InsertCommand, OpenUrl, Interact, ToggleSelect, RemoveMessage, VotePoll, RaidAction,
                 JumpToMessage, OpenPins, JumpToFirstUnread, MarkRead, UnreadBarSeen, OpenThread, NeedMember, HoverAuthor,
                 LoadOlder, TogglePick>
        value;
};

}  // namespace kestrava::content
