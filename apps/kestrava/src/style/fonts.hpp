#pragma once
// The program's font definitions: built-in faces, the system's script and
// mathematics fonts and a CSS theme's faces, rebuilt whole on a change of the
// interface language's script or of the theme's fonts.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "style/system_fonts.hpp"
#include "text_render/text/font_definitions.hpp"

namespace kestrava::style {

using ondrel::text::fonts::FontData;
using ondrel::text::fonts::FontDefinitions;

// Where built definitions go: the window's font set, and its repaint request.
struct FontTarget {
    std::function<void(FontDefinitions)> set_fonts;
    std::function<void()> request_repaint;
};

// Scripts whose Han forms the fonts prefer.
enum Script : std::uint8_t {
    kDefaultScript = 0,
    kJapanese = 1,
    kKorean = 2,
    kTraditionalChinese = 3,
    kSimplifiedChinese = 4,
    kNotInstalled = 255,
};
std::string_view script_name(std::uint8_t script);

// One system font appended to the families (every candidate goes at the end).
struct FontCandidate {
    std::string name;  // the face name
    std::string path;
    std::uint32_t index = 0;  // face index inside a collection
    bool operator==(const FontCandidate&) const = default;
};

// Everything the font builds share, behind the font state lock.
struct FontState {
    std::mutex mutex;
    std::vector<std::string> text_names, code_names;
    std::optional<system_fonts::Family> text_family, code_family;
    std::optional<std::string> status;
    std::uint64_t generation = 0;
    std::uint8_t script = kNotInstalled;
    // The system fonts (replaceable for tests).
    std::function<std::vector<FontCandidate>(std::uint8_t script)> candidates;
    std::string math_path;

    FontState();
};
FontState& font_state();  // the process's

// The script of the current interface language (English keys count as "en-US").
std::uint8_t script_of_language();
std::uint8_t script_of_code(std::string_view code);
// 0 when the name's CJK script is the requested one, 1 when both are Chinese, else 2.
int cjk_rank(std::uint8_t script, std::string_view name);
// The system fonts in their order for a script (Noto Sans CJK's face for the script, Thai, symbols).
std::vector<FontCandidate> cjk_font_candidates(std::uint8_t script);

// Builds the definitions (the caller holds the state's lock); never fails.
FontDefinitions build_font_definitions(const FontState& state, std::uint8_t script);
// Builds for the current language's script, hands the result over and records the script.
void install_fonts(FontTarget& target, FontState& state);
// Once per frame: rebuilds when the language's script changed the system fonts' order.
void language_fonts(FontTarget& target, FontState& state, std::uint8_t script);
void language_fonts(FontTarget& target);
// Start-up: the antialiasing from KESTRAVA_TEXT_AA for the painter, then the fonts.
std::uint8_t antialiasing_from_env(FontTarget& target);

// "strong-italic", "strong", "italic" or none.
std::optional<std::string_view> emphasis_family(bool bold, bool italic);
// U+1D400..U+1D7FF, the faces the mathematics font supplies.
bool is_math_alphanumeric(char32_t c);
// The display-name font ids that have a face (filled by the first build).
std::vector<std::uint32_t> display_name_font_ids();

// A file's bytes, read once and kept for the process; none when unreadable.
std::optional<std::span<const std::uint8_t>> font_file_bytes(const std::string& path);
// A theme face over the cached bytes of its file.
std::optional<FontData> load_font_file(const system_fonts::Face& face);

}  // namespace kestrava::style
