#include "util/driver_options.hpp"

#include <unistd.h>  // environ

#include <atomic>
#include <cstdlib>
#include <string>

namespace util::driver_options {
namespace {

// A variable the program sets for the driver where the person set none, and whether it did.
struct DriverVariable {
    const char* name;
    std::atomic<bool> set{false};

    bool set_unless_present(const char* value) {
        const bool did = std::getenv(name) == nullptr && ::setenv(name, value, 0) == 0;
        set = did;
        return did;
    }
};

DriverVariable shader_options{"GALLIVM_PERF"};
DriverVariable rasteriser_threads{"LP_NUM_THREADS"};

}  // namespace

bool prefer_quick_shader_compiles() { return shader_options.set_unless_present("nopt"); }

bool limit_rasteriser_threads(unsigned processor_threads) {
    if (processor_threads <= kMostRasteriserThreads) return false;
    return rasteriser_threads.set_unless_present(std::to_string(kMostRasteriserThreads).c_str());
}

std::vector<char*> environment_for_children() {
    auto kept = environment_without(environ, {});
    for (const DriverVariable* variable : {&shader_options, &rasteriser_threads})
        if (variable->set) kept = environment_without(kept.data(), variable->name);
    return kept;
}

std::vector<char*> environment_without(char* const* environment, std::string_view name) {
    std::vector<char*> kept;
    for (char* const* entry = environment; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (!name.empty() && text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=')
            continue;
        kept.push_back(*entry);
    }
    kept.push_back(nullptr);
    return kept;
}

}  // namespace util::driver_options
