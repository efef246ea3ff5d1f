#pragma once
// Installed fonts: the font directories scanned once per request, and a CSS
// family list resolved to one installed family, the built-in font, or nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrava::system_fonts {

struct Face {
    std::string path;
    std::uint32_t index = 0;   // face index inside a collection
    std::uint16_t weight = 400;  // OS/2 usWeightClass
    bool italic = false;
    bool operator==(const Face&) const = default;
};

struct Family {
    std::string name;         // the name that matched
    std::vector<Face> faces;  // never empty, in scan order
};

struct Builtin {};
struct NotInstalled {};
using Resolution = std::variant<Builtin, NotInstalled, Family>;

enum class Kind { text, code };

struct ScannedFace {
    Face face;
    std::vector<std::string> family_names;
};

// The directories of one resolution run and, once scanned, their faces.
struct FontIndex {
    std::vector<std::filesystem::path> dirs;
    std::optional<std::vector<ScannedFace>> faces;
};

// "fonts" in the data directory, then fontconfig's font directories.
FontIndex font_dirs();

bool is_builtin_name(Kind kind, std::string_view name);
Resolution resolve_family(FontIndex& index, const std::vector<std::string>& names, Kind kind);
// The family's face closest to a CSS weight and slant (the CSS font-matching rule).
const Face& best_face(const Family& family, std::uint16_t weight, bool italic);

// Scans directories (deepest four levels below each) for .ttf, .otf, .ttc and .otc faces.
std::vector<ScannedFace> scan(const std::vector<std::filesystem::path>& dirs);
// How many faces a file holds: a collection's declared count, at most 64; 1 otherwise.
std::uint32_t face_count(const std::string& path);
// The faces of one font file (collections up to 64 faces).
std::vector<ScannedFace> faces_of_file(const std::string& path);

// The installed colour emoji font (Noto Color Emoji), found through
// fontconfig; none when fontconfig knows no colour face for it.
std::optional<std::string> color_emoji_font_path();

}  // namespace kestrava::system_fonts
