#pragma once
// The process allocator's options, set by the program's own entry points
// (only they link mimalloc).

#if KESTRAVA_MIMALLOC
#include <mimalloc.h>

#include "util/allocator.hpp"
#endif

namespace kestrava {

// Commit pages on demand and hand freed memory back without delay. This
// mimalloc (2.0) has no page-commit-on-demand or purge-delay options: the
// nearest are eager commit (off) and the page and segment decommit delays.
inline void set_allocator_options() {
#if KESTRAVA_MIMALLOC
    mi_option_set(mi_option_eager_commit, 0);
    mi_option_set(mi_option_decommit_delay, 0);
    mi_option_set(mi_option_segment_decommit_delay, 0);
#endif
}

#if KESTRAVA_MIMALLOC
// The driver's start holds freed pages a moment through this option (util::allocator::hold_freed_pages).
static_assert(util::allocator::kFreedPagesDelayOption == mi_option_decommit_delay);
#endif

}  // namespace kestrava
