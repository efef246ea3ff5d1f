/*
 * Two plugins that switch a default behaviour off everywhere except in channels the user lists.
 * Each hook answers with id_listed on its own plugin's "ignoreChannels" setting, so the lists are
 * separate although the key is shared.
 */
#include "solvane/src/plugins/quiet.hpp"

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/id_list.hpp"
#include "solvane/src/text_keys.hpp"

namespace solvane::plugins {

namespace {

// Both schemas come from here and differ only in the description. The key must match the one the
// hooks read.
settings::Schema listed_channels(std::string_view description) {
    return {{settings::TextSetting{.multiline = false, .default_value = "", .placeholder = kIdsHint}, "ignoreChannels",
             i18n::marked("Ignored channels"), description}};
}

}  // namespace

namespace silent_typing {

PluginInfo SilentTyping::info() const {
    return ported("SilentTyping",
                  i18n::marked("Prevents sending typing indicators so others don't see when you're typing."));
}

settings::Schema SilentTyping::settings() const {
    return listed_channels(i18n::marked("Channel IDs to still send typing indicators in, comma separated."));
}

// True lets the indicator go out. An empty list therefore silences every channel.
bool SilentTyping::typing(const Context& context, Id channel) {
    return id_listed(context.entry.settings, "ignoreChannels", channel);
}

}  // namespace silent_typing

namespace no_reply_mention {

PluginInfo NoReplyMention::info() const {
    return ported("NoReplyMention",
                  i18n::marked("Replies start with \"@\" off, so they don't ping the author unless you turn it on."));
}

settings::Schema NoReplyMention::settings() const {
    return listed_channels(i18n::marked("Channel IDs where replies still start with \"@\" on, comma separated."));
}

// True starts the reply with the mention on; the replied-to author plays no part.
bool NoReplyMention::reply_mention(const Context& context, Id channel, Id) {
    return id_listed(context.entry.settings, "ignoreChannels", channel);
}

}  // namespace no_reply_mention

}  // namespace solvane::plugins
