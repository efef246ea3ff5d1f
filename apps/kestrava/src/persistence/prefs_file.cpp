// Loading and saving prefs.json with a per-key merge against the file.

#include <mutex>

#include <boost/json/parse.hpp>

#include "persistence/local_prefs.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"

namespace kestrava {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

constexpr const char* kPrefsFile = "prefs.json";

// What this process last loaded or last wrote successfully: a key whose value
// still equals it was not changed here and keeps what the file holds.
struct Baseline {
    std::mutex mutex;
    bool broken = false;  // set when an operation failed part-way under the lock
    std::optional<json::object> value;
};

Baseline& baseline() {
    static Baseline instance;
    return instance;
}

std::optional<json::value> read_disk(const fs::path& file) {
    const auto text = util::read_file(file);
    if (!text) return std::nullopt;
    json::error_code ec;
    auto value = json::parse(*text, ec);
    if (ec) return std::nullopt;
    return value;
}

json::object merge(const std::optional<json::value>& disk, const std::optional<json::object>& base,
                   const json::object& fresh) {
    if (!disk || !disk->is_object() || !base) return fresh;
    json::object merged = disk->get_object();
    for (const auto& member : fresh) {
        const auto* before = base->if_contains(member.key());
        const bool unchanged_here = before && *before == member.value() && merged.contains(member.key());
        if (!unchanged_here) merged[member.key()] = member.value();
    }
    return merged;
}

}  // namespace

LocalPrefs LocalPrefs::load(const std::optional<fs::path>& data_dir) {
    LocalPrefs prefs;
    if (data_dir) {
        if (auto text = util::read_file(*data_dir / kPrefsFile)) {
            if (auto read = deserialize(*text)) prefs = std::move(*read);
        }
    }
    auto& base = baseline();
    std::lock_guard lock(base.mutex);
    if (!base.broken) {
        try {
            base.value = prefs.to_json_value();
        } catch (...) {
            base.broken = true;
        }
    }
    return prefs;
}

void LocalPrefs::save(const std::optional<fs::path>& data_dir, const LocalPrefs& prefs) {
    if (!data_dir) return;
    auto& base = baseline();
    std::lock_guard lock(base.mutex);
    if (base.broken) return;
    try {
        auto fresh = prefs.to_json_value();
        const auto file = *data_dir / kPrefsFile;
        const auto merged = merge(read_disk(file), base.value, fresh);
        std::error_code ignored;
        fs::create_directories(*data_dir, ignored);
        std::string text;
        util::json::write_value(text, merged, {.pretty = true, .sort_keys = true});
        // prefs.json.tmp, then a rename: a crash never leaves a torn file.
        if (util::write_file_atomically(file, text)) base.value = std::move(fresh);
    } catch (...) {
        base.broken = true;
    }
}

}  // namespace kestrava
