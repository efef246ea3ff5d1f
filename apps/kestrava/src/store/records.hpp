#pragma once
// The records the store keeps beside the model's own: read states, settings,
// presences, members, voice flags, message lists, typing and member lists.

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "discord/model/activity.hpp"
#include "discord/model/box.hpp"
#include "discord/model/id.hpp"
#include "discord/model/message.hpp"
#include "discord/model/user.hpp"

namespace boost::json {
class value;
}

namespace kestrava {

using discord::model::Id;
using MonotonicTime = std::chrono::steady_clock::time_point;

struct ReadState {
    std::optional<Id> last_message_id;  // the newest message read
    std::uint32_t mention_count = 0;
    friend bool operator==(const ReadState&, const ReadState&) = default;
};

// My user guild settings of one guild, apart from the mute set and levels.
struct GuildSettings {
    std::optional<std::string> mute_end;  // RFC 3339 as sent; none: muted until changed
    std::uint64_t flags = 0;
    bool suppress_everyone = false;
    bool suppress_roles = false;
    bool mute_scheduled_events = false;
    bool mobile_push = true;
    std::uint8_t notify_highlights = 0;
    friend bool operator==(const GuildSettings&, const GuildSettings&) = default;
};

// A presence's status, a text as the service sent it: its few words are
// shared by every presence, any other text held apart.
class StatusText {
public:
    StatusText() : text_(std::string_view()) {}
    StatusText(std::string_view text) : text_(text) {}
    StatusText(const char* text) : text_(std::string_view(text)) {}
    StatusText(const std::string& text) : text_(std::string_view(text)) {}
    StatusText(const StatusText&) = default;
    // A moved-from status is empty, as a moved-from string is.
    StatusText(StatusText&& other) noexcept : text_(std::move(other.text_)) { other.text_ = std::string_view(); }
    StatusText& operator=(const StatusText&) = default;
    StatusText& operator=(StatusText&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    StatusText& operator=(std::string_view text) {
        text_ = text;
        return *this;
    }
    StatusText& operator=(const char* text) { return *this = std::string_view(text); }
    StatusText& operator=(const std::string& text) { return *this = std::string_view(text); }
    void assign(const char* data, std::size_t size) { text_ = std::string_view(data, size); }

    const std::string& str() const { return *text_; }
    operator std::string_view() const { return *text_; }
    bool empty() const { return text_->empty(); }

    friend bool operator==(const StatusText& a, const StatusText& b) { return a.str() == b.str(); }
    friend bool operator==(const StatusText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const StatusText& a, const char* b) { return a.str() == b; }
    friend bool operator==(const StatusText& a, const std::string& b) { return a.str() == b; }
    friend std::string operator+(std::string a, const StatusText& b) { return std::move(a) += b.str(); }

private:
    discord::model::PlatformStatus text_;  // never none
};

struct Presence {
    StatusText status;  // "online", "idle", "dnd", "offline" …
    std::vector<discord::model::Activity> activities;
    discord::model::ClientStatus client_status;

    // The user id and presence of a presence object; none without a user id.
    static std::optional<std::pair<Id, Presence>> from_value(const boost::json::value& value);
    friend bool operator==(const Presence&, const Presence&) = default;
};

struct GuildMember {
    std::vector<Id> roles;
    std::optional<std::string> nick;
    std::optional<discord::model::DisplayNameStyle> display_name_styles;
    friend bool operator==(const GuildMember&, const GuildMember&) = default;
};

struct VoiceFlags {
    bool muted = false;
    bool deafened = false;
    bool server_restricted = false;
    bool server_mute = false;
    bool server_deaf = false;
    bool self_stream = false;
    bool self_video = false;

