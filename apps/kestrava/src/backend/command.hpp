#pragma once
// What the interface asks of the backend: one `Command` per action, sent over
// the unbounded command queue. Each variant carries a fixed tag (kTag); the
// send-message command's tag is 0, 1 or 2 by the kind of its reference.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/http/calls.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "discord/model/message_send.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "discord/spotify/spotify.hpp"

namespace kestrava::backend {

using discord::model::Id;
using discord::model::MessageSend;
using CaptchaSolution = discord::model::CaptchaAnswer;

enum class HttpMethod : std::uint8_t { get, post, put, patch, del };
// "GET", "POST", "PUT", "PATCH", "DELETE".
std::string_view method_name(HttpMethod method);

// A request's method: a standard one, or an extension method sent by its name.
struct RequestMethod {
    HttpMethod standard = HttpMethod::get;
    std::string extension;  // sent in place of the standard one when not empty

    RequestMethod() = default;
    RequestMethod(HttpMethod method) : standard(method) {}  // NOLINT(google-explicit-constructor)
    static RequestMethod named(std::string name) {
        RequestMethod method;
        method.extension = std::move(name);
        return method;
    }
    std::string_view name() const { return extension.empty() ? method_name(standard) : std::string_view(extension); }
    bool operator==(const RequestMethod&) const = default;
};

// Adding a server: a new server's body, or an invite to join.
struct AddServerRequest {
    struct Create {
        boost::json::value body;
    };
    struct Join {
        std::string code;
        std::string input;  // what the user typed, trimmed
        std::optional<std::string> gateway_session_id;
    };
    std::variant<Create, Join> value;
};

struct MfaFinish {
    std::string ticket;
    std::string mfa_type;
    std::string data;
};

struct UploadFormFile {
    std::string file_name;
    std::vector<std::uint8_t> bytes;
    std::string mime;
};

// The Spotify player panel's requests: a player command, or reading its state
// (Refresh) or the playlists.
struct SpotifyAction {
    struct Refresh {};
    struct LoadPlaylists {};
    std::variant<discord::spotify::Command, Refresh, LoadPlaylists> value;
};

// The connection data of a call or stream media session.
struct MediaConnection {
    std::string session_id;
    std::string token;
    std::string endpoint;
    Id user_id;
    std::optional<Id> guild_id;
    Id channel_id;
    std::uint64_t generation = 0;
};

struct Command {
    struct SendMessage {
        MessageSend message;
    };
    struct Connect {
        static constexpr std::uint8_t kTag = 3;
        std::optional<Id> user_id;
        std::string token;
        std::uint64_t session_id = 0;  // the backend session the events of this login carry
    };
    struct SetToken {
        static constexpr std::uint8_t kTag = 4;
        std::string token;
    };
    // A logout answers with Event::LogoutDone under `reply_key` when one is given.
    struct Logout {
        static constexpr std::uint8_t kTag = 5;
        std::optional<std::string> reply_key;
    };
    struct LogoutToken {
        static constexpr std::uint8_t kTag = 6;
        std::optional<std::string> reply_key;
        std::string token;
    };
    struct LoadMessages {
        static constexpr std::uint8_t kTag = 7;
        Id channel_id;
        std::optional<Id> before;
    };
    struct EditMessage {
        static constexpr std::uint8_t kTag = 9;
        Id channel_id;
        Id message_id;
        std::string content;
    };
    struct DeleteMessage {
        static constexpr std::uint8_t kTag = 10;
        Id channel_id;
        Id message_id;
    };
    struct Typing {
        static constexpr std::uint8_t kTag = 11;
        Id channel_id;
    };
    struct SetReaction {
        static constexpr std::uint8_t kTag = 12;
        Id channel_id;
        Id message_id;
        discord::model::ReactionEmoji emoji;
        bool add = true;
    };
    struct SetPinned {
        static constexpr std::uint8_t kTag = 13;
        Id channel_id;
        Id message_id;
        bool pinned = true;
    };
    struct LoadUserProfile {
        static constexpr std::uint8_t kTag = 14;
        std::optional<Id> guild_id;
        Id user_id;
    };
    struct OpenDm {
        static constexpr std::uint8_t kTag = 15;
        Id user_id;
    };
    struct LoadSound {
        static constexpr std::uint8_t kTag = 16;
        std::string url;
    };
    struct SaveStatus {
        static constexpr std::uint8_t kTag = 17;
        std::string status;
        std::optional<discord::settings_proto::CustomStatus> custom;
    };
    struct UpdatePresence {
        static constexpr std::uint8_t kTag = 18;
        boost::json::value presence;  // {status, activities, afk, since}
    };
    struct AckMessage {
        static constexpr std::uint8_t kTag = 19;
        Id channel_id;
        Id message_id;
    };
    struct MarkUnread {
        static constexpr std::uint8_t kTag = 20;
        Id channel_id;
        Id message_id;
        std::uint32_t mention_count = 0;
    };
    struct FriendChange {
        static constexpr std::uint8_t kTag = 21;
        Id user_id;
        std::optional<std::string> location;
        bool add = true;
    };
    struct AcceptStrangerRequest {
        static constexpr std::uint8_t kTag = 22;
        Id user_id;
    };
    struct RetryFriendChange {
        static constexpr std::uint8_t kTag = 23;
        Id user_id;
        CaptchaSolution captcha;
        bool confirm = false;
    };
    struct SubscribeGuild {
        static constexpr std::uint8_t kTag = 24;
        Id guild_id;
        boost::json::value subscription;  // typing, threads, activities, member and channel ranges
    };
    struct SubscribeChannels {
        static constexpr std::uint8_t kTag = 25;
        Id guild_id;
    };
    struct LoadPins {
        static constexpr std::uint8_t kTag = 26;
        Id channel_id;
    };
    struct LoadGuildProfile {
        static constexpr std::uint8_t kTag = 27;
        Id guild_id;
    };
    struct ChangeRole {
        static constexpr std::uint8_t kTag = 28;
        Id guild_id;
        Id user_id;
        Id role_id;
        bool add = true;
    };
    struct SaveChannel {
        static constexpr std::uint8_t kTag = 29;
        Id channel_id;
        boost::json::value body;
    };
    struct DeleteChannel {
        static constexpr std::uint8_t kTag = 30;
        Id channel_id;
    };
    struct CreateChannel {
        static constexpr std::uint8_t kTag = 31;
        Id guild_id;
        boost::json::value body;
    };
    struct AddServer {
        static constexpr std::uint8_t kTag = 32;
        AddServerRequest request;
        std::optional<CaptchaSolution> captcha;
    };
    struct CreateInvite {
        static constexpr std::uint8_t kTag = 33;
        Id channel_id;
        std::uint32_t max_age = 0;
        std::uint32_t max_uses = 0;
        bool temporary = false;
    };
    struct SendToUser {
        static constexpr std::uint8_t kTag = 34;
        std::optional<Id> channel_id;
        std::string content;
        std::string nonce;
        Id user_id;
    };
    struct SaveGuildSetting {
        static constexpr std::uint8_t kTag = 35;
        boost::json::value settings;
    };
    struct LeaveGuild {
        static constexpr std::uint8_t kTag = 36;
        Id guild_id;
    };
    struct LeaveGroup {
        static constexpr std::uint8_t kTag = 37;
        Id channel_id;
        bool silent = false;
    };
    struct AnswerMessageRequest {
        static constexpr std::uint8_t kTag = 38;
        Id channel_id;
        bool accept = false;
    };
    struct LoadMessageRequests {
        static constexpr std::uint8_t kTag = 39;
        std::vector<Id> channel_ids;
    };
    struct AddFriend {
        static constexpr std::uint8_t kTag = 40;
        std::string username;
        std::optional<CaptchaSolution> captcha;
    };
    struct LoadGameInfo {
        static constexpr std::uint8_t kTag = 41;
        std::vector<Id> ids;
    };
    struct SetIgnored {
        static constexpr std::uint8_t kTag = 42;
        Id user_id;
        bool ignore = true;
    };
    struct RequestGuildMembers {
        static constexpr std::uint8_t kTag = 43;
        Id guild_id;
        std::vector<Id> user_ids;  // at most 100
    };
    struct Search {
        static constexpr std::uint8_t kTag = 44;
        std::optional<Id> guild_id;
        discord::http::SearchQuery query;
        Id channel_id;
        std::string query_key;
    };
    struct LoadMentions {
        static constexpr std::uint8_t kTag = 45;
    };
    struct LoadTrendingGifs {
        static constexpr std::uint8_t kTag = 46;
        std::optional<std::string> query;
    };
    struct FetchTheme {
        static constexpr std::uint8_t kTag = 47;
        std::string url;
    };
    struct LoadQuests {
        static constexpr std::uint8_t kTag = 48;
    };
    struct AcceptQuest {
        static constexpr std::uint8_t kTag = 49;
        Id quest_id;
        std::optional<std::string> traffic_metadata_sealed;
    };
    struct LoadShop {
        static constexpr std::uint8_t kTag = 50;
    };
    struct LoadSubscriptions {
        static constexpr std::uint8_t kTag = 51;
    };
    struct UpdateVoiceState {
        static constexpr std::uint8_t kTag = 52;
        std::optional<Id> guild_id;
        std::optional<Id> channel_id;
        bool self_mute = false;
        bool self_deaf = false;
    };
    struct JoinVoice {
        static constexpr std::uint8_t kTag = 53;
        MediaConnection connection;  // its generation is the join attempt number
    };
    struct LeaveVoice {
        static constexpr std::uint8_t kTag = 54;
    };
    struct SetSelfMuteDeaf {
        static constexpr std::uint8_t kTag = 55;
        bool self_mute = false;
        bool self_deaf = false;
    };
    struct SpotifyPresence {
        static constexpr std::uint8_t kTag = 56;
        Id user_id;
        bool enabled = false;
        bool reset = false;
    };
    struct SetCamera {
        static constexpr std::uint8_t kTag = 57;
        std::optional<std::string> device;  // none: camera off
    };
    struct GatewaySend {
        static constexpr std::uint8_t kTag = 58;
        boost::json::value payload;
    };
    struct SetRpcUser {
        static constexpr std::uint8_t kTag = 59;
        boost::json::value user;
    };
    struct SetActivity {
        static constexpr std::uint8_t kTag = 60;
        std::vector<std::pair<Id, boost::json::value>> activities;  // (application id, activity)
    };
    struct SetUserVolume {
        static constexpr std::uint8_t kTag = 61;
        Id user_id;
        float factor = 1.0f;
    };
    struct SetBitrate {
        static constexpr std::uint8_t kTag = 62;
        std::uint32_t bitrate = 0;
    };
    struct Request {
        static constexpr std::uint8_t kTag = 63;
        std::string key;
        HttpMethod method = HttpMethod::get;
        std::string path;
        std::optional<boost::json::value> body;
    };
    struct RequestWithStatus {
        static constexpr std::uint8_t kTag = 64;
        std::string key;
        HttpMethod method = HttpMethod::get;
        std::string path;
        std::optional<boost::json::value> body;
    };
    struct ModerationAction {
        static constexpr std::uint8_t kTag = 65;
        std::string key;
        HttpMethod method = HttpMethod::get;
        std::string path;
        std::optional<boost::json::value> body;
        std::string reason;
    };
    struct UploadForm {
        static constexpr std::uint8_t kTag = 66;
        std::string key;
        std::string path;
        std::vector<std::pair<std::string, std::string>> fields;
        UploadFormFile file;
    };
    struct SendAttachments {
        static constexpr std::uint8_t kTag = 67;
        std::string key;
        Id channel_id;
        std::vector<discord::model::Upload> files;
    };
    struct FinishMfa {
        static constexpr std::uint8_t kTag = 68;
        std::string key;
        RequestMethod method = HttpMethod::get;
        std::string path;
        std::optional<boost::json::value> body;
        std::optional<MfaFinish> mfa;
    };
    struct ListenAlong {
        static constexpr std::uint8_t kTag = 69;
        std::string track_id;
        std::uint64_t position_ms = 0;
    };
    struct LoadSpotifyPlaylists {
        static constexpr std::uint8_t kTag = 70;
    };
    struct SpotifyPlayer {
        static constexpr std::uint8_t kTag = 71;
        SpotifyAction action;
    };
    struct RegistryAnnounce {
        static constexpr std::uint8_t kTag = 72;
        Id user_id;
        bool on = false;
        bool invisible = false;
    };
    struct RegistryLookup {
        static constexpr std::uint8_t kTag = 73;
        std::vector<Id> user_ids;
    };
    struct SearchGuildMembers {
        static constexpr std::uint8_t kTag = 74;
        std::string query;
        Id guild_id;
    };
    struct StreamCreate {
        static constexpr std::uint8_t kTag = 75;
        bool in_guild = false;
        Id guild_id;
        Id channel_id;
    };
    struct StreamWatch {
        static constexpr std::uint8_t kTag = 76;
        std::string stream_key;
    };
    struct StreamDelete {
        static constexpr std::uint8_t kTag = 77;
        std::string stream_key;
    };
    struct StreamSetPaused {
        static constexpr std::uint8_t kTag = 78;
        std::string stream_key;
        bool paused = false;
    };
    struct StartStreamSession {
        static constexpr std::uint8_t kTag = 79;
        MediaConnection connection;
        std::string source_id;
        std::string source_name;
        bool window = false;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t frame_rate = 0;
        bool share_audio = false;
        // The stream's media-session id (at least 2).
        std::uint64_t server_id = 0;
    };
    struct StartWatchSession {
        static constexpr std::uint8_t kTag = 80;
        MediaConnection connection;
        std::uint64_t server_id = 0;
    };
    // The account's locale as the service reported it; the REST client sends
    // it with every request from then on.
    struct SetAccountLocale {
        static constexpr std::uint8_t kTag = 81;
        std::string locale;
    };

