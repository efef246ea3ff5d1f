/*
 * Hands a link to the given browser program as a separate process, but only after is_web_url
 * accepts it.
 */
#include "shell/browser.hpp"

#include "shell/child_process.hpp"
#include "shell/link_guard.hpp"
#include "util/log.hpp"

namespace kestrava::shell {
namespace {

spdlog::logger& shell_log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

}  // namespace

bool open_in_browser(const std::string& url, const std::string& program) {
    if (!is_web_url(url)) {
        shell_log().warn("browser: refused to open a link that isn't a web address");
        return false;
    }
    // Program and link are separate arguments, not one command line to be split. True means the
    // program started, not that the page opened.
    if (auto started = start_detached({program, url}); !started) {
        shell_log().warn("browser: couldn't start {}: {}", program, started.error());
        return false;
    }
    return true;
}

}  // namespace kestrava::shell
