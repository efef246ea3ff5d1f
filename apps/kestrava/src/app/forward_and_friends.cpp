#include "app/forward_and_friends.hpp"

#include <utility>

#include "account_menu/friend_queue.hpp"
#include "app/app.hpp"
#include "app/shared_ops.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::app {

void send_forward(App& app, const switcher::ForwardState& state, const switcher::BeforeSend& before_send) {
    if (!state.selected) return;
    const Store& store = app.store();
    const auto source = store.channels.find(state.source_channel);
    const switcher::ForwardRequest request{
        .destination = *state.selected,
        .share_text = state.share_text,
        .source = {.channel = state.source_channel,
                   .message = state.source_message,
                   .guild = source != store.channels.end() ? source->second.guild_id : std::nullopt},
        .comment = state.comment};
    for (auto& message :
         switcher::forward_sends(request, [&] { return new_nonce(store.clocks.utc()); }, before_send))
        app.send({backend::Command::SendMessage{std::move(message)}});
    app.push_toast(i18n::tr_args("Forwarded to {name}", {{"name", store.channel_display_name(*state.selected)}}),
                   false);
}

void queue_friend_change(App& app, discord::model::Id user, bool add, std::string_view location) {
    auto queued = account_menu::queue_friend_change(app.profiles().pending_friend_changes, user, add, location);
    if (!queued.command) return;
    if (queued.notice)
        app.push_toast(
            std::string(i18n::tr("Sending friend requests one at a time, so Discord doesn't flag your account.")),
            false);
    app.send({std::move(*queued.command)});
}

void send_friend_request(App& app, const discord::model::User& user, bool add) {
    if (add) {
        queue_friend_change(app, user.id, true, "User Profile");
        return;
    }
    // The dialog names them by their user name.
    app.profiles().friend_removal = profile_hosts::FriendRemoval{user.id, user.username};
}

void confirm_friend_removal(App& app) {
    if (auto removal = std::exchange(app.profiles().friend_removal, std::nullopt))
        queue_friend_change(app, removal->user, false, "User Profile");
}

}  // namespace kestrava::app
