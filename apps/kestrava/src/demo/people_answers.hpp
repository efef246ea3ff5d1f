#pragma once
// The demo's answers on the account side: profiles, direct messages, fetching
// uploaded files, the presence status, friend-list changes and the member
// lists of the sample servers. None of them changes the demo state.

#include <string_view>

#include "backend/command.hpp"
#include "demo/run_context.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::demo {

inline constexpr std::string_view kFileNotFound = i18n::marked("file not found");

// Answers LoadUserProfile, OpenDm, LoadSound, SaveStatus, FriendChange,
// AcceptStrangerRequest and SubscribeGuild; false (and nothing done) for any
// other command.
bool answer_people_command(DemoRun& run, backend::Command& command);

}  // namespace kestrava::demo
