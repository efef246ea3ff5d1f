#include "persistence/voice_prefs.hpp"

#include <charconv>

#include "persistence/app_dirs.hpp"
#include "persistence/float_values.hpp"
#include "persistence/record_fields.hpp"
#include "util/file_io.hpp"
#include "util/json_text.hpp"

namespace kestrava {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using persistence::FieldSpec;
using persistence::JsonReader;
using persistence::ReadResult;

// An id key: the whole text is a non-negative integer in JSON form (no sign, no leading zero).
std::optional<uint64_t> parse_id_key(std::string_view key) {
    if (key.empty() || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    uint64_t id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (error != std::errc{} || end != key.data() + key.size()) return std::nullopt;
    return id;
}

template <class Value, class ReadValue>
ReadResult read_id_map(JsonReader& r, std::unordered_map<uint64_t, Value>& target, ReadValue read_value) {
    if (auto begun = r.begin_object(); !begun) return begun;
    std::unordered_map<uint64_t, Value> map;
    for (;;) {
        auto key = r.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) break;
        const auto id = parse_id_key(**key);
        if (!id) return std::unexpected("an id key must be a decimal integer");
        auto value = read_value(r);
        if (!value) return std::unexpected(value.error());
        map.insert_or_assign(*id, *value);  // a repeated key keeps the later value
    }
    target = std::move(map);
    return {};
}

template <class Value, class WriteValue>
json::value write_id_map(const std::unordered_map<uint64_t, Value>& map, WriteValue write_value) {
    json::object object;
    for (const auto& [id, value] : map) object[std::to_string(id)] = write_value(value);
    return object;
}

// The JSON form of each member type of VoicePrefs.
struct VoiceCodec : persistence::BasicCodec {
    using BasicCodec::read;
    using BasicCodec::write;
    static ReadResult read(JsonReader& r, float& v) { return persistence::assign(persistence::read_f32(r), v); }
    static json::value write(float v) { return persistence::f32_value(v); }

    static ReadResult read(JsonReader& r, std::unordered_map<uint64_t, float>& v) { return read_id_map(r, v, persistence::read_f32); }
    static json::value write(const std::unordered_map<uint64_t, float>& v) { return write_id_map(v, persistence::f32_value); }
    static ReadResult read(JsonReader& r, std::unordered_map<uint64_t, uint32_t>& v) { return read_id_map(r, v, persistence::read_integer<uint32_t>); }
    static json::value write(const std::unordered_map<uint64_t, uint32_t>& v) {
        return write_id_map(v, [](uint32_t n) { return json::value(n); });
    }

