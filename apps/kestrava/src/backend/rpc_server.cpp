#include "backend/rpc_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "backend/json_access.hpp"
#include "backend/rpc_protocol.hpp"
#include "backend/task_frame.hpp"
#include "util/log.hpp"

namespace kestrava::backend::rpc {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;
using Local = boost::asio::local::stream_protocol;
constexpr auto kTuple = boost::asio::as_tuple(boost::asio::use_awaitable);

spdlog::logger& rpc_log() {
    static auto instance = util::log::logger("kestrava::rpc");
    return *instance;
}

// How long a test connection to an existing name may take before the name
// counts as held.
constexpr int kProbeTimeoutMs = 250;

bool fits_socket_address(const std::string& path) { return path.size() < sizeof(sockaddr_un::sun_path); }

enum class Entry { absent, live, stale, foreign };

// What is at `path`: a socket of ours that answers (live) or refuses (stale),
// or something else that is left alone (another user's, not a socket).
Entry probe(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Entry::absent : Entry::foreign;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid() || !fits_socket_address(path)) return Entry::foreign;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Entry::foreign;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    Entry entry = Entry::live;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED) {
            entry = Entry::stale;
        } else if (errno == EINPROGRESS || errno == EAGAIN) {
            // A busy server: wait a bounded while for it; no answer keeps it as held.
            pollfd watch{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (::poll(&watch, 1, kProbeTimeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                error == ECONNREFUSED)
                entry = Entry::stale;
        } else if (errno == ENOENT) {
            entry = Entry::absent;
        } else {
            entry = Entry::foreign;
        }
    }
    ::close(fd);
    return entry;
}

// The socket file is a socket with exactly the owner's read and write bits.
bool is_private(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && (info.st_mode & 07777) == 0600;
}

struct Bound {
    Local::acceptor acceptor;
    std::string path;
};

std::optional<Bound> bind_first_free(const boost::asio::any_io_executor& executor, const std::string& directory) {
    for (int n = 0; n <= 9; ++n) {
        auto path = socket_path(directory, n);
        const auto entry = probe(path);
        if (entry == Entry::live || entry == Entry::foreign) continue;
        if (entry == Entry::stale) ::unlink(path.c_str());
        if (!fits_socket_address(path)) continue;
        Local::acceptor acceptor(executor);
        boost::system::error_code error;
        acceptor.open(Local(), error);
        if (!error) acceptor.bind(Local::endpoint(path), error);
        if (error) continue;
        return Bound{std::move(acceptor), std::move(path)};
    }
    return std::nullopt;
}

// The connections whose handshake is awaited; the accept loop waits on
// `freed` while they are at the limit.
struct AwaitingHandshake {
    explicit AwaitingHandshake(const boost::asio::any_io_executor& executor) : freed(executor) {}
    std::size_t count = 0;
    boost::asio::steady_timer freed;
};

// A connection's place among those whose handshake is awaited, given back
// when it has shaken hands or ends.
class HandshakeSlot {
public:
    explicit HandshakeSlot(std::shared_ptr<AwaitingHandshake> awaiting) : awaiting_(std::move(awaiting)) {
        ++awaiting_->count;
    }
    HandshakeSlot(HandshakeSlot&& other) noexcept = default;
    ~HandshakeSlot() { release(); }

    void release() {
        if (!awaiting_) return;
        --awaiting_->count;
        awaiting_->freed.cancel();
        awaiting_.reset();
    }

private:
    std::shared_ptr<AwaitingHandshake> awaiting_;
};

awaitable<boost::system::error_code> write_frame(Local::socket& stream, Opcode opcode, const json::value& payload) {
    const auto bytes = frame_bytes(opcode, payload);
    auto [error, written] = co_await boost::asio::async_write(stream, boost::asio::buffer(bytes), kTuple);
    (void)written;
    co_return error;
}

// What one program's connection keeps between its frames.
struct Connection {
    Local::socket stream;
    EventSink sink;
    std::shared_ptr<RpcUserRecord> user;
    std::uint64_t number = 0;
    std::optional<std::string> client_id;
};

// Reads one frame and answers it; false when the connection ends.
awaitable<bool> serve_frame(Connection& connection) {
    auto& stream = connection.stream;
    unsigned char header_bytes[kHeaderBytes];
    auto [header_error, header_read] = co_await boost::asio::async_read(stream, boost::asio::buffer(header_bytes), kTuple);
    (void)header_read;
    if (header_error) co_return false;
    const auto header = read_header(header_bytes);
    if (header.length > kMaxPayload) co_return false;
    std::string text(header.length, '\0');
    if (header.length > 0) {
        auto [body_error, body_read] = co_await boost::asio::async_read(stream, boost::asio::buffer(text), kTuple);
        (void)body_read;
        if (body_error) co_return false;
    }
    const auto payload = parse_payload(text);
    boost::system::error_code written;
    switch (static_cast<Opcode>(header.opcode)) {
        case Opcode::handshake: {
            auto id = handshake_client_id(payload);
            if (!id) {
                co_await write_frame(stream, Opcode::close, invalid_client_payload());
                co_return false;
            }
            connection.client_id = std::move(id);
            rpc_log().info("rpc: program connected (application {})", *connection.client_id);
            written = co_await write_frame(stream, Opcode::frame, ready_payload(connection.user->get()));
            break;
        }
        case Opcode::frame: {
            if (!connection.client_id) co_return false;
            auto cmd = text_member(&payload, "cmd").value_or("");
            const auto* nonce = member(payload, "nonce");
            auto reply = handle_command(cmd, payload, nonce ? *nonce : json::value(nullptr), connection.number,
                                        *connection.client_id, connection.sink);
            written = co_await write_frame(stream, Opcode::frame, reply);
            break;
        }
        case Opcode::close: co_return false;
        case Opcode::ping: written = co_await write_frame(stream, Opcode::pong, payload); break;
        default: break;
    }
    co_return !written;
}

