#pragma once
// SilentTyping and NoReplyMention: hold back typing signals and reply
// mentions, except in the channels the user lists.

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::silent_typing {

class SilentTyping final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    bool typing(const Context& context, Id channel) override;
};

}  // namespace solvane::plugins::silent_typing

namespace solvane::plugins::no_reply_mention {

class NoReplyMention final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    bool reply_mention(const Context& context, Id channel, Id author) override;
};

}  // namespace solvane::plugins::no_reply_mention
