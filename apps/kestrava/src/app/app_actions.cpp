// App's actions for panels: reaction uses, quick reactions, top emojis and
// invites sent as direct messages.

#include <chrono>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "i18n/i18n.hpp"

namespace kestrava {

void App::record_reaction_use(std::optional<Id> custom_id, std::optional<std::string_view> name) {
    if (auto key = app::reaction_use_key(custom_id, name, panel_slots_.emoji_names))
        pending_reaction_uses_.push_back(std::move(*key));
}

std::vector<std::string> App::frequent_reactions(std::size_t n) const {
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            store_.clocks.utc().time_since_epoch())
                            .count();
    return app::quick_reactions(synced_frecency_.get(), static_cast<std::uint64_t>(now_ms), expression_sync_.state.frequent_emoji, n);
}

void App::set_synced_frecency(std::optional<discord::settings_proto::Frecency> frecency) {
    synced_frecency_ = frecency ? std::make_unique<discord::settings_proto::Frecency>(std::move(*frecency)) : nullptr;
}

void App::request_top_emojis(Id guild) {
    if (options_.demo) return;
    const app::KeyText key("top-emojis:", guild.get());
    if (!requests_.idle(key)) return;  // called every frame: no path is built while asked
    request_once(key, "/guilds/" + std::to_string(guild.get()) + "/top-emojis");
}

std::string App::direct_message_nonce(Id recipient) const {
    return app::direct_message_nonce(store_.clocks.utc(), recipient);
}

std::optional<Id> App::dm_channel_with(Id user) const {
    for (const auto& [id, channel] : store_.channels)
        if (channel.type == discord::model::ChannelType::dm && !channel.recipients.empty() &&
            channel.recipients.front().id == user)
            return id;
    return std::nullopt;
}

void App::on_invite_sent(Id user, std::expected<std::string, std::string> invite) {
    if (!invite) {
        push_toast(i18n::tr_args("Couldn't create an invite: {error}", {{"error", invite.error()}}), true);
        return;
    }
    send_command({backend::Command::SendToUser{.channel_id = dm_channel_with(user),
                                               .content = std::move(*invite),
                                               .nonce = direct_message_nonce(user),
                                               .user_id = user}});
    push_toast(std::string(i18n::tr("Invite sent.")), false);
}

void App::open_friend_nickname_dialog(Id user) {
    const auto relationship = store_.relationships.find(user);
    const auto* known = [&]() -> const discord::model::User* {
        if (const auto found = store_.users.find(user); found != store_.users.end()) return &found->second;
        if (relationship != store_.relationships.end() && relationship->second.user) return &*relationship->second.user;
        return nullptr;
    }();
    if (!known) return;
    const auto nickname = relationship != store_.relationships.end() ? relationship->second.nickname : std::nullopt;
    requests_.take(app::KeyText("friend-nick:", user.get()));
    friend_nick_dialog_ = app::FriendNickDialog{.user = *known,
                                                .text = nickname.value_or(""),
                                                .opened_pass = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0,
                                                .had_nickname = nickname && !nickname->empty()};
}

std::optional<discord::model::Activity> App::spotify_activity_of(Id user) const {
    const auto presence = store_.presences.find(user);
    if (presence == store_.presences.end()) return std::nullopt;
    for (const auto& activity : presence->second.activities)
        if (activity.type == discord::model::ActivityType::listening && activity.party && activity.party->id &&
            activity.party->id->starts_with("spotify:"))
            return activity;
    return std::nullopt;
}

}  // namespace kestrava
