#pragma once
// Teardown that must not hold up its caller (joining a media thread, closing
// a connection to the sound server) runs on one background thread, in the
// order it was handed over. What is still waiting at exit runs before the
// program ends.

#include <functional>

namespace util {

void finish_in_background(std::function<void()> work);

// Returns once everything handed over before this call has run (tests).
void wait_for_background_finishes();

}  // namespace util
