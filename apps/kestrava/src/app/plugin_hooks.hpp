#pragma once
// Where the application meets the plugin host: the message dispatches the
// plugins see before the store, the menu actions they run, and the views
// that read the interface-only plugins.

#include <cstddef>
#include <string_view>

#include <boost/json/fwd.hpp>

#include "discord/model/id.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// MESSAGE_UPDATE, MESSAGE_DELETE and MESSAGE_DELETE_BULK of stored messages,
// through the plugins; true when the store must not apply the dispatch itself
// (it was applied here, or a plugin keeps the deleted message).
bool plugins_take_message_dispatch(App& app, std::string_view name, const boost::json::value& data);

// A plugin's row of a message's menu: its action run on the stored message;
// a removal takes the message out of the store, an https address opens
// through the link guard.
void run_plugin_message_action(App& app, discord::model::Id channel, discord::model::Id message, std::size_t plugin,
                               std::string_view action);

// Copies what the interface-only plugins say into the views that draw them;
// after load and after every change of a plugin's state.
void sync_plugin_views(App& app);

}  // namespace kestrava::app
