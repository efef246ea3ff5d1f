#pragma once
// The client state of the signed-in account: built from READY, kept current
// by one applier per gateway dispatch, read by every view through its queries.
// It lives on the interface thread only and takes no locks. Appliers never
// fail: a missing key or one of the wrong kind skips what depended on it.
// Queries compute each answer on demand and never change the store.
//
// Who changes it: the appliers (and apply_dispatch, which routes to them) and
// the shell's own store operations, each recording the domains it touched
// (note_change), between frames. Panels read it through a StoreView
// (store/store_view.hpp), which also states how long what they read holds.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/activity.hpp"
#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/model/user.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "store/hashing.hpp"
#include "store/records.hpp"
#include "store/revisions.hpp"
#include "util/wall_clock.hpp"

namespace boost::json {
class value;
}

namespace kestrava {

namespace permission {
inline constexpr std::uint64_t administrator = 0x8;
inline constexpr std::uint64_t manage_channels = 0x10;
inline constexpr std::uint64_t view_channel = 0x400;
inline constexpr std::uint64_t send_messages = 0x800;
inline constexpr std::uint64_t connect = 0x100000;
inline constexpr std::uint64_t send_messages_in_threads = 0x4000000000;
inline constexpr std::uint64_t all = ~std::uint64_t{0};
}  // namespace permission

// The clocks the store reads; tests replace them.
struct StoreClocks {
    std::function<MonotonicTime()> monotonic = [] { return std::chrono::steady_clock::now(); };
    std::function<std::chrono::system_clock::time_point()> utc = [] { return util::wall_clock::now(); };
    // The snowflake id of today's local midnight (store::local_now_utc).
    std::function<std::uint64_t()> start_of_day_id;

    StoreClocks();
};

// Bounds on what the service can make the store hold.
namespace store_budget {
// Messages of one channel list, today's included; the oldest go first.
inline constexpr std::size_t max_messages_per_list = 5000;
// Loaded message lists kept whole; lists beyond it that cannot be evicted
// (they hold pending or failed messages) keep only those messages.
inline constexpr std::size_t open_message_lists = 40;
// Slots of one lazy member list, whatever counts and positions are sent.
inline constexpr std::size_t max_member_list_slots = 250'000;
// Distinct lazy member lists; updates for further lists are dropped.
inline constexpr std::size_t max_member_lists = 1000;
}  // namespace store_budget

class StoreView;

// Memoised answers of the lists asked for every frame, each with the revision
// it was computed at.
struct DerivedLists {
    template <class T>
    struct Memo {
        std::optional<std::uint64_t> revision;
        T value{};
    };
    Memo<std::vector<RailBadge>> rail_badges;
    // Mute ends make the badges change with time: they hold until this instant.
    std::chrono::system_clock::time_point rail_badges_until;
    Memo<std::uint32_t> total_mentions;
    // The trees hold translated titles: they also follow the interface language.
    struct TreeMemo {
        Memo<std::vector<SidebarRow>> rows;
        std::size_t language = 0;
    };
    FlatMap<Id, TreeMemo> channel_trees;
    Memo<std::vector<Id>> private_channels;
};

struct Store {
    using Channel = discord::model::Channel;
    using Guild = discord::model::Guild;
    using Message = discord::model::Message;
    using User = discord::model::User;

    std::optional<User> me;
    std::optional<std::string> session_id;
    std::vector<Id> guild_ids;  // server-rail order, no duplicates
    RecordMap<Id, Guild> guilds;
    RecordMap<Id, Channel> channels;
    RecordMap<Id, MessageList> messages;
    FlatMap<Id, std::vector<Id>> my_roles;
    RecordMap<Id, User> users;
    FlatMap<Id, std::vector<TypingEntry>> typing;
    FlatMap<Id, ReadState> read_states;
    IdSet muted_guilds;
    IdSet muted_channels;
    FlatMap<Id, std::string> channel_mute_ends;
    IdSet joined_threads;
    IdSet pinned_dms;
    FlatMap<Id, std::uint64_t> dm_channel_flags;
    IdSet hide_muted_guilds;
    FlatMap<Id, std::uint8_t> guild_notify_levels;
    FlatMap<Id, std::uint8_t> guild_default_notify_levels;
    FlatMap<Id, std::uint8_t> channel_notify_levels;
    FlatMap<Id, GuildSettings> guild_settings;
    FlatMap<Id, std::uint64_t> channel_flags;
    RecordMap<Id, Presence> presences;
    RecordMap<Id, discord::model::Relationship> relationships;
    std::vector<discord::settings_proto::Folder> folders;
    std::vector<discord::settings_proto::Favorite> favorites;
    std::string status;
    std::optional<CustomStatus> custom_status;
    std::string chosen_status;
    std::vector<discord::model::Activity> activities;
    RecordMap<MemberListKey, MemberList> member_lists;
    RecordMap<GuildUser, GuildMember> members;
    FlatSet<GuildUser> requested_members;
    FlatMap<Id, std::vector<Id>> voice_channel_users;
    FlatMap<VoiceScope, Id> user_voice_channels;
    FlatMap<Id, std::uint64_t> presence_times;
    FlatMap<ChannelUser, VoiceFlags> voice_states;
    std::optional<bool> show_favorites;

