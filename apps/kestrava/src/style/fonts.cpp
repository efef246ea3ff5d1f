/*
 * Builds the whole set of font definitions and hands it to the window. Built-in faces come first,
 * system script and mathematics fonts are appended as fallbacks, theme faces then go in front, and
 * the brand, display-name and icon families are made from the lists as they stand at that point.
 * Families are copied lists, so the order of the build steps decides what each one contains. File
 * bytes come from a process-wide cache of mappings that the font data borrows. The installed
 * script is kept in the font state, so that a later language change can tell whether a rebuild is
 * needed.
 */
#include "style/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <memory>

#include "i18n/i18n.hpp"
#include "style/builtin_fonts.hpp"
#include "text_render/gl/antialiasing.hpp"
#include "util/log.hpp"
#include "util/mapped_file.hpp"

namespace kestrava::style {
namespace {

using ondrel::text::fonts::FontFamily;

// Linux stand-ins for the system fonts.
constexpr std::string_view kSymbolsPath = "/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf";
constexpr std::string_view kCjkPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr std::string_view kThaiPath = "/usr/share/fonts/truetype/tlwg/Loma.ttf";
constexpr std::string_view kDevanagariPath = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
constexpr std::string_view kMathPath = "/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf";
// Face indices inside Noto Sans CJK's collection.
constexpr std::uint32_t kCjkJapanese = 0, kCjkKorean = 1, kCjkSimplified = 2, kCjkTraditional = 3;

constexpr std::string_view kChineseName = "hiragino-sans-gb";
constexpr std::string_view kKoreanName = "apple-sd-gothic-neo";

// The script belongs to the entry's name, not to its face: the Chinese entry counts as Simplified
// even when it carries the collection's Japanese or Traditional face. Names outside the two CJK
// entries give none.
std::optional<std::uint8_t> cjk_script_of(std::string_view name) {
    if (name == kChineseName) return kSimplifiedChinese;
    if (name == kKoreanName) return kKorean;
    return std::nullopt;
}

auto& log() { return *util::log::logger("kestrava::style"); }

// Guards the map inside `font_file_bytes`; the spans it returns are read without it.
std::mutex g_file_cache_mutex;
std::mutex g_ids_mutex;
std::vector<std::uint32_t> g_display_name_ids;

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

// Runs `fn` on the parsed face; false when the bytes do not parse.
template <class Fn>
bool with_face(std::span<const std::uint8_t> bytes, std::uint32_t index, Fn&& fn) {
    // One library per thread, because FreeType does not allow faces to be opened and closed on a
    // shared library from several threads without a lock.
    static thread_local FreeTypeLibrary ft;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ft.library, bytes.data(), static_cast<FT_Long>(bytes.size()), static_cast<FT_Long>(index),
                           &face) != 0)
        return false;
    // The face is closed right after the call, so `fn` must not keep it or its tables.
    fn(face);
    FT_Done_Face(face);
    return true;
}

// The face's line gap in font units, by the OS/2 and hhea rules of CJK spacing.
int line_gap(FT_Face face) {
    // Both tables belong to the face, and either pointer is null when the font lacks that table.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // Bit 7 of `fsSelection`, defined from OS/2 version 4 on, says that the typographic metrics
    // are to be used, so it overrides hhea.
    if (os2 && os2->version >= 4 && (os2->fsSelection & (1u << 7))) return os2->sTypoLineGap;
    // A zero ascender or descender makes hhea unusable here; the OS/2 gap replaces it unless both
    // typographic values are zero as well, which gives no gap.
    if (hhea && (hhea->Ascender == 0 || hhea->Descender == 0) && os2)
        return (os2->sTypoAscender != 0 || os2->sTypoDescender != 0) ? os2->sTypoLineGap : 0;
    return hhea ? hhea->Line_Gap : 0;
}

// A CJK face sits half its line gap lower; read when the face is first opened.
ondrel::text::fonts::FontTweak cjk_tweak(std::span<const std::uint8_t> bytes, std::uint32_t index) {
    ondrel::text::fonts::FontTweak tweak;
    with_face(bytes, index, [&](FT_Face face) {
        // A gap of 500 units in a 1000-unit em gives 500 / 1000 * 0.5 = 0.25. The check avoids a
        // division by zero for faces without an em size; those, and bytes that do not parse, keep
        // the default tweak.
        if (face->units_per_EM > 0) tweak.y_offset_factor = static_cast<float>(line_gap(face)) / face->units_per_EM * 0.5f;
    });
    return tweak;
}

// The data borrows the bytes, so they must outlive every definition made from them: embedded faces
// and cached files do.
FontData static_face(std::span<const unsigned char> bytes, std::uint32_t index = 0) {
    FontData data = FontData::from_static(bytes);
    data.index = index;
    return data;
}

