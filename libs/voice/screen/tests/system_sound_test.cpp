/*
 * Checks that starting system sound gives up on an unresponsive sound server, and that the
 * worker's sound sink obeys the send flag. The first test points PULSE_SERVER at a Unix socket
 * that nobody serves and waits for the start result on another thread. The second drives the sink
 * directly and needs no sound server.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "voice/screen/system_sound.hpp"

namespace {

// A sound server that takes connections and never answers.
class SilentServer {
public:
    SilentServer() {
        path_ = std::filesystem::temp_directory_path() / ("kestrava-silent-" + std::to_string(getpid()));
        // bind fails if the path already exists, so a socket file left by an earlier process with
        // the same pid must go first.
        std::filesystem::remove(path_);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        // Nothing calls accept: the kernel completes connections into the listen backlog, so a
        // client connects and then waits for a reply.
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 4) == 0;
    }
    ~SilentServer() {
        if (fd_ >= 0) close(fd_);
        std::filesystem::remove(path_);
    }
    bool ok() const { return ok_; }
    std::string address() const { return "unix:" + path_.string(); }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool ok_ = false;
};

TEST(SystemSound, AServerThatNeverAnswersGivesUpAtTheStartLimit) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    const char* before = std::getenv("PULSE_SERVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = before ? before : "";
    setenv("PULSE_SERVER", server.address().c_str(), 1);

    // Shared with the starting thread, which outlives the test if it hangs.
    auto started = std::make_shared<std::promise<bool>>();
    auto answer = started->get_future();
    std::thread([started] { started->set_value(voice::screen::SystemSound::start([](std::vector<float>) {}).has_value()); })
        .detach();
    const auto bound = voice::screen::kSystemSoundStartLimit + std::chrono::seconds(10);
    const bool answered = answer.wait_for(bound) == std::future_status::ready;
    // Restored before the assertion, which returns from the test on failure and would leave later
    // tests with the dead server.
    if (before) setenv("PULSE_SERVER", kept.c_str(), 1);
    else unsetenv("PULSE_SERVER");
    // Must come before get(), which would block for as long as the start hangs.
    ASSERT_TRUE(answered) << "starting waited on the silent server past the limit";
    EXPECT_FALSE(answer.get());
}

TEST(SystemSound, ChunksReachTheWorkerOnlyWhileTheStreamSendsUnderItsGeneration) {
    auto worker = std::make_shared<voice::screen::Worker>(voice::screen::Settings{});
    const auto sink = voice::screen::worker_sound(worker);
    sink(std::vector<float>(960, 0.5f));
    EXPECT_EQ(worker->audio.queued(), 0u) << "a paused stream takes no sound";

    worker->send = true;
    worker->audio_generation = 3;
    sink(std::vector<float>(960, 0.5f));
    // The first block was dropped, not held back, so the first chunk out is the one sent under
    // generation 3.
    auto chunk = worker->audio.try_receive();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->generation, 3u);
    EXPECT_EQ(chunk->samples.size(), 960u);
}

}  // namespace
