/*
 * Builds process figures from the text files under /proc, for this process and for its direct
 * children. Both paths parse the status file first and give up on a process without one, then let
 * memory_stats combine it with the private page counts. They differ in CPU time: getrusage covers
 * the own process, while a child's time has to come from its stat file. A source other than the
 * status file that cannot be read leaves a zero, a fallback or a default name.
 */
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
    // Empty means that the line was absent or unreadable, which a plain 0 could not tell apart
    // from a real zero.
    std::optional<uint64_t> rss_kib, peak_rss_kib, anon_kib, threads, parent_pid;
};

// The number after "<key>:" on a line of a /proc key-value file.
std::optional<uint64_t> value_after(std::string_view line, std::string_view key) {
    // The colon must follow the key directly, so a longer key with the same beginning does not
    // match. The size test comes first because it guards the index.
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':') return std::nullopt;
    auto rest = line.substr(key.size() + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    uint64_t value = 0;
    // Parsing stops at the first non-digit, so "VmRSS:    2048 kB" gives 2048. A number too large
    // for 64 bits gives none.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc{} || end == rest.data()) return std::nullopt;
    return value;
}

std::string executable_name(const fs::path& executable) {
    std::error_code error;
    // Reads the link's text without opening its target. A link that may not be read, as with a
    // process of another user, leads to the default name.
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
        // A failure partway ends the listing, and the entries counted so far are returned.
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
        if (auto v = value_after(line, "PPid")) fields.parent_pid = v;
    }
    return fields;
}

// The figures of the status file and the private pages of smaps_rollup.
ProcessStats memory_stats(const Fields& fields, const fs::path& smaps_rollup) {
    std::ifstream rollup(smaps_rollup);
    uint64_t private_kib = 0;
    // Tells a process with no private pages from a rollup file that could not be read; only the
    // latter falls back to RssAnon.
    bool has_private = false;
    for (std::string line; std::getline(rollup, line);) {
        for (const char* key : {"Private_Clean", "Private_Dirty"})
            if (auto v = value_after(line, key)) {
                private_kib += *v;
                has_private = true;
            }
    }
    ProcessStats stats;
    // With 300 kB of Private_Clean and 1200 kB of Private_Dirty this is 1500 * 1024 = 1536000
    // bytes.
    stats.memory = (has_private ? private_kib : fields.anon_kib.value_or(0)) * 1024;
    stats.commit = stats.memory;
    stats.resident = fields.rss_kib.value_or(0) * 1024;
    stats.threads = static_cast<uint32_t>(fields.threads.value_or(0));
    // The peak is never below the current figure, and equals it when the status file has no VmHWM
    // line.
    stats.peak_resident = std::max(fields.peak_rss_kib.value_or(0) * 1024, stats.resident);
    return stats;
}

// User plus system time from /proc/<pid>/stat (fields 14 and 15, in clock ticks).
double stat_cpu_seconds(const fs::path& stat_file) {
    std::ifstream stat(stat_file);
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The last bracket is taken because the name may itself contain one.
    const auto name_end = line.rfind(')');  // the name may hold spaces
    if (name_end == std::string::npos) return 0;
    // Skips the bracket and the space after it, so the rest begins with field 3, the process
    // state; the loop below counts from there.
    std::string_view rest = std::string_view(line).substr(name_end + 2);
    uint64_t ticks = 0;
    for (int field = 3; field <= 15 && !rest.empty(); ++field) {
        const auto space = rest.find(' ');
        const auto token = rest.substr(0, space);
        // With 250 ticks in field 14 and 50 in field 15, at 100 ticks a second, the result is 3
        // seconds.
        if (field >= 14) {
            uint64_t value = 0;
            std::from_chars(token.data(), token.data() + token.size(), value);
            ticks += value;
        }
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    const long per_second = ::sysconf(_SC_CLK_TCK);
    return per_second > 0 ? static_cast<double>(ticks) / static_cast<double>(per_second) : 0;
}

}  // namespace

std::optional<uint64_t> resident_bytes(const fs::path& status) {
    const auto fields = status_fields(status);
    if (!fields) return std::nullopt;
    // A readable status file without a VmRSS line gives 0, not none.
    return fields->rss_kib.value_or(0) * 1024;
}

// Shifting by 20 divides by 1048576 and rounds down.
uint64_t resident_mib() { return resident_bytes().value_or(0) >> 20; }

std::optional<ProcessStats> process_stats(const ProcessSources& sources) {
    const auto read = status_fields(sources.status);
    if (!read) return std::nullopt;
    const Fields& fields = *read;
    ProcessStats stats = memory_stats(fields, sources.smaps_rollup);
    rusage usage{};
    // ru_maxrss counts KiB on Linux, hence the factor 1024 below.
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        // The kernel's own high-water mark wins where the status file has one.
        if (!fields.peak_rss_kib && usage.ru_maxrss > 0)
            stats.peak_resident = std::max(stats.peak_resident, static_cast<uint64_t>(usage.ru_maxrss) * 1024);
        // Seconds and microseconds are added up separately, so no carry is needed: 1.7 s and 0.6 s
        // give 2 whole parts fewer one, 1 s plus 1300000 µs, which is 2.3 s.
        stats.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1'000'000.0;
    }
    // The ids come from the kernel and not from the sources, so they are real even when the
    // sources point elsewhere.
    stats.pid = static_cast<uint32_t>(::getpid());
    stats.parent_pid = static_cast<uint32_t>(::getppid());
    stats.name = executable_name(sources.executable);
    stats.handles = count_entries(sources.descriptors);
    return stats;
}

std::vector<ProcessStats> child_process_stats(const fs::path& proc) {
    std::vector<ProcessStats> children;
    // Widened to the type of the parsed parent id, so that the two compare without a conversion.
    const auto own = static_cast<uint64_t>(::getpid());
    std::error_code error;
    fs::directory_iterator entries(proc, error);
    if (error) return children;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const auto name = it->path().filename().string();
        uint32_t pid = 0;
        const auto [end, bad] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // Only names that are numbers throughout are processes; "self" or "meminfo" is skipped.
        if (bad != std::errc{} || end != name.data() + name.size()) continue;
        const auto fields = status_fields(it->path() / "status");
        // A process that ended since the listing has no status file and is skipped. An absent PPid
        // never equals the own id, and grandchildren do not match because their parent is another
        // process.
        if (!fields || fields->parent_pid != own) continue;
        ProcessStats stats = memory_stats(*fields, it->path() / "smaps_rollup");
        stats.cpu_seconds = stat_cpu_seconds(it->path() / "stat");
        stats.pid = pid;
        stats.parent_pid = static_cast<uint32_t>(own);
        stats.name = executable_name(it->path() / "exe");
        stats.handles = count_entries(it->path() / "fd");
        children.push_back(std::move(stats));
    }
    // The directory is listed in no promised order; sorting keeps the result steady from call to
    // call.
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return children;
}

}  // namespace kestrava::diagnostics
