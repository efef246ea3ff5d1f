/*
 * Writes and reads the length prefixes and raw bytes of MLS structures. The reader moves forward
 * only in raw(), which first checks the bytes left, so truncated input throws DecodeError instead
 * of reading past the end.
 */
#include "voice/dave/mls/codec.hpp"

namespace voice::dave::mls {

void Writer::varint(std::size_t v) {
    if (v < 64) {
        u8(static_cast<std::uint8_t>(v));
    } else if (v < 16384) {
        u16(static_cast<std::uint16_t>(0x4000 | v));
    } else if (v <= kMaxVarint) {
        u32(static_cast<std::uint32_t>(0x80000000u | v));
    } else {
        throw std::length_error("MLS vector too long");
    }
}

Bytes encode_varint(std::size_t v) {
    Writer w;
    w.varint(v);
    return w.take();
}

std::uint64_t Reader::uint(std::size_t size) {
    const ByteView bytes = raw(size);
    std::uint64_t v = 0;
    for (auto b : bytes) v = v << 8 | b;
    return v;
}

std::size_t Reader::varint() {
    if (empty()) throw DecodeError("truncated length");
    const std::uint8_t prefix = data_[position_] >> 6;
    if (prefix == 3) throw DecodeError("invalid length prefix");
    const std::size_t size = std::size_t{1} << prefix;
    // The two top bits hold the size and are masked off: 0x4064 has prefix 1, so size 2 and mask
    // 0x3FFF, and yields 100.
    std::size_t v = static_cast<std::size_t>(uint(size)) & ((std::size_t{1} << (8 * size - 2)) - 1);
    // Only the shortest form is valid.
    if ((size == 2 && v < 64) || (size == 4 && v < 16384)) throw DecodeError("non-minimal length");
    return v;
}

ByteView Reader::raw(std::size_t n) {
    if (n > left()) throw DecodeError("truncated");
    const ByteView out = data_.subspan(position_, n);
    position_ += n;
    return out;
}

}  // namespace voice::dave::mls
