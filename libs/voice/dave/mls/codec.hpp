#pragma once

// The TLS presentation language as MLS uses it: big-endian integers and
// vectors with a variable-length (1, 2 or 4 byte, shortest form) length prefix.

#include "voice/dave/bytes.hpp"

#include <stdexcept>

namespace voice::dave::mls {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxVarint = (std::size_t{1} << 30) - 1;

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) { uint(v, 2); }
    void u32(std::uint32_t v) { uint(v, 4); }
    void u64(std::uint64_t v) { uint(v, 8); }
    void raw(ByteView v) { append(out_, v); }
    void varint(std::size_t v);
    // opaque data<V>
    void vector(ByteView v) {
        varint(v.size());
        raw(v);
    }
    // A vector whose content is written by `body` (a list of structs).
    template <class Body>
    void nested(Body&& body) {
        Writer inner;
        body(inner);
        vector(inner.bytes());
    }
    const Bytes& bytes() const { return out_; }
    Bytes take() { return std::move(out_); }

private:
    void uint(std::uint64_t v, int size) {
        for (int i = size - 1; i >= 0; --i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    Bytes out_;
};

class Reader {
public:
    explicit Reader(ByteView data) : data_(data) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(uint(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(uint(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(uint(4)); }
    std::uint64_t u64() { return uint(8); }
    std::size_t varint();
    ByteView raw(std::size_t n);
    // opaque data<V>: the length is checked against the bytes left before anything is copied.
    ByteView vector_view() { return raw(varint()); }
    Bytes vector() { return to_bytes(vector_view()); }
    // A vector of structs: `item` reads one element from the inner reader until it is empty.
    template <class Item>
    void each(Item&& item, std::size_t max_items = SIZE_MAX) {
        Reader inner(vector_view());
        std::size_t count = 0;
        while (!inner.empty()) {
            if (++count > max_items) throw DecodeError("too many elements");
            item(inner);
        }
    }
    bool empty() const { return position_ == data_.size(); }
    std::size_t left() const { return data_.size() - position_; }
    std::size_t position() const { return position_; }
    ByteView consumed_since(std::size_t start) const { return data_.subspan(start, position_ - start); }
    void expect_end() const {
        if (!empty()) throw DecodeError("trailing bytes");
    }

private:
    std::uint64_t uint(std::size_t size);

    ByteView data_;
    std::size_t position_ = 0;
};

// The length prefix alone, for callers that frame vectors themselves.
Bytes encode_varint(std::size_t v);

}  // namespace voice::dave::mls
