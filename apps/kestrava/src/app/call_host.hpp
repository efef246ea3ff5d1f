#pragma once
// The App as the call's host, and the call's plugs into the frame's panel
// slots and the call hosts' interface.

#include <memory>

namespace kestrava {
class App;
}

namespace kestrava::call {
class Host;
}

namespace kestrava::app {

std::unique_ptr<call::Host> make_call_host(App& app);

// Once, after the account panel is plugged (the voice panel stacks above it).
void plug_call(App& app);

}  // namespace kestrava::app
