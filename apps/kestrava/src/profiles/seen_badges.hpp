#pragma once
// Which of the tracked badges (18 to 21) the user has looked at: a set kept
// in "badges-seen.json" of the data directory, read once.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

namespace kestrava::ui::badges {

using SeenSet = std::set<std::uint32_t>;

// The set behind one file; the process keeps one (below).
class SeenBadges {
public:
    // The seen ids, read from the directory's file on the first call only.
    SeenSet load(const std::optional<std::filesystem::path>& data_dir);
    // Marks a tracked id as seen; a new one is written to the file.
    void mark(const std::optional<std::filesystem::path>& data_dir, std::uint32_t id);

private:
    SeenSet load_locked(const std::optional<std::filesystem::path>& data_dir);
    std::mutex mutex_;
    std::optional<SeenSet> cache_;
};

SeenSet load_seen(const std::optional<std::filesystem::path>& data_dir);
void mark_seen(const std::optional<std::filesystem::path>& data_dir, std::uint32_t id);

}  // namespace kestrava::ui::badges
