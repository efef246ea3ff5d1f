#pragma once
// Wire primitives of the service's synced settings: schema-less protobuf
// splitting, varints, length-delimited fields and wrapper messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace discord::settings_proto {

// Byte strings are kept in std::string; views point into them.
using Bytes = std::string;
using BytesView = std::string_view;
using Path = std::span<const uint64_t>;

// The one error every settings decoder reports to its callers.
struct DecodeError {
    static constexpr std::string_view kText = "couldn't decode Discord settings";
    std::string_view text() const { return kText; }
};

// A split message holds at most this many fields; more fails the split.
inline constexpr size_t kMaxFields = 8192;

// One field of a split message; both views point into the split input.
struct Field {
    BytesView value;  // varint bytes, fixed bytes, or the payload without its length
    BytesView raw;    // the whole field, tag included
    uint64_t number = 0;
    uint8_t wire_type = 0;
};

// Reads one varint from the front of `input`, advancing it; none when malformed.
std::optional<uint64_t> read_varint(BytesView& input);

// The varint of a whole span (a wire-type-0 value), or none when it is empty or malformed.
std::optional<uint64_t> varint_value(BytesView bytes);

// A varint read as a protobuf int32: its low 32 bits, signed. Negative values
// arrive sign-extended to ten bytes, older writers sent five; both read alike.
int32_t int32_value(uint64_t varint);

// The little-endian number of an 8-byte span.
uint64_t fixed64_value(BytesView bytes);

// Splits a message into its fields in wire order; none when malformed or over kMaxFields.
std::optional<std::vector<Field>> parse_message(BytesView message);

void write_varint(uint64_t value, Bytes& out);
// Appends a length-delimited field.
void write_field(uint64_t number, BytesView payload, Bytes& out);
void write_fixed64(uint64_t value, Bytes& out);

struct FieldValue {
    uint8_t wire_type = 0;
    BytesView value;
};
// The last field at `path` (each level but the last must be length-delimited).
std::optional<FieldValue> field_at(BytesView message, Path path);

// The value of an unsigned wrapper; 0 when it holds no field 1.
std::optional<uint64_t> uint_value(BytesView wrapper);
// The text of a text wrapper (invalid UTF-8 replaced); empty when it holds no field 1.
std::optional<std::string> string_value(BytesView wrapper);

// Whole milliseconds since the Unix epoch by the wall clock; 0 before the epoch.
uint64_t wall_clock_ms();

// UTF-8 text of arbitrary bytes, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(BytesView bytes);

}  // namespace discord::settings_proto