    StoreClocks clocks;

    // Changes: whoever writes the store's records records the domains it
    // touched, so that memoised answers see the change.
    void note_change(Domains domains) { revisions_.bump(domains); }
    void note_messages_change(Id channel_id) { revisions_.bump_messages(channel_id); }
    const Revisions& revisions() const { return revisions_; }
    std::uint64_t changes() const { return revisions_.changes(); }

    // Frames: once per frame, after the frame's changes are applied and before
    // panels are laid out; the view is what the panels read.
    StoreView begin_frame();
    std::uint64_t frame() const { return frame_; }

    // My user id, when a user is signed in.
    std::optional<Id> my_id() const { return me ? std::optional<Id>(me->id) : std::nullopt; }
    bool is_me(Id user) const { return me && me->id == user; }

    // READY.
    void apply_ready(const boost::json::value& data);

    // Guilds, private channels, members and presences.
    std::optional<Id> apply_guild_create(const boost::json::value& guild);
    void apply_private_channel(const boost::json::value& channel);
    void apply_member_upsert(Id guild_id, const boost::json::value& member);
    void apply_passive_update(const boost::json::value& data);
    void apply_presence(const boost::json::value& presence);

    // Channels, threads, messages, acknowledgements and typing.
    void upsert_channel(const boost::json::value& channel);
    void apply_thread_list_sync(const boost::json::value& data);
    void apply_thread_members_update(const boost::json::value& data);
    void apply_recipient_change(const boost::json::value& data, bool add);
    bool push_message(Message message);
    void apply_message_page(Id channel_id, std::optional<Id> before, std::vector<Message> page);
    std::vector<Id> members_to_fetch(Id guild_id, std::span<const Message> page) const;
    void apply_message_ack(const boost::json::value& data);
    void apply_typing_start(const boost::json::value& data);
    void clear_typing(Id channel_id, Id user_id);

    // Lazy member lists (GUILD_MEMBER_LIST_UPDATE).
    void apply_member_list_update(const boost::json::value& data);

    // Permissions.
    std::optional<std::uint64_t> my_guild_permissions(Id guild_id) const;
    std::uint64_t guild_permissions(Id guild_id) const;
    std::optional<std::uint64_t> channel_permissions(const Channel& channel, std::uint64_t base) const;
    std::optional<std::uint64_t> my_channel_permissions(const Channel& channel) const;
    bool can_view_channel(Id channel_id) const;
    bool is_private_channel(const Channel& channel) const;
    bool can_send_messages(const Channel& channel) const;
    std::int64_t my_highest_role_position(Id guild_id) const;
    std::optional<MemberListKey> member_list_id(Id channel_id) const;
    std::optional<Id> owner_crown(Id guild_id) const;

    // Unread, mute and read state.
    bool is_guild_muted(Id guild_id) const;
    bool is_channel_muted(Id channel_id) const;
    bool is_unread(const Channel& channel, std::optional<std::uint64_t> base) const;
    bool channel_unread(Id channel_id) const;
    bool guild_has_unread(Id guild_id) const;
    std::optional<Id> mark_channel_read(Id channel_id);
    void mark_unread_from(Id channel_id, Id message_id);
    std::uint32_t mention_count(const Channel& channel, std::optional<std::uint64_t> base) const;
    std::uint32_t read_state_mentions(Id channel_id) const;
    std::uint32_t guild_mention_count(Id guild_id) const;
    std::uint32_t total_mentions() const;

    // Names, titles, colours and statuses.
    std::string_view status_of(Id user_id) const;
    std::string_view display_status(Id user_id) const;
    std::optional<std::uint32_t> member_color(std::optional<Id> guild_id, std::span<const Id> role_ids) const;
    std::optional<std::string> role_icon(std::optional<Id> guild_id, std::span<const Id> role_ids) const;
    std::optional<std::string> role_name(std::optional<Id> guild_id, Id role_id) const;
    std::optional<std::string> nickname(std::optional<Id> guild_id, std::optional<Id> channel_id, Id user_id) const;
    std::string channel_title(const Channel& channel) const;
    std::string channel_title_by_id(Id channel_id) const;
    // "#" and the title for a server channel; a conversation's title as it is.
    std::string channel_display_name(Id channel_id) const;

