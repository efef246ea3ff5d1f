#pragma once
// The process-wide pacer of older history pages: two token buckets, a short
// one (3 pages, one more every 2 s) and a long one (30 pages, one more every
// 10 s). A page takes its token at once and waits for the longer debt.

#include <mutex>

#include "discord/http/clock.hpp"

namespace kestrava::backend {

class HistoryPacer {
public:
    explicit HistoryPacer(discord::http::Instant created);

    // Takes one page from both buckets at `now`; the wait before sending it.
    discord::http::Duration take(discord::http::Instant now);

private:
    struct Bucket {
        double tokens;
        double capacity;
        double rate;  // tokens per second
        discord::http::Instant last;

        // Seconds to wait after taking one token at `now`.
        double take(discord::http::Instant now);
    };

    std::mutex mutex_;
    Bucket short_;
    Bucket long_;
};

// The one pacer of the process, created on first use at the clock's now.
HistoryPacer& history_pacer();

}  // namespace kestrava::backend
