#pragma once
// App's side of the server settings window, for the code that drives the
// window outside the frame's step (tests, the benchmark).

#include <memory>
#include <string_view>

#include "discord/model/id.hpp"
#include "server_settings/host.hpp"
#include "server_settings/pages.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

std::unique_ptr<server_settings::Host> server_settings_host(App& app);
// Opens the settings window for a server (on the page of a keyword, when
// given and visible) or for a channel; a group conversation gets its dialog.
void open_server_settings(App& app, discord::model::Id guild, std::string_view page = {});
void open_channel_settings(App& app, discord::model::Id channel,
                           server_settings::ChannelStart start = server_settings::ChannelStart::first_page);
// Shows the server's tag beside one's own name (none: no tag), on every copy
// of the signed-in user at once and at the service; a refusal puts the tag
// shown before back (app/late_overlay_steps.cpp).
void set_server_tag(App& app, std::optional<discord::model::Id> guild);
// Once that change is answered: a refusal is told in a toast (once) and the
// tag shown before is put back; an acceptance keeps the new tag.
void settle_server_tag(App& app);

}  // namespace kestrava::app
