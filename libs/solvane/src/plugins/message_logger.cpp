/*
 * Marks and annotates message records as deletes and edits arrive, then offers menu actions that
 * undo those marks. message_delete and message_update first consult the settings and is_ignored.
 * What they write, the deleted flag and the edit history, is what message_actions later reads to
 * decide which entries to offer, and run_message_action carries out the chosen one. The plugin
 * object itself holds nothing; all state lives in the messages.
 */
#include "solvane/src/plugins/message_logger.hpp"

#include <iterator>

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/id_list.hpp"
#include "solvane/src/text_keys.hpp"

namespace solvane::plugins::message_logger {

using discord::model::Message;
using namespace settings;

// The closing true switches the plugin on by default.
PluginInfo MessageLogger::info() const {
    return ported("MessageLogger",
                  i18n::marked("Keeps deleted messages visible (in red) and logs the edit history of messages."), true);
}

Schema MessageLogger::settings() const {
    return {
        {ChoiceSetting{.default_value = "text",
                       .options = {{"text", i18n::marked("Red text")}, {"overlay", i18n::marked("Red overlay")}}},
         "deleteStyle", i18n::marked("Deleted message style"), i18n::marked("How deleted messages are shown.")},
        {BoolSetting{true}, "logDeletes", i18n::marked("Log deleted messages"),
         i18n::marked("Keep messages after they're deleted.")},
        {BoolSetting{true}, "logEdits", i18n::marked("Log edits"),
         i18n::marked("Remember the previous versions of edited messages.")},
        {BoolSetting{true}, "inlineEdits", i18n::marked("Show edits inline"),
         i18n::marked("Show old versions above the message. When off, hover \"(edited)\" to see them.")},
        {BoolSetting{false}, "ignoreBots", i18n::marked("Ignore bots"), i18n::marked("Don't log messages from bots.")},
        {BoolSetting{false}, "ignoreSelf", i18n::marked("Ignore yourself"), i18n::marked("Don't log your own messages.")},
        {TextSetting{.multiline = false, .default_value = "", .placeholder = kIdsHint}, "ignoreUsers",
         i18n::marked("Ignored users"), i18n::marked("User IDs to ignore, comma separated.")},
        {TextSetting{}, "ignoreChannels", i18n::marked("Ignored channels"),
         i18n::marked("Channel IDs to ignore, comma separated.")},
        {TextSetting{}, "ignoreGuilds", i18n::marked("Ignored servers"),
         i18n::marked("Server IDs to ignore, comma separated.")},
    };
}

// One matching setting is enough to ignore a message.
bool is_ignored(const Context& context, const Message& message) {
    const auto& s = context.entry.settings;
    if (s.on("ignoreBots") && message.author.bot) return true;
    // context.me may be unset; then no message counts as the user's own.
    if (s.on("ignoreSelf") && context.me && *context.me == message.author.id) return true;
    if (id_listed(s, "ignoreUsers", message.author.id)) return true;
    if (id_listed(s, "ignoreChannels", message.channel_id)) return true;
    // A message without a guild_id can't be ignored by server, and the test also guards the
    // dereference.
    return message.guild_id && id_listed(s, "ignoreGuilds", *message.guild_id);
}

// False leaves the record unmarked; true is returned only once the deleted flag and its style are
// set.
bool MessageLogger::message_delete(const Context& context, Message& message) {
    const auto& s = context.entry.settings;
    if (!s.on("logDeletes") || message.pending || is_ignored(context, message)) return false;
    message.deleted = true;
    // Every value other than "overlay" gives the red text style.
    message.deleted_overlay = s.text("deleteStyle") == "overlay";
    return true;
}

void MessageLogger::message_update(const Context& context, const Message& before, Message& after) {
    const auto& s = context.entry.settings;
    // Set ahead of the early returns, so the display choice reaches messages whose edits aren't
    // logged too.
    after.inline_edits = s.on("inlineEdits");
    if (!s.on("logEdits") || is_ignored(context, before)) return;
    // An update that leaves the text alone adds no history entry.
    if (before.content == after.content) return;
    auto& history = after.edit_history;
    // Each old text carries the time it was written: its own edit time, or the message's creation
    // time if it had never been edited.
    history.push_back({.content = before.content, .time = before.edited_timestamp.value_or(before.timestamp)});
    // The oldest entries sit at the front and go first. With 51 entries, 51 - 50 = 1 is erased.
    if (history.size() > kMaxPastEdits)
        history.erase(history.begin(), std::next(history.begin(), static_cast<std::ptrdiff_t>(history.size() - kMaxPastEdits)));
}

std::vector<MessageAction> MessageLogger::message_actions(const Context&, const Message& message) {
    std::vector<MessageAction> actions;
    if (message.deleted) actions.push_back({.label = i18n::marked("Remove deleted message"), .id = "remove", .danger = true});
    if (!message.edit_history.empty())
        actions.push_back({.label = i18n::marked("Clear edit history"), .id = "clear-history", .danger = false});
    return actions;
}

// The ids must match those given out by message_actions. Clearing changes the message in place and
// so returns nothing, while removal is left to the caller through RemoveMessage. An unknown id
// does nothing.
std::optional<ActionResult> MessageLogger::run_message_action(const Context&, std::string_view id, Message& message) {
    if (id == "clear-history") message.edit_history.clear();
    if (id == "remove") return RemoveMessage{};
    return std::nullopt;
}

}  // namespace solvane::plugins::message_logger
