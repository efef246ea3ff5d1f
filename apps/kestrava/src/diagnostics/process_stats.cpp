#include "diagnostics/process_stats.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>

#include <sys/resource.h>
#include <unistd.h>

#include "util/utf8.hpp"

namespace kestrava::diagnostics {
namespace fs = std::filesystem;
namespace {

struct Fields {
    std::optional<uint64_t> rss_kib, peak_rss_kib, anon_kib, threads;
};

// The number after "<key>:" on a line of a /proc key-value file.
std::optional<uint64_t> value_after(std::string_view line, std::string_view key) {
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':') return std::nullopt;
    auto rest = line.substr(key.size() + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc{} || end == rest.data()) return std::nullopt;
    return value;
}

std::string executable_name(const fs::path& executable) {
    std::error_code error;
    const auto target = fs::read_symlink(executable, error);
    const auto name = error ? std::string() : target.filename().string();
    return !name.empty() && util::utf8_valid(name) ? name : "kestrava";
}

uint32_t count_entries(const fs::path& dir) {
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error) return 0;
    uint32_t count = 0;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        ++count;
    }
    return count;
}

std::optional<Fields> status_fields(const fs::path& path) {
    std::ifstream status(path);
    if (!status) return std::nullopt;
    Fields fields;
    for (std::string line; std::getline(status, line);) {
        if (auto v = value_after(line, "VmRSS")) fields.rss_kib = v;
        if (auto v = value_after(line, "VmHWM")) fields.peak_rss_kib = v;
        if (auto v = value_after(line, "RssAnon")) fields.anon_kib = v;
        if (auto v = value_after(line, "Threads")) fields.threads = v;
    }
    return fields;
}

}  // namespace

std::optional<uint64_t> resident_bytes(const fs::path& status) {
    const auto fields = status_fields(status);
    if (!fields) return std::nullopt;
    return fields->rss_kib.value_or(0) * 1024;
}

uint64_t resident_mib() { return resident_bytes().value_or(0) >> 20; }

std::optional<ProcessStats> process_stats(const ProcessSources& sources) {
    const auto read = status_fields(sources.status);
    if (!read) return std::nullopt;
    const Fields& fields = *read;
    std::ifstream rollup(sources.smaps_rollup);
    uint64_t private_kib = 0;
    bool has_private = false;
    for (std::string line; std::getline(rollup, line);) {
        for (const char* key : {"Private_Clean", "Private_Dirty"})
            if (auto v = value_after(line, key)) {
                private_kib += *v;
                has_private = true;
            }
    }

    ProcessStats stats;
    stats.memory = (has_private ? private_kib : fields.anon_kib.value_or(0)) * 1024;
    stats.commit = stats.memory;
    stats.resident = fields.rss_kib.value_or(0) * 1024;
    stats.threads = static_cast<uint32_t>(fields.threads.value_or(0));
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        stats.peak_resident = usage.ru_maxrss > 0 ? static_cast<uint64_t>(usage.ru_maxrss) * 1024 : 0;
        stats.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1'000'000.0;
    }
    // The kernel's own high-water mark, read with the current size; never below it.
    if (fields.peak_rss_kib) stats.peak_resident = *fields.peak_rss_kib * 1024;
    stats.peak_resident = std::max(stats.peak_resident, stats.resident);
    stats.pid = static_cast<uint32_t>(::getpid());
    stats.parent_pid = static_cast<uint32_t>(::getppid());
    stats.name = executable_name(sources.executable);
    stats.handles = count_entries(sources.descriptors);
    return stats;
}

}  // namespace kestrava::diagnostics