    static ReadResult read(JsonReader& r, std::unordered_set<uint64_t>& v) {
        if (auto begun = r.begin_array(); !begun) return begun;
        std::unordered_set<uint64_t> ids;
        while (r.next_element()) {
            auto id = r.read_unsigned();
            if (!id) return std::unexpected(id.error());
            ids.insert(*id);
        }
        v = std::move(ids);
        return {};
    }
    static json::value write(const std::unordered_set<uint64_t>& v) {
        json::array array;
        for (const auto id : v) array.emplace_back(id);
        return array;
    }
};

template <auto Member>
constexpr auto voice(std::string_view key) {
    return persistence::field<VoiceCodec, Member>(key);
}

// Declaration order: field index, array position and the writer's key order.
const std::array<FieldSpec<VoicePrefs>, VoicePrefs::kFieldCount> kVoiceFields{
    voice<&VoicePrefs::input_device>("input_device"),
    voice<&VoicePrefs::input_name>("input_name"),
    voice<&VoicePrefs::output_device>("output_device"),
    voice<&VoicePrefs::output_name>("output_name"),
    voice<&VoicePrefs::input_volume>("input_volume"),
    voice<&VoicePrefs::output_volume>("output_volume"),
    voice<&VoicePrefs::voice_isolation>("voice_isolation"),
    voice<&VoicePrefs::automatic_gain_control>("automatic_gain_control"),
    voice<&VoicePrefs::echo_cancellation>("echo_cancellation"),
    voice<&VoicePrefs::listen_to_mic>("listen_to_mic"),
    voice<&VoicePrefs::input_sensitivity>("input_sensitivity"),
    voice<&VoicePrefs::sounds>("sounds"),
    voice<&VoicePrefs::user_volumes>("user_volumes"),
    voice<&VoicePrefs::stream_volumes>("stream_volumes"),
    voice<&VoicePrefs::local_mutes>("local_mutes"),
    voice<&VoicePrefs::show_non_video>("show_non_video"),
    voice<&VoicePrefs::soundboard_volume>("soundboard_volume"),
    voice<&VoicePrefs::sound_uses>("sound_uses"),
    voice<&VoicePrefs::push_to_talk>("push_to_talk"),
    voice<&VoicePrefs::ptt_key>("ptt_key"),
    voice<&VoicePrefs::custom_profile>("custom_profile"),
    voice<&VoicePrefs::camera_device>("camera_device"),
    voice<&VoicePrefs::camera_device_name>("camera_device_name"),
    voice<&VoicePrefs::always_preview_video>("always_preview_video"),
    voice<&VoicePrefs::video_hardware_acceleration>("video_hardware_acceleration"),
};

}  // namespace

std::optional<fs::path> VoicePrefs::path() {
    auto dir = app::data_dir();
    if (!dir) return std::nullopt;
    return *dir / "voice.json";
}

std::expected<VoicePrefs, std::string> VoicePrefs::deserialize(std::string_view text) {
    return persistence::read_fields_text(text, kVoiceFields, VoicePrefs{});
}

size_t VoicePrefs::field_index(std::string_view key) {
    for (size_t i = 0; i < kFieldCount; ++i)
        if (kVoiceFields[i].key == key) return i;
    return kFieldCount;
}

VoicePrefs VoicePrefs::load(const std::optional<fs::path>& file) {
    if (!file) return {};
    const auto text = util::read_file(*file);
    if (!text) return {};
    return deserialize(*text).value_or(VoicePrefs{});
}

std::string VoicePrefs::serialize() const {
    std::string text;
    text.reserve(128);
    util::json::write_value(text, persistence::fields_to_object(kVoiceFields, *this), {.pretty = true});
    return text;
}

void VoicePrefs::save(const VoicePrefs& prefs, const ApplyVoicePrefs& apply, const std::optional<fs::path>& file) {
    if (apply) apply(prefs);
    if (!file) return;
    std::error_code ignored;
    fs::create_directories(file->parent_path(), ignored);
    // Through voice.json.tmp and a rename, so a crash cannot leave a torn file.
    (void)util::write_file_atomically(*file, prefs.serialize());
}

float VoicePrefs::user_volume(uint64_t user_id) const {
    if (local_mutes.contains(user_id)) return 0.0f;
    const auto volume = user_volumes.find(user_id);
    return volume == user_volumes.end() ? 1.0f : volume->second / 100.0f;
}

void VoicePrefs::set_device(bool input, std::optional<std::string> device, std::optional<std::string> name,
                            const ApplyVoicePrefs& apply, const std::optional<fs::path>& file) {
    auto& current_device = input ? input_device : output_device;
    auto& current_name = input ? input_name : output_name;
    if (current_device == device) return;
    if (name || !device) current_name = std::move(name);
    current_device = std::move(device);
    save(*this, apply, file);
}

void VoicePrefs::reset_keeping_user_data() {
    VoicePrefs fresh;
    fresh.user_volumes = std::move(user_volumes);
    fresh.stream_volumes = std::move(stream_volumes);
    fresh.local_mutes = std::move(local_mutes);
    fresh.sound_uses = std::move(sound_uses);
    *this = std::move(fresh);
}

}  // namespace kestrava
