#pragma once
// The current call kept in last-call.json for the rejoin offer after a
// restart: written when the call changes, removed when it ends. Only what
// was written is remembered, so a failed write is tried again.

#include <functional>
#include <optional>

#include "persistence/window_state.hpp"

namespace kestrava::overlays {

class LastCallRecord {
public:
    // The writer writes the record (or removes the file for none) and tells
    // whether that worked.
    using Writer = std::function<bool(const std::optional<LastCall>&)>;

    // Once per frame with the current call (none without one).
    void keep(const std::optional<LastCall>& current, const Writer& write) {
        if (current == written_) return;
        if (write(current)) written_ = current;
    }

private:
    std::optional<LastCall> written_;  // nothing at start: a file left by a crash stays for the offer
};

}  // namespace kestrava::overlays
