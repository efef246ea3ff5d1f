#include "persistence/nav_state.hpp"

#include <algorithm>

#include "persistence/float_values.hpp"
#include "persistence/record_fields.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"

namespace kestrava {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using discord::model::Id;
using persistence::FieldSpec;
using persistence::JsonReader;
using persistence::ReadResult;

std::expected<Id, std::string> read_id(JsonReader& r) {
    auto value = r.read_scalar();
    if (!value) return std::unexpected(value.error());
    auto id = Id::deserialize_value_ref(*value);
    if (!id) return std::unexpected(id.error().message);
    return *id;
}

std::expected<std::optional<Id>, std::string> read_optional_id(JsonReader& r) {
    if (r.take_null()) return std::nullopt;
    return read_id(r);
}

json::value id_value(const std::optional<Id>& id) { return id ? json::value(id->to_string()) : json::value(nullptr); }

// A two-element array: null or a guild id, then the second value.
template <class Second, class ReadSecond>
std::expected<std::pair<std::optional<Id>, Second>, std::string> read_pair(JsonReader& r, ReadSecond read_second) {
    if (auto begun = r.begin_array(); !begun) return std::unexpected(begun.error());
    if (!r.next_element()) return std::unexpected("a pair has two elements");
    auto first = read_optional_id(r);
    if (!first) return std::unexpected(first.error());
    if (!r.next_element()) return std::unexpected("a pair has two elements");
    auto second = read_second(r);
    if (!second) return std::unexpected(second.error());
    if (r.next_element()) return std::unexpected("a pair has two elements");
    return std::pair(*first, *second);
}

template <class T, class ReadOne>
ReadResult read_list(JsonReader& r, std::vector<T>& target, ReadOne read_one) {
    if (auto begun = r.begin_array(); !begun) return begun;
    std::vector<T> list;
    while (r.next_element()) {
        auto one = read_one(r);
        if (!one) return std::unexpected(one.error());
        list.push_back(std::move(*one));
    }
    target = std::move(list);
    return {};
}

struct NavCodec {
    static ReadResult read(JsonReader& r, std::optional<Id>& v) { return persistence::assign(read_optional_id(r), v); }
    static json::value write(const std::optional<Id>& v) { return id_value(v); }

    static ReadResult read(JsonReader& r, std::vector<Id>& v) { return read_list(r, v, read_id); }
    static json::value write(const std::vector<Id>& v) {
        json::array array;
        for (const auto id : v) array.emplace_back(id.to_string());
        return array;
    }

    static ReadResult read(JsonReader& r, std::vector<std::pair<std::optional<Id>, Id>>& v) {
        return read_list(r, v, [](JsonReader& in) { return read_pair<Id>(in, read_id); });
    }
    static ReadResult read(JsonReader& r, std::vector<std::pair<std::optional<Id>, float>>& v) {
        return read_list(r, v, [](JsonReader& in) { return read_pair<float>(in, persistence::read_f32); });
    }
    template <class Second>
    static json::value write(const std::vector<std::pair<std::optional<Id>, Second>>& v) {
        json::array array;
        for (const auto& [guild, second] : v) {
            json::value value;
            if constexpr (std::is_same_v<Second, float>) value = persistence::f32_value(second);
            else value = second.to_string();
            array.push_back(json::array{id_value(guild), value});
        }
        return array;
    }
};

template <auto Member>
constexpr auto nav(std::string_view key) {
    return persistence::field<NavCodec, Member>(key);
}

const std::array<FieldSpec<NavState>, 5> kNavFields{
    nav<&NavState::guild>("guild"),
    nav<&NavState::channel>("channel"),
    nav<&NavState::last_channel>("last_channel"),
    nav<&NavState::collapsed>("collapsed"),
    nav<&NavState::channel_scroll>("channel_scroll"),
};

std::string compact(const json::value& value) {
    std::string text;
    text.reserve(128);
    util::json::write_value(text, value);
    return text;
}

}  // namespace

std::expected<NavState, std::string> NavState::deserialize(std::string_view text) {
    return persistence::read_fields_text(text, kNavFields, NavState{});
}

std::optional<NavState> NavState::load(const std::optional<fs::path>& path) {
    if (!path) return std::nullopt;
    const auto text = util::read_file(*path);
    if (!text) return std::nullopt;
    auto state = deserialize(*text);
    if (!state) return std::nullopt;
    return std::move(*state);
}

std::string NavState::serialize() const { return compact(persistence::fields_to_object(kNavFields, *this)); }

void NavState::save(const std::optional<fs::path>& path, const NavState& state) {
    if (!path) return;
    std::error_code ignored;
    fs::create_directories(path->parent_path(), ignored);
    (void)util::write_file_atomically(*path, state.serialize());  // nav.json.tmp, then a rename
}

namespace open_folders {

std::unordered_set<uint64_t> load(const std::optional<fs::path>& data_dir) {
    if (!data_dir) return {};
    const auto text = util::read_file(*data_dir / "open-folders.json");
    if (!text) return {};
    auto reader = JsonReader::parse(*text);
    if (!reader || !reader->begin_array()) return {};
    std::unordered_set<uint64_t> expanded;
    while (reader->next_element()) {
        auto id = reader->read_unsigned();
        if (!id) return {};
        expanded.insert(*id);
    }
    return expanded;
}

void save(const std::optional<fs::path>& data_dir, const std::unordered_set<uint64_t>& expanded) {
    if (!data_dir) return;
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
    return {"\U0001F44D", "\U0001F525", "\U0001F62D", "\u2764\uFE0F", "\U0001F602", "\U0001F440", "\U0001F980", "\U0001F389"};
}

std::vector<std::string> load(const std::optional<fs::path>& data_dir) {
    if (!data_dir) return default_list();
    const auto text = util::read_file(*data_dir / "frequent-emoji.json");
    if (!text) return default_list();
    auto reader = JsonReader::parse(*text);
    if (!reader) return default_list();
    auto list = persistence::read_string_list(*reader);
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
