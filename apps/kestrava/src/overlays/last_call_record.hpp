#pragma once
// The current call kept in last-call.json for the rejoin offer after a
// restart: written when the call changes, removed when it ends. Only what
// was written is remembered, so a failed write is tried again (once a second).

#include <chrono>
#include <functional>
#include <optional>

#include "persistence/window_state.hpp"

namespace kestrava::overlays {

class LastCallRecord {
public:
    // The writer writes the record (or removes the file for none) and tells
    // whether that worked.
    using Writer = std::function<bool(const std::optional<LastCall>&)>;

    // A failed write of the same record is tried again after this pause, not every frame.
    static constexpr std::chrono::seconds kRetryPause{1};

    // Once per frame with the current call (none without one); `now` on the monotonic clock.
    void keep(const std::optional<LastCall>& current, const Writer& write, std::chrono::steady_clock::time_point now) {
        if (current == written_) return;
        if (failed_ && failed_->record == current && now - failed_->at < kRetryPause) return;
        if (write(current)) {
            written_ = current;
            failed_.reset();
        } else {
            failed_ = Failed{current, now};
        }
    }

private:
    struct Failed {
        std::optional<LastCall> record;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<LastCall> written_;  // nothing at start: a file left by a crash stays for the offer
    std::optional<Failed> failed_;
};

}  // namespace kestrava::overlays
