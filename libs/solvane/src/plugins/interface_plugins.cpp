/*
 * Describes the plugins whose classes hold little more than a name, a description and, for some, a
 * settings schema. SilentMessageToggle is the exception that acts, changing each outgoing message
 * in its before_send hook. No class here keeps state. The strings in info() and the setting keys
 * are what other code looks these plugins up by, so they must stay in step with their readers.
 */
#include "solvane/src/plugins/interface_plugins.hpp"

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/text_keys.hpp"

namespace solvane::plugins {

using namespace settings;

namespace message_select {
// own_plugin leaves port_of empty, unlike ported, which fills it with the plugin's name.
PluginInfo MessageSelect::info() const {
    return own_plugin("MessageSelect", i18n::marked("Hold Ctrl + Shift and click messages to check them off, then press "
                                                    "Ctrl + C to copy them all. Esc clears the selection."));
}
Schema MessageSelect::settings() const {
    // The second field, "authors", is the lookup key, while the two marked strings after it are
    // the title and description shown to the user. Copying plain text is the default.
    return {{BoolSetting{false}, "authors", i18n::marked("Include author names"),
             i18n::marked("Copy each message as \"Name: text\" instead of just its text.")}};
}
}  // namespace message_select

namespace member_count {
PluginInfo MemberCount::info() const {
    return ported("MemberCount", i18n::marked("Shows how many members a server has, and how many are online, in its "
                                              "tooltip in the server list."));
}
Schema MemberCount::settings() const {
    // The two places are switched separately and both start on, so enabling the plugin shows the
    // counts in each. The key is spelled "toolTip", with a capital T, and has to be matched
    // exactly.
    return {{BoolSetting{true}, "toolTip", i18n::marked("Show in server tooltip"),
             i18n::marked("Show online and total member counts in the server list tooltip.")},
            {BoolSetting{true}, "memberList", i18n::marked("Show in member list"),
             i18n::marked("Show online and total member counts at the top of the member list.")}};
}
}  // namespace member_count

namespace platform_indicators {
PluginInfo PlatformIndicators::info() const {
    return ported("PlatformIndicators",
                  i18n::marked("Shows which devices people are online from: desktop, mobile, web or console."));
}
Schema PlatformIndicators::settings() const {
    // Three independent switches: the first two choose where icons appear, the third how they are
    // tinted. All start on.
    return {{BoolSetting{true}, "list", i18n::marked("Show in member & DM lists"),
             i18n::marked("Show platform icons next to names in the member list and DM list.")},
            {BoolSetting{true}, "messages", i18n::marked("Show in message headers"),
             i18n::marked("Show platform icons next to author names in chat.")},
            {BoolSetting{true}, "colorMobileIndicator", i18n::marked("Color icons by status"),
             i18n::marked("Tint device icons by their status (online, idle, dnd).")}};
}
}  // namespace platform_indicators

namespace no_blocked_messages {
PluginInfo NoBlockedMessages::info() const {
    return ported("NoBlockedMessages",
                  i18n::marked("Hides messages from blocked (and optionally ignored) users completely."));
}
Schema NoBlockedMessages::settings() const {
    // Starts on, so enabling the plugin covers ignored users as well as blocked ones until this is
    // switched off.
    return {{BoolSetting{true}, "alsoHideIgnored", i18n::marked("Also hide ignored users"),
             i18n::marked("Hide messages from users you have ignored as well as blocked users.")}};
}
}  // namespace no_blocked_messages

PluginInfo SilentMessageToggle::info() const {
    return ported("SilentMessageToggle", i18n::marked("While on, your messages are sent silently, like \"@silent\": no "
                                                      "notification sound or push for anyone."));
}

bool SilentMessageToggle::before_send(const Context&, discord::model::MessageSend& message) {
    // OR keeps flags that are already set and is harmless when the silent bit is there already: 4
    // becomes 4100, and 4100 stays 4100.
    message.flags |= kSilentFlag;
    return true;
}

PluginInfo ReadAllNotificationsButton::info() const {
    return ported("ReadAllNotificationsButton", i18n::marked("Adds a \"Read All\" button under Home in the server list: "
                                                             "it marks every server as read at once."));
}

// The third argument of ported is left out, so this is off by default and the prompt stays until
// the user chooses otherwise.
PluginInfo AlwaysTrust::info() const {
    return ported("AlwaysTrust",
                  i18n::marked("Opens links to other sites without the \"Leaving Kestrava\" prompt. That prompt shows "
                               "where a link really goes, so only switch this on if you don't need that."));
}

PluginInfo BetterNsfwTag::info() const {
    return own_plugin("BetterNsfwTag", i18n::marked("Adds a clear NSFW badge next to age-restricted channels in the "
                                                    "channel list."));
}

PluginInfo GameActivityToggle::info() const {
    return ported("GameActivityToggle",
                  i18n::marked("Adds a button in the user panel to quickly toggle sharing your game activity."));
}

}  // namespace solvane::plugins
