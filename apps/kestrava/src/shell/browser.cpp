#include "shell/browser.hpp"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "shell/link_guard.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

extern char** environ;

namespace kestrava::shell {
namespace {

spdlog::logger& shell_log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

void reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool open_in_browser(const std::string& url, const std::string& program) {
    if (!is_web_url(url)) {
        shell_log().warn("browser: refused to open a link that isn't a web address");
        return false;
    }
    std::string program_argument = program, url_argument = url;
    char* const argv[] = {program_argument.data(), url_argument.data(), nullptr};
    pid_t child = 0;
    if (const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        shell_log().warn("browser: couldn't start {}: {}", program, std::strerror(error));
        return false;
    }
    // Some openers wait for the browser to close; their end is awaited aside.
    // Without a thread for it the child stays unreaped rather than block the window.
    if (auto reaper = util::start_named_thread("browser-wait", [child] { reap(child); })) reaper->detach();
    return true;
}

}  // namespace kestrava::shell
