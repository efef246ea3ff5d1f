#pragma once
// The sample world's forum posts: the thread search of a forum answered with
// a page of six posts and their first messages, and a new post made.

#include <optional>
#include <string_view>

#include <boost/json/value.hpp>

#include "backend/command.hpp"

namespace kestrava::demo {

// The answer to a forum's thread search or new post; none for other requests.
std::optional<boost::json::value> forum_answer(const backend::Command::Request& request);

}  // namespace kestrava::demo
