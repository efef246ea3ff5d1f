// The log file's writer; which file is opened is tested through the program
// itself (startup_test.cpp).
#include <csignal>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "diagnostics/log_file.hpp"
#include "diagnostics/logging.hpp"
#include "diagnostics/panic_hook.hpp"
#include "diagnostics/tee_writer.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"
#include "util/named_thread.hpp"

namespace kestrava::diagnostics {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

std::string read_text(const fs::path& path) { return util::read_file(path).value_or(""); }

int open_for_writing(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

TEST(LogFile, TestInstanceHasNoSecondName) {
    TempDir dir;
    EXPECT_FALSE(open_log_file(std::nullopt, false));
    fs::create_directories(dir / "kestrava-test.log");  // cannot be opened as a file
    EXPECT_FALSE(open_log_file(dir.path(), true));
    EXPECT_FALSE(fs::exists(dir / "kestrava-2.log"));
}

TEST(TeeWriter, SameLinesToBothOutputsAndErrorsDropped) {
    TempDir dir;
    const int error_stream = open_for_writing(dir / "stderr");
    {
        TeeWriter writer(LogFile(open_for_writing(dir / "file"), dir / "file"), error_stream);
        EXPECT_EQ(writer.write("one\n"), 4u);
        spdlog::logger logger("kestrava::app", std::shared_ptr<spdlog::sinks::sink>(&writer, [](auto*) {}));
        logger.info("a\nb");
    }
    ::close(error_stream);
    const auto file = read_text(dir / "file");
    EXPECT_EQ(file, read_text(dir / "stderr"));
    EXPECT_TRUE(file.starts_with("one\n[")) << file;
    EXPECT_TRUE(file.ends_with(" INFO  kestrava::app] a\n    b\n")) << file;

    // A broken output costs nothing: the whole input still counts as written.
    TeeWriter broken(LogFile(open_for_writing(dir / "file"), dir / "file"), -1);
    EXPECT_EQ(broken.write("two\n"), 4u);
    broken.flush();
    EXPECT_EQ(read_text(dir / "file"), "two\n");
}

TEST(TeeWriter, LinesOfManyThreadsStayWholeInTheFile) {
    TempDir dir;
    const int error_stream = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    constexpr int kThreads = 4, kLines = 500;
    const std::string line(300, 'x');
    {
        TeeWriter writer(LogFile(open_for_writing(dir / "file"), dir / "file"), error_stream);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                const auto text = std::to_string(t) + line + "\n";
                for (int i = 0; i < kLines; ++i) writer.write(text);
            });
        for (auto& thread : threads) thread.join();
    }
    ::close(error_stream);
    std::istringstream file(read_text(dir / "file"));
    int count = 0;
    for (std::string read; std::getline(file, read); ++count) ASSERT_EQ(read.substr(1), line);
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(TeeWriter, PanicReachesTheLogFile) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must write where this process reads
    TempDir dir;
    EXPECT_EXIT(
        {
            install_logger(open_log_file(dir.path(), false));
            install_panic_hook();
            auto thread = util::start_named_thread("kestrava-net", [] { throw std::runtime_error("boom"); });
            thread->join();
        },
        ::testing::KilledBySignal(SIGABRT), "PANIC on thread 'kestrava-net'");
    const auto log = read_text(dir / "kestrava.log");
    EXPECT_NE(log.find("ERROR kestrava::diagnostics] PANIC on thread 'kestrava-net': uncaught exception of type "
                       "std::runtime_error: boom\n    "),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace kestrava::diagnostics
