#pragma once
// Starts the network thread in demo mode: the demo loop on the backend's
// thread and queues.

#include <memory>

#include "backend/backend.hpp"

namespace kestrava::demo {

backend::BackendEnds start(std::shared_ptr<backend::RepaintRequester> repaint);

}  // namespace kestrava::demo
