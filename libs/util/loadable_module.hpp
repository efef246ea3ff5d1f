#pragma once
// Loading a module of the program (a shared object made by this build) by an
// absolute path: beside the running program, or where the build made it.
// Never a search path, so nobody can plant a library the program then loads.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/log.hpp"

namespace util::loadable_module {

// `file_name` beside the running program, then `build_path` when it is not empty.
std::vector<std::filesystem::path> beside_program(std::string_view file_name, std::string_view build_path);

struct Entry {
    std::filesystem::path path;
    void* function = nullptr;
};

// The function `entry_name` of the first of `paths` that exists (relative paths
// are skipped); `what` names the module in the errors, which say what was
// missing or wrong. A file that exists but does not load is an error, not a
// reason to try the next path.
std::expected<Entry, std::string> open_entry(const std::vector<std::filesystem::path>& paths, std::string_view file_name,
                                             std::string_view what, const char* entry_name);

// The module's table of functions: its entry takes nothing and returns the
// table, whose first field is its version.
template <class Api>
std::expected<const Api*, std::string> load(const std::vector<std::filesystem::path>& paths, std::string_view file_name,
                                            std::string_view what, const char* entry_name, std::uint32_t version) {
    auto entry = open_entry(paths, file_name, what, entry_name);
    if (!entry) return std::unexpected(entry.error());
    const Api* api = reinterpret_cast<const Api* (*)()>(entry->function)();
    if (!api) return std::unexpected("the file " + entry->path.string() + " is not the " + std::string(what));
    if (api->version != version)
        return std::unexpected("the " + std::string(what) + " " + entry->path.string() +
                               " is of another version of the program");
    return api;
}

// What `load` gives, loaded once per process by the first caller (any thread;
// one static per `Load` type, so pass a lambda of its own); a failure is logged
// once under `log_target`, after `what_fails`.
template <class Load>
const auto& load_once(Load load, const char* log_target, std::string_view what_fails) {
    static const auto loaded = [&] {
        auto api = load();
        if (!api) util::log::logger(log_target)->error("{}: {}", what_fails, api.error());
        return api;
    }();
    return loaded;
}

}  // namespace util::loadable_module
