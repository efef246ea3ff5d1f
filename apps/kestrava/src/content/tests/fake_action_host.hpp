/*
 * Replaces the application around the message actions, so that a handler can run without a window
 * or a connection. Calls with arguments worth checking go into typed lists, and many of the others
 * become a line of text in calls. Answers come from public fields the test sets beforehand.
 * Nothing asked for is carried out: the store stays as it is and no reply arrives unless the test
 * provides it. Order is kept within each list but not between two of them.
 */
#pragma once
// An ActionHost that records what the handler asks, with a store and clocks
// the test sets.

#include <string>
#include <vector>

#include "content/action_host.hpp"

namespace kestrava::content::testing {

// One recorded request; body is nullopt when none was given, as with request_once.
struct SentRequest {
    std::string key;
    backend::HttpMethod method;
    std::string path;
    std::optional<boost::json::value> body;
};

// The defaulted comparison lets a test compare a whole toast, text and error flag together.
struct Toast {
    std::string text;
    bool error;
    bool operator==(const Toast&) const = default;
};

// The lists are never emptied here, so a test that checks a second step has to clear them or count
// on from the first.
class FakeActionHost : public ActionHost {
public:
    // Handed out by reference through store(), so what the test changes here is what the handler
    // sees at its next look.
    Store store_;
    MessageActions actions_;
    std::vector<SentRequest> requests;
    std::vector<backend::Command> commands;
    std::vector<Toast> toasts;
    std::vector<std::string> calls;  // the host's other operations, by name
    // Both clocks stand still until the test assigns them, and they are independent: moving one
    // leaves the other where it was.
    MonotonicTime now_{std::chrono::seconds(1000)};
    std::chrono::system_clock::time_point wall_{std::chrono::milliseconds(1420070400000 + 1000)};
    bool shift = false;
    std::optional<Id> channel;
    // When set, before_edit answers nullopt, as if the edit had been refused.
    bool plugins_refuse = false;

