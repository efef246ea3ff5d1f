/*
 * Finds the fonts installed on the system and matches CSS family names and weights against them. A
 * caller gets a FontIndex from font_dirs and passes it to resolve_family, which fills its face
 * list on the first name that isn't built in and reuses it for later calls. Scanning goes from
 * directories to files to single faces, with FreeType supplying names, weight and slant. best_face
 * then picks from the resolved Family. The fontconfig module is asked only for directories and the
 * emoji font's path.
 */
#include "style/system_fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>

#include "persistence/app_dirs.hpp"
#include "style/fontconfig_module.hpp"
#include "util/utf16.hpp"

namespace kestrava::system_fonts {
namespace {

// Compares byte by byte. The casts to unsigned char are needed because std::tolower is undefined
// for negative char values.
bool iequal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::array<std::string_view, 4> kBuiltinNames{"gg sans", "gg sans normal", "rrsans", "whitney"};
// A generic name missing from one of these two lists is still known to the other kind or to
// kExpansions: "sans-serif" is built in for text, but for code it is looked up as Segoe UI,
// Helvetica and so on.
constexpr std::array<std::string_view, 9> kBuiltinText{"sans-serif", "system-ui", "ui-sans-serif", "-apple-system",
                                                       "blinkmacsystemfont", "inherit", "initial", "unset", "revert"};
constexpr std::array<std::string_view, 9> kBuiltinCode{"monospace", "ui-monospace", "gg mono", "gg sans mono",
                                                       "rrsans mono", "inherit", "initial", "unset", "revert"};

struct Expansion {
    std::array<std::string_view, 3> generics;
    std::array<std::string_view, 5> candidates;
};
// Candidates are tried from left to right. Empty strings only pad the fixed-size arrays.
constexpr std::array<Expansion, 5> kExpansions{{
    {{"serif", "ui-serif", ""}, {"Times New Roman", "Times", "Noto Serif", "DejaVu Serif", "Liberation Serif"}},
    {{"cursive", "", ""}, {"Comic Sans MS", "Apple Chancery", "URW Chancery L", "", ""}},
    {{"fantasy", "", ""}, {"Impact", "Papyrus", "", "", ""}},
    {{"monospace", "ui-monospace", ""}, {"Consolas", "Menlo", "Noto Sans Mono", "DejaVu Sans Mono", "Liberation Mono"}},
    {{"system-ui", "sans-serif", "ui-sans-serif"}, {"Segoe UI", "Helvetica", "Noto Sans", "DejaVu Sans", "Liberation Sans"}},
}};

std::vector<std::string> candidates_for(std::string_view name) {
    const std::string key = lower(name);
    for (const auto& row : kExpansions) {
        // The empty key is refused because it would otherwise match the padding in generics.
        if (std::find(row.generics.begin(), row.generics.end(), key) == row.generics.end() || key.empty()) continue;
        std::vector<std::string> out;
        for (auto c : row.candidates)
            if (!c.empty()) out.emplace_back(c);
        return out;
    }
    return {std::string(name)};
}

// A name record's text: UTF-16BE for Unicode and Windows records, single bytes for Macintosh ones.
std::optional<std::string> decode_name(const FT_SfntName& name) {
    std::string out;
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE || name.platform_id == TT_PLATFORM_MICROSOFT) {
        // UTF-16 takes two bytes a unit, so an odd length can't be decoded.
        if (name.string_len % 2) return std::nullopt;
        out = util::utf8_from_utf16be({reinterpret_cast<const char*>(name.string), name.string_len});
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
        for (FT_UInt i = 0; i < name.string_len; ++i) {
            if (name.string[i] >= 0x80) return std::nullopt;  // only the ASCII part of Mac Roman is read
            out.push_back(static_cast<char>(name.string[i]));
        }
    } else {
        return std::nullopt;
    }
    return out;
}

// Collects both the plain and the typographic family names, so a face can be found under either.
// Spellings differing only in case are kept once, the first one read winning. The list may be
// empty, and faces_of_file then drops the face.
std::vector<std::string> family_names(FT_Face face) {
    std::vector<std::string> names;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName record;
        if (FT_Get_Sfnt_Name(face, i, &record) != 0) continue;
        // Leaves the loop instead of skipping one record: the name table is sorted by platform, so
        // no lower platform follows.
        if (record.platform_id >= 5) break;
        if (record.name_id != TT_NAME_ID_FONT_FAMILY && record.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
        auto text = decode_name(record);
        if (!text || text->empty()) continue;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return iequal(n, *text); }))
            names.push_back(std::move(*text));
    }
    return names;
}

