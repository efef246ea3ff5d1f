#pragma once
// The demo account's earnable badges as the service lists them, and the
// arrangement saved to them.

#include <optional>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "demo/state.hpp"

namespace kestrava::demo {

// GET "/users/@me/badges" and PATCH "/users/@me/badges/settings"; none for other requests.
std::optional<backend::Outcome<boost::json::value>> badge_answer(const backend::Command::Request& request, DemoState& state);

}  // namespace kestrava::demo
