// What the network thread does around the command loop: running a loop of
// the caller's choice, the client identity, the account snapshot on connect.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <boost/json/parse.hpp>
#include <cstdlib>

#include "backend/backend.hpp"
#include "backend/client_identity.hpp"
#include "backend_harness.hpp"
#include "discord/fingerprint/fingerprint.hpp"
#include "discord/gateway/tests/log_capture.hpp"
#include "persistence/disk_cache.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"
#include "util/named_thread.hpp"
#include "util/queue_wait.hpp"
#include "voice/transport/user_agent.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;

// Answers every command with a notice naming the thread it runs on, and one
// more notice once the queue is closed.
boost::asio::awaitable<void> naming_loop(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink) {
    while (auto command = co_await util::receive(*commands))
        sink.send({Event::Notice{util::current_thread_name().value_or("?")}});
    sink.send({Event::Notice{"closed"}});
}

TEST(StartWithLoop, RunsTheLoopOnTheNetworkThreadUntilTheQueueCloses) {
    auto repaint = std::make_shared<CountingRepaint>();
    auto ends = backend::start_with_loop(repaint, naming_loop);
    auto events = std::move(ends.events);
    auto finished = ends.finished;

    ends.commands.send({Command::Typing{discord::model::Id{5}}});
    std::optional<backend::TaggedEvent> answer;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        answer = events.try_receive();
        if (!answer) repaint->wait_for_change(50ms);
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(std::get<Event::Notice>(answer->event.value).text, "kestrava-net");

    ends.commands = backend::CommandSender(std::make_shared<backend::CommandQueue>());  // drops the last sender
    ASSERT_EQ(finished.wait_for(10s), std::future_status::ready);
    auto last = events.try_receive();
    ASSERT_TRUE(last);
    EXPECT_EQ(std::get<Event::Notice>(last->event.value).text, "closed");
}

TEST(ClientIdentity, StoresTheBrowserUserAgentOnceForVoice) {
    backend::init_client_identity(std::nullopt);
    const std::string* stored = voice::transport::USER_AGENT.get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, discord::fingerprint::browser_user_agent());
    EXPECT_FALSE(voice::transport::USER_AGENT.set("other agent"));
    backend::init_client_identity(std::nullopt);
    EXPECT_EQ(voice::transport::USER_AGENT.get(), stored);
    EXPECT_EQ(*voice::transport::USER_AGENT.get(), discord::fingerprint::browser_user_agent());
}

// The build number comes from the data directory's "client-build.json" when
// the file names a valid one, and the start-up line tells which one is sent.
TEST(ClientIdentity, TakesTheBuildNumberOfTheDataDirectorysFile) {
    struct Case {
        std::optional<std::string> file;  // none: no file
        std::uint64_t sent;
    };
    const Case cases[] = {
        {std::nullopt, 688682},
        {R"({"build": 1000000})", 1000000},
        {R"({"build": 1000000, "channel": "stable"})", 1000000},
        {R"({"build": 688682})", 688682},
        {R"({"build": 1688681})", 1688681},
        {R"({"build": 688681})", 688682},
        {R"({"build": 1688682})", 688682},
        {R"({"build": 1000000.0})", 688682},
        {R"({"build": "1000000"})", 688682},
        {R"({"build": -1000000})", 688682},
        {R"({"version": 1000000})", 688682},
        {"[1000000]", 688682},
        {"1000000", 688682},
        {R"({"build": 1000000)", 688682},
        {"", 688682},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.value_or("(no file)"));
        discord::fingerprint::client_build_number = 0;
        test_support::TempDir dir;
        if (c.file) util::write_file_atomically(dir.path() / backend::kClientBuildFile, *c.file).value();
        gateway_test::LogCapture log;
        backend::init_client_identity(dir.path());
        EXPECT_EQ(discord::fingerprint::properties().at("client_build_number").as_uint64(), c.sent);
        EXPECT_NE(log.text().find("kestrava::backend] identity: Safari 18.5, web build " + std::to_string(c.sent) + "\n"),
                  std::string::npos)
            << log.text();
    }
    discord::fingerprint::client_build_number = 0;
}

// Points the cache directory at a fresh temporary folder.
class SnapshotOnConnect : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CACHE_HOME", dir_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CACHE_HOME"); }
    test_support::TempDir dir_;
};

TEST_F(SnapshotOnConnect, AConnectWithTheAccountIdSendsTheCachedReady) {
    kestrava::cache::write_snapshot(boost::json::parse(R"({"v":9,"user":{"id":"42","username":"me"},"guilds":[]})"),
                                    42);
    BackendRun run;
    run.send({Command::Connect{discord::model::Id{42}, "tok", 3}});
    auto cached = run.next_of<Event::CachedSnapshot>();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->session_id, 3u);
    const auto& snapshot = std::get<Event::CachedSnapshot>(cached->event.value).snapshot;
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->value().at("user").at("username"), "me");
}

TEST_F(SnapshotOnConnect, NoAccountIdOrNoSnapshotSendsNothing) {
    kestrava::cache::write_snapshot(boost::json::parse(R"({"v":9,"user":{"id":"42","username":"me"},"guilds":[]})"),
                                    42);
    BackendRun run;
    auto connection = run.connect_ready(1);  // no account id
    ASSERT_TRUE(connection);
    run.send({Command::Connect{discord::model::Id{43}, "tok", 2}});  // nothing cached for 43
    ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Connecting>());
    EXPECT_FALSE(run.next_of<Event::CachedSnapshot>(300ms));
}

}  // namespace