void add_face(FontDefinitions& defs, const std::string& name, FontData data) {
    defs.font_data.insert_or_assign(name, std::move(data));
}

std::vector<std::string>& family(FontDefinitions& defs, const std::string& name) {
    return defs.families[FontFamily::name(name)];
}

// Returns a new list, so later changes to `rest` do not reach the family built from it.
std::vector<std::string> prepend(std::string_view first, const std::vector<std::string>& rest) {
    std::vector<std::string> out{std::string(first)};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

struct DisplayNameFace {
    std::uint32_t id;
    std::span<const unsigned char> (*bytes)();
};
// The ids have gaps, so they are not indices; id 3 becomes the face and family "dns-3".
constexpr DisplayNameFace kDisplayNameFaces[]{
    {3, embedded::name_sakura},     {4, embedded::name_jellybean},  {6, embedded::name_modern},
    {7, embedded::name_medieval},   {8, embedded::name_8bit},       {10, embedded::name_vampyre},
    {12, embedded::name_tempo},     {13, embedded::name_monkey_bars}, {14, embedded::name_mainframe},
    {15, embedded::name_headbang},  {16, embedded::name_journal},   {17, embedded::name_pricedown}};

// Step 9: the theme's faces in front of the families they serve.
void add_theme_faces(FontDefinitions& defs, const system_fonts::Family& theme_family,
                     std::span<const std::tuple<FontFamily, std::uint16_t, bool>> slots) {
    for (const auto& [target, weight, italic] : slots) {
        const auto& face = system_fonts::best_face(theme_family, weight, italic);
        // Path and index together identify a face, so two slots that resolve to the same one share
        // a single entry and the file is parsed once.
        const std::string name = "theme:" + face.path + "#" + std::to_string(face.index);
        if (!defs.font_data.contains(name)) {
            auto data = load_font_file(face);
            // The parse with an empty function is only a test: a file that is unreadable or no
            // font is skipped, and the family keeps the faces it had.
            if (!data || !with_face(data->data(), face.index, [](FT_Face) {})) continue;
            add_face(defs, name, std::move(*data));
        }
        auto& list = defs.families[target];
        // The former front face stays behind the theme's and serves the glyphs the theme face
        // lacks.
        list.insert(list.begin(), name);
    }
}

}  // namespace

std::string_view script_name(std::uint8_t script) {
    switch (script) {
        case kJapanese: return "Japanese";
        case kKorean: return "Korean";
        case kTraditionalChinese: return "Traditional Chinese";
        case kSimplifiedChinese: return "Simplified Chinese";
        default: return "the default";
    }
}

FontState::FontState() : candidates(cjk_font_candidates), math_path(kMathPath) {}

FontState& font_state() {
    static FontState state;
    return state;
}

// Only exact codes match: "ja-JP" or a bare "zh" falls to the default script.
std::uint8_t script_of_code(std::string_view code) {
    if (code == "ja") return kJapanese;
    if (code == "ko") return kKorean;
    if (code == "zh-TW") return kTraditionalChinese;
    if (code == "zh-CN") return kSimplifiedChinese;
    return kDefaultScript;
}

std::uint8_t script_of_language() { return script_of_code(i18n::current_language_code().value_or("en-US")); }

// For Traditional Chinese the Chinese entry ranks 1 and the Korean one 2. For Japanese both rank
// 2, as no entry is named for it.
int cjk_rank(std::uint8_t script, std::string_view name) {
    const auto own = cjk_script_of(name);
    if (!own) return 2;
    if (*own == script) return 0;
    const auto chinese = [](std::uint8_t s) { return s == kTraditionalChinese || s == kSimplifiedChinese; };
    return chinese(*own) && chinese(script) ? 1 : 2;
}

std::vector<FontCandidate> cjk_font_candidates(std::uint8_t script) {
    // The Chinese entry takes the collection's face for Japanese or Traditional Chinese when the
    // interface is in one of them, so shared characters take that script's forms.
    const std::uint32_t han_face = script == kJapanese             ? kCjkJapanese
                                   : script == kTraditionalChinese ? kCjkTraditional
                                                                   : kCjkSimplified;
    std::vector<FontCandidate> table{{"apple-symbols", std::string(kSymbolsPath), 0},
                                     {std::string(kChineseName), std::string(kCjkPath), han_face},
                                     {std::string(kKoreanName), std::string(kCjkPath), kCjkKorean},
                                     {"thonburi", std::string(kThaiPath), 0},
                                     {"kohinoor-devanagari", std::string(kDevanagariPath), 0}};
    if (script == kDefaultScript) return table;
    // Finds the run of neighbouring CJK entries, so they must stay adjacent in the table: one
    // placed after a non-CJK entry would be left out of the sort.
    const auto first = std::find_if(table.begin(), table.end(), [](const auto& c) { return cjk_script_of(c.name); });
    const auto end = std::find_if(first, table.end(), [](const auto& c) { return !cjk_script_of(c.name); });
    // Stability matters for equal ranks: for Japanese both entries rank 2, so the Chinese entry,
    // which then holds the Japanese face, stays ahead of the Korean one.
    std::stable_sort(first, end, [script](const auto& a, const auto& b) {
        return cjk_rank(script, a.name) < cjk_rank(script, b.name);
    });
    return table;
}

