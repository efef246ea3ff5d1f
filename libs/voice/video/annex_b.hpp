#pragma once
// Start codes and NAL units of an Annex-B access unit, as the sender's
// packetiser and SPS rewrite find them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace voice::video {

inline constexpr size_t kMaxNalUnits = 2048;

struct NalSlice {
    size_t code_start;  // the start code's first byte
    size_t begin;       // first byte of the NAL unit
    size_t end;         // one past its last byte
};

enum class AnnexBError { not_annex_b, too_many };

// The NAL units in order. A 4-byte code is tried first at every position, so
// a zero in front of 00 00 00 01 stays with the unit before it. Fails on
// more than 2,048 start codes, on none, or when the first is not at offset 0.
// Empty units are reported as they are (begin == end).
struct NalUnits {
    std::vector<NalSlice> units;
    std::optional<AnnexBError> error;
};
NalUnits split_annex_b(std::span<const uint8_t> access_unit);

}  // namespace voice::video
