#include "util/allocator.hpp"

// Resolved only when mimalloc is linked into the program.
extern "C" void mi_collect(bool force) __attribute__((weak));

namespace util::allocator {

void collect(bool force) {
    if (mi_collect) mi_collect(force);
}

}  // namespace util::allocator
