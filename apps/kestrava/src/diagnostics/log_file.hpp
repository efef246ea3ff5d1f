#pragma once
// The log file of the run: which name is used and the rotation of the
// previous log.

#include <filesystem>
#include <optional>
#include <utility>

namespace kestrava::diagnostics {

// An open log file; closes its descriptor when it goes.
class LogFile {
public:
    LogFile(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}
    LogFile(LogFile&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}
    LogFile& operator=(LogFile&&) = delete;
    LogFile(const LogFile&) = delete;
    ~LogFile();

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

private:
    int descriptor_;
    std::filesystem::path path_;
};

// Opens the log file in `data_dir` (created when missing), truncated: a normal
// instance tries "kestrava.log" (moving a non-empty one to
// "kestrava-previous.log" first), then "kestrava-2.log"; a test instance only
// "kestrava-test.log". None without a data directory or when every name fails.
std::optional<LogFile> open_log_file(const std::optional<std::filesystem::path>& data_dir, bool test_instance);

}  // namespace kestrava::diagnostics
