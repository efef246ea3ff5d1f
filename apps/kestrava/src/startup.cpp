#include "startup.hpp"

#include <cstdio>

#include "app_clock.hpp"
#include "command_line.hpp"
#include "diagnostics/log_file.hpp"
#include "diagnostics/logging.hpp"
#include "diagnostics/memory_trim.hpp"
#include "diagnostics/panic_hook.hpp"
#include "i18n/i18n.hpp"
#include "login/saved_login.hpp"
#include "media/video_player.hpp"
#include "persistence/app_dirs.hpp"
#include "persistence/disk_cache.hpp"
#include "util/log.hpp"
#include "window/gl_driver_warmup.hpp"

namespace kestrava {
namespace {

void open_log() {
    const bool test_instance = app::keep_others_set();
    const auto data_dir = app::data_dir();
    auto log_file = diagnostics::open_log_file(data_dir, test_instance);
    diagnostics::install_logger(std::move(log_file));
    diagnostics::log_start_lines(test_instance, data_dir);
}

int log_end(const std::expected<void, std::string>& ended) {
    const auto logger = util::log::logger("kestrava");
    if (ended) {
        logger->info("Kestrava exited normally (window closed)");
        return 0;
    }
    logger->error("Kestrava exited with an error: {}", ended.error());
    logger->flush();
    std::fprintf(stderr, "Error: %s\n", ended.error().c_str());
    return 1;
}

}  // namespace

int run_program(std::span<const char* const> arguments, const StartupSteps& steps) {
    const auto command_line = parse_command_line(arguments);

    // Resolving the data directory here also seeds a test instance's own copy.
    cache::secure_data_dirs();
    if (command_line.logout_all) {
        // Every saved login ends at its own server, before any logger exists.
        for (const auto& line : login::logout_all(app::data_dir(), accounts::secret_service()))
            std::fprintf(stderr, "%s\n", line.c_str());
        return 0;
    }
    if (steps.set_allocator_options) steps.set_allocator_options();
    window::start_gl_driver_warmup();
    app::record_start_instant();
    open_log();
    diagnostics::install_panic_hook();
    diagnostics::start_idle_memory_thread();
    // Files the last run's video player left behind.
    video_player::clear_temp_dir(app::data_dir());
    // Until READY brings the account's own.
    i18n::set_language("pt-BR");

    const auto ended = steps.run_window(StartedProgram{.demo = command_line.demo,
                                                       .data_dir = app::data_dir(),
                                                       .arguments = {arguments.begin(), arguments.end()}});
    return log_end(ended);
}

}  // namespace kestrava
