#pragma once
// Plugs the call into the frame's panel slots and the call hosts' interface.

namespace kestrava {
class App;
}

namespace kestrava::call {

// Once, after the account panel is plugged (the voice panel stacks above it).
void plug_call(App& app);

}  // namespace kestrava::call
