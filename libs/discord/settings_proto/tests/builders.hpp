#pragma once
// Small builders of protobuf fields for the codec's tests.

#include <string>

#include "discord/settings_proto/wire.hpp"

namespace discord::settings_proto::test {

// The moment the tests decode and save at, in milliseconds.
constexpr uint64_t kNow = 1'700'000'000'000;

inline std::string ld(uint64_t number, const std::string& payload) {
    std::string out;
    write_field(number, payload, out);
    return out;
}

inline std::string vi(uint64_t number, uint64_t value) {
    std::string out;
    write_varint(number * 8, out);
    write_varint(value, out);
    return out;
}

inline std::string f64(uint64_t number, uint64_t value) {
    std::string out;
    write_varint(number * 8 + 1, out);
    write_fixed64(value, out);
    return out;
}

// Wrappers: an unsigned one and a text one.
inline std::string uw(uint64_t number, uint64_t value) { return ld(number, vi(1, value)); }
inline std::string tw(uint64_t number, const std::string& text) { return ld(number, ld(1, text)); }

inline std::string ids(std::initializer_list<uint64_t> guild_ids) {
    std::string out;
    for (auto id : guild_ids) write_fixed64(id, out);
    return out;
}

}  // namespace discord::settings_proto::test