    Store& store() override { return store_; }
    MessageActions& actions() override { return actions_; }
    void start_request(std::string key, backend::HttpMethod method, std::string path,
                       std::optional<boost::json::value> body) override {
        requests.push_back({std::move(key), method, std::move(path), std::move(body)});
    }
    // Repeats are not filtered out: a second call with the same key adds a second entry, so a test
    // can see that the handler asked twice.
    void request_once(std::string key, std::string path) override {
        requests.push_back({std::move(key), backend::HttpMethod::get, std::move(path), std::nullopt});
    }
    // A request counts as in flight as long as its entry is in requests. To let one finish, the
    // test removes the entry; drop_error_result just notes the call and leaves it there.
    bool in_flight(std::string_view key) const override {
        for (const auto& r : requests) {
            if (r.key == key) return true;
        }
        return false;
    }
    void drop_error_result(std::string_view key) override { calls.push_back("drop_error_result " + std::string(key)); }
    void send(backend::Command command) override { commands.push_back(std::move(command)); }
    void toast(std::string text, bool error) override { toasts.push_back({std::move(text), error}); }
    std::uint64_t nonces = 0;
    // The counter is raised first, so the first nonce is "nonce1" and a test can predict each one.
    std::string new_nonce() override { return "nonce" + std::to_string(++nonces); }
    MonotonicTime now() const override { return now_; }
    std::chrono::system_clock::time_point wall_clock() const override { return wall_; }
    bool shift_held() const override { return shift; }
    // A fixed number, so the handler sees the same pass at each call.
    std::uint64_t gui_pass() const override { return 7; }
    std::optional<Id> current_channel() const override { return channel; }
    void open_url(const std::string& url) override { calls.push_back("open_url " + url); }
    void scroll_to_message(Id id) override { calls.push_back("scroll_to_message " + id.to_string()); }
    void open_channel(Id id) override { calls.push_back("open_channel " + id.to_string()); }
    // A missing guild is written as "-", so a DM with id 22 reads "select_channel - 22".
    void select_channel(std::optional<Id> guild, Id id) override {
        calls.push_back("select_channel " + (guild ? guild->to_string() : "-") + " " + id.to_string());
    }
    void jump_to_message(Id c, Id m) override { calls.push_back("jump_to_message " + c.to_string() + " " + m.to_string()); }
    void load_older_messages(Id id) override { calls.push_back("load_older_messages " + id.to_string()); }
    void mark_channel_read(Id id) override { calls.push_back("mark_channel_read " + id.to_string()); }
    std::vector<std::pair<Id, std::string>> sent_messages;
    // Kept with channel and text in a list of its own; nothing is added to calls.
    void send_message(Id channel_id, std::string text) override { sent_messages.emplace_back(channel_id, std::move(text)); }
    // The channel is left out, so a test can check just the message replied to.
    void start_reply(Id, Id m) override { calls.push_back("start_reply " + m.to_string()); }
    // The suffix keeps the immediate flag visible: " now" without asking, " confirm" otherwise.
    // The message itself stays in the store.
    void delete_message(const discord::model::Message& m, bool immediate) override {
        calls.push_back("delete_message " + m.id.to_string() + (immediate ? " now" : " confirm"));
    }
    // An edit that is let through comes back with its content unchanged.
    std::optional<std::string> before_edit(Id, std::string content) override {
        if (plugins_refuse) return std::nullopt;
        return content;
    }
    void record_emoji_use(const ActionEmoji&) override { calls.push_back("record_emoji_use"); }
    void push_frequent_emoji(std::string_view name) override { calls.push_back("push_frequent_emoji " + std::string(name)); }
    // Stays nullopt even after open_user_popout, so the handler never finds a popout open.
    std::optional<Id> user_popout_user() const override { return std::nullopt; }
    void open_user_popout(const discord::model::User&, std::optional<Id>, Point) override { calls.push_back("open_user_popout"); }
    void close_user_popout() override { calls.push_back("close_user_popout"); }
    void open_member_menu(Id, const discord::model::User&, Point) override { calls.push_back("open_member_menu"); }
    void toggle_guild_profile(Id, Point) override { calls.push_back("toggle_guild_profile"); }
    void open_reactions_window(Id, Id, const ActionEmoji&) override { calls.push_back("open_reactions_window"); }
    void open_pins_popup(Id) override { calls.push_back("open_pins_popup"); }
    void open_server_settings(Id) override { calls.push_back("open_server_settings"); }
    AudioAnswer audio_answer;
    // Returns what the test put in audio_answer and leaves no trace in calls, unlike the other
    // player controls.
    AudioAnswer toggle_audio(const std::string&) override { return audio_answer; }
    void seek_audio(const std::string&, float) override { calls.push_back("seek_audio"); }
    void toggle_audio_mute() override { calls.push_back("toggle_audio_mute"); }
    void toggle_video(const std::string&) override { calls.push_back("toggle_video"); }
    void seek_video(const std::string&, float) override { calls.push_back("seek_video"); }
    void toggle_video_mute() override { calls.push_back("toggle_video_mute"); }
    void toggle_video_full_window() override { calls.push_back("toggle_video_full_window"); }
    void stop_inline_players() override { calls.push_back("stop_inline_players"); }

    // A loaded message in a loaded channel list.
    discord::model::Message& add_message(Id channel_id, Id message_id) {
        auto& list = store_.messages[channel_id];
        list.loaded = true;
        discord::model::Message message;
        message.id = message_id;
        message.channel_id = channel_id;
        list.messages.push_back(std::move(message));
        return list.messages.back();
    }

    // Adding an id again replaces the whole channel, including anything the test had set on it.
    void add_channel(Id channel_id, std::optional<Id> guild_id) {
        discord::model::Channel channel;
        channel.id = channel_id;
        channel.guild_id = guild_id;
        store_.channels.insert_or_assign(channel_id, channel);
    }
};

}  // namespace kestrava::content::testing
