/*
 * Records the system's sound while two child processes play tones, one of them claiming this
 * process's id, and checks by frequency that only the other one is heard. Tone files feed the
 * players, the capture callback collects samples under a mutex, and a Goertzel filter measures how
 * much of the last half second belongs to each tone. A second test drives the mixer directly,
 * without a sound server.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "voice/screen/system_sound.hpp"

extern char** environ;

using namespace voice::screen;
using namespace std::chrono_literals;

namespace {

// Three seconds of a stereo tone, float32 little-endian at 48 kHz.
std::filesystem::path tone_file(double hertz) {
    // The process id and the frequency keep the two tones, and runs going on at the same time,
    // from writing to one file.
    auto path = std::filesystem::temp_directory_path() / ("kestrava-tone-" + std::to_string(getpid()) + "-" + std::to_string(int(hertz)));
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < 48000 * 3; ++i) {
        const float value = 0.5f * float(std::sin(2 * M_PI * hertz * double(i) / 48000.0));
        // The same value goes out twice, once for the left and once for the right channel.
        out.write(reinterpret_cast<const char*>(&value), sizeof value);
        out.write(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return path;
}

// A pacat playing `file` to the default sink; `as_us` makes it claim this process's id.
class Player {
public:
    Player(const std::filesystem::path& file, bool as_us) {
        std::vector<std::string> env;
        // The environment is copied, so the extra property reaches this child and leaves our own
        // environment unchanged.
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        if (as_us) env.push_back("PULSE_PROP=application.process.id=" + std::to_string(getpid()));
        // Pointers are taken only once env is complete, since a later push_back could move the
        // strings and leave them dangling. The list must end in a null pointer, as must argv
        // below.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string file_text = file.string();
        std::vector<std::string> args{"pacat", "--playback", "--raw", "--format=float32le", "--rate=48000", "--channels=2", file_text};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawnp returns an error number, with 0 for success, and finds the program through
        // PATH.
        started_ = posix_spawnp(&pid_, "pacat", nullptr, nullptr, argv.data(), envp.data()) == 0;
    }
    ~Player() {
        // Without a child there is nothing to stop, and kill with a process id of 0 would signal
        // our whole process group.
        if (!started_) return;
        kill(pid_, SIGTERM);
        // Collects the child's exit status so that no zombie stays behind.
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return started_; }

private:
    pid_t pid_ = 0;
    bool started_ = false;
};

// Goertzel power at `hertz` over the left channel, relative to its energy (1 for a pure tone).
double share_of(const std::vector<float>& stereo, double hertz) {
    const double w = 2 * M_PI * hertz / 48000.0;
    double s1 = 0, s2 = 0, energy = 0;
    const size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double x = stereo[2 * i];
        // The recurrence keeps two past states and needs no table; the power at the end is
        // computed from these two alone.
        const double s0 = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    // A pure tone of amplitude A over n samples has power (A·n/2)² and energy A²·n/2, so the
    // quotient is 1. With A = 0.5 and n = 24,000 both sides are 36,000,000. Silence has no energy
    // and gives 0 instead of a division by zero.
    return energy > 0 ? power / (energy * double(n) / 2) : 0;
}

}  // namespace

TEST(SystemSound, HearsAnotherProgramButNotOurOwnPlayback) {
    const auto ours_file = tone_file(440), theirs_file = tone_file(1000);
    std::mutex mutex;
    std::condition_variable grew;
    std::vector<float> heard;
    size_t chunks = 0, largest = 0;
    auto sound = SystemSound::start([&](std::vector<float> values) {
        std::lock_guard lock(mutex);
        ++chunks;
        largest = std::max(largest, values.size());
        heard.insert(heard.end(), values.begin(), values.end());
        grew.notify_all();
    });
    ASSERT_TRUE(sound) << sound.error();

    Player ours(ours_file, true);
    Player theirs(theirs_file, false);
    ASSERT_TRUE(ours.started() && theirs.started());
    // 24,000 frames of two values each.
    constexpr size_t kHalfSecond = 48000;  // stereo values
    {
        std::unique_lock lock(mutex);
        // Waits for a full second, so that the half second measured below leaves out the start of
        // the recording.
        ASSERT_TRUE(grew.wait_for(lock, 10s, [&] { return heard.size() >= 2 * kHalfSecond; })) << heard.size();
    }
    std::vector<float> window;
    {
        // Locked again because the callback may still be adding to heard.
        std::lock_guard lock(mutex);
        window.assign(heard.end() - std::ptrdiff_t(kHalfSecond), heard.end());
        EXPECT_LE(largest, kSoundChunkValues);
        EXPECT_GT(chunks, 0u);
    }
    // Half a second holds 500 whole cycles of 1000 Hz and 220 of 440 Hz, so neither tone leaks
    // into the other's measurement.
    EXPECT_GT(share_of(window, 1000), 0.8);
    EXPECT_LT(share_of(window, 440), 0.01);
    std::filesystem::remove(ours_file);
    std::filesystem::remove(theirs_file);
}

TEST(SoundMix, SumsStreamsAndWaitsForTheSlowerOneWithinTheLag) {
    std::vector<std::vector<float>> out;
    SoundMix mix([&](std::vector<float> values) { out.push_back(std::move(values)); });
    mix.add(1, std::vector<float>(400, 0.25f));
    ASSERT_EQ(out.size(), 1u);  // alone it is handed on at once
    EXPECT_EQ(out[0].size(), 400u);
    mix.add(2, std::vector<float>(200, 0.5f));  // a newcomer starts at the head
    // Stream 1 has now written up to 800 and stream 2, which began at 400, up to 600. The values
    // from 400 to 600 go out as 0.25 + 0.5.
    mix.add(1, std::vector<float>(400, 0.25f));
    // Stream 2 is behind: what both wrote goes out summed; the rest waits within the lag.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].size(), 200u);
    EXPECT_FLOAT_EQ(out[1][0], 0.75f);
    // The front moves to 800 plus the lag, so output may run to 800; 600 was reached before, which
    // leaves 200 values.
    mix.add(1, std::vector<float>(kSoundMixLag, 0.25f));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].size(), 200u);  // stream 2 is silent: only what lies the lag behind the front goes
    mix.remove(2);
    mix.add(1, std::vector<float>(2, 0.25f));
    // Removing stream 2 hands nothing on by itself; the next add releases the held lag together
    // with its own two values.
    EXPECT_EQ(out.back().size(), kSoundMixLag + 2);
    // A chunk never exceeds 9,600 values and a sample never leaves -1..1.
    SoundMix big([&](std::vector<float> values) { out.push_back(std::move(values)); });
    big.add(7, std::vector<float>(20'000, 3.0f));
    // 20,000 values split into 9,600, 9,600 and a last chunk of 800.
    EXPECT_EQ(out.back().size(), 20'000u - 2 * kSoundChunkValues);
    EXPECT_EQ(out[out.size() - 2].size(), kSoundChunkValues);
    EXPECT_FLOAT_EQ(out.back()[0], 1.0f);
}
