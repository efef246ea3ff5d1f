#pragma once
// The system-wide key state for push-to-talk: the thread "kestrava-ptt" with
// its own X connection hears raw key and button events wherever they go and
// holds the microphone open while the push-to-talk key is down.

#include <atomic>
#include <cstdint>

namespace kestrava::hotkey {

// The push-to-talk key (0: none); the listener compares every key with it.
inline std::atomic<std::uint32_t> PTT_KEY{0};

// Opens the X connection and starts the thread, once per run; true when
// keys can be heard system-wide (later calls give the first answer).
bool start_poll_thread();

}  // namespace kestrava::hotkey
