#pragma once
// The call's controls (volumes, bitrate, self mute and deafen) published to
// the running session through a watch: one writer, readers see the newest value.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "voice/mixer/frame.hpp"

namespace voice::transport {

struct Controls {
    std::array<UserVolume, 64> volumes{};
    uint32_t bitrate = 64000;
    bool self_mute = false;
    bool self_deaf = false;

    // Overwrites, frees (at 100 %) or adds the user's entry; a 65th user is not stored.
    void set_volume(uint64_t user, uint16_t percent);
};

}  // namespace voice::transport

namespace voice {

class ControlsWatch {
public:
    using Listener = std::function<void()>;

    transport::Controls read() const;
    uint64_t version() const;
    bool closed() const;

    // Changes the value in place; false once the watch is closed.
    bool modify(const std::function<void(transport::Controls&)>& change);
    void close();
    // Called (on the writer's thread) after every change and at the close; returns an id to remove it.
    uint64_t listen(Listener listener);
    void unlisten(uint64_t id);

private:
    void notify();

    mutable std::mutex mutex_;
    transport::Controls value_;
    uint64_t version_ = 0;
    bool closed_ = false;
    std::mutex listeners_mutex_;
    std::vector<std::pair<uint64_t, Listener>> listeners_;
    uint64_t next_listener_ = 0;
};

}  // namespace voice
