#pragma once
// The new-thread panel in the layout's right panel, the request that creates
// the thread and what follows the service's answer.

#include <boost/json/value.hpp>

namespace kestrava {
class App;
}

namespace kestrava::app {

// Plugs the panel into the layout's right-panel slot.
void plug_new_thread_panel(App& app);

// Whether a private thread may be made in the panel's channel.
bool private_thread_allowed_in(const App& app);

// The panel asked for its thread: "thread:create" goes out; the panel stays
// open while it is in flight.
void create_new_thread(App& app);

// The service made the thread: it joins the store; the panel's state is
// taken, and when it was still open the thread opens with its first message.
void on_thread_created(App& app, const boost::json::value& thread);

}  // namespace kestrava::app
