#pragma once
// The synced user settings kept without a schema: a map from top-level field
// number to that field's payload, read and written by paths of field numbers.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "discord/settings_proto/wire.hpp"

namespace discord::settings_proto {

struct Folder;
enum class MoveTarget : uint8_t;
struct MoveResult;

// A value written by RawSettings::set; see encode_setting_value for the bytes.
struct SettingValue {
    struct Bool { bool value; };
    struct WrappedBool { bool value; };
    struct WrappedU32 { uint32_t value; };
    struct U64 { uint64_t value; };
    struct WrappedString { std::string value; };
    struct F32 { float value; };
    std::variant<Bool, WrappedBool, WrappedU32, U64, WrappedString, F32> value;
};

// Appends `value` as field `number`; appends nothing for the values that mean "absent".
void encode_setting_value(uint64_t number, const SettingValue& value, Bytes& out);

// Rebuilds `message` with `value` at `path` (at least one element); the changed
// field moves to the end of its message. None when a level does not split or a
// level to descend into is not length-delimited.
std::optional<Bytes> set_in_message(BytesView message, Path path, const SettingValue& value);

class RawSettings {
public:
    static std::expected<RawSettings, DecodeError> from_wire(BytesView message);
    static std::expected<RawSettings, DecodeError> from_base64(std::string_view text);

    Bytes to_wire() const;

    // The number at `path` (two elements or more): a varint or an unsigned wrapper.
    std::optional<uint64_t> uint(Path path) const;

    // Writes `value` at `path` and returns the settings patch (base64 of the
    // changed top-level field alone); none leaves the map unchanged.
    std::optional<std::string> set(Path path, const SettingValue& value);

    // Takes over every top-level field of `other`, whole.
    void merge(const RawSettings& other);

    // The server rail's folder list, cleaned as decode_wire cleans it (guild_folders.hpp).
    std::vector<Folder> folders() const;
    MoveResult move_guild(uint64_t guild_id, MoveTarget target, uint64_t target_id);
    MoveResult move_folder(uint64_t folder_id, MoveTarget target, uint64_t target_id);

    const std::map<uint64_t, Bytes>& fields() const { return fields_; }
    const Bytes* payload(uint64_t number) const;
    void store(uint64_t number, Bytes payload) { fields_[number] = std::move(payload); }
    bool empty() const { return fields_.empty(); }

    bool operator==(const RawSettings&) const = default;

private:
    std::map<uint64_t, Bytes> fields_;
};

}  // namespace discord::settings_proto