    static VoiceFlags from_value(const boost::json::value& voice_state);
    friend bool operator==(const VoiceFlags&, const VoiceFlags&) = default;
};

// Set and cleared by the shell's status operations only.
struct CustomStatus {
    std::string text;
    std::optional<std::string> emoji_name;
    std::optional<Id> emoji_id;
    std::optional<std::uint64_t> expires_at_ms;  // Unix milliseconds; none: never
    friend bool operator==(const CustomStatus&, const CustomStatus&) = default;
};

// The loaded messages of one channel, ascending by id, no id twice.
struct MessageList {
    std::vector<discord::model::Message> messages;
    std::optional<std::string> load_error;
    std::optional<MonotonicTime> last_opened;
    bool loaded = false;
    bool loading = false;
    bool has_more = false;
    bool outdated = false;
    bool refresh_pending = false;
    // The messages were read from the disk cache; no page of the service has come since.
    bool from_cache = false;
};

struct TypingEntry {
    std::string name;
    MonotonicTime started;
    Id user_id;
};

// One member row of a lazy member list. The user's name and avatar are in
// the store's user directory (Store::users) under `user_id`.
struct MemberListMember {
    Id user_id;
    Presence presence;
    std::optional<std::string> nick;
    std::vector<Id> roles;
    std::optional<discord::model::DisplayNameStyle> display_name_styles;
    std::optional<std::string> premium_since;
    friend bool operator==(const MemberListMember&, const MemberListMember&) = default;
};

struct MemberListGroup {
    std::string id;
    std::uint32_t count = 0;
    friend bool operator==(const MemberListGroup&, const MemberListGroup&) = default;
};

struct MemberListPlaceholder {
    friend bool operator==(const MemberListPlaceholder&, const MemberListPlaceholder&) = default;
};

// One slot of a member list: empty, a group header or a member. Member rows are
// held apart so that the many empty slots of a large list stay small.
struct MemberListItem {
    std::variant<MemberListPlaceholder, MemberListGroup, discord::model::Box<MemberListMember>> slot;

    // The slot of an item value. A member's user goes to `read_users`, which
    // the update writes through to the user directory.
    static MemberListItem from_value(const boost::json::value& value, std::vector<discord::model::User>& read_users);

    bool is_placeholder() const { return std::holds_alternative<MemberListPlaceholder>(slot); }
    const MemberListGroup* group() const { return std::get_if<MemberListGroup>(&slot); }
    const MemberListMember* member() const {
        const auto* boxed = std::get_if<discord::model::Box<MemberListMember>>(&slot);
        return boxed ? boxed->get() : nullptr;
    }
};

struct MemberList {
    std::vector<MemberListItem> items;
    std::unordered_map<std::string, std::uint32_t> groups;  // group id -> member count
    std::uint32_t member_count = 0;
    std::uint32_t online_count = 0;
};

// One row of a guild's channel list in the sidebar.
struct SidebarRow {
    struct Category {
        Id id;
        std::string title;
        friend bool operator==(const Category&, const Category&) = default;
    };
    struct Channel {
        discord::model::ChannelType channel_type = discord::model::ChannelType::guild_text;
        Id id;
        std::string title;
        std::optional<Id> category;
        friend bool operator==(const Channel&, const Channel&) = default;
    };
    struct Thread {
        bool last = false;
        Id id;
        std::string title;
        std::optional<Id> category;
        friend bool operator==(const Thread&, const Thread&) = default;
    };
    std::variant<Category, Channel, Thread> row;
    friend bool operator==(const SidebarRow&, const SidebarRow&) = default;
};

// A server's badge on the server rail: the unread dot (unread and not muted)
// and the count of mentions in the channels I can see.
struct RailBadge {
    Id guild_id;
    bool unread = false;
    std::uint32_t mentions = 0;
    friend bool operator==(const RailBadge&, const RailBadge&) = default;
};

// Who sits in a guild's voice channels, by kind.
struct GuildVoiceUsers {
    std::vector<Id> stage;
    std::vector<Id> voice;
    std::vector<Id> streaming;
};

}  // namespace kestrava
