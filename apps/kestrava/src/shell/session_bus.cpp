/*
 * Judges by the environment and one path lookup without ever connecting, so true means a bus is
 * announced, not that it answers.
 */
#include "shell/session_bus.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrava::shell {

bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

}  // namespace kestrava::shell
