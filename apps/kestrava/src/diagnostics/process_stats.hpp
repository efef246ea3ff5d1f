#pragma once
// Figures of the program's own process, read from /proc and the kernel's
// resource usage. Keeps no state; callable from any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrava::diagnostics {

struct ProcessStats {
    uint64_t memory = 0;         // bytes only this process uses (private resident pages)
    std::string name;            // the executable's file name, "kestrava" when not UTF-8
    uint64_t resident = 0;       // bytes in RAM, shared pages included
    uint64_t peak_resident = 0;  // most bytes in RAM since the start (VmHWM)
    uint64_t commit = 0;         // the same figure as memory
    double cpu_seconds = 0;      // user plus system time
    uint32_t pid = 0;
    uint32_t parent_pid = 0;
    uint32_t threads = 0;  // 0 when unknown
    uint32_t handles = 0;  // open descriptors; 0 when they cannot be listed
};

// Where the figures come from; tests point these elsewhere.
struct ProcessSources {
    std::filesystem::path status = "/proc/self/status";
    std::filesystem::path smaps_rollup = "/proc/self/smaps_rollup";
    std::filesystem::path executable = "/proc/self/exe";
    std::filesystem::path descriptors = "/dev/fd";
};

// None when the process status cannot be read; any other missing source
// only zeroes or defaults its own field. Lists the descriptors on every call:
// ask on a timer, not every frame.
std::optional<ProcessStats> process_stats(const ProcessSources& sources = {});
// The processes this one started (the embedded browser's, say), by pid.
std::vector<ProcessStats> child_process_stats(const std::filesystem::path& proc = "/proc");

// Bytes in RAM now (VmRSS), from the status file alone: cheap enough for the
// interface thread's timers, where the private figure's walk of every mapping
// takes milliseconds. None when the file cannot be read.
std::optional<uint64_t> resident_bytes(const std::filesystem::path& status = "/proc/self/status");
// resident_bytes in whole MiB, 0 when unknown.
uint64_t resident_mib();

}  // namespace kestrava::diagnostics
