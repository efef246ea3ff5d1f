/*
 * Loads and stores three small files of navigation and picker state. Each load reads the whole
 * file, parses it strictly through read_file_value and falls back to nothing, an empty set or a
 * default list, so startup does not depend on any of them. Each save builds a JSON value, turns it
 * into compact text and replaces the file atomically; write errors are dropped. NavState goes
 * through a field table as the preferences do, while the other two are plain arrays.
 */
#include "persistence/nav_state.hpp"

#include <algorithm>

#include "persistence/file_records.hpp"
#include "persistence/float_values.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"

namespace discord::model::detail {

using kestrava::NavState;
using kestrava::persistence::F32;
using kestrava::persistence::ListOf;
using kestrava::persistence::PairWith;

template <>
inline constexpr bool reads_by_table<NavState> = true;

template <>
struct FieldTable<NavState> {
    static constexpr std::string_view record_name = "NavState";
    // The order of the rows sets the order of the keys in the file. The rule on channel_scroll
    // reads a list of pairs whose second part is a float, the counterpart of the pair overload in
    // NavWriter.
    static constexpr auto fields = std::tuple{
        field<&NavState::guild>("guild"),
        field<&NavState::channel>("channel"),
        field<&NavState::last_channel>("last_channel"),
        field<&NavState::collapsed>("collapsed"),
        field<&NavState::channel_scroll, ListOf<PairWith<F32>>>("channel_scroll"),
    };
};

}  // namespace discord::model::detail

namespace kestrava {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using discord::model::Id;

json::value id_value(const std::optional<Id>& id) { return id ? json::value(id->to_string()) : json::value(nullptr); }

struct NavWriter {
    static json::value write(const std::optional<Id>& v) { return id_value(v); }
    static json::value write(const std::vector<Id>& v) {
        json::array array;
        for (const auto id : v) array.emplace_back(id.to_string());
        return array;
    }
    // Serves both pair lists: last_channel with an id as second part and channel_scroll with a
    // float. The branch must be if constexpr, because a float has no to_string and the other
    // branch would not compile. The home view scrolled to 12.5 gives [null,12.5].
    template <class Second>
    static json::value write(const std::vector<std::pair<std::optional<Id>, Second>>& v) {
        json::array array;
        for (const auto& [guild, second] : v) {
            json::value value;
            // Uses the shortest decimal, so 0.1f is stored as 0.1, unlike the widened floats of
            // the preferences.
            if constexpr (std::is_same_v<Second, float>) value = persistence::f32_value(second);
            else value = second.to_string();
            array.push_back(json::array{id_value(guild), value});
        }
        return array;
    }
};

std::string compact(const json::value& value) {
    std::string text;
    text.reserve(128);
    util::json::write_value(text, value);
    return text;
}

}  // namespace

std::expected<NavState, std::string> NavState::deserialize(std::string_view text) {
    return persistence::read_file_value<NavState>(text);
}

// No path, no file and damaged content all give none; a caller that must tell them apart has to
// use deserialize, which returns the error text.
std::optional<NavState> NavState::load(const std::optional<fs::path>& path) {
    if (!path) return std::nullopt;
    const auto text = util::read_file(*path);
    if (!text) return std::nullopt;
    auto state = deserialize(*text);
    if (!state) return std::nullopt;
    return std::move(*state);
}

std::string NavState::serialize() const { return compact(persistence::table_to_object<NavWriter>(*this)); }

void NavState::save(const std::optional<fs::path>& path, const NavState& state) {
    if (!path) return;
    std::error_code ignored;
    // The directory may not exist before the first save. A failure here is not reported; the write
    // that follows is attempted regardless.
    fs::create_directories(path->parent_path(), ignored);
    (void)util::write_file_atomically(*path, state.serialize());  // nav.json.tmp, then a rename
}

namespace open_folders {

std::unordered_set<uint64_t> load(const std::optional<fs::path>& data_dir) {
    if (!data_dir) return {};
    const auto text = util::read_file(*data_dir / "open-folders.json");
    if (!text) return {};
    auto ids = persistence::read_file_value<std::vector<uint64_t>>(*text);
    if (!ids) return {};
    // Building a set drops repeated ids, so [5,5,7] loads as two folders.
    return std::unordered_set<uint64_t>(ids->begin(), ids->end());
}

void save(const std::optional<fs::path>& data_dir, const std::unordered_set<uint64_t>& expanded) {
    if (!data_dir) return;
    // A set has no fixed order, so sorting makes the same folders give the same bytes: 30, 10 and
    // 20 are stored as [10,20,30].
    std::vector<uint64_t> sorted(expanded.begin(), expanded.end());
    std::ranges::sort(sorted);
    json::array array;
    for (const auto id : sorted) array.emplace_back(id);
    std::error_code ignored;
    fs::create_directories(*data_dir, ignored);
    (void)util::write_file_atomically(*data_dir / "open-folders.json", compact(array));
}

}  // namespace open_folders

namespace frequent_emoji {

std::vector<std::string> default_list() {
    // The heart is two code points, since U+FE0F asks for its emoji form; without it many fonts
    // draw a plain text symbol.
    return {"\U0001F44D", "\U0001F525", "\U0001F62D", "\u2764\uFE0F", "\U0001F602", "\U0001F440", "\U0001F980", "\U0001F389"};
}

std::vector<std::string> load(const std::optional<fs::path>& data_dir) {
    if (!data_dir) return default_list();
    const auto text = util::read_file(*data_dir / "frequent-emoji.json");
    if (!text) return default_list();
    auto list = persistence::read_file_value<std::vector<std::string>>(*text);
    // An empty list counts as missing, so saving an empty list brings the defaults back on the
    // next load.
    if (!list || list->empty()) return default_list();
    return std::move(*list);
}

void save(const std::optional<fs::path>& data_dir, const std::vector<std::string>& recent) {
    if (!data_dir) return;
    json::array array;
    for (const auto& emoji : recent) array.emplace_back(emoji);
    (void)util::write_file_atomically(*data_dir / "frequent-emoji.json", compact(array));
}

}  // namespace frequent_emoji
}  // namespace kestrava
