#pragma once
// The interface every built-in plugin implements, and what the host hands it.
// A plugin keeps no data of its own: what it remembers lives in its settings
// (reached through the context) or in the message records it is handed.
// Plugins fail by throwing; the host catches every failure at the call.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message.hpp"
#include "discord/model/message_send.hpp"
#include "solvane/src/settings.hpp"

namespace solvane {

using discord::model::Id;

// What a plugin is; constant texts of the program.
struct PluginInfo {
    std::string_view name;  // its record's key in solvane.json and its name in log lines
    std::string_view title;  // shown on the plugins page
    std::string_view description;
    std::vector<std::string_view> authors;  // shown as "by {a} & {b}"
    std::optional<std::string_view> port_of;  // a port of the same-named plugin of another client mod
    bool enabled_by_default = false;
};

struct Entry;

// The hook context, built afresh for every call.
struct Context {
    std::optional<Id> me;  // the signed-in user, when known
    const Entry& entry;  // the calling plugin's own entry (its settings)
};

// A row a plugin adds to a message's menu.
struct MessageAction {
    std::string label;
    std::string_view id;  // handed back to run_message_action
    bool danger = false;
    // The label's catalogue key with "{value}" standing for `value`, for a
    // label built from a value; empty when `label` is itself the key.
    std::string_view label_key{};
    std::string value{};
};

// The caller removes the message from the store (the service is not asked).
struct RemoveMessage {
    friend bool operator==(RemoveMessage, RemoveMessage) = default;
};
// A text; the caller opens it in the browser when it begins with "https://".
struct ActionText {
    std::string text;
    friend bool operator==(const ActionText&, const ActionText&) = default;
};
using ActionResult = std::variant<RemoveMessage, ActionText>;

class Plugin {
public:
    virtual ~Plugin() = default;

    virtual PluginInfo info() const = 0;
    virtual settings::Schema settings() const { return {}; }
    virtual void start(const Context&) {}
    virtual void stop(const Context&) {}
    // True lets the message go on.
    virtual bool before_send(const Context&, discord::model::MessageSend&) { return true; }
    // True lets the edit go on.
    virtual bool before_edit(const Context&, Id /*channel*/, std::string& /*text*/) { return true; }
    // A message just received, before the store keeps it.
    virtual void message_create(const Context&, discord::model::Message&) {}
    // The stored message before the update, and the updated copy that replaces it.
    virtual void message_update(const Context&, const discord::model::Message& /*before*/,
                                discord::model::Message& /*after*/) {}
    // True keeps the deleted message in the store.
    virtual bool message_delete(const Context&, discord::model::Message&) { return false; }
    // True lets the typing signal be sent.
    virtual bool typing(const Context&, Id /*channel*/) { return true; }
    // True lets a new reply start with its mention on.
    virtual bool reply_mention(const Context&, Id /*channel*/, Id /*author*/) { return true; }
    virtual std::vector<MessageAction> message_actions(const Context&, const discord::model::Message&) { return {}; }
    virtual std::optional<ActionResult> run_message_action(const Context&, std::string_view /*id*/,
                                                           discord::model::Message&) {
        return std::nullopt;
    }
};

// One plugin as the host keeps it.
struct Entry {
    settings::PluginSettings settings;
    std::optional<std::string> error;  // set when the plugin crashed; never saved
    PluginInfo info;
    std::unique_ptr<Plugin> plugin;
    bool enabled = false;
};

}  // namespace solvane
