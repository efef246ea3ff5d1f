#include "util/loadable_module.hpp"

#include <dlfcn.h>

#include "util/log.hpp"

namespace util::loadable_module {

std::vector<std::filesystem::path> beside_program(std::string_view file_name, std::string_view build_path) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) paths.push_back(program.parent_path() / file_name);
    if (!build_path.empty()) paths.emplace_back(build_path);
    return paths;
}

std::expected<Entry, std::string> open_entry(const std::vector<std::filesystem::path>& paths, std::string_view file_name,
                                             std::string_view what, const char* entry_name) {
    const std::string name(what);
    std::string looked;
    for (const auto& path : paths) {
        if (!path.is_absolute()) continue;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            looked += (looked.empty() ? "" : ", ") + path.string();
            continue;
        }
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            return std::unexpected("the " + name + " " + path.string() + " could not be loaded: " +
                                   (why ? why : "unknown error"));
        }
        void* function = ::dlsym(handle, entry_name);
        if (!function) return std::unexpected("the file " + path.string() + " is not the " + name);
        return Entry{path, function};
    }
    return std::unexpected("the " + name + " " + std::string(file_name) + " is missing (looked for " +
                           (looked.empty() ? std::string("it beside the program") : looked) + ")");
}

void log_failure(const char* log_target, std::string_view what_fails, const std::string& error) {
    util::log::logger(log_target)->error("{}: {}", what_fails, error);
}

}  // namespace util::loadable_module
