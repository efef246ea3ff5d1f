#include "app/connection_dispatches.hpp"

#include <boost/json/value.hpp>

#include "app/app.hpp"
#include "connections/linking.hpp"
#include "hosts/connection_commands.hpp"

namespace kestrava::app {

void finish_link(App& app, const boost::json::value& data) {
    auto request = connections::callback_request(data, connections::PENDING_STATES(), app.now());
    if (!request) return;
    app.start_request("conn:callback", backend::HttpMethod::post, std::move(request->path), std::move(request->body));
}

void on_connections_dispatch(App& app, std::string_view name, const boost::json::value& data) {
    if (name == "USER_CONNECTIONS_CALLBACK") finish_link(app, data);
    else if (name == "USER_CONNECTIONS_UPDATE") app.take_result(hosts::kConnectionsKey);
}

}  // namespace kestrava::app