    // Voice states.
    void apply_voice_state_update(const boost::json::value& data);
    void apply_voice_state(bool has_guild, Id guild_id, const boost::json::value& voice_state);
    void remove_voice_state(Id channel_id, Id user_id);

    // User guild settings (one entry).
    void apply_user_guild_settings(const boost::json::value& entry);

    // Reactions and poll votes.
    void apply_reaction(std::string_view event_name, const boost::json::value& data);
    void apply_add_many(std::string_view event_name, const boost::json::value& data);
    void apply_poll_vote(bool add, const boost::json::value& data);

    // Mention and notification rules for an arriving message.
    bool mentions_me(const Message& message) const;
    bool should_notify(const Message& message) const;

    // Guild updates, roles, emoji, stickers and my roles.
    void apply_guild_update(const boost::json::value& data);
    void apply_guild_delete(Id guild_id);
    void apply_role_upsert(const boost::json::value& data);
    void apply_role_delete(const boost::json::value& data);
    void apply_emojis_update(const boost::json::value& data);
    void apply_stickers_update(const boost::json::value& data);
    void apply_my_member_roles(const boost::json::value& data);

    // Presences, relationships and sessions.
    void apply_presence_update(const boost::json::value& data);
    void apply_relationship_upsert(const boost::json::value& data);
    void apply_relationship_remove(const boost::json::value& data);
    void apply_sessions_replace(const boost::json::value& data);

    // Message lookup, list eviction and channel removal.
    const Message* message(Id channel_id, Id message_id) const;
    Message* message(Id channel_id, Id message_id);
    void remove_message(Id channel_id, Id message_id);
    void open_message_list(Id channel_id);
    void remove_channel(Id channel_id);

    // Channel lists, default channel and voice occupants.
    std::vector<SidebarRow> channel_tree(Id guild_id) const;
    std::optional<Id> default_channel(std::optional<Id> guild_id) const;
    std::vector<Id> private_channels() const;
    VoiceFlags voice_flags(Id channel_id, Id user_id) const;
    GuildVoiceUsers guild_voice_users(Id guild_id) const;
    std::vector<Id> voice_members_to_fetch(Id guild_id) const;

private:
    friend class StoreView;

    Revisions revisions_;
    std::uint64_t frame_ = 0;
    mutable DerivedLists derived_;

    // The earliest mute end at or after `now` among the mutes in force; none
    // when no mute in force has an end.
    std::optional<std::chrono::system_clock::time_point> next_mute_end(std::chrono::system_clock::time_point now) const;
    const Channel* find_channel(Id channel_id) const;
    bool channel_visible(const Channel& channel, std::optional<std::uint64_t> base) const;
    void read_ready_states(const boost::json::value& data);
    void store_ready_user(const boost::json::value& element);
    void write_member_list_through(Id guild_id, const MemberList& list, std::vector<User>& read_users);
};

namespace store {

// The store as the store's own helpers and its callers name it.
using kestrava::Store;

// The snowflake id of today's local midnight in the system time zone; 0 when
// that midnight does not exist (skipped by a daylight-saving change) or is
// before the service's epoch.
std::uint64_t local_now_utc();
// The same for a given instant and time zone name ("" for the system zone).
std::uint64_t start_of_day_id(std::chrono::system_clock::time_point now, std::string_view zone_name = {});

// My activities across my sessions, as the service reports them.
std::vector<discord::model::Activity> activities_from_sessions(std::span<const boost::json::value> sessions,
                                                               const std::optional<std::string>& my_session_id,
                                                               bool invisible);
std::vector<discord::model::Activity> read_activities(const boost::json::value& array);
std::optional<discord::model::Activity> read_activity(const boost::json::value& value);

// The entries of a user guild settings (or read state) value: the elements
// of its "entries" array, or its own elements when it is an array.
std::span<const boost::json::value> settings_entries(const boost::json::value& value);
std::vector<boost::json::value> user_guild_settings_entries(const boost::json::value& value);

// Whether `value` is an object whose "user_id" reads as `my_id`.
bool has_user_id(Id my_id, const boost::json::value& value);

// A channel's title from its record alone: its name, else its recipients'
// names, else "Unnamed" translated.
std::string channel_title(const discord::model::Channel& channel);

// MurmurHash3, x86 32-bit variant.
std::uint32_t murmur3_32(std::string_view bytes, std::uint32_t seed = 0);

}  // namespace store
}  // namespace kestrava
