// The Rich Presence socket from a local program's side: a blocking test
// client speaks the framed protocol to the server in a folder of its own.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "backend/rpc_server.hpp"
#include "backend_harness.hpp"
#include "support/temp_dir.hpp"
#include "util/json_text.hpp"

namespace {

using namespace backend_test;
using backend::Event;
namespace json = boost::json;
namespace rpc = kestrava::backend::rpc;

// A program on the machine: one blocking stream socket, reads bounded.
class IpcClient {
public:
    // The constructor records whether the connection succeeded and does not assert it, because one
    // test expects the attempt to fail.
    explicit IpcClient(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Without this bound a server that stays silent would block the test for good. After ten
        // seconds recv fails, receive() gives none and ended() gives false.
        timeval bound{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and the last byte is left alone, so the path stays terminated
        // even when it is cut.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~IpcClient() { ::close(fd_); }
    IpcClient(const IpcClient&) = delete;
    IpcClient& operator=(const IpcClient&) = delete;

    bool connected() const { return connected_; }

    // Writes the frame header as two 32-bit numbers, lowest byte first: the opcode, then the
    // length. 65537 becomes the bytes 01 00 01 00. The length is a separate argument so that a
    // test can announce more than it sends.
    void send_raw(std::uint32_t opcode, std::uint32_t length, std::string_view payload) {
        std::string bytes;
        for (auto word : {opcode, length})
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((word >> shift) & 0xff));
        bytes += payload;
        // MSG_NOSIGNAL turns a write to a closed connection into an error. Otherwise the signal
        // would end the whole test program.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    void send(std::uint32_t opcode, std::string_view payload) {
        send_raw(opcode, static_cast<std::uint32_t>(payload.size()), payload);
    }
    // Also takes the READY frame off the stream, so the next receive() gets the answer to the
    // caller's own first command.
    void handshake(std::string_view client_id = "123456") {
        send(0, R"({"v":1,"client_id":")" + std::string(client_id) + "\"}");
        auto ready = receive();
        ASSERT_TRUE(ready);
        ASSERT_EQ(ready->first, 1u);
    }

