#include "discord/settings_proto/raw_settings.hpp"

#include <bit>
#include <cstring>

#include "discord/settings_proto/base64.hpp"

namespace discord::settings_proto {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang before 17 deduces no aggregates

Bytes wrapper_of_uint(uint64_t value) {
    Bytes wrapper;
    if (value != 0) {
        wrapper.push_back(0x08);
        write_varint(value, wrapper);
    }
    return wrapper;
}

}  // namespace

void encode_setting_value(uint64_t number, const SettingValue& value, Bytes& out) {
    std::visit(Overloaded{
                   [&](const SettingValue::Bool& v) {
                       if (!v.value) return;
                       write_varint(number * 8, out);
                       out.push_back(0x01);
                   },
                   [&](const SettingValue::WrappedBool& v) { write_field(number, wrapper_of_uint(v.value ? 1 : 0), out); },
                   [&](const SettingValue::WrappedU32& v) { write_field(number, wrapper_of_uint(v.value), out); },
                   [&](const SettingValue::U64& v) {
                       if (v.value == 0) return;
                       write_varint(number * 8, out);
                       write_varint(v.value, out);
                   },
                   [&](const SettingValue::WrappedString& v) {
                       Bytes wrapper;
                       if (!v.value.empty()) write_field(1, v.value, wrapper);
                       write_field(number, wrapper, out);
                   },
                   [&](const SettingValue::F32& v) {
                       if (v.value == 0.0f) return;  // also -0.0; NaN compares unequal and is written
                       write_varint(number * 8 + 5, out);
                       const auto bits = std::bit_cast<uint32_t>(v.value);
                       for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
                   },
               },
               value.value);
}

std::optional<Bytes> set_in_message(BytesView message, Path path, const SettingValue& value) {
    const auto fields = parse_message(message);
    if (!fields || path.empty()) return std::nullopt;
    const uint64_t target = path.front();
    Bytes out;
    out.reserve(message.size() + 8);
    const Field* last_target = nullptr;
    for (const auto& field : *fields) {
        if (field.number != target) {
            out.append(field.raw);
            continue;
        }
        if (path.size() > 1 && field.wire_type != 2) return std::nullopt;
        last_target = &field;
    }
    if (path.size() == 1) {
        encode_setting_value(target, value, out);
        return out;
    }
    const auto rebuilt = set_in_message(last_target ? last_target->value : BytesView{}, path.subspan(1), value);
    if (!rebuilt) return std::nullopt;
    write_field(target, *rebuilt, out);
    return out;
}

std::expected<RawSettings, DecodeError> RawSettings::from_wire(BytesView message) {
    const auto fields = parse_message(message);
    if (!fields) return std::unexpected(DecodeError{});
    RawSettings settings;
    for (const auto& field : *fields)
        if (field.wire_type == 2) settings.fields_[field.number] = Bytes(field.value);
    return settings;
}

std::expected<RawSettings, DecodeError> RawSettings::from_base64(std::string_view text) {
    const auto bytes = base64_decode(text);
    if (!bytes) return std::unexpected(DecodeError{});
    return from_wire(*bytes);
}

Bytes RawSettings::to_wire() const {
    Bytes out;
    for (const auto& [number, payload] : fields_) write_field(number, payload, out);
    return out;
}

const Bytes* RawSettings::payload(uint64_t number) const {
    const auto found = fields_.find(number);
    return found == fields_.end() ? nullptr : &found->second;
}

std::optional<uint64_t> RawSettings::uint(Path path) const {
    if (path.size() < 2) return std::nullopt;
    const auto* top = payload(path.front());
    if (!top) return std::nullopt;
    const auto field = field_at(*top, path.subspan(1));
    if (!field) return std::nullopt;
    switch (field->wire_type) {
    case 0: return varint_value(field->value);
    case 2: return uint_value(field->value);
    default: return std::nullopt;
    }
}

std::optional<std::string> RawSettings::set(Path path, const SettingValue& value) {
    if (path.size() < 2) return std::nullopt;
    const auto* top = payload(path.front());
    auto rebuilt = set_in_message(top ? BytesView(*top) : BytesView{}, path.subspan(1), value);
    if (!rebuilt) return std::nullopt;
    Bytes patch;
    write_field(path.front(), *rebuilt, patch);
    fields_[path.front()] = std::move(*rebuilt);
    return base64_encode(patch);
}

void RawSettings::merge(const RawSettings& other) {
    for (const auto& [number, payload] : other.fields_) fields_[number] = payload;
}

}  // namespace discord::settings_proto
