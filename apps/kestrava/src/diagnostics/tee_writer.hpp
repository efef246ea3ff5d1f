#pragma once
// The logger's output: every line goes to standard error and, when one could
// be opened, to the log file.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <spdlog/sinks/sink.h>
#include <unistd.h>

#include "diagnostics/log_file.hpp"

namespace kestrava::diagnostics {

class TeeWriter final : public spdlog::sinks::sink {
public:
    explicit TeeWriter(std::optional<LogFile> file, int error_stream = STDERR_FILENO);

    // Writes to standard error, then (under the file lock, so lines of
    // different threads never interleave in the file) to the log file.
    // Errors on either output are dropped; the whole input counts as written.
    size_t write(std::string_view bytes);

    void log(const spdlog::details::log_msg& message) override;
    // Takes and releases the file lock; nothing is synced to disk.
    void flush() override;
    void set_pattern(const std::string& pattern) override;
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override;

private:
    std::optional<LogFile> file_;
    int error_stream_;
    std::mutex file_mutex_;
    std::mutex formatter_mutex_;
    std::unique_ptr<spdlog::formatter> formatter_;
};

}  // namespace kestrava::diagnostics
