/*
 * Works out the per-user data and cache directories from an environment lookup that callers can
 * replace. Both come from xdg_dir, which falls back to the home directory. For an instance kept
 * apart, resolve_data_dir swaps the data directory for a sibling that test_data_dir fills with
 * copy_dir on first use, while the cache directory stays shared.
 */
#include "persistence/app_dirs.hpp"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "util/once_value.hpp"
#include "util/utf8.hpp"

namespace kestrava::app {
namespace fs = std::filesystem;
namespace {

constexpr const char* kProduct = "kestrava";

std::optional<fs::path> home_dir(const EnvLookup& env) {
    if (auto home = env("HOME"); home && !home->empty()) return fs::path(*home);
    // Holds the strings `entry` points at, so the path has to be built before it goes out of
    // scope.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return fs::path(found->pw_dir);
    return std::nullopt;
}

// An XDG base directory: the variable when it holds an absolute path, else the fallback under home.
std::optional<fs::path> xdg_dir(const EnvLookup& env, const char* variable, const char* under_home) {
    // An empty or relative value is treated as unset. An absolute one such as /data gives
    // /data/kestrava.
    if (auto value = env(variable); value && fs::path(*value).is_absolute()) return fs::path(*value) / kProduct;
    auto home = home_dir(env);
    if (!home) return std::nullopt;
    return *home / under_home / kProduct;
}

}  // namespace

std::optional<std::string> process_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !util::utf8_valid(value)) return std::nullopt;
    return std::string(value);
}

bool keep_others_set(const EnvLookup& env) { return env(kKeepOthersVariable).has_value(); }

std::optional<fs::path> platform_data_dir(const EnvLookup& env) { return xdg_dir(env, "XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> platform_cache_dir(const EnvLookup& env) { return xdg_dir(env, "XDG_CACHE_HOME", ".cache"); }

std::optional<fs::path> resolve_data_dir(const EnvLookup& env) {
    auto normal = platform_data_dir(env);
    if (!normal || !keep_others_set(env)) return normal;
    return test_data_dir(*normal);
}

std::optional<fs::path> data_dir() {
    static util::OnceValue<std::optional<fs::path>> resolved;
    // The result is kept for the life of the process, so later changes to the environment have no
    // effect on it.
    return resolved.get_or_init([] { return resolve_data_dir(process_env); });
}

std::optional<fs::path> project_data_dir() { return platform_cache_dir(); }

fs::path test_data_dir(const fs::path& normal) {
    auto base = normal;
    while (base.has_relative_path() && base.filename().empty()) base = base.parent_path();  // trailing separators
    auto name = base.filename().string();
    // A path without a usable last part still needs a name: "/" gives "/config-test", while
    // "/a/b/" has lost its separator above and gives "/a/b-test".
    if (name.empty() || name == "." || name == "..") name = "config";
    const auto parent = base.has_relative_path() ? base.parent_path() : base;
    const auto sibling = parent / (name + "-test");

    std::error_code error;
    if (fs::exists(fs::status(sibling, error))) return sibling;  // seeded before: never copied again

    // Copying goes to a name of this process's own, and the rename then makes the whole tree
    // appear at once. A copy broken off halfway is thus not taken for a seeded one by the check
    // above.
    const auto partial = parent / (name + "-test." + std::to_string(::getpid()) + ".partial");
    bool seeded = copy_dir(normal, partial).has_value();
    if (seeded) {
        fs::rename(partial, sibling, error);
        seeded = !error;
    }
    // Also reached when another process filled the sibling first, since a rename onto a non-empty
    // directory fails. The path is returned either way, even if nothing exists there.
    if (!seeded) fs::remove_all(partial, error);
    return sibling;
}

std::expected<void, std::error_code> copy_dir(const fs::path& source, const fs::path& target) {
    std::error_code error;
    fs::create_directories(target, error);
    if (error) return std::unexpected(error);
    fs::directory_iterator entries(source, error);
    if (error) return std::unexpected(error);
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const auto path = source / it->path().filename();
        std::error_code kind_error;
        // Directories are handled before the ".log" test, so a directory with that ending is still
        // copied. A failure inside a nested one is passed up and ends the whole copy.
        if (fs::is_directory(path, kind_error)) {
            if (path.filename() == "api-dump") continue;
            if (auto copied = copy_dir(path, target / path.filename()); !copied) return copied;
            continue;
        }
        if (path.extension() == ".log") continue;
        std::error_code copy_error;
        // copy_error is not looked at, so one unreadable file does not cost the rest of the tree.
        fs::copy_file(path, target / path.filename(), fs::copy_options::overwrite_existing, copy_error);
    }
    return {};
}

}  // namespace kestrava::app
