// The program as main.cpp starts it in demo mode, reporting on the file
// descriptor given as its first argument the resident size at its first
// presented frame, then at the first presented frame after READY, and ending
// there. Started by bench_startup.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "allocator_options.hpp"
#include "app/app.hpp"
#include "diagnostics/process_stats.hpp"
#include "startup.hpp"
#include "window/run_window.hpp"

namespace {

// With STARTUP_PROBE_SMAPS set, the memory map with resident sizes at the
// first frame is copied there (where the memory goes).
void copy_memory_map() {
    if (const char* out = std::getenv("STARTUP_PROBE_SMAPS")) {
        std::ifstream smaps("/proc/self/smaps");  // its size reads as 0: copied by reading
        std::ofstream(out) << smaps.rdbuf();
    }
}

void report(int fd, const char* what) {
    const auto stats = kestrava::diagnostics::process_stats();
    const std::string line = std::string(what) + " " + std::to_string(stats ? stats->resident >> 10 : 0) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) std::_Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = std::atoi(argv[1]);
    const char* arguments[] = {argv[0], "--demo"};
    bool first = true;
    return kestrava::run_program(
        std::span<const char* const>(arguments),
        {.set_allocator_options = kestrava::set_allocator_options,
         .run_window = [&](const kestrava::StartedProgram& started) {
             kestrava::window::RunHooks hooks;
             hooks.presented = [&](kestrava::window::Window&, kestrava::App& app) {
                 if (std::exchange(first, false)) {
                     report(fd, "first");
                     copy_memory_map();
                 }
                 if (app.store().me) {
                     report(fd, "ready");
                     std::_Exit(0);
                 }
             };
             return kestrava::window::run_window(started, hooks);
         }});
}
