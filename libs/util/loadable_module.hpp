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

// Logs, under `log_target`, that a module failed to load: after `what_fails`.
void log_failure(const char* log_target, std::string_view what_fails, const std::string& error);

// A module's seam: its file, its entry and the table's version, `what` names it
// in the errors, `build_path` is where this build made it ("" for nowhere), and
// a failure is logged once under `log_target` after `what_fails`. One seam per
// `Api` type: `module()` keeps one result per type.
template <class Api>
struct Seam {
    const char* file_name;
    const char* entry_name;
    std::uint32_t version;
    const char* what;
    const char* build_path;
    const char* log_target;
    const char* what_fails;

    // Beside the running program, then `build_path`; absolute paths only.
    std::vector<std::filesystem::path> paths() const { return beside_program(file_name, build_path); }

    // The module from the first of `paths` that exists; the error says what was
    // missing or wrong.
    std::expected<const Api*, std::string> load(const std::vector<std::filesystem::path>& paths) const {
        return loadable_module::load<Api>(paths, file_name, what, entry_name, version);
    }

    // The module from `paths()`, loaded once per process by the first caller
    // (any thread); a failure is logged once and every later call gives the
    // same result.
    const std::expected<const Api*, std::string>& module() const {
        static const auto loaded = [this] {
            auto api = load(paths());
            if (!api) log_failure(log_target, what_fails, api.error());
            return api;
        }();
        return loaded;
    }
};

}  // namespace util::loadable_module
