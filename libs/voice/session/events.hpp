#pragma once
// What the engine tells the application about a call, and the holder that
// delivers it in order, ending with exactly one Ended.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace voice {

struct VoiceEvent {
    struct Ended {
        std::optional<std::string> reason;
        bool operator==(const Ended&) const = default;
    };
    struct Connected {
        bool operator==(const Connected&) const = default;
    };
    struct Speaking {
        uint64_t user = 0;
        bool speaking = false;
        bool operator==(const Speaking&) const = default;
    };
    struct Joined {
        uint64_t user = 0;
        bool operator==(const Joined&) const = default;
    };
    struct Left {
        uint64_t user = 0;
        bool operator==(const Left&) const = default;
    };
    struct Ping {
        uint32_t ms = 0;
        bool operator==(const Ping&) const = default;
    };
    struct Status {
        std::string_view phase;  // "connecting", "discovering", "securing", "waiting for a peer"
        bool operator==(const Status&) const = default;
    };
    std::variant<Ended, Connected, Speaking, Joined, Left, Ping, Status> value;
    bool operator==(const VoiceEvent&) const = default;
};

using EventCallback = std::function<void(VoiceEvent)>;

class Events {
public:
    explicit Events(EventCallback callback) : callback_(std::move(callback)) {}

    void send(VoiceEvent event);
    // Closes the holder: speaking off for each listed user, then the final event.
    void finish(const std::vector<uint64_t>& speaking, VoiceEvent final_event);

private:
    EventCallback callback_;
    std::mutex mutex_;
    bool closed_ = false;
};

// The users currently reported as speaking.
struct SpeakingList {
    std::mutex mutex;
    std::vector<uint64_t> users;
};

}  // namespace voice