    // The next frame as (opcode, payload text); none at the end of the stream.
    std::optional<std::pair<std::uint32_t, std::string>> receive() {
        unsigned char header[8];
        // An ended stream, an error and the ten-second bound all look the same here. Tests that
        // must tell an end from silence use ended().
        if (!read_exactly(header, sizeof header)) return std::nullopt;
        auto word = [&](int at) {
            // Each byte is widened to 32 unsigned bits before it is shifted, as a high last byte
            // would not fit a signed int.
            return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 | std::uint32_t(header[at + 2]) << 16 |
                   std::uint32_t(header[at + 3]) << 24;
        };
        // The length is at byte 4 and the opcode at byte 0. A length of 0 is fine, since
        // read_exactly then succeeds without reading.
        std::string payload(word(4), '\0');
        if (!read_exactly(payload.data(), payload.size())) return std::nullopt;
        return std::pair{word(0), std::move(payload)};
    }
    // The server ended the connection (no further byte comes).
    bool ended() {
        char byte = 0;
        // recv gives 0 only when the other side has ended the stream. Waiting data gives 1 and a
        // timeout -1, both false here. A byte read this way is lost to later calls.
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    // A stream may hand over fewer bytes than asked for, so reading goes on until the size is
    // reached. An end in the middle of a frame counts as a failure.
    bool read_exactly(void* into, std::size_t size) {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            const auto got = ::recv(fd_, at, size, 0);
            if (got <= 0) return false;
            at += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd_;
    bool connected_ = false;
};

// The server on a runtime thread of its own, like the backend's.
class RpcRun {
public:
    // With start_now false a test can prepare the socket folder first. The user record is filled
    // before the server starts because READY carries it.
    explicit RpcRun(rpc::Limits limits = {}, bool start_now = true) : limits_(limits) {
        user->set(json::parse(R"({"id":"42","username":"kes"})"));
        if (start_now) start();
    }
    // run() returns only once the context is stopped, so the stop has to come before the join. The
    // thread uses members of this object and must be gone before they are. joinable() covers a run
    // that was never started.
    ~RpcRun() {
        context_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void start() {
        // The directory is read here, so a test that wants another one has to change it before
        // calling start().
        boost::asio::co_spawn(context_, rpc::serve(sink_, user, directory, stop_, limits_),
                              boost::asio::detached);
        // This runs on the calling thread, and the runtime thread starts afterwards, so the two
        // never run the context together. When start() returns, the socket exists or every name
        // was given up.
        context_.poll();  // binds before the test connects
        thread_ = std::thread([this] { context_.run(); });
    }
    std::string path(int n) const { return rpc::socket_path(directory, n); }

    // The next Rich Presence event within the bound.
    std::optional<Event::RpcActivity> next_activity(std::chrono::milliseconds bound = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            // The queue is emptied before the deadline is looked at, so even a short bound sees
            // what has already arrived. Events of other kinds are taken out and dropped.
            while (auto event = events_.try_receive())
                if (auto* activity = std::get_if<Event::RpcActivity>(&event->event.value)) return std::move(*activity);
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            // Wakes on a change, or after 50 ms to look at the deadline again.
            repaint_->wait_for_change(50ms);
        }
    }

    test_support::TempDir folder;
    // Set from the folder above, which must therefore be declared first.
    std::string directory = folder.path().string();
    std::shared_ptr<backend::RpcUserRecord> user = std::make_shared<backend::RpcUserRecord>();

private:
    rpc::Limits limits_;
    std::shared_ptr<CountingRepaint> repaint_ = std::make_shared<CountingRepaint>();
    std::pair<backend::EventSink, backend::EventReceiver> queue_ = backend::event_queue(repaint_);
    // The two references point into the pair above, so the queue has to be declared before them.
    backend::EventSink& sink_ = queue_.first;
    backend::EventReceiver& events_ = queue_.second;
    std::shared_ptr<boost::asio::cancellation_signal> stop_ = std::make_shared<boost::asio::cancellation_signal>();
    boost::asio::io_context context_;
    std::thread thread_;
};

TEST(RpcHandshake, ReadyCarriesVersionOneAndTheUserRecord) {
    RpcRun run;
    IpcClient client(run.path(0));
    ASSERT_TRUE(client.connected());
    // The client claims version 7 and still gets version 1 back: the answer states the server's
    // own version.
    client.send(0, R"({"v":7,"client_id":"123456"})");
    auto ready = client.receive();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->first, 1u);
    // The text is compared byte by byte, so the sorted keys, the missing spaces and the null nonce
    // are part of what is checked.
    EXPECT_EQ(ready->second,
              R"({"cmd":"DISPATCH","data":{"config":{"api_endpoint":"//discord.com/api","cdn_host":"cdn.discordapp.com",)"
              R"("environment":"production"},"user":{"id":"42","username":"kes"},"v":1},"evt":"READY","nonce":null})");
}

TEST(RpcHandshake, InvalidClientIdsAreClosedWith4000) {
    RpcRun run;
    // A number in place of a string, a missing id and text that is not JSON end the same way as an
    // id with letters in it.
    for (std::string_view handshake : {R"({"client_id":"12a"})", R"({"client_id":""})", R"({"client_id":123})",
                                       R"({"v":1})", "not json"}) {
        SCOPED_TRACE(handshake);
        // The server closes after its answer, so each handshake needs a connection of its own.
        IpcClient client(run.path(0));
        client.send(0, handshake);
        auto closed = client.receive();
        ASSERT_TRUE(closed);
        // Opcode 2 is the closing frame. It has to arrive before the stream ends, so that the
        // program can learn the reason.
        EXPECT_EQ(closed->first, 2u);
        EXPECT_EQ(closed->second, R"({"code":4000,"message":"Invalid Client ID"})");
        EXPECT_TRUE(client.ended());
    }
    EXPECT_FALSE(run.next_activity(100ms)) << "no handshake, no event";
}

TEST(RpcFrames, CommandBeforeHandshakeEndsTheConnectionSilently) {
    RpcRun run;
    IpcClient client(run.path(0));
    client.send(1, R"({"cmd":"SUBSCRIBE","nonce":"n"})");
    // Unlike a bad client id, this gets no closing frame, only the end of the stream.
    EXPECT_FALSE(client.receive());
    EXPECT_FALSE(run.next_activity(100ms));
}

TEST(RpcFrames, OversizedFrameEndsTheConnectionAndDropsItsActivity) {
    RpcRun run;
    IpcClient client(run.path(0));
    client.handshake();
    client.send(1, R"({"cmd":"SET_ACTIVITY","args":{"activity":{"details":"x"}},"nonce":1})");
    // The reply is read first so that the next frame on the stream is the PING's answer and not
    // this one.
    ASSERT_TRUE(client.receive());
    auto set = run.next_activity();
    ASSERT_TRUE(set);
    ASSERT_TRUE(std::holds_alternative<Event::RpcActivity::Activity>(set->change));
    // The largest payload is taken (and, not being JSON, read as null: the PING echoes null).
    client.send(3, std::string(65536, ' '));
    auto pong = client.receive();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->second, "null");
    // 65537 is one more than the largest payload taken. The announced length alone ends the
    // connection.
    client.send_raw(1, 65537, "");
    EXPECT_TRUE(client.ended());
    auto ended = run.next_activity();
    ASSERT_TRUE(ended);
    // Ended carries the number of the connection that set the activity, which lets the receiver
    // drop the right one.
    EXPECT_EQ(ended->connection, set->connection);
    EXPECT_TRUE(std::holds_alternative<Event::RpcActivity::Ended>(ended->change));
}

TEST(RpcCommands, SetActivityMapsTheTypeAndReportsFirst) {
    struct Case {
        std::string_view type;
        std::int64_t sent;
    };
    RpcRun run;
    IpcClient client(run.path(0));
    client.handshake("777");
    // Types 3 and 5 pass through. The others tried here become 0: 1, 6 and -1, but also 2 written
    // as a decimal or as a string.
    for (auto [type, sent] : {Case{"1", 0}, Case{"2.0", 0}, Case{"5", 5}, Case{"3", 3}, Case{"-1", 0},
                              Case{"6", 0}, Case{"\"2\"", 0}}) {
        SCOPED_TRACE(type);
        client.send(1, R"({"cmd":"SET_ACTIVITY","nonce":"n1","args":{"activity":{"state":"s","type":)" +
                           std::string(type) + "}}}");
        auto reply = client.receive();
        ASSERT_TRUE(reply);
        // The reply holds the mapped type and gains the application id from the handshake.
        EXPECT_EQ(reply->second, R"({"cmd":"SET_ACTIVITY","data":{"application_id":"777","state":"s","type":)" +
                                     std::to_string(sent) + R"(},"evt":null,"nonce":"n1"})");
        auto event = run.next_activity();
        ASSERT_TRUE(event);
        // The event has the client id beside the activity and the type as it was written, so the
        // mapping touches the reply alone.
        const auto& set = std::get<Event::RpcActivity::Activity>(event->change);
        EXPECT_EQ(set.client_id, "777");
        ASSERT_TRUE(set.activity);
        EXPECT_EQ(util::json::to_text(set.activity->at("type")), std::string(type)) << "the event keeps what was sent";
    }
    client.send(1, R"({"cmd":"SET_ACTIVITY","nonce":2,"args":{"activity":null}})");
    auto cleared = client.receive();
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->second, R"({"cmd":"SET_ACTIVITY","data":null,"evt":null,"nonce":2})");
    auto event = run.next_activity();
    ASSERT_TRUE(event);
    // Clearing is still an Activity change, only with nothing in it. That keeps it apart from
    // Ended, after which the connection is gone.
    EXPECT_FALSE(std::get<Event::RpcActivity::Activity>(event->change).activity);
}

