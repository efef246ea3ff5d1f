#pragma once
// The chat message and the records that occur only inside one.

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discord/model/attachment.hpp"
#include "discord/model/box.hpp"
#include "discord/model/channel.hpp"
#include "discord/model/component.hpp"
#include "discord/model/embed.hpp"
#include "discord/model/id.hpp"
#include "discord/model/kinds.hpp"
#include "discord/model/poll.hpp"
#include "discord/model/reading.hpp"
#include "discord/model/user.hpp"

namespace discord::model {

struct Message;

struct MessageCall {
    std::vector<Id> participants;
    std::optional<std::string> ended_timestamp;

    DISCORD_MODEL_READERS(MessageCall);
    DISCORD_MODEL_JSON_WRITER(MessageCall);
    friend bool operator==(const MessageCall&, const MessageCall&) = default;
};

struct InteractionMetadata {
    std::uint8_t type = 0;
    std::optional<std::string> name;
    std::optional<User> user;

    DISCORD_MODEL_READERS(InteractionMetadata);
    DISCORD_MODEL_JSON_WRITER(InteractionMetadata);
    friend bool operator==(const InteractionMetadata&, const InteractionMetadata&) = default;
};

// The "message_reference" of a message as the service sends it.
struct IncomingReference {
    ReferenceType type = ReferenceType::reply;
    std::optional<Id> message_id;
    std::optional<Id> channel_id;
    std::optional<Id> guild_id;

    DISCORD_MODEL_READERS(IncomingReference);
    DISCORD_MODEL_JSON_WRITER(IncomingReference);
    friend bool operator==(const IncomingReference&, const IncomingReference&) = default;
};

// One forwarded message.
struct MessageSnapshot {
    Indirect<Message> message;

    DISCORD_MODEL_READERS(MessageSnapshot);
    DISCORD_MODEL_JSON_WRITER(MessageSnapshot);
    friend bool operator==(const MessageSnapshot&, const MessageSnapshot&);
};

// The author's member data in a message.
struct PartialMember {
    std::optional<std::string> nick;
    std::vector<Id> roles;
    std::optional<DisplayNameStyle> display_name_styles;  // one style, not a list

    DISCORD_MODEL_READERS(PartialMember);
    DISCORD_MODEL_JSON_WRITER(PartialMember);
    friend bool operator==(const PartialMember&, const PartialMember&) = default;
};

// An earlier text of an edited message, kept on this client.
struct EditVersion {
    std::string content;
    std::string time;
    friend bool operator==(const EditVersion&, const EditVersion&) = default;
};

struct Message {
    Id id;
    Id channel_id;
    std::optional<Id> guild_id;
    User author;
    std::optional<PartialMember> member;
    std::string content;
    std::optional<MessageCall> call;
    std::string timestamp;
    std::optional<std::string> edited_timestamp;
    std::vector<Attachment> attachments;
    std::vector<Embed> embeds;
    std::vector<User> mentions;
    std::vector<Id> mention_roles;
    bool mention_everyone = false;
    Box<Message> referenced_message;
    std::uint8_t type = 0;
    std::optional<boost::json::value> nonce;  // kept as sent
    std::vector<StickerItem> sticker_items;
    std::vector<Reaction> reactions;
    bool pinned = false;
    std::optional<IncomingReference> message_reference;
    std::vector<MessageSnapshot> message_snapshots;
    std::vector<Component> components;
    std::optional<Id> application_id;
    std::optional<Id> webhook_id;
    std::uint64_t flags = 0;
    // Rare and large: held apart so that every message stays small.
    Box<InteractionMetadata> interaction_metadata;
    Box<Poll> poll;
    Box<Channel> thread;

    // Client-side state, never read from JSON: sent by this client and not yet
    // echoed by the service; the send failed.
    bool pending = false;
    bool failed = false;
    // Earlier texts, oldest first, kept by the message logger; shown above the
    // text when `inline_edits`, else in the "(edited)" tooltip.
    std::vector<EditVersion> edit_history;
    bool inline_edits = false;
    // Deleted on the service and still shown by the message logger: under a
    // red overlay when `deleted_overlay`, else in red text.
    bool deleted = false;
    bool deleted_overlay = false;
    // Files of this pending message still being uploaded.
    std::uint32_t uploading_files = 0;

    // The web link: origin, "/channels/", guild or "@me", channel, id.
    std::string link() const;
    // The nonce as text: a string's text or a number's JSON text, else none.
    std::optional<std::string> nonce_string() const;
    // Applies a message update's object in place; never fails.
    void apply_partial(const boost::json::value& update);

    DISCORD_MODEL_READERS(Message);
    DISCORD_MODEL_JSON_WRITER(Message);
    // A channel's messages as one JSON array of message objects.
    static void serialize_json_list(std::span<const Message> messages, std::string& out);
    DISCORD_MODEL_BOXED_READERS(Message);
    friend bool operator==(const Message&, const Message&) = default;
};

inline bool operator==(const MessageSnapshot& a, const MessageSnapshot& b) { return a.message == b.message; }

}  // namespace discord::model
