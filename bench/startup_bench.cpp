// Process start to the first presented frame: the program in demo mode
// (bench_startup_probe_demo) against the least SDL window with an OpenGL
// context and one cleared frame (bench_startup_probe_bare), each started as a
// new process and timed from the spawn to its report on a pipe; the two are
// started alternately, and with them the floor (bench_startup_probe_floor: the
// bare window with the painter's glyph program drawing one glyph), whose ratio
// to the bare window is the least the demo's can be. Run it on an X display
// (tests/support/run-under-xvfb).
//
// Budgets: the demo's first frame at most 1.5 × the bare window's; the client's
// own resident memory (demo minus bare) at most 30 MB at its first frame and
// 45 MB after the probe's tour (servers, channels, history, the picker and the
// image viewer). Medians of the iterations. Beside them, where the memory lies:
// the probes' /proc/self/smaps summed by mapping kind, mimalloc's own figures
// (mi_process_info) and what the program holds (glyph atlas, image caches).
// Apart from the budgets, the first frame of a later start with Mesa's shader
// cache warm (llvmpipe's shader compiles are most of the first frame's time).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
    double ms = 0;
    double rss_mb = 0;
};
// Per probe and report line ("first", "ready"): the samples.
std::map<std::string, std::vector<Sample>> samples;

