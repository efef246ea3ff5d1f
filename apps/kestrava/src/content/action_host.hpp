#pragma once
// What the message action handler needs of the application: the store, the
// keyed requests, the command queue, toasts, clocks and the application's
// own navigation, windows and players. The application implements it; tests
// record what is asked.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "content/message_actions.hpp"
#include "store/store.hpp"

namespace kestrava::content {

// What the audio attachment player answers to play/pause.
struct AudioAnswer {
    enum class Kind : std::uint8_t { done, error, fetch };
    Kind kind = Kind::done;
    std::string text;  // the error text, or the address to fetch
};

class ActionHost {
public:
    virtual ~ActionHost() = default;

    virtual Store& store() = 0;
    virtual MessageActions& actions() = 0;

    // Keyed requests. start_request drops the key's old result and marks it in
    // flight; request_once sends a GET only when the key has neither a result
    // nor a request in flight.
    virtual void start_request(std::string key, backend::HttpMethod method, std::string path,
                               std::optional<boost::json::value> body) = 0;
    virtual void request_once(std::string key, std::string path) = 0;
    virtual bool in_flight(std::string_view key) const = 0;
    // Drops the key's stored result when it is an error.
    virtual void drop_error_result(std::string_view key) = 0;

    virtual void send(backend::Command command) = 0;
    virtual void toast(std::string text, bool error) = 0;

    // A fresh interaction nonce (the program's one nonce source).
    virtual std::string new_nonce() = 0;
    virtual MonotonicTime now() const = 0;
    virtual std::chrono::system_clock::time_point wall_clock() const = 0;
    virtual bool shift_held() const = 0;
    // The toolkit's pass number (popups opened in this pass ignore its clicks).
    virtual std::uint64_t gui_pass() const = 0;
    virtual std::optional<Id> current_channel() const = 0;

    // An outside address: through the external link guard.
    virtual void open_url(const std::string& url) = 0;

    // Navigation.
    virtual void scroll_to_message(Id message_id) = 0;
    virtual void open_channel(Id channel_id) = 0;
    virtual void select_channel(std::optional<Id> guild_id, Id channel_id) = 0;
    virtual void jump_to_message(Id channel_id, Id message_id) = 0;
    virtual void load_older_messages(Id channel_id) = 0;
    virtual void mark_channel_read(Id channel_id) = 0;

    // The composer and the message itself.
    virtual void send_message(Id channel_id, std::string text) = 0;
    virtual void start_reply(Id channel_id, Id message_id) = 0;
    // Deletes at once (`immediate`) or through the confirmation.
    virtual void delete_message(const discord::model::Message& message, bool immediate) = 0;
    // The plugins' before-edit hook: the text as they leave it, or none when one refuses.
    virtual std::optional<std::string> before_edit(Id channel_id, std::string content) = 0;
    virtual void record_emoji_use(const ActionEmoji& emoji) = 0;
    // The frequent-emoji list of the picker.
    virtual void push_frequent_emoji(std::string_view name) = 0;

    // Popups and windows.
    virtual std::optional<Id> user_popout_user() const = 0;
    virtual void open_user_popout(const discord::model::User& user, std::optional<Id> guild_id, Point at) = 0;
    virtual void close_user_popout() = 0;
    virtual void open_member_menu(Id guild_id, const discord::model::User& member, Point at) = 0;
    virtual void toggle_guild_profile(Id guild_id, Point at) = 0;
    virtual void open_reactions_window(Id channel_id, Id message_id, const ActionEmoji& emoji) = 0;
    virtual void open_pins_popup(Id channel_id) = 0;
    virtual void open_server_settings(Id guild_id) = 0;

    // Players.
    virtual AudioAnswer toggle_audio(const std::string& url) = 0;
    virtual void seek_audio(const std::string& url, float fraction) = 0;
    virtual void toggle_audio_mute() = 0;
    virtual void toggle_video(const std::string& url) = 0;
    virtual void seek_video(const std::string& url, float fraction) = 0;
    virtual void toggle_video_mute() = 0;
    virtual void toggle_video_full_window() = 0;
    // Hides the embedded web player and drops the inline video player.
    virtual void stop_inline_players() = 0;
};

}  // namespace kestrava::content
