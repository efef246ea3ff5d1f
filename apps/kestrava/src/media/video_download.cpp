/*
 * Fetches a video over HTTP, either into a file with `download` or into memory with `fetch`. Both
 * resolve the address and block the calling thread in `exchange` until the request is over.
 * `download` hands the request a body sink, which checks the stop flag and the byte limit before
 * FileSink writes a chunk. Failures come back as text.
 */
#include "media/video_download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include "discord/http/server_base.hpp"
#include "discord/http/transport.hpp"
#include "util/ascii.hpp"

namespace kestrava::video_player {
namespace {

constexpr std::array<std::string_view, 6> kVideoExtensions{"mp4", "m4v", "mov", "mkv", "avi", "webm"};

// The target file, opened on the first chunk (or at the end of an empty body).
class FileSink {
public:
    explicit FileSink(std::filesystem::path path) : path_(std::move(path)) {}
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    ~FileSink() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Can be called again: once open, the file keeps its contents and position, as O_TRUNC acts
    // only on the first call.
    bool open() {
        if (fd_ >= 0) return true;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) error_ = std::system_category().message(errno);
        return fd_ >= 0;
    }

    bool write(std::string_view chunk) {
        if (!open()) return false;
        // A write may take only part of the chunk, so the rest is tried again. An interrupted call
        // is repeated, and a result of 0 counts as an error because retrying it could loop
        // forever.
        while (!chunk.empty()) {
            const ssize_t wrote = ::write(fd_, chunk.data(), chunk.size());
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                error_ = wrote < 0 ? std::system_category().message(errno) : "the file took nothing";
                return false;
            }
            chunk.remove_prefix(std::size_t(wrote));
        }
        return true;
    }

    void fail(std::string text) { error_ = std::move(text); }
    const std::optional<std::string>& error() const { return error_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::optional<std::string> error_;
};

// One GET on a runtime of this thread, redirects followed; an error status is an error.
std::expected<discord::http::Incoming, std::string> exchange(discord::http::Outgoing request) {
    discord::http::ClientConfig client;
    client.follow_redirects = true;
    boost::asio::io_context runtime(1);
    auto done = boost::asio::co_spawn(runtime, discord::http::perform(client, std::move(request)),
                                      boost::asio::use_future);
    // Returns once the coroutine has finished, so `get` below doesn't wait; it would rethrow an
    // exception from the coroutine.
    runtime.run();
    auto answer = done.get();
    if (!answer) return std::unexpected(answer.error().text);
    if (answer->status >= 400 && answer->status <= 599)
        return std::unexpected("HTTP status " + std::to_string(answer->status));
    return std::move(*answer);
}

}  // namespace

std::string temp_file_name(std::string_view url, std::uint64_t random) {
    // Cutting the query and fragment first keeps a dot in `?x=.webm` from being taken for the
    // extension.
    const std::string_view path = url.substr(0, url.find_first_of("?#"));
    const std::size_t dot = path.rfind('.');
    const std::string extension = util::lower_ascii(dot == std::string_view::npos ? path : path.substr(dot + 1));
    bool known = false;
    for (const auto candidate : kVideoExtensions) known = known || extension == candidate;
    return fmt::format("{:016x}.{}", random, known ? extension : "mp4");
}

std::optional<std::string> download(const std::string& url, const std::filesystem::path& target,
                                    const std::atomic<bool>& stop, std::uint64_t max_bytes) {
    FileSink file(target);
    std::uint64_t total = 0;
    discord::http::Outgoing request;
    request.url = discord::server::resolve(url);
    // No time-out for the whole body: a large video takes as long as it takes.
    request.timeout = std::chrono::hours(24);
    request.body_sink = [&](std::string_view chunk) {
        if (stop) {
            file.fail("stopped");
            return false;
        }
        // Counted before writing: a total equal to the limit passes, and the chunk that would
        // exceed it is not written.
        total += chunk.size();
        if (total > max_bytes) {
            file.fail("the video is too big to download");
            return false;
        }
        return file.write(chunk);
    };
    auto answer = exchange(std::move(request));
    // The sink's reason goes first: after a stop or an exceeded limit it says more than the error
    // of the broken-off exchange.
    if (file.error()) return file.error();
    if (!answer) return answer.error();
    // An empty body never reaches the sink, so this creates the empty file; otherwise it is
    // already open.
    if (!file.open()) return file.error();
    return std::nullopt;
}

std::expected<std::string, std::string> fetch(const std::string& url, std::uint64_t max_bytes) {
    discord::http::Outgoing request;
    request.url = discord::server::resolve(url);
    request.timeout = std::chrono::hours(1);
    // The limit is left to the HTTP client here, as there is no sink to count the bytes.
    request.max_body_bytes = max_bytes;
    auto answer = exchange(std::move(request));
    if (!answer) return std::unexpected(answer.error());
    return std::move(answer->body);
}

}  // namespace kestrava::video_player
