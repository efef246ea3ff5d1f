/*
 * Parses an H.264 SPS far enough to find its bitstream restriction, then rewrites the end of it so
 * that it promises no reordering. An SPS payload is unescaped and expanded to one byte per bit,
 * walked with BitReader to record bit positions in an SpsLayout, cut at one of those positions,
 * extended with new fields and packed back into escaped bytes. normalize applies this to each SPS
 * in an access unit and copies the other bytes through unchanged. Inside the parser a broken rule
 * throws Invalid, which sps_layout and rewrite_sps turn into the kInvalidSps error.
 */
#include "voice/video/sps.hpp"

#include <algorithm>
#include <array>

#include "voice/video/annex_b.hpp"

namespace voice::video_sps {
namespace {

// One header byte plus at least one payload byte, so parse_layout can drop the header. The upper
// limit also bounds to_bits, which spends eight bytes on each payload byte: 4,096 become at most
// 32,768.
constexpr size_t kMinSpsNal = 2;
constexpr size_t kMaxSpsNal = 4097;
// read_sps_fields starts with 8 + 16 fixed bits, so anything shorter cannot be an SPS.
constexpr size_t kMinPayloadBits = 24;
// After these profile numbers the SPS carries extra chroma, bit depth and scaling fields. A
// profile missing here and from the 66, 77, 88 check is refused, because the position of the later
// fields would be unknown.
constexpr std::array<uint32_t, 13> kHighProfiles{44, 83, 86, 100, 110, 118, 122, 128, 134, 135, 138, 139, 244};

// Thrown on any violated rule; caught at the entry points of this file.
struct Invalid {};

template <class T>
T need(std::optional<T> value) {
    if (!value) throw Invalid{};
    return *value;
}

uint32_t ue_at_most(BitReader& reader, uint32_t limit) {
    const uint32_t value = need(reader.read_ue());
    if (value > limit) throw Invalid{};
    return value;
}

void skip_bits(BitReader& reader, size_t count) {
    if (!reader.skip(count)) throw Invalid{};
}

bool flag(BitReader& reader) { return need(reader.read_bits(1)) != 0; }

// Undoes the escaping that keeps start codes out of a payload: 00 00 03 01 becomes 00 00 01. After
// two zeros, a 03 that ends the payload or precedes a byte above 03 is not a valid escape and is
// refused.
std::vector<uint8_t> remove_emulation_prevention(std::span<const uint8_t> payload) {
    std::vector<uint8_t> out;
    out.reserve(payload.size());
    int zeros = 0;
    for (size_t i = 0; i < payload.size(); ++i) {
        const uint8_t byte = payload[i];
        if (zeros >= 2 && byte == 0x03) {
            if (i + 1 == payload.size() || payload[i + 1] > 0x03) throw Invalid{};
            zeros = 0;
            continue;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<uint8_t> to_bits(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> bits;
    bits.reserve(bytes.size() * 8);
    for (const uint8_t byte : bytes) {
        for (int shift = 7; shift >= 0; --shift) bits.push_back(static_cast<uint8_t>((byte >> shift) & 1));
    }
    // The last 1 is the stop bit; it goes together with the zero padding behind it. A final byte
    // of A0 (10100000) leaves the two bits 10. A payload without a single 1 has no stop bit and is
    // refused.
    const auto stop = std::find(bits.rbegin(), bits.rend(), 1);
    if (stop == bits.rend()) throw Invalid{};
    bits.resize(static_cast<size_t>(bits.rend() - stop) - 1);
    if (bits.size() < kMinPayloadBits) throw Invalid{};
    return bits;
}

}  // namespace

// The inverse of to_bits and remove_emulation_prevention. The last byte contains the stop bit, so
// the result never ends in a zero byte: 24 bits become four bytes, the last one 80.
std::vector<uint8_t> rbsp_bytes(std::vector<uint8_t> bits) {
    bits.push_back(1);
    std::vector<uint8_t> out;
    out.reserve(bits.size() / 8 + 8);
    int zeros = 0;
    for (size_t at = 0; at < bits.size(); at += 8) {
        uint8_t byte = 0;
        for (size_t i = 0; i < 8; ++i) byte = static_cast<uint8_t>((byte << 1) | (at + i < bits.size() ? bits[at + i] : 0));
        if (zeros >= 2 && byte <= 0x03) {
            out.push_back(0x03);
            // The count restarts after an escape, and the byte itself is then counted: 00 00 00 00
            // becomes 00 00 03 00 00.
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

namespace {

void skip_scaling_list(BitReader& reader, int size) {
    int last = 8;
    int next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) {
            const int64_t delta = need(reader.read_se());
            // Wraps into 0..255 for negative sums too: 8 - 10 gives 254. Once the result is 0 the
            // list has no more coded deltas, so the remaining rounds must read nothing.
            next = static_cast<int>(((last + delta) % 256 + 256) % 256);
        }
        if (next != 0) last = next;
    }
}

// Reads up to and including vui_parameters_present_flag; returns
// max_num_ref_frames.
uint32_t read_sps_fields(BitReader& reader) {
    const uint32_t profile = need(reader.read_bits(8));
    skip_bits(reader, 16);
    ue_at_most(reader, 31);
    if (std::find(kHighProfiles.begin(), kHighProfiles.end(), profile) != kHighProfiles.end()) {
        const uint32_t chroma_format = ue_at_most(reader, 3);
        if (chroma_format == 3) skip_bits(reader, 1);
        ue_at_most(reader, 6);
        ue_at_most(reader, 6);
        skip_bits(reader, 1);
        if (flag(reader)) {
            // Chroma format 3 has four more 8x8 lists. The first six lists hold 16 entries and the
            // rest 64; a wrong size would shift each later field.
            const int lists = chroma_format == 3 ? 12 : 8;
            for (int i = 0; i < lists; ++i) {
                if (flag(reader)) skip_scaling_list(reader, i < 6 ? 16 : 64);
            }
        }
    } else if (profile != 66 && profile != 77 && profile != 88) {
        throw Invalid{};
    }
    ue_at_most(reader, 12);
    const uint32_t poc_type = need(reader.read_ue());
    if (poc_type == 0) {
        ue_at_most(reader, 12);
    } else if (poc_type == 1) {
        skip_bits(reader, 1);
        need(reader.read_se());
        need(reader.read_se());
        const uint32_t cycle = ue_at_most(reader, 255);
        for (uint32_t i = 0; i < cycle; ++i) need(reader.read_se());
    } else if (poc_type != 2) {
        throw Invalid{};
    }
    const uint32_t max_num_ref_frames = ue_at_most(reader, 16);
    skip_bits(reader, 1);
    need(reader.read_ue());
    need(reader.read_ue());
    if (!flag(reader)) skip_bits(reader, 1);
    skip_bits(reader, 1);
    if (flag(reader)) {
        for (int i = 0; i < 4; ++i) need(reader.read_ue());
    }
    return max_num_ref_frames;
}

// Reads the VUI up to, not including, bitstream_restriction_flag.
void skip_vui_before_restriction(BitReader& reader) {
    // 255 means the aspect ratio is written out, as two 16-bit numbers.
    if (flag(reader) && need(reader.read_bits(8)) == 255) skip_bits(reader, 32);
    if (flag(reader)) skip_bits(reader, 1);
    if (flag(reader)) {
        skip_bits(reader, 4);
        if (flag(reader)) skip_bits(reader, 24);
    }
    if (flag(reader)) {
        need(reader.read_ue());
        need(reader.read_ue());
    }
    // Two 32-bit timing values and one flag.
    if (flag(reader)) skip_bits(reader, 65);
    const bool nal_hrd = flag(reader);
    if (nal_hrd && !reader.skip_hrd_parameters()) throw Invalid{};
    const bool vcl_hrd = flag(reader);
    if (vcl_hrd && !reader.skip_hrd_parameters()) throw Invalid{};
    // This flag exists only if at least one of the two HRD blocks does.
    if (nal_hrd || vcl_hrd) skip_bits(reader, 1);
    skip_bits(reader, 1);
}

// Leftover bits mean the fields were misread or the SPS holds something unknown, and then the
// recorded positions can't be used for cutting.
void require_end(const BitReader& reader) {
    if (reader.position() != reader.size()) throw Invalid{};
}

SpsLayout parse_layout(std::span<const uint8_t> nal) {
    SpsLayout layout;
    BitReader reader(to_bits(remove_emulation_prevention(nal.subspan(1))));
    layout.max_num_ref_frames = read_sps_fields(reader);
    // Recorded before the flag is read, as with restriction_flag_at, so that resizing to this
    // position removes the flag as well.
    layout.vui_flag_at = reader.position();
    if (flag(reader)) {
        skip_vui_before_restriction(reader);
        layout.restriction_flag_at = reader.position();
        if (flag(reader)) {
            skip_bits(reader, 1);
            for (int i = 0; i < 4; ++i) need(reader.read_ue());
            layout.reorder_at = reader.position();
            layout.max_num_reorder_frames = need(reader.read_ue());
            layout.max_dec_frame_buffering = need(reader.read_ue());
        }
    }
    require_end(reader);
    // Must follow require_end, since the move takes the bits whose size that check compares.
    layout.bits = std::move(reader.bits());
    return layout;
}

}  // namespace

std::expected<SpsLayout, std::string> sps_layout(std::span<const uint8_t> nal) {
    if (nal.size() < kMinSpsNal || nal.size() > kMaxSpsNal) return std::unexpected(std::string(kInvalidSps));
    try {
        return parse_layout(nal);
    } catch (const Invalid&) {
        return std::unexpected(std::string(kInvalidSps));
    }
}

namespace {

// Returns nothing when the SPS already complies. Invalid escapes from here, so callers must catch
// it.
std::optional<std::vector<uint8_t>> rewrite(std::span<const uint8_t> nal) {
    SpsLayout layout = parse_layout(nal);
    const uint32_t refs = layout.max_num_ref_frames;
    auto& bits = layout.bits;
    if (!layout.restriction_flag_at) {
        bits.resize(layout.vui_flag_at);
        // VUI present, then eight absent optional parts in the order skip_vui_before_restriction
        // reads them, then the restriction flag. With both HRD flags 0, the flag that depends on
        // them is left out.
        bits.insert(bits.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 1});
        write_bitstream_restriction(bits, refs);
    } else if (!layout.reorder_at) {
        bits.resize(*layout.restriction_flag_at);
        bits.push_back(1);
        write_bitstream_restriction(bits, refs);
    } else {
        if (layout.max_num_reorder_frames == 0 && layout.max_dec_frame_buffering <= refs) return std::nullopt;
        // The earlier restriction fields stay as they were; only the last two values are replaced.
        bits.resize(*layout.reorder_at);
        write_ue(bits, 0);
        write_ue(bits, refs);
    }
    return rbsp_bytes(bits);
}

}  // namespace

std::optional<uint32_t> BitReader::read_bits(unsigned count) {
    // position_ never passes the end, so the subtraction can't wrap. On failure nothing is
    // consumed.
    if (count > 32 || bits_.size() - position_ < count) return std::nullopt;
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) value = (value << 1) | bits_[position_++];
    return value;
}

bool BitReader::skip(size_t count) {
    if (bits_.size() - position_ < count) return false;
    position_ += count;
    return true;
}

// Exp-Golomb: n zeros, a 1, then n more bits. 00101 has two zeros and a rest of 1, giving 4 - 1 +
// 1 = 4. With at most 31 zeros the result fits in 32 bits. A failed read may already have moved
// the position.
std::optional<uint32_t> BitReader::read_ue() {
    unsigned zeros = 0;
    for (;;) {
        const auto bit = read_bits(1);
        if (!bit) return std::nullopt;
        if (*bit == 1) break;
        if (++zeros > 31) return std::nullopt;
    }
    const auto rest = read_bits(zeros);
    if (!rest) return std::nullopt;
    return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + *rest);
}

std::optional<int64_t> BitReader::read_se() {
    const auto k = read_ue();
    if (!k) return std::nullopt;
    // Odd codes are positive and even ones negative or zero: 1, 2, 3, 4 become 1, -1, 2, -2.
    return (*k % 2 == 1) ? static_cast<int64_t>((uint64_t{*k} + 1) / 2) : -static_cast<int64_t>(*k / 2);
}

bool BitReader::skip_hrd_parameters() {
    const auto count = read_ue();
    if (!count || *count > 31 || !skip(8)) return false;
    // The coded count is one less than the number of entries, hence <=.
    for (uint32_t i = 0; i <= *count; ++i) {
        if (!read_ue() || !read_ue() || !skip(1)) return false;
    }
    return skip(20);
}

void write_ue(std::vector<uint8_t>& bits, uint32_t value) {
    // Widened first, so that the largest uint32_t doesn't wrap to 0, for which __builtin_clzll is
    // undefined. For 4 the code is 101 with two zeros in front: 00101.
    const uint64_t coded = uint64_t{value} + 1;
    const int length = 64 - __builtin_clzll(coded);
    bits.insert(bits.end(), static_cast<size_t>(length - 1), 0);
    for (int shift = length - 1; shift >= 0; --shift) bits.push_back(static_cast<uint8_t>((coded >> shift) & 1));
}

// The caller has already written the restriction flag. The order must match what parse_layout
// reads: one bit, four values, then the reorder and buffering limits.
void write_bitstream_restriction(std::vector<uint8_t>& bits, uint32_t max_dec_frame_buffering) {
    bits.push_back(1);  // motion_vectors_over_pic_boundaries_flag
    write_ue(bits, 2);
    write_ue(bits, 1);
    write_ue(bits, 16);
    write_ue(bits, 16);
    write_ue(bits, 0);
    write_ue(bits, max_dec_frame_buffering);
}

std::expected<std::optional<std::vector<uint8_t>>, std::string> rewrite_sps(std::span<const uint8_t> nal) {
    if (nal.size() < kMinSpsNal || nal.size() > kMaxSpsNal) return std::unexpected(std::string(kInvalidSps));
    try {
        return rewrite(nal);
    } catch (const Invalid&) {
        return std::unexpected(std::string(kInvalidSps));
    }
}

// output stays empty until an SPS really changes, and copied_to marks how much of the input it
// already covers. Each change copies the input up to and including the NAL header and appends the
// new payload; start codes and other units come along with the next copy. One bad SPS fails the
// whole unit.
std::expected<std::optional<std::vector<uint8_t>>, std::string> normalize(std::span<const uint8_t> access_unit) {
    const auto fail = [] { return std::unexpected(std::string(kInvalidSps)); };
    if (access_unit.size() > kMaxAccessUnit || access_unit.size() < 3) return fail();
    const auto nals = video::split_annex_b(access_unit);
    if (nals.error) return fail();
    std::optional<std::vector<uint8_t>> output;
    size_t copied_to = 0;
    for (const auto& nal : nals.units) {
        if (nal.begin == nal.end) return fail();
        const uint8_t header = access_unit[nal.begin];
        const int type = header & 0x1F;
        if ((header & 0x80) != 0 || type == 0 || type >= 24) return fail();
        if (type != 7) continue;
        auto rewritten = rewrite_sps(access_unit.subspan(nal.begin, nal.end - nal.begin));
        if (!rewritten) return fail();
        if (!*rewritten) continue;
        if (!output) output.emplace();
        const auto& payload = **rewritten;
        // Checked before inserting, as a rewritten SPS can be longer than the old one; the tail
        // gets the same check below.
        if (output->size() + (nal.begin + 1 - copied_to) + payload.size() > kMaxAccessUnit) return fail();
        output->insert(output->end(), access_unit.begin() + static_cast<long>(copied_to),
                       access_unit.begin() + static_cast<long>(nal.begin + 1));
        output->insert(output->end(), payload.begin(), payload.end());
        copied_to = nal.end;
    }
    if (!output) return std::optional<std::vector<uint8_t>>{};
    if (output->size() + (access_unit.size() - copied_to) > kMaxAccessUnit) return fail();
    output->insert(output->end(), access_unit.begin() + static_cast<long>(copied_to), access_unit.end());
    return output;
}

}  // namespace voice::video_sps