// One program's connection, until it closes, errs, breaks the protocol or
// has not shaken hands within `handshake_time`.
awaitable<void> connection_task(Local::socket stream, EventSink sink, std::shared_ptr<RpcUserRecord> user,
                                std::uint64_t number, HandshakeSlot slot, std::chrono::milliseconds handshake_time) {
    using namespace boost::asio::experimental::awaitable_operators;
    Connection connection{std::move(stream), std::move(sink), std::move(user), number, std::nullopt};
    boost::asio::steady_timer deadline(co_await boost::asio::this_coro::executor, handshake_time);
    bool open = true;
    // Until the handshake each frame races the deadline, its reads and writes
    // alike: a program that stays silent or stops reading is closed then.
    while (open && !connection.client_id) {
        auto raced = co_await (serve_frame(connection) || deadline.async_wait(kTuple));
        open = raced.index() == 0 && std::get<0>(raced);
    }
    slot.release();
    while (open) open = co_await serve_frame(connection);
    if (connection.client_id)
        connection.sink.send(
            {Event::RpcActivity{.connection = connection.number, .change = Event::RpcActivity::Ended{}}});
    boost::system::error_code ignored;
    connection.stream.close(ignored);
}

awaitable<void> serve_here(EventSink sink, std::shared_ptr<RpcUserRecord> user, std::string directory,
                           std::shared_ptr<boost::asio::cancellation_signal> stop, Limits limits) {
    const auto executor = co_await boost::asio::this_coro::executor;
    auto bound = bind_first_free(executor, directory);
    if (!bound) {
        rpc_log().warn("rpc: every discord-ipc socket is in use; Rich Presence is off");
        co_return;
    }
    // Private before anyone can connect: nothing is served otherwise.
    if (::chmod(bound->path.c_str(), 0600) != 0 || !is_private(bound->path)) {
        rpc_log().warn("rpc: could not make {} private: {}; Rich Presence is off", bound->path,
                       std::error_code(errno, std::generic_category()).message());
        bound->acceptor.close();
        ::unlink(bound->path.c_str());
        co_return;
    }
    boost::system::error_code error;
    bound->acceptor.listen(Local::socket::max_listen_connections, error);
    if (error) {
        rpc_log().warn("rpc: could not listen on {}: {}; Rich Presence is off", bound->path, error.message());
        co_return;
    }
    rpc_log().info("rpc: serving Rich Presence on {}", bound->path);
    auto awaiting = std::make_shared<AwaitingHandshake>(executor);
    std::uint64_t next_connection = 1;
    boost::asio::steady_timer pause(executor);
    for (;;) {
        while (awaiting->count >= limits.awaiting_handshake) {
            // Further programs wait in the backlog until a place is given back.
            awaiting->freed.expires_at(boost::asio::steady_timer::time_point::max());
            co_await awaiting->freed.async_wait(boost::asio::bind_cancellation_slot(stop->slot(), kTuple));
            // A place given back leaves room; no room means the wait was stopped.
            if (awaiting->count >= limits.awaiting_handshake) co_return;
        }
        auto [accept_error, stream] = co_await bound->acceptor.async_accept(
            boost::asio::bind_cancellation_slot(stop->slot(), kTuple));
        if (accept_error == boost::asio::error::operation_aborted) co_return;
        if (accept_error == boost::asio::error::would_block || accept_error == boost::asio::error::try_again) continue;
        if (accept_error) {
            rpc_log().warn("rpc: accept failed: {}", accept_error.message());
            pause.expires_after(std::chrono::seconds(1));
            co_await pause.async_wait(kTuple);
            continue;
        }
        spawn_task(executor,
                   connection_task(std::move(stream), sink, user, next_connection++, HandshakeSlot(awaiting),
                                   limits.handshake_time),
                   "rich presence connection");
    }
}

}  // namespace

std::string socket_directory() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"})
        if (const char* value = std::getenv(name)) return value;
    return "/tmp";
}

std::string socket_path(const std::string& directory, int n) {
    std::string name = "discord-ipc-" + std::to_string(n);
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

awaitable<void> serve(EventSink sink, std::shared_ptr<RpcUserRecord> user, std::string directory,
                      std::shared_ptr<boost::asio::cancellation_signal> stop, Limits limits) {
    return serve_here(std::move(sink), std::move(user), std::move(directory), std::move(stop), limits);
}

}  // namespace kestrava::backend::rpc