// Mapped, not read: a script's or the CJK collection's pages come into memory
// only when a text needs their glyphs.
std::optional<std::span<const std::uint8_t>> font_file_bytes(const std::string& path) {
    // Entries are not removed or replaced, and each mapping sits behind its own pointer, so spans
    // handed out stay valid as the map grows.
    static std::map<std::string, std::unique_ptr<const util::MappedFile>, std::less<>> cache;
    {
        std::lock_guard lock(g_file_cache_mutex);
        if (const auto found = cache.find(path); found != cache.end()) return found->second->bytes();
    }
    // The file is opened without the lock, so a slow disk does not block lookups of other files.
    // Failures are not cached, and the next call tries the path again.
    auto mapped = util::MappedFile::open(path);
    if (!mapped) return std::nullopt;
    std::lock_guard lock(g_file_cache_mutex);
    // When two threads opened the same file, `emplace` keeps the first mapping and both return its
    // bytes.
    const auto [entry, inserted] = cache.emplace(path, std::move(mapped));
    return entry->second->bytes();
}

std::optional<FontData> load_font_file(const system_fonts::Face& face) {
    const auto bytes = font_file_bytes(face.path);
    if (!bytes) return std::nullopt;
    return static_face(*bytes, face.index);  // the cache keeps the bytes for the process
}

FontDefinitions build_font_definitions(const FontState& state, std::uint8_t script) {
    FontDefinitions defs = FontDefinitions::builtin();
    log().info("fonts: using the built-in Inter");
    auto& proportional = defs.families[FontFamily::proportional()];
    auto& monospace = defs.families[FontFamily::monospace()];
    add_face(defs, "gg-sans", static_face(embedded::inter_regular()));
    // Only the proportional family gets this face in front; monospace keeps its own built-in
    // order.
    proportional.insert(proportional.begin(), "gg-sans");

    for (const auto& candidate : state.candidates(script)) {
        const auto bytes = font_file_bytes(candidate.path);
        // A font that is not installed is skipped, so the build works with whatever the system
        // has.
        if (!bytes) continue;
        FontData data = static_face(*bytes, candidate.index);
        if (cjk_script_of(candidate.name)) data.tweak_on_open = cjk_tweak;
        add_face(defs, candidate.name, std::move(data));
        proportional.push_back(candidate.name);
        monospace.push_back(candidate.name);
    }
    if (const auto math = font_file_bytes(state.math_path)) {
        FontData data = static_face(*math);
        // Limits the face to the mathematical letters, so that it does not serve ordinary text.
        data.coverage = is_math_alphanumeric;
        add_face(defs, "stix-two-math", std::move(data));
        proportional.push_back("stix-two-math");
        monospace.push_back("stix-two-math");
    }

    add_face(defs, "gg-sans-heavy", static_face(embedded::inter_semibold()));
    add_face(defs, "gg-sans-medium", static_face(embedded::inter_medium()));
    add_face(defs, "gg-sans-bold", static_face(embedded::inter_bold()));
    add_face(defs, "gg-sans-italic", static_face(embedded::inter_italic()));
    add_face(defs, "gg-sans-bold-italic", static_face(embedded::inter_bold_italic()));
    // The weight families are copied only now, after the system fonts were appended, so that bold
    // and italic text has the same script fallbacks.
    family(defs, "bold") = prepend("gg-sans-heavy", proportional);
    family(defs, "medium") = prepend("gg-sans-medium", proportional);
    // Strong starts with the bold face, then semibold, then the proportional list. The local is a
    // copy made before the theme's faces are added, so the display and brand families built from
    // it fall back on the built-in faces.
    const auto strong = family(defs, "strong") = prepend("gg-sans-bold", family(defs, "bold"));
    family(defs, "italic") = prepend("gg-sans-italic", proportional);
    const auto strong_italic = family(defs, "strong-italic") = prepend("gg-sans-bold-italic", family(defs, "bold"));

    add_face(defs, "display", static_face(embedded::display()));
    family(defs, "display") = prepend("display", strong);

    // Must follow the copies above: each slot gets the theme face nearest its own weight, where an
    // earlier insertion would have put the regular face into the bold lists too.
    if (state.text_family) {
        const std::tuple<FontFamily, std::uint16_t, bool> slots[]{
            {FontFamily::proportional(), 400, false}, {FontFamily::name("medium"), 500, false},
            {FontFamily::name("bold"), 600, false},   {FontFamily::name("strong"), 700, false},
            {FontFamily::name("italic"), 400, true},  {FontFamily::name("strong-italic"), 700, true}};
        add_theme_faces(defs, *state.text_family, slots);
    }
    if (state.code_family) {
        const std::tuple<FontFamily, std::uint16_t, bool> slots[]{{FontFamily::monospace(), 400, false}};
        add_theme_faces(defs, *state.code_family, slots);
    }

    add_face(defs, "ginto-700", static_face(embedded::brand_bold()));
    add_face(defs, "ginto-700i", static_face(embedded::brand_bold_italic()));
    add_face(defs, "ginto-900i", static_face(embedded::brand_black_italic()));
    family(defs, "ginto-700") = prepend("ginto-700", strong);
    family(defs, "ginto-700i") = prepend("ginto-700i", strong_italic);
    family(defs, "ginto-900i") = prepend("ginto-900i", strong_italic);

    // Read after the theme step, so display-name families fall back on the theme's text face when
    // there is one.
    const auto& with_theme = defs.families[FontFamily::proportional()];
    std::vector<std::uint32_t> ids;
    for (const auto& face : kDisplayNameFaces) {
        const std::string name = "dns-" + std::to_string(face.id);
        add_face(defs, name, static_face(face.bytes()));
        family(defs, name) = prepend(name, with_theme);
        ids.push_back(face.id);
    }
    {
        std::lock_guard lock(g_ids_mutex);
        // Later builds leave the list alone; the ids come from a constant table and would be the
        // same.
        if (g_display_name_ids.empty()) g_display_name_ids = std::move(ids);
    }

    std::vector<std::string> icons;
    for (const auto& [name, bytes] : embedded::icon_faces()) {
        add_face(defs, std::string(name), static_face(bytes));
        icons.emplace_back(name);
    }
    // Text faces follow the icon faces, so a label that mixes icons and words can use one family.
    const auto& current = defs.families[FontFamily::proportional()];
    icons.insert(icons.end(), current.begin(), current.end());
    family(defs, "icons") = std::move(icons);
    return defs;
}

