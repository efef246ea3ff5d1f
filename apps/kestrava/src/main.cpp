#include <span>

#if KESTRAVA_MIMALLOC
#include <mimalloc.h>
#endif

#include "startup.hpp"
#include "window/run_window.hpp"

namespace {

void set_allocator_options() {
#if KESTRAVA_MIMALLOC
    // Commit pages on demand and hand freed memory back without delay. This
    // mimalloc (2.0) has no page-commit-on-demand or purge-delay options: the
    // nearest are eager commit (off) and the page and segment decommit delays.
    mi_option_set(mi_option_eager_commit, 0);
    mi_option_set(mi_option_decommit_delay, 0);
    mi_option_set(mi_option_segment_decommit_delay, 0);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    return kestrava::run_program(std::span<const char* const>(argv, static_cast<size_t>(argc)),
                                 {.set_allocator_options = set_allocator_options, .run_window = [](const kestrava::StartedProgram& started) {
                                     return kestrava::window::run_window(started);
                                 }});
}
