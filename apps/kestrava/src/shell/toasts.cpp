#include "shell/toasts.hpp"

#include <algorithm>

namespace kestrava::shell {

std::chrono::seconds toast_lifetime(uint32_t toast_seconds) {
    return std::chrono::seconds(std::clamp<uint32_t>(toast_seconds, 5, 60));
}

void expire_toasts(std::vector<Toast>& toasts, std::chrono::seconds lifetime, Instant now) {
    std::erase_if(toasts, [&](const Toast& toast) { return elapsed_since(toast.created, now) >= lifetime; });
}

}  // namespace kestrava::shell
