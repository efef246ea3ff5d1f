#pragma once
// The demo's answers to the message commands: sending and loading start
// tasks; edits, deletions, reactions and pins come back at once as the
// dispatches the service would send; the pinned list is kept per channel.

#include "backend/command.hpp"
#include "demo/run_context.hpp"

namespace kestrava::demo {

// Answers SendMessage, LoadMessages, EditMessage, DeleteMessage, SetReaction,
// SetPinned and LoadPins; false (and nothing done) for any other command.
bool answer_message_command(DemoRun& run, backend::Command& command);

}  // namespace kestrava::demo
