#include "persistence/window_state.hpp"

#include "persistence/app_dirs.hpp"
#include "persistence/file_records.hpp"
#include "util/file_io.hpp"

namespace discord::model::detail {

using kestrava::LastCall;
using kestrava::Placement;

template <>
inline constexpr bool reads_by_table<Placement> = true;
template <>
inline constexpr bool reads_by_table<LastCall> = true;

template <>
struct FieldTable<Placement> {
    static constexpr std::string_view record_name = "Placement";
    static constexpr auto fields = std::tuple{
        field<&Placement::x>("x"),         field<&Placement::y>("y"),
        field<&Placement::width>("width"), field<&Placement::height>("height"),
        field<&Placement::maximized>("maximized"),
    };
};

template <>
struct FieldTable<LastCall> {
    static constexpr std::string_view record_name = "LastCall";
    static constexpr auto fields = std::tuple{field<&LastCall::user>("user"), field<&LastCall::channel>("channel")};
};

}  // namespace discord::model::detail

namespace kestrava {
namespace {

namespace fs = std::filesystem;

template <class Record>
std::optional<Record> load_file(const fs::path& file) {
    const auto text = util::read_file(file);
    if (!text) return std::nullopt;
    auto record = Record::deserialize(*text);
    if (!record) return std::nullopt;
    return *record;
}

}  // namespace

std::expected<Placement, std::string> Placement::deserialize(std::string_view text) {
    return persistence::read_complete_record<Placement>(text);
}

void Placement::serialize_json(std::string& out) const {
    out += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"width\":" + std::to_string(width) +
           ",\"height\":" + std::to_string(height) + ",\"maximized\":" + (maximized ? "true" : "false") + "}";
}

std::expected<LastCall, std::string> LastCall::deserialize(std::string_view text) { return persistence::read_complete_record<LastCall>(text); }

namespace window_state {

std::optional<fs::path> path(bool demo) {
    if (demo || app::keep_others_set()) return std::nullopt;
    auto dir = app::data_dir();
    if (!dir) return std::nullopt;
    return *dir / "window.json";
}

std::optional<Placement> load(const std::optional<fs::path>& path) {
    if (!path) return std::nullopt;
    return load_file<Placement>(*path);
}

void save(const fs::path& path, const Placement& placement) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::string text;
    text.reserve(128);
    placement.serialize_json(text);
    (void)util::write_file_atomically(path, text);  // window.json.tmp, then a rename
}

}  // namespace window_state

namespace last_call {

std::optional<LastCall> load(const std::optional<fs::path>& data_dir) {
    if (!data_dir) return std::nullopt;
    return load_file<LastCall>(*data_dir / "last-call.json");
}

bool save(const std::optional<fs::path>& data_dir, const std::optional<LastCall>& call) {
    if (!data_dir) return false;
    const auto file = *data_dir / "last-call.json";
    if (!call) {
        std::error_code error;
        fs::remove(file, error);
        return !error;
    }
    const auto text = "{\"user\":" + std::to_string(call->user) + ",\"channel\":" + std::to_string(call->channel) + "}";
    return util::write_file_atomically(file, text).has_value();  // last-call.json.tmp, then a rename
}

}  // namespace last_call
}  // namespace kestrava
