#include "backend/memory.hpp"

// Resolved only when mimalloc is linked into the program.
extern "C" void mi_collect(bool force) __attribute__((weak));

namespace kestrava::backend {

void hand_back_memory() {
    if (mi_collect) mi_collect(false);
}

}  // namespace kestrava::backend
