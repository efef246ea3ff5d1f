/*
 * Carries out what the message actions ask for by handing it to the App and its parts: the store,
 * the requests and commands, the plugins, the media players, the popups and the dialogs. The host
 * holds nothing but the App reference, so what a call leaves behind, such as the reply being
 * written, the question waiting for an answer or the open reactions window, lives in the App and
 * outlasts the host. Many methods are a plain forward. The others first check the current place,
 * clear a popup or player that would compete, or turn the App's answer into the type the handler
 * expects.
 */
#include "app/message_action_host.hpp"

#include "app/member_menu_step.hpp"
#include "app/app_log.hpp"

#include <imgui.h>

#include "app/app.hpp"
#include "app/server_settings_host.hpp"
#include "app/profile_steps.hpp"
#include "app/chat_panel.hpp"
#include "app/expression_host.hpp"
#include "app/navigation_panels.hpp"
#include "app/shared_ops.hpp"
#include "picker/emoji_frecency.hpp"
#include "chat/inline_video.hpp"
#include "chat/reaction_rules.hpp"
#include "login/embed_player_host.hpp"
#include "media/media_upkeep.hpp"

namespace kestrava::app {
Store& MessageActionHost::store() { return app_.store(); }
content::MessageActions& MessageActionHost::actions() { return app_.chat().message_actions; }

void MessageActionHost::start_request(std::string key, backend::HttpMethod method, std::string path,
                                      std::optional<boost::json::value> body) {
    app_.start_request(key, method, std::move(path), std::move(body));
}

void MessageActionHost::request_once(std::string key, std::string path) { app_.request_once(key, std::move(path)); }
bool MessageActionHost::in_flight(std::string_view key) const { return app_.in_flight(key); }

// Takes the stored result out only if there is one and it holds an error. A key without an answer
// is left alone, and a successful result stays stored for whoever reads it under that key.
void MessageActionHost::drop_error_result(std::string_view key) {
    if (const auto* stored = app_.result(key); stored && !*stored) app_.take_result(key);
}

void MessageActionHost::send(backend::Command command) { app_.send(std::move(command)); }
void MessageActionHost::toast(std::string text, bool error) { app_.push_toast(std::move(text), error); }
// The nonce is built from the store's UTC time, the same clock that wall_clock reads.
std::string MessageActionHost::new_nonce() { return app::new_nonce(app_.store().clocks.utc()); }
// Monotonic time, for measuring spans; wall_clock gives the calendar time. The two are different
// types and can't be compared with each other.
content::MonotonicTime MessageActionHost::now() const { return app_.now(); }
std::chrono::system_clock::time_point MessageActionHost::wall_clock() const { return app_.store().clocks.utc(); }
// GetIO needs a live ImGui context, so the context is tested first; without one, Shift counts as
// not held.
bool MessageActionHost::shift_held() const { return ImGui::GetCurrentContext() && ImGui::GetIO().KeyShift; }

// The frame count stays the same between two NewFrame calls, so equal values mean the same pass.
// Without an ImGui context the answer is 0.
std::uint64_t MessageActionHost::gui_pass() const {
    return ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0;
}

std::optional<Id> MessageActionHost::current_channel() const { return app_.place().channel; }

void MessageActionHost::open_url(const std::string& url) {
    app_.open_link(url);
}

void MessageActionHost::send_message(Id channel_id, std::string text) { app_.send_message(channel_id, std::move(text)); }

// Looks for the message in the channel that is open now and does nothing when none is.
// jump_to_message is the one to use when the message may be in another channel.
void MessageActionHost::scroll_to_message(Id message_id) {
    if (const auto channel = app_.place().channel) app::jump_to_message(app_, *channel, message_id);
}
void MessageActionHost::open_channel(Id channel_id) {
    // Selecting is skipped when the channel is already open, but its history is asked for either
    // way.
    if (app_.place().channel != channel_id) app_.select_channel(channel_id);
    app::ensure_history(app_, channel_id);
}
void MessageActionHost::select_channel(std::optional<Id> guild_id, Id channel_id) {
    app_.select_channel(guild_id, channel_id);
}
void MessageActionHost::jump_to_message(Id channel_id, Id message_id) {
    app::go_to_channel(app_, channel_id, message_id);
}
void MessageActionHost::load_older_messages(Id channel_id) { app::load_older_messages(app_, channel_id); }
void MessageActionHost::mark_channel_read(Id channel_id) { app::mark_channel_read(app_, channel_id); }
// Without a reply target nothing changes, so a reply already being written stays. Otherwise the
// new target replaces it and the composer is told to take the focus. The plugins are asked about
// the mention only when the target already wants one and the message is in the store; a target
// without a mention never gains one here.
void MessageActionHost::start_reply(Id channel_id, Id message_id) {
    if (auto target = chat::reply_target(app_.store(), channel_id, message_id)) {
        // A reply to someone else starts with the mention the plugins choose.
        if (target->mention)
            if (const auto* message = app_.store().message(channel_id, message_id))
                target->mention = app_.plugins().reply_mention(channel_id, message->author.id);
        app_.chat().reply_to = std::move(target);
        app_.chat().message_actions.composer_focus = true;
    }
}
// With `immediate` the deletion runs at once; otherwise the question is left in message_confirm,
// where message_confirm_step picks it up and replaces any question already waiting. Shift is not
// looked at here, unlike in app::delete_message, so the caller decides.
void MessageActionHost::delete_message(const discord::model::Message& message, bool immediate) {
    const hosts::MessageConfirm confirm{.message = message, .pin = false, .del = true};
    if (immediate) app::carry_out(app_, confirm);
    else app_.conversation_dialogs().message_confirm = confirm;
}

// Returns nullopt when the plugins turn the edit down, which is not the same as an empty text.
// `content` is this method's own copy and is handed back after the plugins have seen it, so
// callers should go on with the returned text and not with the one they passed.
std::optional<std::string> MessageActionHost::before_edit(Id channel_id, std::string content) {
    if (!app_.plugins().before_edit(channel_id, content)) return std::nullopt;
    return content;
}

void MessageActionHost::record_emoji_use(const content::ActionEmoji& emoji) {
    app::record_reaction_use(app_, emoji.id, emoji.name);
}
void MessageActionHost::push_frequent_emoji(std::string_view name) {
    ui::emoji_frecency::push_frequent_emoji(app_.expressions().sync.state, name);
}
std::optional<Id> MessageActionHost::user_popout_user() const {
    const auto& popout = app_.profiles().popout;
    return popout ? std::optional(popout->user.id) : std::nullopt;
}
void MessageActionHost::open_user_popout(const discord::model::User& user, std::optional<Id> guild_id, content::Point at) {
    // The open popout is dropped first, so the new one starts with no popout in place, whoever the
    // old one showed.
    app_.profiles().popout.reset();
    app::open_user_popout(app_, user, guild_id, {at.x, at.y});
}
void MessageActionHost::close_user_popout() { app_.profiles().popout.reset(); }
void MessageActionHost::open_member_menu(Id guild_id, const discord::model::User& member, content::Point at) {
    app::open_member_menu(app_, guild_id, member, {at.x, at.y});
}
void MessageActionHost::toggle_guild_profile(Id guild_id, content::Point at) {
    app_.overlays().toggle_guild_profile(guild_id, {at.x, at.y}, app_.frames(), app_.commands());
}
// Opens the window on the reaction that was picked. If the message is no longer in the store the
// index falls back to 0, the first reaction. Assigning the window replaces one already open for
// another message.
void MessageActionHost::open_reactions_window(Id channel_id, Id message_id, const content::ActionEmoji& emoji) {
    const auto* message = app_.store().message(channel_id, message_id);
    const std::size_t selected = message ? chat::reaction_index(message->reactions, emoji) : 0;
    app_.chat().message_actions.reactions_window = content::ReactionsWindow{channel_id, message_id, selected};
}
void MessageActionHost::open_pins_popup(Id channel_id) { app_.conversation_dialogs().open_pins_popup(channel_id, app_.commands()); }
void MessageActionHost::open_server_settings(Id guild_id) { app::open_server_settings(app_, guild_id); }

// The toggle answers with one of several alternatives: an error text, a download the caller has to
// fetch first, or anything else, which becomes a default answer. The strings are moved out because
// `toggled` is local and ends here.
content::AudioAnswer MessageActionHost::toggle_audio(const std::string& url) {
    auto toggled = app_.media().toggle_file(url);
    if (auto* error = std::get_if<std::string>(&toggled))
        return {content::AudioAnswer::Kind::error, std::move(*error)};
    if (auto* download = std::get_if<audio::Audio::Download>(&toggled))
        return {content::AudioAnswer::Kind::fetch, std::move(download->url)};
    return {};
}
void MessageActionHost::seek_audio(const std::string& url, float fraction) {
    app_.media().audio().seek_file(url, fraction);
}
void MessageActionHost::toggle_audio_mute() { app_.media().audio().toggle_file_mute(); }
void MessageActionHost::toggle_video(const std::string& url) {
    // The check comes before the toggle, because afterwards the player may already be on this
    // address. Toggling the video that is already loaded leaves the web player alone.
    auto& video = app_.chat().inline_video;
    // Another video starts: the web player makes way.
    if (!video.plays(url)) {
        app_.chat().message_actions.web_player.reset();
        // The embed player may be absent, hence the null test.
        if (auto* web = app_.embed_player()) web->stop(now());
    }
    // The waker can be an empty std::function, and calling one of those throws. A function that
    // does nothing takes its place, so the video can call it without testing.
    const auto& wake = app_.expressions().pickers().waker;
    video.toggle(url, wake ? wake : std::function<void()>([] {}), app_.place().channel);
}
void MessageActionHost::seek_video(const std::string& url, float fraction) { app_.chat().inline_video.seek(url, fraction); }
void MessageActionHost::toggle_video_mute() { app_.chat().inline_video.toggle_mute(); }
void MessageActionHost::toggle_video_full_window() { app_.chat().inline_video.toggle_full_window(); }
void MessageActionHost::stop_inline_players() { app_.chat().inline_video.stop(); }

}  // namespace kestrava::app