// Takes no lock itself: the caller must hold the state's mutex, as `antialiasing_from_env` does.
// The script is recorded after the hand-over.
void install_fonts(FontTarget& target, FontState& state) {
    const std::uint8_t script = script_of_language();
    target.set_fonts(build_font_definitions(state, script));
    state.script = script;
}

void language_fonts(FontTarget& target, FontState& state, std::uint8_t script) {
    // The usual case on a frame, left before the lock. Until `install_fonts` has recorded a script
    // there is nothing to replace.
    if (script == state.script || state.script == kNotInstalled) return;
    std::lock_guard lock(state.mutex);
    // Scripts with the same candidates need no rebuild. The default and Simplified Chinese both
    // give the Chinese entry with the Simplified face and then the Korean one, so a change from
    // "en-US" to "zh-CN" only records the script.
    if (state.candidates(state.script) == state.candidates(script)) {
        state.script = script;
        return;
    }
    log().info("fonts: CJK characters in {} forms", script_name(script));
    target.set_fonts(build_font_definitions(state, script));
    state.script = script;
    if (target.request_repaint) target.request_repaint();
}

void language_fonts(FontTarget& target) { language_fonts(target, font_state(), script_of_language()); }

std::uint8_t antialiasing_from_env(FontTarget& target) {
    // The mode is applied before the fonts are built and handed over.
    const std::uint8_t mode = ondrel_gl::antialiasing::apply_from_env();
    FontState& state = font_state();
    std::lock_guard lock(state.mutex);
    install_fonts(target, state);
    return mode;
}

std::optional<std::string_view> emphasis_family(bool bold, bool italic) {
    if (bold && italic) return "strong-italic";
    if (bold) return "strong";
    if (italic) return "italic";
    return std::nullopt;
}

// The mask clears the low ten bits, so 1024 code points share one result: 0x1D7FF gives 0x1D400
// and matches, 0x1D800 stays 0x1D800 and does not.
bool is_math_alphanumeric(char32_t c) { return (c & 0x1FFC00) == 0x1D400; }

// Returns a copy made under the lock; it is empty before the first build.
std::vector<std::uint32_t> display_name_font_ids() {
    std::lock_guard lock(g_ids_mutex);
    return g_display_name_ids;
}

}  // namespace kestrava::style
