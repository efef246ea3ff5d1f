#include "shell/shell_actions.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace kestrava::shell {
namespace {

struct RecordingHost : ShellHost {
    std::vector<std::string> calls;
    void show_window() override { calls.push_back("show"); }
    void open_settings_page(uint8_t page) override { calls.push_back("settings " + std::to_string(page)); }
    void open_notification_target() override { calls.push_back("notification"); }
    void reset() override { calls.push_back("reset"); }
    void restart() override { calls.push_back("restart"); }
    void quit() override { calls.push_back("quit"); }
};

TEST(ShellActions, DrainedInArrivalOrder) {
    struct Case {
        std::vector<uint8_t> codes;
        std::vector<std::string> calls;
    } cases[] = {
        {{2, 4}, {"reset", "quit"}},
        {{4, 2}, {"quit", "reset"}},
        {{0}, {"show"}},
        {{1}, {"show", "settings 22"}},
        {{5}, {"show", "notification"}},
        {{3, 9, 0}, {"restart", "show"}},  // an unknown code is skipped
    };
    for (const Case& c : cases) {
        ShellActionQueue queue;
        for (uint8_t code : c.codes) queue.push(code);
        RecordingHost host;
        run_shell_actions(drain_shell_actions(&queue), host);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_TRUE(drain_shell_actions(&queue).empty());
    }
    EXPECT_TRUE(drain_shell_actions(nullptr).empty());  // no integration: no queue
}

TEST(ShellActions, ResetKeepsOnlyTheMainLog) {
    test_support::TempDir dir;
    for (const char* name : {"kestrava.log", "kestrava-previous.log", "kestrava-2.log", "kestrava-test.log",
                             "prefs.json", "server"}) {
        std::ofstream(dir / name) << "x";
    }
    std::filesystem::create_directories(dir / "accounts" / "7");
    std::ofstream(dir / "accounts" / "7" / "cache.bin") << "x";

    clear_data_dir(dir.path());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"kestrava.log"});
    clear_data_dir(dir / "missing");  // nothing to do, nothing thrown
}

}  // namespace
}  // namespace kestrava::shell
