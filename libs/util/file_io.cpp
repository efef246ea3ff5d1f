#include "util/file_io.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace util {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Closes the descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::expected<void, std::error_code> write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const auto written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

}  // namespace

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path) {
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(last_error());
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return std::unexpected(last_error());
    if (S_ISDIR(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));

    std::string content;
    if (info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const auto got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::string_view content) {
    auto temporary = path;
    temporary += ".tmp";
    return write_file_atomically(path, content, temporary);
}

std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::string_view content,
                                                           const std::filesystem::path& temporary) {
    auto fail = [&](std::error_code error) -> std::expected<void, std::error_code> {
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    };
    {
        Fd file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (file.fd < 0) return std::unexpected(last_error());
        if (auto written = write_all(file.fd, content); !written) return fail(written.error());
        if (::fdatasync(file.fd) != 0) return fail(last_error());
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(last_error());
    return {};
}

}  // namespace util
