#pragma once
// What the forward and share dialog sends: the forward (or the shared text)
// first, then the trimmed comment as a message of its own when the plugins
// accept it. A refused comment never holds the forward back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message_send.hpp"

namespace kestrava::switcher {

struct ForwardSource {
    discord::model::Id channel;
    discord::model::Id message;
    std::optional<discord::model::Id> guild;  // none when the store no longer holds the channel
};

struct ForwardRequest {
    discord::model::Id destination;
    std::optional<std::string> share_text;  // present: a profile is shared, nothing forwarded
    ForwardSource source;
    std::string_view comment;
};

// The plugins' say on an outgoing message: true to send it (they may change it).
using BeforeSend = std::function<bool(discord::model::MessageSend&)>;

std::vector<discord::model::MessageSend> forward_sends(const ForwardRequest& request,
                                                       const std::function<std::string()>& new_nonce,
                                                       const BeforeSend& before_send);

}  // namespace kestrava::switcher
