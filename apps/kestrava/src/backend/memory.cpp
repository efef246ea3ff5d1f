#include "backend/memory.hpp"

#include "util/allocator.hpp"

namespace kestrava::backend {

void hand_back_memory() { util::allocator::collect(false); }

}  // namespace kestrava::backend
