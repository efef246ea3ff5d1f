#include <span>

#include <unistd.h>

#if KESTRAVA_MIMALLOC
#include <mimalloc.h>
#endif

#include "command_line.hpp"
#include "diagnostics/logging.hpp"
#include "diagnostics/panic_hook.hpp"
#include "util/log.hpp"

int main(int argc, char** argv) {
    using namespace kestrava;
    const auto command_line = parse_command_line(std::span<const char* const>(argv, static_cast<size_t>(argc)));
    if (command_line.logout_all) {
        // No login is saved by this build yet, so there is nothing to sign out.
        return 0;
    }

#if KESTRAVA_MIMALLOC
    // Commit pages on demand and hand freed memory back without delay.
    mi_option_set(mi_option_eager_commit, 0);
    mi_option_set(mi_option_decommit_delay, 0);
#endif

    diagnostics::install_logger();
    util::log::logger("kestrava::diagnostics")->info("Kestrava {} starting (pid {})", KESTRAVA_VERSION, ::getpid());
    diagnostics::install_panic_hook();

    util::log::logger("kestrava")->info("Kestrava exited normally{}", command_line.demo ? " (demo)" : "");
    return 0;
}
