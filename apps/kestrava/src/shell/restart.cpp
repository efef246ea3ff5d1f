/*
 * Finds the running executable through /proc, spawns it with the given arguments, and returns any
 * failure as the system's message text.
 */
#include "shell/restart.hpp"

#include <spawn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "util/driver_options.hpp"

namespace kestrava::shell {

std::expected<void, std::string> start_program_again(const std::vector<std::string>& arguments) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(error.message());
    std::vector<char*> argv;
    // These pointers borrow the caller's strings; the const_cast only satisfies posix_spawn's
    // signature.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    const std::string program_text = program.string();
    // An empty list becomes {program path, null}, so argv[0] is still a name.
    if (argv.empty()) argv.push_back(const_cast<char*>(program_text.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program sets its driver options again, as the first start did.
    const auto environment = util::driver_options::environment_for_children();
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (const int failed = ::posix_spawn(&pid, program_text.c_str(), nullptr, nullptr, argv.data(), environment.data()))
        return std::unexpected(std::string(std::strerror(failed)));
    return {};
}

}  // namespace kestrava::shell
