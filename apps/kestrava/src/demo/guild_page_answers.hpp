#pragma once
// The sample servers' member search and shop, as the service would answer.

#include <optional>

#include <boost/json/value.hpp>

#include "backend/command.hpp"

namespace kestrava::demo {

// The answer to a members search or a server's products; none for another request.
std::optional<boost::json::value> guild_page_answer(const backend::Command::Request& request);

}  // namespace kestrava::demo
