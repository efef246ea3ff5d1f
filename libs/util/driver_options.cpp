#include "util/driver_options.hpp"

#include <unistd.h>  // environ

#include <atomic>
#include <cstdlib>
#include <string>

namespace util::driver_options {
namespace {

constexpr const char* kShaderOptions = "GALLIVM_PERF";
std::atomic<bool> shader_options_set{false};

}  // namespace

bool prefer_quick_shader_compiles() {
    const bool set = std::getenv(kShaderOptions) == nullptr && ::setenv(kShaderOptions, "nopt", 0) == 0;
    shader_options_set = set;
    return set;
}

std::vector<char*> environment_for_children() {
    if (!shader_options_set) return environment_without(environ, {});
    return environment_without(environ, kShaderOptions);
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
