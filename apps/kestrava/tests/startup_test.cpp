// The program's start-up, run as a child process with a temporary home.
#include "startup.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

// Starts the built program in a temporary home and checks its exit status, log, standard error and
// the files it leaves. The fixture's run() builds a clean environment, spawns the program, waits
// for it and collects what it wrote; the tests prepare files before it and compare them after.
// Since that child has no video, its window step ends in an error. The last two tests therefore
// call run_program inside a death test's child process, with a window step of their own that
// succeeds.
extern char** environ;

namespace kestrava {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// A file that can't be read counts as empty, so a missing log shows up as a failed comparison or
// line count.
std::string read_text(const fs::path& path) { return util::read_file(path).value_or(""); }

// The stream is a temporary, closed at the end of the statement, so the text is written out before
// a child starts. The directory must already exist, as a failed open goes unreported.
void write_text(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

struct ChildRun {
    // Also stays -1 when the spawn itself failed.
    int status = -1;  // exit status, -1 when the process did not exit
    pid_t pid = 0;
    std::string error_output;
};

// Used for the child's environment and again in the expected error text, so the two can't drift
// apart.
const std::string kNoVideo = "kestrava-no-video";

// The program, built beside this test binary.
std::string program_path() {
    // Resolved through the running binary's own link in /proc, so the result doesn't depend on the
    // working directory.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / KESTRAVA_PROGRAM_NAME).string();
}

// GoogleTest makes a new fixture, and so a new home, for each test. Runs within one test share
// that home, which the rotation and test-instance cases rely on.
class Startup : public ::testing::Test {
protected:
    // Runs the program with this home; the caller's own directory variables
    // and logger settings are left out. SDL is given a video driver that does
    // not exist, so the window step ends the run with its error at once.
    ChildRun run(std::vector<std::string> arguments, std::vector<std::string> extra_environment = {}) {
        std::vector<std::string> environment = {"HOME=" + home.path().string(), "SDL_VIDEODRIVER=" + kNoVideo};
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            // HOME= includes the equals sign so that longer names starting with HOME pass through.
            // An inherited XDG_ directory would send the program's files outside the temporary
            // home, and an inherited KESTRAVA_ variable could switch on the test instance.
            const bool ours = text.starts_with("HOME=") || text.starts_with("XDG_") || text.starts_with("SPDLOG_") ||
                              text.starts_with("KESTRAVA_") || text.starts_with("SDL_VIDEODRIVER=");
            if (!ours) environment.emplace_back(text);
        }
        // Added after the filter, so a test can still pass a KESTRAVA_ variable on purpose.
        environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
        arguments.insert(arguments.begin(), program_path());

        // These hold pointers into the strings above, so neither vector of strings may change from
        // here until the spawn. Both arrays must end in a null pointer.
        std::vector<char*> argv, envp;
        for (auto& argument : arguments) argv.push_back(argument.data());
        for (auto& entry : environment) envp.push_back(entry.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        // A file, unlike a pipe, can't fill up and block the child while the parent sits in
        // waitpid.
        const auto error_file = home / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        ChildRun result;
        // posix_spawn returns the error number itself, so 0 is the only success.
        const int spawned = ::posix_spawn(&result.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        // Without a child there is no valid pid to wait for.
        if (spawned != 0) return result;
        int wait_status = 0;
        ::waitpid(result.pid, &wait_status, 0);
        // A child ended by a signal has no exit status and keeps the -1.
        if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
        result.error_output = read_text(error_file);
        fs::remove(error_file);
        return result;
    }

    // These are the default places below HOME, which hold because run() drops the XDG_ variables.
    fs::path data_dir() const { return home / ".local/share/kestrava"; }
    fs::path test_data_dir() const { return home / ".local/share/kestrava-test"; }
    fs::path cache_dir() const { return home / ".cache/kestrava"; }

    TempDir home;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, so a log of three ended lines gives exactly three
    // entries.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "[" + a UTC timestamp with milliseconds + " " + `rest`.
void expect_log_line(const std::string& line, const std::string& rest) {
    // A d stands for one digit; each other character, the closing space included, must match
    // exactly.
    constexpr std::string_view shape = "[dddd-dd-ddTdd:dd:dd.dddZ ";
    bool stamped = line.size() >= shape.size();
    for (size_t i = 0; stamped && i < shape.size(); ++i)
        stamped = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
    EXPECT_TRUE(stamped) << line;
    // A line shorter than the shape would make substr throw, so the rest is compared only after
    // the stamp matched.
    if (stamped) {
        EXPECT_EQ(line.substr(shape.size()), rest);
    }
}

void expect_start_line(const std::string& line, pid_t pid) {
    // INFO is followed by two spaces to line up with the longer ERROR. The pid ties the line to
    // this very run, so one left by an earlier run can't pass.
    expect_log_line(line,
                    fmt::format("INFO  kestrava::diagnostics] Kestrava {} starting (pid {})", KESTRAVA_VERSION, pid));
}

fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions(); }

TEST_F(Startup, LogoutAllEndsBeforeAnyLogInPrivateDirectories) {
    const auto run_result = run({"x", "--demo", "--logout-all"});
    EXPECT_EQ(run_result.status, 0);
    EXPECT_EQ(run_result.error_output, "");
    // The comparison is with the whole mode, so any bit for group or others fails it.
    EXPECT_EQ(mode_of(data_dir()), fs::perms::owner_all);
    EXPECT_EQ(mode_of(cache_dir()), fs::perms::owner_all);
    // Not even a log file is there, which shows that the run ended before the log was opened.
    EXPECT_TRUE(fs::is_empty(data_dir()));

    // Only the exact flag ends the run early.
    EXPECT_EQ(run({"--Logout-All", "--logout-all=yes"}).status, 1);
    // The contrast to the run above: inexact flags let the start go on far enough to open the log.
    EXPECT_TRUE(fs::exists(data_dir() / "kestrava.log"));
}

TEST_F(Startup, StartAndEndLinesInTheLogAndOnStandardError) {
    const auto run_result = run({});
    // Without video the window loop cannot start: the run ends with its error.
    EXPECT_EQ(run_result.status, 1);
    const auto log = read_text(data_dir() / "kestrava.log");
    const auto lines = lines_of(log);
    // Has to be an ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u) << log;
    expect_start_line(lines[0], run_result.pid);
    // The interface starts in Portuguese until the account's language arrives.
    expect_log_line(lines[1], "INFO  kestrava::i18n] language: Kestrava in pt-BR");
    const std::string error = "couldn't start SDL's video: " + kNoVideo + " not available";
    expect_log_line(lines[2], "ERROR kestrava] Kestrava exited with an error: " + error);
    // Standard error carries the same lines as the log, then one closing Error: line that the log
    // doesn't have.
    EXPECT_EQ(run_result.error_output, log + "Error: " + error + "\n");
}

TEST_F(Startup, LogFileRotation) {
    // before prepares the data directory, after inspects it, and log_name is the file this run is
    // expected to write to.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> before;
        std::function<void(const fs::path&, const std::string& log_name)> after;
        const char* log_name;
    } cases[] = {
        {"first run", [](const fs::path&) {},
         [](const fs::path& dir, const std::string&) { EXPECT_FALSE(fs::exists(dir / "kestrava-previous.log")); },
         "kestrava.log"},
        {"a non-empty log becomes the previous one",
         [](const fs::path& dir) {
             // Both files exist, so the rotation has to replace the previous log; "older run" is
             // lost.
             write_text(dir / "kestrava.log", "last run\n");
             write_text(dir / "kestrava-previous.log", "older run\n");
         },
         [](const fs::path& dir, const std::string&) {
             EXPECT_EQ(read_text(dir / "kestrava-previous.log"), "last run\n");
         },
         "kestrava.log"},
        {"an empty log is truncated in place",
         [](const fs::path& dir) {
             // Rotating an empty log would push out the last one that has something in it.
             write_text(dir / "kestrava.log", "");
             write_text(dir / "kestrava-previous.log", "last non-empty\n");
         },
         [](const fs::path& dir, const std::string&) {
             EXPECT_EQ(read_text(dir / "kestrava-previous.log"), "last non-empty\n");
         },
         "kestrava.log"},
        {"a directory in the log's place",
         [](const fs::path& dir) {
             // A directory can't be opened as a log file, so the run has to move on to the second
             // name and leave the directory alone.
             fs::create_directories(dir / "kestrava.log");
             // The first line of this file is later compared with the new run's start line, so
             // appending to the stale text would fail.
             write_text(dir / "kestrava-2.log", "stale second log that is longer than a start line and an end line\n");
         },
         [](const fs::path& dir, const std::string&) {
             EXPECT_TRUE(fs::is_directory(dir / "kestrava.log"));
             EXPECT_FALSE(fs::exists(dir / "kestrava-previous.log"));
         },
         "kestrava-2.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home, so the files of the case before must go first.
        fs::remove_all(data_dir());
        fs::create_directories(data_dir());
        c.before(data_dir());
        struct stat before_run {};
        const bool existed = ::stat((data_dir() / c.log_name).c_str(), &before_run) == 0;

        const auto run_result = run({});
        const auto log = read_text(data_dir() / c.log_name);
        ASSERT_FALSE(lines_of(log).empty());
        expect_start_line(lines_of(log).front(), run_result.pid);
        EXPECT_NE(log.find("Kestrava exited with an error"), std::string::npos) << log;
        c.after(data_dir(), c.log_name);

        struct stat after_run {};
        ASSERT_EQ(::stat((data_dir() / c.log_name).c_str(), &after_run), 0);
        if (existed && before_run.st_size == 0) {
            // The same inode shows that the file was truncated and not replaced. Only the
            // empty-log case gets here; in the others the log is absent or has content before the
            // run.
            EXPECT_EQ(after_run.st_ino, before_run.st_ino);
        }
    }
}

TEST_F(Startup, TestInstanceKeepsItsSettingsAndLogApart) {
    // Sets up what should be copied, the JSON files at both levels, beside what should not: the
    // log and the api-dump directories at both levels.
    fs::create_directories(data_dir() / "api-dump");
    fs::create_directories(data_dir() / "accounts" / "api-dump");
    write_text(data_dir() / "prefs.json", "{}");
    write_text(data_dir() / "accounts" / "nav.json", "{}");
    write_text(data_dir() / "kestrava.log", "normal instance\n");
    write_text(data_dir() / "api-dump" / "x", "x");

    // The variable is set but empty, which is enough to select the test instance.
    const auto first = run({}, {"KESTRAVA_KEEP_OTHERS="});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(mode_of(test_data_dir()), fs::perms::owner_all);
    EXPECT_EQ(read_text(test_data_dir() / "prefs.json"), "{}");
    EXPECT_EQ(read_text(test_data_dir() / "accounts" / "nav.json"), "{}");
    EXPECT_FALSE(fs::exists(test_data_dir() / "api-dump"));
    EXPECT_FALSE(fs::exists(test_data_dir() / "accounts" / "api-dump"));
    std::vector<std::string> logs;
    for (const auto& entry : fs::directory_iterator(test_data_dir()))
        if (entry.path().extension() == ".log") logs.push_back(entry.path().filename());
    // Comparing the whole list also catches a log copied over from the normal instance.
    EXPECT_EQ(logs, std::vector<std::string>{"kestrava-test.log"});
    const auto lines = lines_of(read_text(test_data_dir() / "kestrava-test.log"));
    ASSERT_GE(lines.size(), 2u);
    expect_start_line(lines[0], first.pid);
    expect_log_line(lines[1],
                    "INFO  kestrava::diagnostics] test window: settings kept apart from the Kestrava in use, in "
                    "kestrava-test");
    // The instance in use keeps its log and gets no previous one.
    EXPECT_EQ(read_text(data_dir() / "kestrava.log"), "normal instance\n");
    EXPECT_FALSE(fs::exists(data_dir() / "kestrava-previous.log"));

    // Seeded once: a second start copies nothing again and rotates nothing.
    write_text(data_dir() / "voice.json", "{}");
    const auto second = run({}, {"KESTRAVA_KEEP_OTHERS=1"});
    EXPECT_FALSE(fs::exists(test_data_dir() / "voice.json"));
    EXPECT_FALSE(fs::exists(test_data_dir() / "kestrava-previous.log"));
    // The first line carries the second run's pid, so the log was started afresh although no
    // previous log was kept.
    expect_start_line(lines_of(read_text(test_data_dir() / "kestrava-test.log")).front(), second.pid);
}

// Ends the process with the status of a run whose window closed normally.
void run_with_a_window_that_closes(const std::filesystem::path& home) {
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    const char* arguments[] = {"kestrava", "--demo"};
    // Set only inside the window step. If that step is never reached, or --demo gets lost on the
    // way, the process ends with 2 and not with the program's status.
    bool demo = false;
    const StartupSteps steps{.set_allocator_options = {}, .run_window = [&](const StartedProgram& started) {
                                 demo = started.demo;
                                 return std::expected<void, std::string>();
                             }};
    const int status = run_program(arguments, steps);
    // EXPECT_EXIT needs its statement to end the process; returning from here would count as a
    // failure.
    std::exit(demo ? status : 2);
}

// Ends with 0 when the window step found the video player's temporary files gone.
void run_after_a_video_run(const std::filesystem::path& home) {
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    const auto video_tmp = home / ".local/share/kestrava/video-tmp";
    fs::create_directories(video_tmp);
    // Planted before run_program, so that the start-up has something to clear.
    std::ofstream(video_tmp / "left-over.mp4") << "frames";
    const char* arguments[] = {"kestrava", "--demo"};
    // Starts as true so that a run that never reaches the window step ends with 3 and can't pass
    // by accident.
    bool left_over = true;
    const StartupSteps steps{.set_allocator_options = {}, .run_window = [&](const StartedProgram&) {
                                 // Looked up inside the step, because the file has to be gone by
                                 // the time the window opens and not merely by the end of the run.
                                 left_over = fs::exists(video_tmp / "left-over.mp4");
                                 return std::expected<void, std::string>();
                             }};
    run_program(arguments, steps);
    std::exit(left_over ? 3 : 0);
}

// The child runs the program from a fresh start of this binary: a fork of a
// process whose earlier cases left threads would end on threads it lacks.
TEST(StartupEnd, TheVideoPlayersTemporaryFilesGoBeforeTheWindowOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs this test again from the top, so it works in a
    // temporary home of its own.
    TempDir home;
    EXPECT_EXIT(run_after_a_video_run(home.path()), ::testing::ExitedWithCode(0), "");
}

TEST(StartupEnd, NormalEndOfTheWindowLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir home;
    // The pattern is matched against the child's standard error. The final $ requires the
    // normal-exit line to be the last output, so an Error: line after it would fail the test.
    EXPECT_EXIT(run_with_a_window_that_closes(home.path()), ::testing::ExitedWithCode(0),
                "INFO  kestrava\\] Kestrava exited normally \\(window closed\\)\n$");
}

}  // namespace
}  // namespace kestrava
