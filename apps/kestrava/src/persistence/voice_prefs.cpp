/*
 * Reads and writes the voice settings of voice.json and holds the logic on them. Reading and
 * writing share one field table, so a member left out of it would be neither loaded nor stored.
 * deserialize reports what does not fit, while load turns a failure into the defaults. Changes
 * reach the running program and the disk through save; set_device calls it itself, but
 * reset_keeping_user_data changes memory alone and leaves saving to its caller.
 */
#include "persistence/voice_prefs.hpp"

#include "persistence/app_dirs.hpp"
#include "persistence/file_records.hpp"
#include "persistence/float_values.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"

namespace discord::model::detail {

using kestrava::VoicePrefs;
using kestrava::persistence::F32;
using kestrava::persistence::IdKeyed;
using kestrava::persistence::IdSet;

// This specialization and the table below must come before deserialize, whose template call would
// otherwise instantiate the general versions first.
template <>
inline constexpr bool reads_by_table<VoicePrefs> = true;

// Declaration order: field index, array position and the writer's key order.
template <>
struct FieldTable<VoicePrefs> {
    static constexpr std::string_view record_name = "VoicePrefs";
    // The names are the file format: after a rename, the old key in an existing file is merely
    // unknown and its value is lost. The second template argument picks the conversion where a
    // member needs a special one: F32 for floats, IdKeyed for maps with ids as keys, IdSet for the
    // set of ids.
    static constexpr auto fields = std::tuple{
        field<&VoicePrefs::input_device>("input_device"),
        field<&VoicePrefs::input_name>("input_name"),
        field<&VoicePrefs::output_device>("output_device"),
        field<&VoicePrefs::output_name>("output_name"),
        field<&VoicePrefs::input_volume, F32>("input_volume"),
        field<&VoicePrefs::output_volume, F32>("output_volume"),
        field<&VoicePrefs::voice_isolation>("voice_isolation"),
        field<&VoicePrefs::automatic_gain_control>("automatic_gain_control"),
        field<&VoicePrefs::echo_cancellation>("echo_cancellation"),
        field<&VoicePrefs::listen_to_mic>("listen_to_mic"),
        field<&VoicePrefs::input_sensitivity, F32>("input_sensitivity"),
        field<&VoicePrefs::sounds>("sounds"),
        field<&VoicePrefs::user_volumes, IdKeyed<F32>>("user_volumes"),
        field<&VoicePrefs::stream_volumes, IdKeyed<F32>>("stream_volumes"),
        field<&VoicePrefs::local_mutes, IdSet>("local_mutes"),
        field<&VoicePrefs::show_non_video>("show_non_video"),
        field<&VoicePrefs::soundboard_volume, F32>("soundboard_volume"),
        field<&VoicePrefs::sound_uses, IdKeyed<DefaultRule>>("sound_uses"),
        field<&VoicePrefs::push_to_talk>("push_to_talk"),
        field<&VoicePrefs::ptt_key>("ptt_key"),
        field<&VoicePrefs::custom_profile>("custom_profile"),
        field<&VoicePrefs::camera_device>("camera_device"),
        field<&VoicePrefs::camera_device_name>("camera_device_name"),
        field<&VoicePrefs::always_preview_video>("always_preview_video"),
        field<&VoicePrefs::video_hardware_acceleration>("video_hardware_acceleration"),
    };
};
// Stops the build when a field is added to the table but not to the count, or the other way round.
// field_index relies on the count as its answer for an unknown name.
static_assert(field_count<VoicePrefs> == VoicePrefs::kFieldCount);

}  // namespace discord::model::detail

