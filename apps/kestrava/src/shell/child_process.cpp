#include "shell/child_process.hpp"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "util/driver_options.hpp"
#include "util/named_thread.hpp"

namespace kestrava::shell {
namespace {

void reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::expected<void, std::string> start_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::unexpected(std::string(std::strerror(EINVAL)));
    std::vector<std::string> owned = argv;  // posix_spawnp takes non-const strings
    std::vector<char*> pointers;
    for (auto& argument : owned) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    const auto environment = util::driver_options::environment_for_children();
    if (const int error =
            ::posix_spawnp(&child, owned.front().c_str(), nullptr, nullptr, pointers.data(), environment.data());
        error != 0)
        return std::unexpected(std::string(std::strerror(error)));
    // Some programs wait for what they started; their end is awaited aside.
    // Without a thread for it the child stays unreaped rather than block the window.
    if (auto reaper = util::start_named_thread("child-wait", [child] { reap(child); })) reaper->detach();
    return {};
}

}  // namespace kestrava::shell
