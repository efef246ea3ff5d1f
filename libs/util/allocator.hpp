#pragma once
// The process allocator's collection and figures, where mimalloc is linked
// into the program; nothing elsewhere (sanitizer builds, tests).

#include <cstdint>
#include <optional>

namespace util::allocator {

// Frees what the allocator holds back: the calling thread's free pages, and
// with `force` every thread's and the abandoned ones too.
void collect(bool force);

// What the allocator has taken from the system, in bytes.
struct Figures {
    std::uint64_t resident = 0, peak_resident = 0;
    std::uint64_t committed = 0, peak_committed = 0;
};

// None where mimalloc is not the program's allocator.
std::optional<Figures> figures();

}  // namespace util::allocator
