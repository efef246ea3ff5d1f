/*
 * Opens the log file for writing and returns its descriptor and path, or nothing when there is no
 * data directory or no name can be opened. A normal instance tries the main name and then a second
 * one, while a test instance has a single name of its own. The last main log is renamed first,
 * because opening truncates it.
 */
#include "diagnostics/log_file.hpp"

#include <span>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrava::diagnostics {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLogName = "kestrava.log";
constexpr const char* kPreviousLogName = "kestrava-previous.log";
constexpr const char* kSecondLogName = "kestrava-2.log";
constexpr const char* kTestLogName = "kestrava-test.log";

// Keeps the last non-empty log: an empty one is simply truncated again, and
// anything that is not a regular file is left for the open to refuse.
void keep_previous_log(const fs::path& dir) {
    struct stat info {};
    const auto current = dir / kLogName;
    if (::stat(current.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return;
    // If the rename fails, logging goes on and the open may truncate the old log.
    std::error_code ignored;
    fs::rename(current, dir / kPreviousLogName, ignored);
}

}  // namespace

LogFile::~LogFile() {
    // A negative descriptor means that there is nothing to close.
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<LogFile> open_log_file(const std::optional<fs::path>& data_dir, bool test_instance) {
    if (!data_dir) return std::nullopt;
    std::error_code ignored;
    fs::create_directories(*data_dir, ignored);
    static constexpr const char* kNormalNames[] = {kLogName, kSecondLogName};
    static constexpr const char* kTestNames[] = {kTestLogName};
    const auto candidates =
        test_instance ? std::span<const char* const>(kTestNames) : std::span<const char* const>(kNormalNames);
    for (const char* name : candidates) {
        if (std::string_view(name) == kLogName) keep_previous_log(*data_dir);
        const auto path = *data_dir / name;
        // O_CLOEXEC keeps the descriptor out of programs started later; the umask narrows 0666.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (descriptor >= 0) return LogFile(descriptor, path);
    }
    return std::nullopt;
}

}  // namespace kestrava::diagnostics
