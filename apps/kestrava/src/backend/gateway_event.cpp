/*
 * Updates the backend's own state from a gateway event and then passes the event to the interface.
 * A session's report enters through session_sink, becomes a GatewayEvent and runs through
 * gateway_event_sink on the spot, so the flags, token and settings are handled before the
 * interface hears of it.
 */
#include "backend/gateway_event.hpp"

#include "util/overloaded.hpp"

namespace kestrava::backend {

void gateway_event_sink(GatewayEventTarget& backend, GatewayEvent event) {
    std::visit(util::Overloaded{
                   [&](const GatewayEvent::Connected&) {
                       backend.set_gateway_connected(true);
                       backend.set_login_armed(true);
                   },
                   [&](const GatewayEvent::TokenReplaced& replaced) { backend.set_token(replaced.token); },
                   [&](const GatewayEvent::Dispatch& dispatch) {
                       // Dispatches with other names change nothing here and are only forwarded.
                       if (dispatch.name == "READY")
                           backend.apply_ready_settings(*dispatch.data);
                       else if (dispatch.name == "USER_SETTINGS_PROTO_UPDATE")
                           backend.apply_settings_update(*dispatch.data);
                   },
                   [&](const auto&) {
                       // Connecting, Reconnecting, LoginEnded and Failed: the connection is down.
                       backend.set_gateway_connected(false);
                       backend.set_login_armed(false);
                   },
               },
               event.value);
    // Must stay last: the visit reads the event by reference, and this moves it away.
    backend.forward(std::move(event));
}

GatewayEvent to_gateway_event(discord::gateway::SessionEvent event) {
    return std::visit([](auto& reported) { return GatewayEvent{std::move(reported)}; }, event.value);
}

discord::gateway::SessionSink session_sink(GatewayEventTarget& backend) {
    return [&backend](discord::gateway::SessionEvent event) {
        gateway_event_sink(backend, to_gateway_event(std::move(event)));
    };
}

}  // namespace kestrava::backend
