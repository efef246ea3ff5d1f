#pragma once
// What the gateway connection hands to the backend, and the sink that acts on
// it in the backend before passing it on to the interface.

#include <string>
#include <variant>

#include <boost/json/value.hpp>

#include "discord/gateway/session.hpp"

namespace kestrava::backend {

struct GatewayEvent {
    struct Connecting {};
    // The three a connection reports itself.
    using Connected = discord::gateway::SessionEvent::Connected;
    using Dispatch = discord::gateway::SessionEvent::Dispatch;
    using TokenReplaced = discord::gateway::SessionEvent::TokenReplaced;
    struct Reconnecting {
        std::string reason;
    };
    struct LoginEnded {};
    struct Failed {
        std::string reason;
    };

    // The order is the tag: keep it.
    std::variant<Connecting, Connected, Dispatch, TokenReplaced, Reconnecting, LoginEnded, Failed> value;
};

// The parts of the backend the sink acts on; the backend core implements it.
class GatewayEventTarget {
public:
    virtual ~GatewayEventTarget() = default;
    // The backend's gateway-connected flag.
    virtual void set_gateway_connected(bool connected) = 0;
    // The login state of the backend's API client handle.
    virtual void set_login_armed(bool armed) = 0;
    // The token of the backend's API client handle.
    virtual void set_token(std::string token) = 0;
    // READY's "user_settings_proto" member and custom emoji, applied to the backend's state.
    virtual void apply_ready_settings(const boost::json::value& ready) = 0;
    // The data of a settings update: a patch over the settings applied last.
    virtual void apply_settings_update(const boost::json::value& data) = 0;
    // On to the interface with its repaint request.
    virtual void forward(GatewayEvent event) = 0;
};

// Acts on one event inline, in the order events are produced; never blocks.
void gateway_event_sink(GatewayEventTarget& backend, GatewayEvent event);

// What a gateway connection reports, as a backend event.
GatewayEvent to_gateway_event(discord::gateway::SessionEvent event);

// The connection's sink for `backend`, which must outlive it.
discord::gateway::SessionSink session_sink(GatewayEventTarget& backend);

}  // namespace kestrava::backend
