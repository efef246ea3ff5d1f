#include "util/wall_clock.hpp"

#include <memory>
#include <mutex>

namespace util::wall_clock {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<const std::function<TimePoint()>> clock;
};

Installed& installed() {
    static Installed state;
    return state;
}

}  // namespace

TimePoint now() {
    std::shared_ptr<const std::function<TimePoint()>> clock;
    {
        std::lock_guard lock(installed().mutex);
        clock = installed().clock;
    }
    return clock ? (*clock)() : std::chrono::system_clock::now();
}

std::uint64_t now_unix_ms() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

void set(std::function<TimePoint()> clock) {
    auto replacement = clock ? std::make_shared<const std::function<TimePoint()>>(std::move(clock)) : nullptr;
    std::lock_guard lock(installed().mutex);
    installed().clock = std::move(replacement);
}

}  // namespace util::wall_clock
