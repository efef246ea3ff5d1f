#pragma once
// The demo loop's answers on the service side: server profile and server
// changes, search, mentions and the features only the service can supply,
// DM texts, groups, message and friend requests, ignoring, keyed requests,
// Spotify, subscriptions, voice and the user registry. The commands the demo
// ignores and the theme download stay with the loop, which keeps the one
// list of ignored commands.

#include "backend/command.hpp"
#include "demo/run_context.hpp"

namespace kestrava::demo {

// Answers `command` when its tag is one of this module's, sending its events
// through run.sink before it returns; true then. False, with nothing sent and
// the command untouched, for every other tag. Fields may be moved out of a
// command that is answered.
bool answer_service_command(DemoRun& run, backend::Command& command);

}  // namespace kestrava::demo
