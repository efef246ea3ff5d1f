/*
 * Formats a log message once and writes the same bytes to the error stream and then to the file.
 * Formatter and file have a lock each, and no method holds both, so a slow file write does not
 * keep other threads from formatting.
 */
#include "diagnostics/tee_writer.hpp"

#include <cerrno>

#include <spdlog/pattern_formatter.h>

#include "util/log.hpp"

namespace kestrava::diagnostics {
namespace {

// Writes all of `bytes`, again after partial writes and interruptions;
// stops silently at an error or a write of nothing.
void write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // Nothing was written before the interruption, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

TeeWriter::TeeWriter(std::optional<LogFile> file, int error_stream)
    : file_(std::move(file)), error_stream_(error_stream), formatter_(std::make_unique<util::log::LineFormatter>()) {}

size_t TeeWriter::write(std::string_view bytes) {
    write_all(error_stream_, bytes);
    if (file_) {
        std::lock_guard lock(file_mutex_);
        write_all(file_->descriptor(), bytes);
    }
    return bytes.size();
}

void TeeWriter::log(const spdlog::details::log_msg& message) {
    // The buffer belongs to this call, so the formatter lock can be released before the writes
    // begin.
    spdlog::memory_buf_t line;
    {
        std::lock_guard lock(formatter_mutex_);
        formatter_->format(message, line);
    }
    write(std::string_view(line.data(), line.size()));
}

// There is no buffer to empty, as write passes the bytes straight to the system; taking the lock
// only waits for a file write in progress.
void TeeWriter::flush() { std::lock_guard lock(file_mutex_); }

void TeeWriter::set_pattern(const std::string& pattern) {
    set_formatter(std::make_unique<spdlog::pattern_formatter>(pattern));
}

void TeeWriter::set_formatter(std::unique_ptr<spdlog::formatter> formatter) {
    std::lock_guard lock(formatter_mutex_);
    formatter_ = std::move(formatter);
}

}  // namespace kestrava::diagnostics