void read_style(FT_Face face, Face& out) {
    FT_ULong length = 0;
    // With a null buffer FreeType only reports the table's length, which sizes the vector for the
    // second call.
    if (FT_Load_Sfnt_Table(face, TTAG_OS2, 0, nullptr, &length) != 0) {
        out.weight = 400;
    } else {
        std::vector<FT_Byte> os2(length);
        FT_Load_Sfnt_Table(face, TTAG_OS2, 0, os2.data(), &length);
        // usWeightClass is big-endian at offset 4: bytes 0x02 0xBC give 700. A table too short to
        // hold it gives 0, and a face with no OS/2 table gets 400.
        out.weight = length < 6 ? 0 : static_cast<std::uint16_t>((os2[4] << 8) | os2[5]);
        if (length >= 64) {
            out.italic = (os2[63] & 1) != 0;  // fsSelection bit 0, big-endian at offset 62
            return;
        }
    }
    // Reached when OS/2 is absent or ends before fsSelection; a non-zero italic angle then decides
    // the slant.
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    out.italic = post && post->italicAngle != 0;
}

struct Library {
    FT_Library library = nullptr;
    Library() { FT_Init_FreeType(&library); }
    ~Library() { FT_Done_FreeType(library); }
};

bool is_font_file(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // A name that is only an extension, such as ".ttf", doesn't count as a font file.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = lower(name.substr(dot + 1));
    return ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "otc";
}

}  // namespace

// Reads only the 12-byte header. A file that can't be opened or is shorter counts as one face,
// which leaves it to FreeType in faces_of_file to refuse it.
std::uint32_t face_count(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 12> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return 1;
    if (std::string_view(reinterpret_cast<const char*>(header.data()), 4) != "ttcf") return 1;
    // The first byte is widened before the shift by 24, which could overflow a signed int. Bytes
    // 0, 0, 0, 10 give 10 faces.
    const std::uint32_t declared = (std::uint32_t{header[8]} << 24) | (header[9] << 16) | (header[10] << 8) | header[11];
    return std::min<std::uint32_t>(declared, 64);
}

namespace {

// fontconfig, loaded with the first question for it; nullptr when the module
// cannot load (logged once): then only the data directory's fonts are known.
const fontconfig_module::Api* fontconfig() {
    const auto& api = fontconfig_module::seam.module();
    return api ? *api : nullptr;
}

}  // namespace

// Leaves faces unset, so nothing is scanned until resolve_family needs it.
FontIndex font_dirs() {
    FontIndex index;
    if (const auto data = app::data_dir()) index.dirs.push_back(*data / "fonts");
    if (const auto* fc = fontconfig())
        for (auto& dir : fc->font_dirs()) index.dirs.emplace_back(std::move(dir));
    return index;
}

bool is_builtin_name(Kind kind, std::string_view name) {
    auto any = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](std::string_view n) { return iequal(n, name); });
    };
    return any(kBuiltinNames) || (kind == Kind::text ? any(kBuiltinText) : any(kBuiltinCode));
}

std::vector<ScannedFace> faces_of_file(const std::string& path) {
    // FreeType library objects must not be used by several threads at once, so each thread keeps
    // its own.
    static thread_local Library ft;
    std::vector<ScannedFace> out;
    const std::uint32_t count = face_count(path);
    for (std::uint32_t i = 0; i < count; ++i) {
        FT_Face face = nullptr;
        // A face that fails to open is skipped and the rest of the collection is still tried.
        if (FT_New_Face(ft.library, path.c_str(), static_cast<FT_Long>(i), &face) != 0) continue;
        auto names = family_names(face);
        Face info{path, i, 400, false};
        read_style(face, info);
        FT_Done_Face(face);
        if (!names.empty()) out.push_back({std::move(info), std::move(names)});
    }
    return out;
}

