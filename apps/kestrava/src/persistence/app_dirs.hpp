#pragma once
// The program's two per-user directories: the data directory (settings and
// account files; a separate copy for a test instance) and the cache directory
// (what can be fetched again, including the per-account disk cache).

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace kestrava::app {

// Environment lookup; none when the variable is unset or not valid UTF-8.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> process_env(const char* name);

// Set (any value, even empty) for an instance that keeps its settings and log apart.
inline constexpr const char* kKeepOthersVariable = "KESTRAVA_KEEP_OTHERS";
bool keep_others_set(const EnvLookup& env = process_env);

// $XDG_DATA_HOME/kestrava or ~/.local/share/kestrava; none without a home directory.
std::optional<std::filesystem::path> platform_data_dir(const EnvLookup& env = process_env);
// $XDG_CACHE_HOME/kestrava or ~/.cache/kestrava; none without a home directory.
std::optional<std::filesystem::path> platform_cache_dir(const EnvLookup& env = process_env);

// The data directory for this environment: the platform's, or its test
// sibling (seeded on first use) when KESTRAVA_KEEP_OTHERS is set.
std::optional<std::filesystem::path> resolve_data_dir(const EnvLookup& env);

// The data directory of the process, resolved once on first use.
std::optional<std::filesystem::path> data_dir();

// The cache directory (not the data directory, despite its name); computed on
// every call and shared by normal and test instances.
std::optional<std::filesystem::path> project_data_dir();

// "<name>-test" beside `normal`, created as a copy of it when missing.
std::filesystem::path test_data_dir(const std::filesystem::path& normal);

// Copies a tree, leaving out "api-dump" directories and "*.log" files; files
// that cannot be copied are skipped, directory failures end the copy.
std::expected<void, std::error_code> copy_dir(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace kestrava::app
