#pragma once
// MessageLogger: keeps deleted messages visible and remembers the earlier
// texts of edited ones, all on the stored message records.

#include <cstddef>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::message_logger {

// Past edits kept per message, the newest ones.
inline constexpr std::size_t kMaxPastEdits = 50;

class MessageLogger final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    void message_update(const Context& context, const discord::model::Message& before,
                        discord::model::Message& after) override;
    bool message_delete(const Context& context, discord::model::Message& message) override;
    std::vector<MessageAction> message_actions(const Context& context, const discord::model::Message& message) override;
    std::optional<ActionResult> run_message_action(const Context& context, std::string_view id,
                                                   discord::model::Message& message) override;
};

// Whether the settings leave the message's author, channel or server out.
bool is_ignored(const Context& context, const discord::model::Message& message);

}  // namespace solvane::plugins::message_logger