std::vector<ScannedFace> scan(const std::vector<std::filesystem::path>& dirs) {
    std::vector<ScannedFace> faces;
    std::vector<std::pair<std::filesystem::path, int>> stack;
    for (const auto& dir : dirs) stack.emplace_back(dir, 0);
    // The list works as a stack, so the directory given last is walked first. This order decides
    // ties in best_face.
    while (!stack.empty()) {
        const auto [dir, depth] = stack.back();
        stack.pop_back();
        std::error_code error;
        // With the error argument, a missing or unreadable directory gives an empty range rather
        // than an exception.
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            std::error_code type_error;
            if (entry.is_directory(type_error)) {
                // A given directory has depth 0, so files in folders at depth 4 are read but
                // nothing below them.
                if (depth < 4) stack.emplace_back(entry.path(), depth + 1);
            } else if (is_font_file(entry.path())) {
                auto found = faces_of_file(entry.path().string());
                std::move(found.begin(), found.end(), std::back_inserter(faces));
            }
        }
    }
    return faces;
}

// Names are tried in order, and the first that is built in or installed wins. For code,
// {"Missing", "monospace"} gives Builtin; for text, "monospace" is expanded to Consolas, Menlo and
// the others. An empty list gives Builtin.
Resolution resolve_family(FontIndex& index, const std::vector<std::string>& names, Kind kind) {
    if (names.empty()) return Builtin{};
    for (const auto& name : names) {
        // Tested before the scan, so a list that starts with a built-in name never touches the
        // disk.
        if (is_builtin_name(kind, name)) return Builtin{};
        if (!index.faces) index.faces = scan(index.dirs);
        for (const auto& candidate : candidates_for(name)) {
            // The result carries the candidate's name: "serif" may come back as "Times New Roman".
            Family family{candidate, {}};
            for (const auto& scanned : *index.faces)
                if (std::any_of(scanned.family_names.begin(), scanned.family_names.end(),
                                [&](const std::string& n) { return iequal(n, candidate); }))
                    family.faces.push_back(scanned.face);
            if (!family.faces.empty()) return family;
        }
    }
    return NotInstalled{};
}

// The family must have at least one face, and it must outlive the result, which refers into it. If
// any face has the wanted slant, the others are ruled out however close their weight is.
const Face& best_face(const Family& family, std::uint16_t weight, bool italic) {
    const bool slant_exists =
        std::any_of(family.faces.begin(), family.faces.end(), [&](const Face& f) { return f.italic == italic; });
    const int w = weight;
    // Gives a preference group and then a distance, compared in that order. For 500 with faces
    // 300, 400 and 700 the keys are {1, 200}, {1, 100} and {2, 200}, so 400 wins. For 350, 300
    // gets {0, 50} and beats 400 with {1, 50}.
    auto key = [w](int f) -> std::pair<int, int> {
        if (w < 400) return f <= w ? std::pair{0, w - f} : std::pair{1, f - w};
        if (w > 500) return f >= w ? std::pair{0, f - w} : std::pair{1, w - f};
        if (f >= w && f <= 500) return {0, f - w};
        if (f < w) return {1, w - f};
        return {2, f - 500};
    };
    const Face* best = nullptr;
    std::pair<int, int> best_key{};
    for (const Face& face : family.faces) {
        if (slant_exists && face.italic != italic) continue;
        const auto k = key(face.weight);
        // The strict comparison keeps the earlier face on a tie.
        if (!best || k < best_key) {
            best = &face;
            best_key = k;
        }
    }
    return *best;
}

std::optional<std::string> color_emoji_font_path() {
    const auto* fc = fontconfig();
    return fc ? fc->color_emoji_font_path() : std::nullopt;
}

}  // namespace kestrava::system_fonts
