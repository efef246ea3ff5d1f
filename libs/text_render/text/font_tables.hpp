#pragma once
// Bounds-checked reads of a font file's tables in place (big-endian, as
// OpenType stores them): an out-of-range read gives none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ondrel::text::font_tables {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    std::optional<std::uint16_t> u16(std::size_t at) const {
        if (at > data_.size() || data_.size() - at < 2) return std::nullopt;
        return static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1]);
    }
    std::optional<std::uint32_t> u32(std::size_t at) const {
        const auto hi = u16(at), lo = u16(at + 2);
        if (!hi || !lo) return std::nullopt;
        return std::uint32_t{*hi} << 16 | *lo;
    }
    std::optional<Reader> sub(std::size_t offset) const {
        if (offset > data_.size()) return std::nullopt;
        return Reader(data_.subspan(offset));
    }
    std::size_t size() const { return data_.size(); }

private:
    std::span<const std::uint8_t> data_;
};

// The table tagged `tag` of face `face_index` of the file (a collection's faces
// count from 0; a single font is face 0); none when absent or out of bounds.
std::optional<Reader> find_table(std::span<const std::uint8_t> font, std::uint32_t tag, std::uint32_t face_index = 0);

// False only when the face's table directory reads whole and lists no table tagged `tag`.
bool may_have_table(std::span<const std::uint8_t> font, std::uint32_t tag, std::uint32_t face_index = 0);

}  // namespace ondrel::text::font_tables