    std::variant<SendMessage, Connect, SetToken, Logout, LogoutToken, LoadMessages, EditMessage, DeleteMessage,
                 Typing, SetReaction, SetPinned, LoadUserProfile, OpenDm, LoadSound, SaveStatus, UpdatePresence,
                 AckMessage, MarkUnread, FriendChange, AcceptStrangerRequest, RetryFriendChange, SubscribeGuild,
                 SubscribeChannels, LoadPins, LoadGuildProfile, ChangeRole, SaveChannel, DeleteChannel,
                 CreateChannel, AddServer, CreateInvite, SendToUser, SaveGuildSetting, LeaveGuild, LeaveGroup,
                 AnswerMessageRequest, LoadMessageRequests, AddFriend, LoadGameInfo, SetIgnored,
                 RequestGuildMembers, Search, LoadMentions, LoadTrendingGifs, FetchTheme, LoadQuests, AcceptQuest,
                 LoadShop, LoadSubscriptions, UpdateVoiceState, JoinVoice, LeaveVoice, SetSelfMuteDeaf,
                 SpotifyPresence, SetCamera, GatewaySend, SetRpcUser, SetActivity, SetUserVolume, SetBitrate,
                 Request, RequestWithStatus, ModerationAction, UploadForm, SendAttachments, FinishMfa, ListenAlong,
                 LoadSpotifyPlaylists, SpotifyPlayer, RegistryAnnounce, RegistryLookup, SearchGuildMembers,
                 StreamCreate, StreamWatch, StreamDelete, StreamSetPaused, StartStreamSession, StartWatchSession,
                 SetAccountLocale>
        value;

    // Made from any of its alternatives. Copies, moves and destruction are compiled once
    // (command.cpp): the variant's own instantiate a constructor chain for every
    // alternative, quadratic in their number, wherever they are used unoptimised.
    template <class Alternative>
        requires std::is_constructible_v<decltype(value), Alternative&&>
    Command(Alternative&& alternative) : value(std::forward<Alternative>(alternative)) {}
    Command(const Command& other);
    Command(Command&& other) noexcept(std::is_nothrow_move_constructible_v<decltype(value)>);
    Command& operator=(const Command& other);
    Command& operator=(Command&& other) noexcept(std::is_nothrow_move_assignable_v<decltype(value)>);
    ~Command();
};

// The command's fixed tag: 0 (a reference without guild id), 1 (with one) or
// 2 (no reference) for SendMessage, the variant's kTag for every other.
std::uint8_t tag(const Command& command);

}  // namespace kestrava::backend
