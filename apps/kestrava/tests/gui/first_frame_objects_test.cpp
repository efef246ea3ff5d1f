// The shared objects the program's start opens before its first frame is
// shown: only those kept in first_frame_objects.txt, each with the reason that
// frame needs it. The demo's start-up probe (bench/startup_probe_demo.cpp),
// started in a process of its own, lists what it opened after `main` and
// still holds at its first presented frame. What the GL driver brings (its
// vendor library and DRI driver, named by a dlopen, and what they need)
// depends on the machine's driver, not on our code, and is left out; the
// objects the program links are a matter of its build, not of its start.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path beside_this_test(const fs::path& name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

// What the probe's first frame opened: each object with the objects opened by
// name that brought it.
using Opened = std::map<std::string, std::set<std::string>>;

// Objects named by the GL loader's dlopen (the dispatch library and its GLX
// or EGL side, the vendor's library, the DRI driver).
bool opened_by_the_gl_loader(std::string_view root) {
    for (const std::string_view prefix : {"libGL.", "libGLX", "libEGL", "libOpenGL", "libGLES"})
        if (root.starts_with(prefix)) return true;
    return root.ends_with("_dri.so");
}

// The objects the GL driver did not bring alone.
Opened outside_the_gl_driver(const Opened& opened) {
    Opened kept;
    for (const auto& [name, roots] : opened) {
        const bool drivers = !roots.empty() && std::ranges::all_of(roots, opened_by_the_gl_loader);
        if (!drivers) kept.emplace(name, roots);
    }
    return kept;
}

// "<object>\t<root>,<root>" lines.
Opened read_opened(const fs::path& path) {
    Opened opened;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::set<std::string> roots;
        std::istringstream list(line.substr(tab + 1));
        for (std::string root; std::getline(list, root, ',');) roots.insert(root);
        opened.emplace(line.substr(0, tab), std::move(roots));
    }
    return opened;
}

// The kept list: an object's name first on a line, then its reason; "#" lines are comments.
std::set<std::string> read_kept(const fs::path& path) {
    std::set<std::string> kept;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        kept.insert(line.substr(0, line.find_first_of(" \t")));
    }
    return kept;
}

struct ProbeRun {
    bool ended = false;
    int status = -1;
    std::string error_output;
};

// Starts the probe with a home of its own, to end at its first presented frame,
// and waits for it to end (at most 50 s: a sanitised start on a loaded machine
// takes a few).
ProbeRun run_probe(const test_support::TempDir& home, const fs::path& objects) {
    std::vector<std::string> environment = {"HOME=" + home.path().string(), "STARTUP_PROBE_EXIT_FIRST=1",
                                            "STARTUP_PROBE_OBJECTS=" + objects.string()};
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("HOME=") && !text.starts_with("XDG_") && !text.starts_with("KESTRAVA_") &&
            !text.starts_with("STARTUP_PROBE_"))
            environment.emplace_back(text);
    }
    std::vector<std::string> arguments = {beside_this_test(KESTRAVA_STARTUP_PROBE).string(), "3"};
    std::vector<char*> argv, envp;
    for (auto& argument : arguments) argv.push_back(argument.data());
    for (auto& entry : environment) envp.push_back(entry.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const fs::path error_file = home / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its report lines (descriptor 3) are not read here.
    posix_spawn_file_actions_addopen(&actions, 3, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProbeRun run;
    if (spawned != 0) {
        run.error_output = "could not start " + arguments[0];
        return run;
    }
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd watch{ended, POLLIN, 0};
    run.ended = ended >= 0 && ::poll(&watch, 1, 50'000) == 1;
    if (!run.ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (ended >= 0) ::close(ended);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::ifstream errors(error_file);
    run.error_output.assign(std::istreambuf_iterator<char>(errors), {});
    return run;
}

TEST(StartupObjects, TheFirstFrameOpensOnlyTheObjectsKeptForIt) {
    const test_support::TempDir home;
    const fs::path objects = home / "objects";
    const ProbeRun run = run_probe(home, objects);
    ASSERT_TRUE(run.ended) << "the probe did not reach its first frame in 50 s\n" << run.error_output;
    ASSERT_EQ(run.status, 0) << run.error_output;
    const Opened opened = read_opened(objects);
    // The GL driver is opened on the way to any frame: a list without it was not read whole.
    ASSERT_NE(opened.size(), outside_the_gl_driver(opened).size()) << "no GL driver among the objects opened";

    const std::set<std::string> kept = read_kept(beside_this_test("first_frame_objects.txt"));
    std::string new_objects;
    for (const auto& [name, roots] : outside_the_gl_driver(opened)) {
        if (kept.contains(name)) continue;
        new_objects += "\n  " + name + " (opened through";
        for (const auto& root : roots) new_objects += " " + root;
        new_objects += ")";
    }
    EXPECT_TRUE(new_objects.empty()) << "the first frame opened objects that apps/kestrava/tests/first_frame_objects.txt"
                                        " does not keep (draw what needs them later, or keep each with its reason):"
                                     << new_objects;
}

}  // namespace
