#include "media/image_disk_cache.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "persistence/disk_cache.hpp"

namespace kestrava::net_images {
namespace fs = std::filesystem;
namespace {

// Trailer after the image bytes: the key, its length (4 bytes, little endian), the mark.
constexpr std::string_view kMark = "KIMG2URL";
constexpr size_t kTrailerFixed = 4 + kMark.size();

constexpr std::array<std::string_view, 4> kNeverCached = {"/attachments/", "/ephemeral-attachments/", "/external/",
                                                         "://images-ext-"};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool read_exactly(int fd, char* into, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool write_all(int fd, const char* from, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

std::string trailer(std::string_view key) {
    std::string out(key);
    const auto length = static_cast<uint32_t>(key.size());
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xFF);
    out += kMark;
    return out;
}

// The image part of a whole file when its trailer names `key`.
std::optional<size_t> image_length(const std::string& content, std::string_view key) {
    const std::string expected = trailer(key);
    if (content.size() < expected.size() || !std::string_view(content).ends_with(expected)) return std::nullopt;
    return content.size() - expected.size();
}

struct Listed {
    fs::path path;
    fs::file_time_type time;
    uint64_t size;
};

std::optional<Listed> describe(const fs::directory_entry& entry) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) return std::nullopt;
    const auto since_epoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Listed{entry.path(), fs::file_time_type(std::chrono::duration_cast<fs::file_time_type::duration>(since_epoch)),
                  static_cast<uint64_t>(info.st_size)};
}

}  // namespace

std::string cache_file_name(std::string_view key) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : key) hash = (hash ^ byte) * 0x100000001b3ull;
    return fmt::format("{:016x}{:04x}", hash, key.size() % 65536);
}

std::optional<fs::path> cache_file_path(const fs::path& dir, std::string_view key) {
    for (std::string_view text : kNeverCached)
        if (key.find(text) != std::string_view::npos) return std::nullopt;
    return dir / cache_file_name(key);
}

media::SharedBytes read_cache_file(const fs::path& path, std::string_view key) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return {};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || info.st_size < 0) return {};
    std::string content(static_cast<size_t>(info.st_size), '\0');
    if (!read_exactly(fd.get(), content.data(), content.size())) return {};
    const auto length = image_length(content, key);
    if (!length || *length == 0) return {};
    content.resize(*length);
    return media::SharedBytes::adopt(std::move(content));
}

void write_cache_file(const fs::path& path, std::string_view key, std::string_view bytes) {
    fs::path part = path;
    part += ".part";
    {
        Fd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (fd.get() < 0) return;
        const std::string end = trailer(key);
        if (!write_all(fd.get(), bytes.data(), bytes.size()) || !write_all(fd.get(), end.data(), end.size())) return;
    }
    std::error_code ignored;
    fs::rename(part, path, ignored);
}

void trim_disk_cache(const fs::path& dir) {
    std::vector<Listed> entries;
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) return;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        if (auto listed = describe(*it)) entries.push_back(std::move(*listed));
    }
    uint64_t total = 0;
    for (const auto& entry : entries) total += entry.size;
    if (total <= kDiskTrimAbove) return;
    std::stable_sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.time < b.time; });
    for (const auto& entry : entries) {
        if (total <= kDiskTrimTo) break;
        if (::unlink(entry.path.c_str()) == 0) total -= entry.size;
    }
}

void clear_disk_cache(const std::optional<fs::path>& cache_dir) {
    if (cache_dir) cache::remove_files_in(*cache_dir / kDiskCacheFolder);
}

void prune_disk_cache(const fs::path& current, const std::optional<fs::path>& old) {
    if (old) {
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(*old, error))) cache::remove_dir_all(*old);
    }
    trim_disk_cache(current);
}

}  // namespace kestrava::net_images
