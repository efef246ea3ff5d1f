#include "profiles/seen_badges.hpp"

#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "util/file_io.hpp"

namespace kestrava::ui::badges {

namespace {

constexpr std::string_view kFileName = "badges-seen.json";

bool tracked(std::uint32_t id) { return id >= 18 && id <= 21; }

SeenSet read_set(const std::filesystem::path& dir) {
    const auto text = util::read_file(dir / kFileName);
    if (!text) return {};
    boost::system::error_code error;
    const auto value = boost::json::parse(*text, error);
    if (error || !value.is_array()) return {};
    SeenSet seen;
    for (const auto& each : value.as_array()) {
        if (each.is_uint64() && each.as_uint64() <= UINT32_MAX) seen.insert(static_cast<std::uint32_t>(each.as_uint64()));
        else if (each.is_int64() && each.as_int64() >= 0 && each.as_int64() <= UINT32_MAX)
            seen.insert(static_cast<std::uint32_t>(each.as_int64()));
        else return {};
    }
    return seen;
}

std::string compact(const SeenSet& seen) {
    std::string text = "[";
    for (const auto id : seen) {
        if (text.size() > 1) text += ',';
        text += std::to_string(id);
    }
    return text + "]";
}

}  // namespace

SeenSet SeenBadges::load_locked(const std::optional<std::filesystem::path>& data_dir) {
    if (!cache_) cache_ = data_dir ? read_set(*data_dir) : SeenSet{};
    return *cache_;
}

SeenSet SeenBadges::load(const std::optional<std::filesystem::path>& data_dir) {
    const std::lock_guard lock(mutex_);
    return load_locked(data_dir);
}

void SeenBadges::mark(const std::optional<std::filesystem::path>& data_dir, std::uint32_t id) {
    if (!tracked(id)) return;
    const std::lock_guard lock(mutex_);
    SeenSet seen = load_locked(data_dir);
    // A failed write leaves the file behind; the set is kept regardless.
    if (seen.insert(id).second && data_dir) (void)util::write_file_atomically(*data_dir / kFileName, compact(seen));
    cache_ = std::move(seen);
}

namespace {

SeenBadges& process_set() {
    static SeenBadges seen;
    return seen;
}

}  // namespace

SeenSet load_seen(const std::optional<std::filesystem::path>& data_dir) { return process_set().load(data_dir); }
void mark_seen(const std::optional<std::filesystem::path>& data_dir, std::uint32_t id) { process_set().mark(data_dir, id); }

}  // namespace kestrava::ui::badges
