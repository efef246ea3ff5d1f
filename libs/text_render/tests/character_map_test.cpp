#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "text_render/tests/test_fonts.hpp"
#include "text_render/text/builtin_faces.hpp"
#include "text_render/text/character_map.hpp"

namespace {

using ondrel::text::font_file::may_map_character;

std::span<const std::uint8_t> bytes_of_face(std::span<const unsigned char> s) { return {s.data(), s.size()}; }

// Code points of many scripts and symbol blocks, both sides of the BMP.
std::vector<char32_t> sample_code_points() {
    std::vector<char32_t> points;
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x0000, 0x05FF},   {0x2000, 0x27BF},   {0x3000, 0x30FF},   {0x4E00, 0x4EFF},   {0xAC00, 0xAC7F},
        {0xE000, 0xE0FF},   {0xFF00, 0xFFFF},   {0x1D400, 0x1D47F}, {0x1F300, 0x1F6FF}, {0x20000, 0x2007F},
        {0x10FFF0, 0x10FFFF}};
    for (const auto& [first, last] : ranges)
        for (char32_t c = first; c <= last; ++c) points.push_back(c);
    return points;
}

// Never "no" where FreeType finds a glyph, and "no" for some characters of every
// face (or the check would save nothing): the built-in faces (one map of format
// 4, or formats 4 and 12), Hebrew, and each face of the CJK collection.
TEST(CharacterMap, SaysNoOnlyWhereFreeTypeFindsNoGlyph) {
    const auto hebrew = text_test::read_bytes(text_test::kNotoSansHebrew);
    const auto cjk = text_test::read_bytes(text_test::kNotoSansCjk);
    ASSERT_FALSE(hebrew.empty());
    ASSERT_FALSE(cjk.empty());
    struct Face {
        std::string name;
        std::span<const std::uint8_t> bytes;
        std::uint32_t index;
    };
    const Face faces[] = {{"Hack", bytes_of_face(ondrel::text::builtin_faces::hack()), 0},
                          {"Noto Sans", bytes_of_face(ondrel::text::builtin_faces::ui_face()), 0},
                          {"Noto Sans Symbols 2", bytes_of_face(ondrel::text::builtin_faces::emoji_face()), 0},
                          {"Noto Sans Symbols", bytes_of_face(ondrel::text::builtin_faces::icon_face()), 0},
                          {"Noto Sans Hebrew", hebrew, 0},
                          {"CJK 0", cjk, 0},
                          {"CJK 1", cjk, 1},
                          {"CJK 2", cjk, 2},
                          {"CJK 3", cjk, 3}};
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const auto points = sample_code_points();
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        FT_Face ft = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library, face.bytes.data(), static_cast<FT_Long>(face.bytes.size()),
                                     static_cast<FT_Long>(face.index), &ft),
                  0);
        std::size_t said_no = 0;
        for (const char32_t c : points) {
            const bool may = may_map_character(face.bytes, face.index, c);
            if (FT_Get_Char_Index(ft, c) != 0) {
                EXPECT_TRUE(may) << "U+" << std::hex << static_cast<std::uint32_t>(c);
            }
            said_no += !may;
        }
        EXPECT_GT(said_no, 100u);
        FT_Done_Face(ft);
    }
    FT_Done_FreeType(library);
    EXPECT_FALSE(may_map_character(cjk, 2, U'\U0001F517'));  // an emoji the collection lacks
}

// What it cannot read may map: the face is opened and FreeType decides.
TEST(CharacterMap, MayMapWhatItCannotRead) {
    const auto cjk = text_test::read_bytes(text_test::kNotoSansCjk);
    const auto symbols = bytes_of_face(ondrel::text::builtin_faces::emoji_face());
    const std::vector<std::uint8_t> garbage(4096, 0x5A);
    const std::span<const std::uint8_t> cases[] = {
        {},                        // nothing
        garbage,                   // not a font
        symbols.first(64),         // the table directory cut short
        std::span(cjk).first(16),  // a collection's header without its faces
    };
    for (const auto bytes : cases) EXPECT_TRUE(may_map_character(bytes, 0, U'\U0001F517'));
    EXPECT_TRUE(may_map_character(cjk, 1000, U'\U0001F517'));   // past the collection's last face
    EXPECT_TRUE(may_map_character(symbols, 1, U'\U0001F517'));  // a single font has one face
}

}  // namespace
