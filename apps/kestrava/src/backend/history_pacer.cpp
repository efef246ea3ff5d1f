#include "backend/history_pacer.hpp"

#include <algorithm>
#include <chrono>

namespace kestrava::backend {

HistoryPacer::HistoryPacer(discord::http::Instant created)
    : short_{3.0, 3.0, 0.5, created}, long_{30.0, 30.0, 0.1, created} {}

double HistoryPacer::Bucket::take(discord::http::Instant now) {
    const double elapsed = now > last ? std::chrono::duration<double>(now - last).count() : 0.0;
    tokens = std::min(tokens + elapsed * rate, capacity) - 1.0;
    last = now;
    return tokens < 0.0 ? -tokens / rate : 0.0;
}

discord::http::Duration HistoryPacer::take(discord::http::Instant now) {
    std::lock_guard lock(mutex_);
    const double short_wait = short_.take(now);
    const double long_wait = long_.take(now);
    return discord::http::seconds(std::max(short_wait, long_wait));
}

HistoryPacer& history_pacer() {
    static HistoryPacer pacer(discord::http::clock()->now());
    return pacer;
}

}  // namespace kestrava::backend
