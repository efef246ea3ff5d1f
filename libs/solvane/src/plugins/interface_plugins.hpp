#pragma once
// The plugins the interface reads by name while it draws (their settings, or
// only whether they are on), and SilentMessageToggle.

#include "solvane/src/plugin.hpp"

namespace solvane::plugins {

// The suppress-notifications flag of a message.
inline constexpr std::uint64_t kSilentFlag = 4096;

namespace message_select {
class MessageSelect final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};
}  // namespace message_select

namespace member_count {
class MemberCount final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};
}  // namespace member_count

namespace platform_indicators {
class PlatformIndicators final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};
}  // namespace platform_indicators

namespace no_blocked_messages {
class NoBlockedMessages final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};
}  // namespace no_blocked_messages

// Sets the silent flag on every outgoing message, other bits kept.
class SilentMessageToggle final : public Plugin {
public:
    PluginInfo info() const override;
    bool before_send(const Context& context, discord::model::MessageSend& message) override;
};

class ReadAllNotificationsButton final : public Plugin {
public:
    PluginInfo info() const override;
};

class AlwaysTrust final : public Plugin {
public:
    PluginInfo info() const override;
};

class BetterNsfwTag final : public Plugin {
public:
    PluginInfo info() const override;
};

class GameActivityToggle final : public Plugin {
public:
    PluginInfo info() const override;
};

}  // namespace solvane::plugins
