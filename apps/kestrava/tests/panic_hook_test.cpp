// The hook is exercised in child processes (death tests): each case crashes.
#include "diagnostics/panic_hook.hpp"

#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

#include "diagnostics/logging.hpp"
#include "util/named_thread.hpp"

namespace {

void crash_in_thread(const char* name) {
    kestrava::diagnostics::install_logger();
    kestrava::diagnostics::install_panic_hook();
    auto thread = util::start_named_thread(name, [] { throw std::runtime_error("boom"); });
    thread->join();
}

// Throws past a noexcept boundary, so the exception reaches std::terminate
// instead of the test framework.
void throw_on_this_thread(void (*thrower)()) noexcept {
    void (*volatile opaque)() = thrower;  // keeps the compiler from seeing the throw
    opaque();
}

class PanicHook : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PanicHook, ExceptionEscapingANamedThread) {
    EXPECT_EXIT(crash_in_thread("kestrava-net"), ::testing::KilledBySignal(SIGABRT),
                "ERROR kestrava::diagnostics\\] PANIC on thread 'kestrava-net': uncaught exception of type "
                "std::runtime_error: boom\n    +0: .*\n    +1: .*"
                // the previous handler ran after the hook
                "terminate called after throwing");
}

TEST_F(PanicHook, MainAndUnnamedThreads) {
    EXPECT_EXIT(
        {
            kestrava::diagnostics::install_logger();
            kestrava::diagnostics::install_panic_hook();
            throw_on_this_thread([] { throw std::logic_error("on main"); });
        },
        ::testing::KilledBySignal(SIGABRT), "PANIC on thread 'main': uncaught exception of type std::logic_error");
    EXPECT_EXIT(
        {
            kestrava::diagnostics::install_logger();
            kestrava::diagnostics::install_panic_hook();
            std::thread([] { throw 42; }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "PANIC on thread 'unnamed': uncaught exception of type int\n");
}

TEST_F(PanicHook, FatalSignalIsLoggedThenDelivered) {
    // The previous handler decides how the process ends (the sanitizer's own
    // handler exits where the default one is killed by the signal).
    EXPECT_DEATH(
        {
            kestrava::diagnostics::install_logger();
            kestrava::diagnostics::install_panic_hook();
            util::set_current_thread_name("kestrava-test");
            std::raise(SIGFPE);
        }, "PANIC on thread 'kestrava-test': fatal signal FPE \\(.*\\)\n    +0: ");
}

TEST_F(PanicHook, SilentWhenLoggingIsOff) {
    EXPECT_EXIT(
        {
            setenv("SPDLOG_LEVEL", "off", 1);
            kestrava::diagnostics::install_logger();
            kestrava::diagnostics::install_panic_hook();
            throw_on_this_thread([] { throw std::runtime_error("quiet"); });
        },
        ::testing::KilledBySignal(SIGABRT), "^terminate called after throwing");
}

}  // namespace
