#pragma once

namespace kestrava::backend {

// Asks the process allocator to hand free memory back to the system; does
// nothing where mimalloc is not linked (sanitizer builds).
void hand_back_memory();

}  // namespace kestrava::backend
