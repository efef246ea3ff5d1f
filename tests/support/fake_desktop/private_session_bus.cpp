#include "support/fake_desktop/private_session_bus.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace kestrava::test::fake_desktop {

namespace {

constexpr int kStartBoundMs = 10000;

// The daemon's first line on `fd`: its address; "" when none came in time.
std::string read_address(int fd) {
    std::string line;
    pollfd ready{fd, POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&ready, 1, kStartBoundMs) == 1) {
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        line.append(chunk, static_cast<std::size_t>(got));
    }
    const auto end = line.find('\n');
    return end == std::string::npos ? std::string() : line.substr(0, end);
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_address_ = previous;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        ADD_FAILURE() << "no pipe for dbus-daemon";
        return;
    }
    const std::string print = "--print-address=" + std::to_string(pipe_fds[1]);
    char program[] = "dbus-daemon";
    char session[] = "--session";
    char nofork[] = "--nofork";
    std::string print_arg = print;
    char* argv[] = {program, session, nofork, print_arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    const int spawned = ::posix_spawnp(&daemon_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        daemon_ = -1;
        ::close(pipe_fds[0]);
        ADD_FAILURE() << "dbus-daemon did not start";
        return;
    }
    address_ = read_address(pipe_fds[0]);
    ::close(pipe_fds[0]);
    if (address_.empty()) {
        ADD_FAILURE() << "dbus-daemon gave no address";
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (previous_address_) ::setenv("DBUS_SESSION_BUS_ADDRESS", previous_address_->c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (daemon_ <= 0) return;
    ::kill(daemon_, SIGTERM);
    int status = 0;
    ::waitpid(daemon_, &status, 0);
}

}  // namespace kestrava::test::fake_desktop
