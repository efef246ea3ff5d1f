#pragma once
// What the backend tells the interface: one `Event` per answer or report,
// each variant with a fixed tag (kTag); the profile event's tag is 0 or 1 by
// whether it names a guild. Outcomes are the value or a typed error.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/error.hpp"
#include "backend/gateway_event.hpp"
#include "discord/model/activity.hpp"
#include "discord/model/channel.hpp"
#include "discord/model/commerce.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"

namespace kestrava::cache {
class CachedSnapshot;  // persistence/disk_cache.hpp
}  // namespace kestrava::cache

namespace voice {
// The call engine's types, held by handle until the engine exists here.
struct VoiceEvent;
struct CameraFeeds;
struct StreamInner;
struct WatchSession;
}  // namespace voice

namespace kestrava::backend {

template <class T>
using Outcome = std::expected<T, Error>;

using CaptchaChallenge = discord::http::CaptchaChallenge;

struct MessageRequestPreview {
    Id channel_id;
    discord::model::Message message_preview;
};

struct RegistryEntry {
    std::uint64_t user_id = 0;
    bool registered = false;
    std::uint64_t first_seen = 0;  // seconds since the Unix epoch, when registered
    std::uint64_t last_seen = 0;
};

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Event {
    struct Gateway {
        static constexpr std::uint8_t kTag = 2;
        GatewayEvent event;
    };
    struct UserProfileLoaded {
        std::optional<Id> guild_id;
        Id user_id;
        Outcome<discord::model::UserProfile> result;
    };
    struct Loaded {
        static constexpr std::uint8_t kTag = 4;
        std::optional<Id> before;
        Outcome<std::vector<discord::model::Message>> result;
        Id channel_id;
    };
    struct SendFailed {
        static constexpr std::uint8_t kTag = 5;
        std::string nonce;
        backend::Error error;
        Id channel_id;
    };
    struct FriendCaptcha {
        static constexpr std::uint8_t kTag = 6;
        CaptchaChallenge challenge;
        Id user_id;
        bool confirm = false;
    };
    struct AddFriendCaptcha {
        static constexpr std::uint8_t kTag = 7;
        std::string username;
        CaptchaChallenge challenge;
    };
    struct FriendNeedsConfirm {
        static constexpr std::uint8_t kTag = 8;
        Id user_id;
    };
    struct FriendChangeDone {
        static constexpr std::uint8_t kTag = 9;
        Id user_id;
    };
    struct MessageCaptcha {
        static constexpr std::uint8_t kTag = 10;
        CaptchaChallenge challenge;
        std::unique_ptr<MessageSend> message;
    };
    struct AddServerResult {
        static constexpr std::uint8_t kTag = 11;
        AddServerRequest request;
        std::optional<CaptchaChallenge> challenge;
        // The server's id; none when a server was made but the answer named
        // no usable id, so there is nothing to open.
        Outcome<std::optional<Id>> result;
    };
    struct SpotifyState {
        static constexpr std::uint8_t kTag = 12;
        Outcome<discord::spotify::PlayerState> result;
    };
    struct SpotifyPlaylists {
        static constexpr std::uint8_t kTag = 13;
        Outcome<std::vector<discord::spotify::Playlist>> result;
    };
    struct SpotifyError {
        static constexpr std::uint8_t kTag = 14;
        std::string text;
    };
    struct Error {
        static constexpr std::uint8_t kTag = 15;
        std::string text;
    };
    struct ThemeLoaded {
        static constexpr std::uint8_t kTag = 16;
        std::string url;
        Outcome<std::string> result;
    };
    struct DmOpened {
        static constexpr std::uint8_t kTag = 18;
        discord::model::Channel channel;
    };
    struct SoundLoaded {
        static constexpr std::uint8_t kTag = 19;
        std::string url;
        Outcome<SharedBytes> result;
    };
    struct SettingsLoaded {
        static constexpr std::uint8_t kTag = 20;
        discord::settings_proto::UserSettings settings;
        // False for a settings update from the gateway: the interface keeps
        // its status and applies the rest.
        bool apply_status = true;
    };
    struct PinsLoaded {
        static constexpr std::uint8_t kTag = 21;
        Outcome<std::vector<discord::model::Message>> result;
        Id channel_id;
    };
    struct PinChanged {
        static constexpr std::uint8_t kTag = 22;
        backend::Error error;
        Id channel_id;
        Id message_id;
        bool pinned = false;
    };
    struct SearchResults {
        static constexpr std::uint8_t kTag = 23;
        Outcome<std::pair<std::uint64_t, std::vector<discord::model::Message>>> result;
        std::string query_key;
    };
    struct MentionsLoaded {
        static constexpr std::uint8_t kTag = 24;
        Outcome<std::vector<discord::model::Message>> result;
    };
    struct GuildProfileLoaded {
        static constexpr std::uint8_t kTag = 25;
        Id guild_id;
        Outcome<discord::model::GuildProfile> result;
    };
    struct InviteCreated {
        static constexpr std::uint8_t kTag = 26;
        Id channel_id;
        Outcome<std::string> result;
    };
    struct SentToUser {
        static constexpr std::uint8_t kTag = 27;
        std::optional<backend::Error> error;
        Id user_id;
    };
    struct IgnoreResult {
        static constexpr std::uint8_t kTag = 28;
        Id user_id;
        bool ignore = false;
        std::optional<backend::Error> error;
    };
    struct Notice {
        static constexpr std::uint8_t kTag = 29;
        std::string text;
    };
    struct ChannelLeft {
        static constexpr std::uint8_t kTag = 30;
        Id channel_id;
    };
    struct MessageRequestsLoaded {
        static constexpr std::uint8_t kTag = 31;
        std::vector<MessageRequestPreview> previews;
    };
    struct AddFriendResult {
        static constexpr std::uint8_t kTag = 32;
        Outcome<std::string> result;  // the user name
    };
    struct GameInfoLoaded {
        static constexpr std::uint8_t kTag = 33;
        std::vector<discord::model::AppInfo> apps;
    };
    struct GifsLoaded {
        static constexpr std::uint8_t kTag = 34;
        std::optional<std::string> query;
        Outcome<std::vector<discord::model::Gif>> result;
    };
    struct QuestsLoaded {
        static constexpr std::uint8_t kTag = 35;
        Outcome<std::pair<discord::commerce::QuestList, std::optional<std::uint64_t>>> result;
    };
    struct ShopLoaded {
        static constexpr std::uint8_t kTag = 36;
        Outcome<discord::commerce::Shop> result;
    };
    struct SubscriptionsLoaded {
        static constexpr std::uint8_t kTag = 37;
        Outcome<std::vector<discord::commerce::Subscription>> result;
    };
    struct RequestDone {
        static constexpr std::uint8_t kTag = 38;
        std::string key;
        Outcome<boost::json::value> result;
    };
    struct VoiceStatus {
        static constexpr std::uint8_t kTag = 39;
        std::shared_ptr<voice::VoiceEvent> status;
        std::uint64_t attempt = 0;
    };
    struct CameraFeeds {
        static constexpr std::uint8_t kTag = 40;
        std::shared_ptr<voice::CameraFeeds> feeds;
        // The new call's "media is end-to-end encrypted" (DAVE media ready).
        std::shared_ptr<const std::atomic<bool>> media_encrypted;
    };
    struct CameraResult {
        static constexpr std::uint8_t kTag = 41;
        // A feed, no feed (camera off), or an error text.
        Outcome<std::shared_ptr<voice::CameraFeeds>> result;
    };
    struct StreamStatus {
        static constexpr std::uint8_t kTag = 42;
        struct Connected {};
        struct EndedWithoutReason {};
        std::variant<Connected, EndedWithoutReason, std::string> report;  // a text: ended with that reason
        std::uint64_t generation = 0;
    };
    struct StreamSession {
        static constexpr std::uint8_t kTag = 43;
        std::uint64_t generation = 0;
        std::variant<std::shared_ptr<voice::StreamInner>, std::shared_ptr<voice::WatchSession>> handle;
    };
    struct CachedSnapshot {
        static constexpr std::uint8_t kTag = 44;
        // The cached READY payload; once the last copy is dropped it goes
        // back to the reader thread to be released there.
        std::shared_ptr<const cache::CachedSnapshot> snapshot;
    };
    struct RpcActivity {
        static constexpr std::uint8_t kTag = 45;
        struct Ended {};
        struct Activity {
            std::string client_id;
            std::optional<boost::json::value> activity;
        };
        std::uint64_t connection = 0;
        std::variant<Activity, Ended> change;
    };
    struct RegistryResult {
        static constexpr std::uint8_t kTag = 46;
        std::vector<RegistryEntry> entries;
        std::uint64_t now = 0;
    };
    struct ReapplyStatus {
        static constexpr std::uint8_t kTag = 47;
    };
    // The service no longer takes the login of this session: the interface
    // logs out and says the session ended.
    struct LoginRefused {
        static constexpr std::uint8_t kTag = 48;
    };
    // A logout asked with a reply key has finished, whatever its outcome. It
    // carries no session: it answers a request, whichever login is current.
    struct LogoutDone {
        static constexpr std::uint8_t kTag = 49;
        std::string reply_key;
        std::optional<backend::Error> error;
    };
    // An answer to a message request failed (its toast goes before this):
    // the interface puts the request back as it was.
    struct MessageRequestAnswerFailed {
        static constexpr std::uint8_t kTag = 50;
        Id channel_id;
        bool accept = false;
    };

    std::variant<Gateway, UserProfileLoaded, Loaded, SendFailed, FriendCaptcha, AddFriendCaptcha, FriendNeedsConfirm,
                 FriendChangeDone, MessageCaptcha, AddServerResult, SpotifyState, SpotifyPlaylists, SpotifyError,
                 Error, ThemeLoaded, DmOpened, SoundLoaded, SettingsLoaded, PinsLoaded, PinChanged, SearchResults,
                 MentionsLoaded, GuildProfileLoaded, InviteCreated, SentToUser, IgnoreResult, Notice, ChannelLeft,
                 MessageRequestsLoaded, AddFriendResult, GameInfoLoaded, GifsLoaded, QuestsLoaded, ShopLoaded,
                 SubscriptionsLoaded, RequestDone, VoiceStatus, CameraFeeds, CameraResult, StreamStatus,
                 StreamSession, CachedSnapshot, RpcActivity, RegistryResult, ReapplyStatus, LoginRefused,
                 LogoutDone, MessageRequestAnswerFailed>
        value;

    // Made from any of its alternatives; moved, not copied. Moves and destruction are
    // compiled once (event.cpp): the variant's own instantiate a constructor chain for
    // every alternative, quadratic in their number, wherever they are used unoptimised.
    template <class Alternative>
        requires std::is_constructible_v<decltype(value), Alternative&&>
    Event(Alternative&& alternative) : value(std::forward<Alternative>(alternative)) {}
    Event(Event&& other) noexcept(std::is_nothrow_move_constructible_v<decltype(value)>);
    Event& operator=(Event&& other) noexcept(std::is_nothrow_move_assignable_v<decltype(value)>);
    ~Event();
};

// The event's fixed tag: 0 or 1 (guild id absent or present) for
// UserProfileLoaded, the variant's kTag for every other.
std::uint8_t tag(const Event& event);

}  // namespace kestrava::backend