namespace kestrava {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

// JSON keys must be strings, so the id 42 becomes "42", the plain decimal form that the reader
// asks for. Entries are inserted in the map's own order, which is unspecified.
template <class Value, class WriteValue>
json::value write_id_map(const std::unordered_map<uint64_t, Value>& map, WriteValue write_value) {
    json::object object;
    for (const auto& [id, value] : map) object[std::to_string(id)] = write_value(value);
    return object;
}

// The JSON form of each member type of VoicePrefs.
struct VoiceWriter : persistence::BasicWriter {
    using BasicWriter::write;
    // The using-declaration above keeps the base class's overloads visible. Without it the
    // functions here would hide them, and a bool would convert to float and land in this one.
    static json::value write(float v) { return persistence::f32_value(v); }
    static json::value write(const std::unordered_map<uint64_t, float>& v) { return write_id_map(v, persistence::f32_value); }
    static json::value write(const std::unordered_map<uint64_t, uint32_t>& v) {
        return write_id_map(v, [](uint32_t n) { return json::value(n); });
    }
    static json::value write(const std::unordered_set<uint64_t>& v) {
        json::array array;
        for (const auto id : v) array.emplace_back(id);
        return array;
    }
};

}  // namespace

// No data directory means no path. load answers that with the defaults, and save then only applies
// the settings.
std::optional<fs::path> VoicePrefs::path() {
    auto dir = app::data_dir();
    if (!dir) return std::nullopt;
    return *dir / "voice.json";
}

std::expected<VoicePrefs, std::string> VoicePrefs::deserialize(std::string_view text) {
    return persistence::read_file_value<VoicePrefs>(text);
}

size_t VoicePrefs::field_index(std::string_view key) { return discord::model::detail::find_field<VoicePrefs>(key); }

// A missing, unreadable or malformed file gives the defaults, and the caller cannot tell which it
// was. Since save does not merge, the next one replaces a malformed file entirely.
VoicePrefs VoicePrefs::load(const std::optional<fs::path>& file) {
    if (!file) return {};
    const auto text = util::read_file(*file);
    if (!text) return {};
    return deserialize(*text).value_or(VoicePrefs{});
}

std::string VoicePrefs::serialize() const {
    std::string text;
    text.reserve(128);
    util::json::write_value(text, persistence::table_to_object<VoiceWriter>(*this), {.pretty = true});
    return text;
}

void VoicePrefs::save(const VoicePrefs& prefs, const ApplyVoicePrefs& apply, const std::optional<fs::path>& file) {
    // Applying comes before the check for a path, so a change takes effect even when there is
    // nowhere to store it.
    if (apply) apply(prefs);
    if (!file) return;
    std::error_code ignored;
    // The error_code overload does not throw for a file system error. If the directory cannot be
    // made, the write below fails as well, and the caller is told of neither.
    fs::create_directories(file->parent_path(), ignored);
    // Through voice.json.tmp and a rename, so a crash cannot leave a torn file.
    (void)util::write_file_atomically(*file, prefs.serialize());
}

float VoicePrefs::user_volume(uint64_t user_id) const {
    // The mute is checked first, so it wins over a stored volume without erasing it. Stored
    // volumes are percentages and are not limited here: 50 gives 0.5 and 150 gives 1.5.
    if (local_mutes.contains(user_id)) return 0.0f;
    const auto volume = user_volumes.find(user_id);
    return volume == user_volumes.end() ? 1.0f : volume->second / 100.0f;
}

void VoicePrefs::set_device(bool input, std::optional<std::string> device, std::optional<std::string> name,
                            const ApplyVoicePrefs& apply, const std::optional<fs::path>& file) {
    auto& current_device = input ? input_device : output_device;
    auto& current_name = input ? input_name : output_name;
    // An unchanged id ends the call before the name is looked at, so a new name for the same
    // device is neither kept nor saved.
    if (current_device == device) return;
    // A given name is stored. Without one, a new device keeps the old name, and clearing the
    // device clears the name too.
    if (name || !device) current_name = std::move(name);
    current_device = std::move(device);
    save(*this, apply, file);
}

void VoicePrefs::reset_keeping_user_data() {
    // Starting from a fresh object resets each member that is not moved across below, so a new one
    // holding user data must be added to the list. The moved-from containers have no defined
    // content until the final assignment replaces them.
    VoicePrefs fresh;
    fresh.user_volumes = std::move(user_volumes);
    fresh.stream_volumes = std::move(stream_volumes);
    fresh.local_mutes = std::move(local_mutes);
    fresh.sound_uses = std::move(sound_uses);
    *this = std::move(fresh);
}

}  // namespace kestrava