fs::path beside_me(const std::string& name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

// One run of `probe` (with `argument` after the pipe's descriptor when there
// is one), its lines kept under `label`; false when it did not report.
bool run_probe(const std::string& probe, const std::string& label, const std::string& argument = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string program = beside_me(probe).string(), fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(fd.c_str()),
                    argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const bool spawned = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
    ::close(fds[1]);
    if (!spawned) {
        ::close(fds[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    bool reported = false;
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
            // "<what> <KiB or count>"; what may have spaces.
            const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const std::string line = text.substr(0, end);
            const auto space = line.rfind(' ');
            if (space == std::string::npos) continue;
            const double value = std::strtod(line.c_str() + space + 1, nullptr);
            samples[label + " " + line.substr(0, space)].push_back({ms, value / 1024.0});
            if (!line.starts_with("part ") && !line.starts_with("count ") && !line.starts_with("mark "))
                reported = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A probe program, the label its lines are kept under and its argument.
struct Probe {
    std::string program, label, argument;
};

// Each iteration starts every probe once, in turn; its time is theirs together.
void probe_bench(benchmark::State& state, const std::vector<Probe>& probes) {
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& probe : probes) {
            if (!run_probe(probe.program, probe.label, probe.argument)) {
                state.SkipWithError("the probe did not report (no X display?)");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

constexpr const char* kWarmLabel = "bench_startup_probe_demo warm-shader-cache";

constexpr const char* kFloorLabel = "bench_startup_probe_floor";
constexpr const char* kFloorOverlappedLabel = "bench_startup_probe_floor driver-on-thread";

// The bare window, the demo and the two floors alternately, so a change in the
// machine's load during the run moves them alike.
void BM_BareWindowThenDemoFirstFrame(benchmark::State& state) {
    probe_bench(state, {{"bench_startup_probe_bare", "bench_startup_probe_bare", ""},
                        {"bench_startup_probe_demo", "bench_startup_probe_demo", ""},
                        {"bench_startup_probe_floor", kFloorLabel, ""},
                        {"bench_startup_probe_floor", kFloorOverlappedLabel, "driver-on-thread"}});
}
// A later start as a person's desktop makes it: Mesa's shader cache on (in a
// fresh directory, filled by one untimed run) where run-under-xvfb turns it off.
void BM_DemoFirstFrameShaderCacheWarm(benchmark::State& state) {
    const char* disabled = std::getenv("MESA_SHADER_CACHE_DISABLE");
    const std::string was_disabled = disabled ? disabled : "";
    const auto cache = fs::temp_directory_path() / ("kestrava-startup-shaders-" + std::to_string(::getpid()));
    ::unsetenv("MESA_SHADER_CACHE_DISABLE");
    ::setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    if (run_probe("bench_startup_probe_demo", "warm-up"))
        probe_bench(state, {{"bench_startup_probe_demo", kWarmLabel, ""}});
    else state.SkipWithError("the probe did not report (no X display?)");
    ::unsetenv("MESA_SHADER_CACHE_DIR");
    if (disabled) ::setenv("MESA_SHADER_CACHE_DISABLE", was_disabled.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(cache, ignored);
}
BENCHMARK(BM_BareWindowThenDemoFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFirstFrameShaderCacheWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

Sample median(std::vector<Sample> values) {
    if (values.empty()) return {};
    const auto middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end(),
                     [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    Sample result{values[middle].ms, 0};
    std::vector<double> rss;
    for (const auto& v : values) rss.push_back(v.rss_mb);
    std::nth_element(rss.begin(), rss.begin() + static_cast<long>(middle), rss.end());
    result.rss_mb = rss[middle];
    return result;
}

// Medians of the stage marks: how the time to the first frame is spent.
void print_stages(double first_frame_ms) {
    std::printf("\nwhere the time to the first frame goes (ms from the spawn, medians):\n");
    double last = 0;
    const std::pair<const char*, const char*> stages[] = {
        {"main-entered", "main entered (loading the libraries, static data)"},
        {"window-and-app-ready", "backend, application state, window and fonts"}};
    for (const auto& [stage, what] : stages) {
        const auto found = samples.find(std::string("bench_startup_probe_demo mark ") + stage);
        if (found == samples.end()) continue;
        const double at = median(found->second).ms;
        std::printf("  %-48s %8.1f (+%.1f)\n", what, at, at - last);
        last = at;
    }
    std::printf("  %-48s %8.1f (+%.1f)\n", "first frame presented", first_frame_ms, first_frame_ms - last);
}

// Medians in MB of every "part" line, the bare window's beside the demo's at
// its first frame, the first frame after READY, after the tour and the trim.
void print_breakdown() {
    const std::string bare = "bench_startup_probe_bare part first ";
    const std::string demo = "bench_startup_probe_demo part ";
    std::printf("\nwhere the memory lies (MB; resident: /proc/self/smaps by mapping, allocator: mimalloc's "
                "mi_process_info, held: what the program holds; medians):\n");
    constexpr std::array<std::string_view, 4> kDemoPhases = {"first ", "ready ", "tour ", "trimmed "};
    std::printf("  %-36s %8s %8s %8s %8s %8s\n", "", "bare", "first", "ready", "tour", "trimmed");
    std::map<std::string, std::array<double, 5>> rows;
    for (const auto& [key, values] : samples) {
        const double mb = median(values).rss_mb;
        if (key.starts_with(bare)) rows[key.substr(bare.size())][0] = mb;
        for (std::size_t phase = 0; phase < kDemoPhases.size(); ++phase) {
            const std::string prefix = demo + std::string(kDemoPhases[phase]);
            if (key.starts_with(prefix)) rows[key.substr(prefix.size())][phase + 1] = mb;
        }
    }
    for (const auto& [name, mb] : rows)
        std::printf("  %-36s %8.1f %8.1f %8.1f %8.1f %8.1f\n", name.c_str(), mb[0], mb[1], mb[2], mb[3], mb[4]);
    const auto growth = [&](const char* row) { return rows[row][2] - rows[row][1]; };
    std::printf("  from the first frame to READY's (the store and its views, the later frames' shader programs, the "
                "modules loaded meanwhile): allocator committed %+.1f MB, heap resident %+.1f MB\n",
                growth("allocator:committed"), growth("resident:heap-and-anonymous"));
    for (const char* phase : {"first", "tour"}) {
        for (const char* what : {"threads", "libraries"}) {
            const auto found = samples.find(std::string("bench_startup_probe_demo count ") + phase + " " + what);
            if (found != samples.end())
                std::printf("  %s at the %s: %.0f\n", what, phase, median(found->second).rss_mb * 1024.0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The demo's data directory: a fresh one, removed afterwards.
    const auto data_home = fs::temp_directory_path() / ("kestrava-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(data_home);
    ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    ::setenv("SPDLOG_LEVEL", "warn", 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(data_home);

    const Sample bare = median(samples["bench_startup_probe_bare first"]);
    const Sample demo = median(samples["bench_startup_probe_demo first"]);
    const Sample ready = median(samples["bench_startup_probe_demo ready"]);
    const Sample tour = median(samples["bench_startup_probe_demo tour"]);
    const Sample trimmed = median(samples["bench_startup_probe_demo trimmed"]);
    const Sample floor = median(samples[std::string(kFloorLabel) + " first"]);
    const Sample floor_overlapped = median(samples[std::string(kFloorOverlappedLabel) + " first"]);
    if (bare.ms <= 0 || demo.ms <= 0) return 1;
    const double ratio = demo.ms / bare.ms;
    const double own_first = demo.rss_mb - bare.rss_mb, own_tour = tour.rss_mb - bare.rss_mb;
    std::printf("bare SDL window, GL context, one cleared frame: %.1f ms, resident %.1f MB\n", bare.ms, bare.rss_mb);
    std::printf("demo world, first presented frame:             %.1f ms, resident %.1f MB\n", demo.ms, demo.rss_mb);
    std::printf("demo world, first frame after READY:           %.1f ms, resident %.1f MB\n", ready.ms, ready.rss_mb);
    std::printf("demo world, after the tour:                    %.1f ms, resident %.1f MB\n", tour.ms, tour.rss_mb);
    std::printf("demo world, after the tour and a full trim:    %.1f ms, resident %.1f MB\n", trimmed.ms,
                trimmed.rss_mb);
    std::printf("floor: bare window, glyph program, one glyph:  %.1f ms, resident %.1f MB\n", floor.ms, floor.rss_mb);
    std::printf("floor with the driver loaded on a thread:      %.1f ms, resident %.1f MB\n", floor_overlapped.ms,
                floor_overlapped.rss_mb);
    std::printf("start ratio demo / bare: %.2f (budget at most 1.50) %s\n", ratio, ratio <= 1.5 ? "ok" : "OVER");
    if (floor.ms > 0 && floor_overlapped.ms > 0)
        std::printf("floor ratio floor / bare: %.2f, with the driver loaded on a thread %.2f (the least the start "
                    "ratio can be, serial and overlapped)\n",
                    floor.ms / bare.ms, floor_overlapped.ms / bare.ms);
    std::printf("own resident at the first frame (demo - bare): %.1f MB (budget at most 30 MB) %s\n", own_first,
                own_first <= 30 ? "ok" : "OVER");
    std::printf("own resident after the tour (demo - bare): %.1f MB (budget at most 45 MB) %s\n", own_tour,
                own_tour <= 45 ? "ok" : "OVER");
    const Sample warm = median(samples[std::string(kWarmLabel) + " first"]);
    if (warm.ms > 0)
        std::printf("with Mesa's shader cache warm (a later start; not the budget's figure): first frame %.1f ms, "
                    "ratio %.2f\n",
                    warm.ms, warm.ms / bare.ms);
    print_stages(demo.ms);
    print_breakdown();
    return 0;
}
