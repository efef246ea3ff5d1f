#pragma once
// Starts the network thread in demo mode: the demo loop on the backend's
// thread and queues.

#include <memory>

#include "backend/backend.hpp"
#include "demo/run_context.hpp"

namespace kestrava::demo {

// The chatter and the arriving messages wait on `chatter_clock` when given, else on real time; themes
// download through `theme_client` when given, else the live backend's; the account's connect and
// the other answers wait on `clock` when given, else on real time.
backend::BackendEnds start(std::shared_ptr<backend::RepaintRequester> repaint,
                           std::shared_ptr<DemoClock> chatter_clock = nullptr,
                           std::shared_ptr<const discord::http::ClientConfig> theme_client = nullptr,
                           std::shared_ptr<DemoClock> clock = nullptr);

}  // namespace kestrava::demo
