/*
 * Selects a channel together with its server, and leads from a person to their conversation: at
 * once when the store holds one, otherwise by asking the backend and selecting the channel once
 * on_dm_opened receives it.
 */
#include "app/app.hpp"

#include "backend/command.hpp"

namespace kestrava {

void App::select_channel(std::optional<Id> guild, Id channel) {
    place_.guild = guild;
    nav_.guild = guild;
    select_channel(channel);
}

void App::open_dm(Id user) {
    if (auto channel = dm_channel_with(user)) {
        select_channel(std::nullopt, *channel);
        return;
    }
    nav_panels_.dm_to_open = user;
    send_command({backend::Command::OpenDm{.user_id = user}});
}

void App::on_dm_opened(discord::model::Channel channel) {
    const Id id = channel.id;
    // Worked out before the channel is moved into the store below.
    const bool asked_here = nav_panels_.dm_to_open && !channel.recipients.empty() && channel.recipients.front().id == *nav_panels_.dm_to_open;
    if (!store_.channels.contains(id)) {
        store_.note_change(Domain::guilds);
        store_.channels.insert_or_assign(id, std::move(channel));
    }
    if (asked_here) {
        nav_panels_.dm_to_open.reset();
        select_channel(std::nullopt, id);
    }
}

}  // namespace kestrava
