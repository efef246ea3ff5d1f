#pragma once
// The gateway's word on connected accounts: a provider's callback finishes a
// link this program started, and a change drops the cached list so that it is
// fetched again.

#include <string_view>

#include <boost/json/fwd.hpp>

namespace kestrava {
class App;
}

namespace kestrava::app {

// USER_CONNECTIONS_CALLBACK: POST the code for a state opened here, once.
void finish_link(App& app, const boost::json::value& data);

// USER_CONNECTIONS_CALLBACK and USER_CONNECTIONS_UPDATE.
void on_connections_dispatch(App& app, std::string_view name, const boost::json::value& data);

}  // namespace kestrava::app
