#include "discord/settings_proto/wire.hpp"

#include <chrono>

#include "util/utf8.hpp"

namespace discord::settings_proto {

std::optional<uint64_t> read_varint(BytesView& input) {
    uint64_t value = 0;
    for (size_t k = 0; k < 10; ++k) {
        if (k >= input.size()) return std::nullopt;
        const auto byte = static_cast<uint8_t>(input[k]);
        // The 10th byte holds only the top bit of a 64-bit value.
        if (k == 9 && byte > 1) return std::nullopt;
        value |= static_cast<uint64_t>(byte & 0x7F) << (7 * k);
        if ((byte & 0x80) == 0) {
            input.remove_prefix(k + 1);
            return value;
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> varint_value(BytesView bytes) {
    if (bytes.empty()) return std::nullopt;
    auto rest = bytes;
    auto value = read_varint(rest);
    if (!value || !rest.empty()) return std::nullopt;
    return value;
}

int32_t int32_value(uint64_t varint) { return static_cast<int32_t>(static_cast<uint32_t>(varint)); }

uint64_t fixed64_value(BytesView bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8 && i < bytes.size(); ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    return value;
}

std::optional<std::vector<Field>> parse_message(BytesView message) {
    std::vector<Field> fields;
    auto rest = message;
    while (!rest.empty()) {
        if (fields.size() == kMaxFields) return std::nullopt;
        const auto field_start = rest;
        const auto tag = read_varint(rest);
        if (!tag || *tag >= (uint64_t{1} << 32)) return std::nullopt;
        Field field;
        field.number = *tag >> 3;
        field.wire_type = static_cast<uint8_t>(*tag & 7);
        if (field.number == 0) return std::nullopt;
        switch (field.wire_type) {
        case 0: {
            const auto value_start = rest;
            if (!read_varint(rest)) return std::nullopt;
            field.value = value_start.substr(0, value_start.size() - rest.size());
            break;
        }
        case 1:
        case 5: {
            const size_t width = field.wire_type == 1 ? 8 : 4;
            if (rest.size() < width) return std::nullopt;
            field.value = rest.substr(0, width);
            rest.remove_prefix(width);
            break;
        }
        case 2: {
            const auto length = read_varint(rest);
            if (!length || *length > rest.size()) return std::nullopt;
            field.value = rest.substr(0, static_cast<size_t>(*length));
            rest.remove_prefix(static_cast<size_t>(*length));
            break;
        }
        default:
            return std::nullopt;  // groups (3, 4) and the unused types 6, 7
        }
        field.raw = field_start.substr(0, field_start.size() - rest.size());
        fields.push_back(field);
    }
    return fields;
}

void write_varint(uint64_t value, Bytes& out) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void write_field(uint64_t number, BytesView payload, Bytes& out) {
    write_varint(number * 8 + 2, out);
    write_varint(payload.size(), out);
    out.append(payload);
}

void write_fixed64(uint64_t value, Bytes& out) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::optional<FieldValue> field_at(BytesView message, Path path) {
    if (path.empty()) return std::nullopt;
    auto current = message;
    for (size_t level = 0; level < path.size(); ++level) {
        const auto fields = parse_message(current);
        if (!fields) return std::nullopt;
        const Field* last = nullptr;
        for (const auto& field : *fields)
            if (field.number == path[level]) last = &field;
        if (!last) return std::nullopt;
        if (level + 1 == path.size()) return FieldValue{last->wire_type, last->value};
        if (last->wire_type != 2) return std::nullopt;
        current = last->value;
    }
    return std::nullopt;
}

std::optional<uint64_t> uint_value(BytesView wrapper) {
    const auto fields = parse_message(wrapper);
    if (!fields) return std::nullopt;
    uint64_t value = 0;
    for (const auto& field : *fields) {
        if (field.number != 1) continue;
        if (field.wire_type != 0) return std::nullopt;
        const auto number = varint_value(field.value);
        if (!number) return std::nullopt;
        value = *number;
    }
    return value;
}

std::optional<std::string> string_value(BytesView wrapper) {
    const auto fields = parse_message(wrapper);
    if (!fields) return std::nullopt;
    BytesView text;
    for (const auto& field : *fields) {
        if (field.number != 1) continue;
        if (field.wire_type != 2) return std::nullopt;
        text = field.value;
    }
    return utf8_lossy(text);
}

uint64_t wall_clock_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

std::string utf8_lossy(BytesView bytes) {
    return util::utf8_lossy(std::string(bytes), util::Utf8Replacement::per_subpart);
}

}  // namespace discord::settings_proto