TEST(RpcCommands, OtherCommandsGetError1000WithTheirNonce) {
    struct Case {
        std::string_view request;
        std::string_view reply;
    };
    RpcRun run;
    IpcClient client(run.path(0));
    client.handshake();
    // Command names are matched exactly, so a lower-case "subscribe" is unknown. A missing command
    // is answered with a blank name. The nonce comes back whatever its type, with object keys
    // sorted, and as null when there was none.
    for (auto [request, reply] : {
             Case{R"({"cmd":"AUTHORIZE","nonce":{"b":1,"a":2}})",
                  R"({"cmd":"AUTHORIZE","data":{"code":1000,"message":"Kestrava only supports Rich Presence"},)"
                  R"("evt":"ERROR","nonce":{"a":2,"b":1}})"},
             Case{R"({"nonce":5})",
                  R"({"cmd":"","data":{"code":1000,"message":"Kestrava only supports Rich Presence"},)"
                  R"("evt":"ERROR","nonce":5})"},
             Case{R"({"cmd":"subscribe"})",
                  R"({"cmd":"subscribe","data":{"code":1000,"message":"Kestrava only supports Rich Presence"},)"
                  R"("evt":"ERROR","nonce":null})"},
             Case{R"({"cmd":"SUBSCRIBE","evt":"ACTIVITY_JOIN","nonce":"x"})",
                  R"({"cmd":"SUBSCRIBE","data":{"evt":"ACTIVITY_JOIN"},"evt":null,"nonce":"x"})"},
             Case{R"({"cmd":"UNSUBSCRIBE"})", R"({"cmd":"UNSUBSCRIBE","data":{"evt":null},"evt":null,"nonce":null})"},
         }) {
        SCOPED_TRACE(request);
        client.send(1, request);
        auto answer = client.receive();
        ASSERT_TRUE(answer);
        // Errors use opcode 1 like other replies, and the same connection serves the whole list,
        // so an unknown command does not end it.
        EXPECT_EQ(answer->first, 1u);
        EXPECT_EQ(answer->second, reply);
    }
}

