#include "persistence/window_state.hpp"

#include "persistence/app_dirs.hpp"
#include "persistence/record_fields.hpp"
#include "util/file_io.hpp"

namespace kestrava {
namespace {

namespace fs = std::filesystem;
using persistence::FieldSpec;
using persistence::JsonReader;

template <auto Member>
constexpr auto state(std::string_view key) {
    return persistence::field<persistence::BasicCodec, Member>(key);
}

const std::array<FieldSpec<Placement>, 5> kPlacementFields{
    state<&Placement::x>("x"),           state<&Placement::y>("y"),
    state<&Placement::width>("width"),   state<&Placement::height>("height"),
    state<&Placement::maximized>("maximized"),
};

const std::array<FieldSpec<LastCall>, 2> kLastCallFields{state<&LastCall::user>("user"), state<&LastCall::channel>("channel")};

// A record whose every field is required, in either form.
template <class Record, size_t N>
std::expected<Record, std::string> read_complete(std::string_view text, const std::array<FieldSpec<Record>, N>& fields) {
    auto reader = JsonReader::parse(text);
    if (!reader) return std::unexpected(reader.error());
    Record record;
    auto seen = persistence::read_fields(*reader, fields, record);
    if (!seen) return std::unexpected(seen.error());
    for (size_t i = 0; i < N; ++i)
        if (!(*seen)[i]) return std::unexpected("missing field " + std::string(fields[i].key));
    return record;
}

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
    return read_complete(text, kPlacementFields);
}

void Placement::serialize_json(std::string& out) const {
    out += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"width\":" + std::to_string(width) +
           ",\"height\":" + std::to_string(height) + ",\"maximized\":" + (maximized ? "true" : "false") + "}";
}

std::expected<LastCall, std::string> LastCall::deserialize(std::string_view text) { return read_complete(text, kLastCallFields); }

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

void save(const std::optional<fs::path>& data_dir, const std::optional<LastCall>& call) {
    if (!data_dir) return;
    const auto file = *data_dir / "last-call.json";
    if (!call) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return;
    }
    const auto text = "{\"user\":" + std::to_string(call->user) + ",\"channel\":" + std::to_string(call->channel) + "}";
    (void)util::write_file_atomically(file, text);  // last-call.json.tmp, then a rename
}

}  // namespace last_call
}  // namespace kestrava
