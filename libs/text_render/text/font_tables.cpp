#include "text_render/text/font_tables.hpp"

namespace ondrel::text::font_tables {

namespace {

// Where face `face_index`'s table directory starts; none when the header does not read.
std::optional<std::size_t> table_directory(const Reader& file, std::uint32_t face_index) {
    const auto version = file.u32(0);
    if (!version) return std::nullopt;
    if (*version != 0x74746366) return face_index == 0 ? std::optional<std::size_t>(0) : std::nullopt;
    // 'ttcf': a collection, its faces' directories listed after its header.
    const auto faces = file.u32(8);
    if (!faces || face_index >= *faces) return std::nullopt;
    const auto offset = file.u32(12 + std::size_t{face_index} * 4);
    if (!offset) return std::nullopt;
    return std::size_t{*offset};
}

struct TableRecord {
    std::uint32_t offset = 0, length = 0;
};

// The record of `tag`: none when the directory does not read, a record of
// length 0 when it reads whole without one.
std::optional<TableRecord> table_record(std::span<const std::uint8_t> font, std::uint32_t tag,
                                        std::uint32_t face_index) {
    const Reader file(font);
    const auto dir = table_directory(file, face_index);
    if (!dir) return std::nullopt;
    const auto num_tables = file.u16(*dir + 4);
    if (!num_tables) return std::nullopt;
    for (std::size_t i = 0; i < *num_tables; ++i) {
        const std::size_t record = *dir + 12 + i * 16;
        const auto t = file.u32(record);
        const auto offset = file.u32(record + 8);
        const auto length = file.u32(record + 12);
        if (!t || !offset || !length) return std::nullopt;
        if (*t == tag) return TableRecord{*offset, *length};
    }
    return TableRecord{};
}

}  // namespace

std::optional<Reader> find_table(std::span<const std::uint8_t> font, std::uint32_t tag, std::uint32_t face_index) {
    const auto record = table_record(font, tag, face_index);
    if (!record || record->length == 0) return std::nullopt;
    if (std::size_t{record->offset} + record->length > font.size()) return std::nullopt;
    return Reader(font.subspan(record->offset, record->length));
}

bool may_have_table(std::span<const std::uint8_t> font, std::uint32_t tag, std::uint32_t face_index) {
    const auto record = table_record(font, tag, face_index);
    return !record || record->length > 0;
}

}  // namespace ondrel::text::font_tables