TEST(RpcFrames, PingIsEchoedSortedAndCompact) {
    RpcRun run;
    IpcClient client(run.path(0));
    // There was no handshake on this connection: a PING is answered without one, while a command
    // would end it.
    client.send(3, R"( { "z" : 1 , "a" : [ 2 , { "y" : null , "b" : true } ] } )");
    auto pong = client.receive();
    ASSERT_TRUE(pong);
    // The answer has an opcode of its own, 4, and not the 3 that was sent.
    EXPECT_EQ(pong->first, 4u);
    EXPECT_EQ(pong->second, R"({"a":[2,{"b":true,"y":null}],"z":1})");
    client.send(3, "");
    pong = client.receive();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->second, "null");
    client.send(9, "{}");  // unknown opcodes are skipped
    client.send(3, "[1]");
    pong = client.receive();
    ASSERT_TRUE(pong);
    // Getting this answer next shows two things about opcode 9: it did not end the connection and
    // it got no reply.
    EXPECT_EQ(pong->second, "[1]");
}

TEST(RpcServer, SocketIsPrivateAndConnectionsAreNumberedInTurn) {
    RpcRun run;
    struct stat info {};
    // lstat looks at the name itself, so a link to a socket elsewhere would not pass as one.
    ASSERT_EQ(::lstat(run.path(0).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the special bits as well, so the mode must be exactly read and write for the
    // owner.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    std::vector<std::uint64_t> numbers;
    for (int round = 0; round < 3; ++round) {
        IpcClient client(run.path(0));
        client.handshake();
        // Opcode 2 from the program asks for the end. The event comes even though no activity was
        // ever set.
        client.send(2, "{}");
        EXPECT_TRUE(client.ended());
        // Waiting for the event in each round means that one connection is over before the next
        // begins, which fixes the order of the numbers.
        auto ended = run.next_activity();
        ASSERT_TRUE(ended);
        numbers.push_back(ended->connection);
    }
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(RpcServer, LiveNameIsLeftAndStaleNameIsTakenAgain) {
    // Another program's live server at 0: the next name.
    RpcRun other({}, false);
    // The name is occupied before the server starts, and this socket also listens. One that is
    // only bound refuses connections and would look like a leftover.
    const int live = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, other.path(0).c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(live, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(live, 4), 0);
    other.start();
    // No waiting is needed, because start() has bound the socket by the time it returns.
    EXPECT_TRUE(std::filesystem::exists(other.path(1)));
    IpcClient client(other.path(1));
    client.handshake();
    ::close(live);

    // A socket left by a run that ended: removed and bound again.
    RpcRun again({}, false);
    // Closing a Unix socket leaves its name in the folder, and that is the leftover this part
    // needs.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The address is used a second time. strncpy fills the rest with zeros, so nothing of the
    // first path remains behind a shorter one.
    std::strncpy(address.sun_path, again.path(0).c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    again.start();
    IpcClient reused(again.path(0));
    reused.handshake();
    // Without name 1, the server must have taken name 0 again instead of moving on past it.
    EXPECT_FALSE(std::filesystem::exists(again.path(1)));
}

TEST(RpcServer, NothingListensWhenEveryNameIsHeldOrTooLong) {
    RpcRun run({}, false);
    // Plain files are not ours to remove: every name stays taken.
    for (int n = 0; n <= 9; ++n) std::ofstream(run.path(n)) << "x";
    run.start();
    IpcClient client(run.path(0));
    // The file at name 0 is still there but is no socket, so the connection is refused.
    EXPECT_FALSE(client.connected());

    RpcRun deep({}, false);
    // A folder name of 120 characters alone is longer than the 108 bytes Linux has for a socket
    // path, so no name in it can be bound. The server must give up and not bind a shortened path.
    deep.directory = (deep.folder.path() / std::string(120, 'd')).string();
    std::filesystem::create_directory(deep.directory);
    deep.start();
    EXPECT_TRUE(std::filesystem::is_empty(deep.directory));
}

// As many silent programs as may await their handshake hold the next one
// back only until the server closes them at the handshake time or they close.
TEST(RpcServer, SilentProgramsKeepNoOneOutForLong) {
    // Taken from the default limits, so the test still fills every place if the number changes.
    const std::size_t places = rpc::Limits{}.awaiting_handshake;
    // The first case lets the server's 300 ms run out. In the second its limit of 600 s is far
    // beyond the client's ten-second read bound, so only the programs closing can free a place in
    // time.
    const struct {
        const char* name;
        std::chrono::milliseconds handshake_time;
        bool silent_ones_close;
    } cases[] = {
        {"closed by the server", 300ms, false},
        {"closed by the programs", 600s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the handshake time is changed; the other limits keep their defaults.
        RpcRun run({.handshake_time = c.handshake_time});
        std::vector<std::unique_ptr<IpcClient>> silent;
        for (std::size_t i = 0; i < places; ++i) {
            silent.push_back(std::make_unique<IpcClient>(run.path(0)));
            ASSERT_TRUE(silent.back()->connected());
        }
        // Connecting works although every place is held, since a Unix connection can wait in the
        // listen queue before the server accepts it. What is held back is the answer.
        IpcClient program(run.path(0));
        ASSERT_TRUE(program.connected());
        program.send(0, R"({"v":1,"client_id":"77"})");
        // Destroying the clients closes their sockets. This happens after the program has sent its
        // handshake, so it is already waiting when the places come free.
        if (c.silent_ones_close) silent.clear();
        const auto ready = program.receive();
        ASSERT_TRUE(ready) << "no READY for the program that shook hands";
        EXPECT_EQ(ready->first, 1u);
        // In the second case the list is empty by now and nothing is checked. In the first, each
        // silent client must find its stream ended.
        for (auto& client : silent) EXPECT_TRUE(client->ended());
    }
}

// Connections past their handshake hold no place: fifty at once are all served.
TEST(RpcServer, FiftyProgramsAtOnceAllGetReady) {
    RpcRun run;
    std::vector<std::unique_ptr<IpcClient>> programs;
    // All fifty connect before the first handshake is sent, so they are open together and none
    // gets served and closed before the next arrives.
    for (int i = 0; i < 50; ++i) {
        programs.push_back(std::make_unique<IpcClient>(run.path(0)));
        ASSERT_TRUE(programs.back()->connected());
    }
    for (auto& program : programs) program->send(0, R"({"v":1,"client_id":"88"})");
    for (auto& program : programs) {
        const auto ready = program->receive();
        ASSERT_TRUE(ready);
        EXPECT_EQ(ready->first, 1u);
        EXPECT_NE(ready->second.find(R"("evt":"READY")"), std::string::npos);
    }
    // The first program is still served after the other forty-nine got their READY, so later
    // connections did not push it out.
    programs.front()->send(3, "1");
    EXPECT_TRUE(programs.front()->receive());
}

TEST(RpcServer, SocketFolderFollowsTheEnvironment) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // Changing the environment affects later tests in this process, so the old values are kept.
    // They are copied into strings because the pointer from getenv may not outlive a change.
    // nullopt stands for a variable that was not set.
    std::vector<Saved> saved;
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        ::unsetenv(name);
    }
    // With none of the four variables set, the folder falls back to /tmp.
    EXPECT_EQ(rpc::socket_directory(), "/tmp");
    ::setenv("TEMP", "/t", 1);
    EXPECT_EQ(rpc::socket_directory(), "/t");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(rpc::socket_directory(), "");
    EXPECT_EQ(rpc::socket_path("", 0), "discord-ipc-0");
    ::setenv("XDG_RUNTIME_DIR", "/run/user/5/", 1);
    // XDG_RUNTIME_DIR wins over TEMP and TMPDIR, which are still set, and the slash at its end is
    // not doubled.
    EXPECT_EQ(rpc::socket_path(rpc::socket_directory(), 3), "/run/user/5/discord-ipc-3");
    // The checks above are EXPECTs and not ASSERTs, so a failed one still reaches this loop. A
    // variable that was unset before is removed again, not left blank.
    for (const auto& [name, value] : saved)
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
}

}  // namespace
