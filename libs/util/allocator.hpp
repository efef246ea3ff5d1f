#pragma once
// The process allocator's collection, where mimalloc is linked into the
// program; nothing elsewhere (sanitizer builds, tests).

namespace util::allocator {

// Frees what the allocator holds back: the calling thread's free pages, and
// with `force` every thread's and the abandoned ones too.
void collect(bool force);

}  // namespace util::allocator
