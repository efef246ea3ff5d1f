/*
 * Implements content::ActionHost over one App reference, so the message action handler can work
 * without knowing the App type. Requests are tied together by their key: the one given to
 * start_request or request_once is the one to pass to in_flight and drop_error_result. Positions
 * arrive as content::Point and become ImGui vectors only in the implementation.
 */
#pragma once
// The application as the message action handler sees it: its store, keyed
// requests, command queue, toasts and clocks, and the link guard for outside
// addresses. Made on the spot wherever actions are carried out.

#include "content/action_host.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

class MessageActionHost final : public content::ActionHost {
public:
    // The App is referenced and not owned, so it has to outlive the host. Making a host costs no
    // more than storing that reference.
    explicit MessageActionHost(App& app) : app_(app) {}

    Store& store() override;
    // This is the chat's own action state and not a copy, so changes made through it remain after
    // the host is gone.
    content::MessageActions& actions() override;
    void start_request(std::string key, backend::HttpMethod method, std::string path,
                       std::optional<boost::json::value> body) override;
    // Takes no method or body, unlike start_request; the key and the path are all it passes on.
    void request_once(std::string key, std::string path) override;
    bool in_flight(std::string_view key) const override;
    void drop_error_result(std::string_view key) override;
    void send(backend::Command command) override;
    void toast(std::string text, bool error) override;
    std::string new_nonce() override;
    content::MonotonicTime now() const override;
    std::chrono::system_clock::time_point wall_clock() const override;
    bool shift_held() const override;
    // 0 when there is no ImGui context, otherwise the ImGui frame count.
    std::uint64_t gui_pass() const override;
    std::optional<Id> current_channel() const override;
    void open_url(const std::string& url) override;
    void send_message(Id channel_id, std::string text) override;

    // Works within the open channel only, while jump_to_message names the channel to go to.
    void scroll_to_message(Id message_id) override;
    void open_channel(Id channel_id) override;
    void select_channel(std::optional<Id> guild_id, Id channel_id) override;
    void jump_to_message(Id channel_id, Id message_id) override;
    void load_older_messages(Id channel_id) override;
    void mark_channel_read(Id channel_id) override;
    void start_reply(Id channel_id, Id message_id) override;
    // `immediate` skips the confirmation dialog.
    void delete_message(const discord::model::Message& message, bool immediate) override;
    // What the panels that are not built yet carry out: logged and dropped.
    std::optional<std::string> before_edit(Id channel_id, std::string content) override;
    void record_emoji_use(const content::ActionEmoji& emoji) override;
    void push_frequent_emoji(std::string_view name) override;
    // Empty when no popout is open.
    std::optional<Id> user_popout_user() const override;
    void open_user_popout(const discord::model::User& user, std::optional<Id> guild_id, content::Point at) override;
    void close_user_popout() override;
    void open_member_menu(Id guild_id, const discord::model::User& member, content::Point at) override;
    void toggle_guild_profile(Id guild_id, content::Point at) override;
    void open_reactions_window(Id channel_id, Id message_id, const content::ActionEmoji& emoji) override;
    void open_pins_popup(Id channel_id) override;
    void open_server_settings(Id guild_id) override;
    // The answer tells the caller what is left to do: show an error, fetch the file, or nothing
    // for a default answer.
    content::AudioAnswer toggle_audio(const std::string& url) override;
    void seek_audio(const std::string& url, float fraction) override;
    void toggle_audio_mute() override;
    void toggle_video(const std::string& url) override;
    void seek_video(const std::string& url, float fraction) override;
    void toggle_video_mute() override;
    void toggle_video_full_window() override;
    void stop_inline_players() override;

private:
    App& app_;
};

}  // namespace kestrava::app
