#pragma once
// The browser user agent the voice connections present, the same text the
// REST client and the gateway send. Set once by the backend at its start and
// never changed; a connection made before that sends no user agent.

#include <string>

#include "util/once_value.hpp"

namespace voice::transport {

inline util::OnceValue<std::string> USER_AGENT;

}  // namespace voice::transport
