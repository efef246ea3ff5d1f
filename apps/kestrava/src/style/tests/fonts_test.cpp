/*
 * Tests the font setup from end to end: the fallback list of each family, the search for installed
 * fonts, the order of faces by script, theme fonts that arrive later, and the embedded icon font.
 * Much of it reads real files from the system's font folders, so those packages must be installed.
 * Where the code would hand over fonts or start work in the background, CountingTarget and
 * HeldRunner stand in, so a test can count rebuilds and choose when an answer arrives.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "style/builtin_fonts.hpp"
#include "text_render/gl/painter.hpp"
#include "style/fonts.hpp"
#include "style/system_fonts.hpp"
#include "style/theme_font.hpp"
#include "text_render/text/fonts.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kestrava::style;
using kestrava::system_fonts::Face;
using kestrava::system_fonts::Family;
using ondrel::text::fonts::FontFamily;
using Names = std::vector<std::string>;

// Ends with a slash because file names are appended directly.
const std::string kInter = "/usr/share/fonts/opentype/inter/";

// Uses at, so a family that was never defined throws and fails the test instead of comparing as an
// empty list.
Names list(const FontDefinitions& defs, const FontFamily& family) { return defs.families.at(family); }
Names named(const FontDefinitions& defs, const std::string& name) { return list(defs, FontFamily::name(name)); }

// A temporary folder removed with the test.
struct TempDir {
    // The process id and the test's name keep the folders of parallel runs and of different tests
    // apart.
    fs::path path = fs::temp_directory_path() / ("style_fonts_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Counts the definitions handed over.
struct CountingTarget {
    // The counter and the last definitions are shared with the callback, which captures copies of
    // the pointers and so stays valid for as long as the target does.
    std::shared_ptr<FontTarget> target = std::make_shared<FontTarget>();
    std::shared_ptr<int> builds = std::make_shared<int>(0);
    std::shared_ptr<FontDefinitions> last = std::make_shared<FontDefinitions>();
    CountingTarget() {
        target->set_fonts = [builds = builds, last = last](FontDefinitions defs) {
            ++*builds;
            *last = std::move(defs);
        };
        target->request_repaint = [] {};
    }
};

TEST(FontDefinitions, FamiliesWithTheLinuxStandIns) {
    // An untouched FontState has no theme fonts, so this is the plain order in which faces are
    // tried.
    FontState state;
    const auto defs = build_font_definitions(state, kDefaultScript);
    const Names system{"apple-symbols", "hiragino-sans-gb", "apple-sd-gothic-neo", "thonburi", "kohinoor-devanagari",
                       "stix-two-math"};
    Names proportional{"gg-sans", "Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font"};
    proportional.insert(proportional.end(), system.begin(), system.end());
    Names monospace{"Hack", "Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font"};
    monospace.insert(monospace.end(), system.begin(), system.end());
    EXPECT_EQ(list(defs, FontFamily::proportional()), proportional);
    EXPECT_EQ(list(defs, FontFamily::monospace()), monospace);

    // Puts faces in front of an existing list. The families build on each other: "strong" is
    // gg-sans-bold, then gg-sans-heavy, then the whole proportional list.
    auto after = [&](std::initializer_list<std::string> head, const Names& rest) {
        Names out(head);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const Names bold = after({"gg-sans-heavy"}, proportional);
    EXPECT_EQ(named(defs, "bold"), bold);
    EXPECT_EQ(named(defs, "medium"), after({"gg-sans-medium"}, proportional));
    EXPECT_EQ(named(defs, "strong"), after({"gg-sans-bold"}, bold));
    EXPECT_EQ(named(defs, "italic"), after({"gg-sans-italic"}, proportional));
    EXPECT_EQ(named(defs, "strong-italic"), after({"gg-sans-bold-italic"}, bold));
    EXPECT_EQ(named(defs, "display"), after({"display"}, named(defs, "strong")));
    EXPECT_EQ(named(defs, "ginto-900i"), after({"ginto-900i"}, named(defs, "strong-italic")));
    EXPECT_EQ(named(defs, "dns-17"), after({"dns-17"}, proportional));
    EXPECT_EQ(named(defs, "icons"), after({"discord-icons"}, proportional));
    // The exact list matters because ids have gaps: 5 has no font, so no "dns-5" family may exist.
    EXPECT_EQ(display_name_font_ids(), (std::vector<std::uint32_t>{3, 4, 6, 7, 8, 10, 12, 13, 14, 15, 16, 17}));
    EXPECT_FALSE(defs.families.contains(FontFamily::name("dns-5")));
    EXPECT_EQ(defs.font_data.at("hiragino-sans-gb").index, 2u);  // Simplified Chinese in Noto Sans CJK
    // The math face is limited to the mathematical letters, so it can't supply an ordinary 'A'.
    EXPECT_TRUE(defs.font_data.at("stix-two-math").coverage(U'\U0001D400'));
    EXPECT_FALSE(defs.font_data.at("stix-two-math").coverage(U'A'));
}

TEST(FontDefinitions, MissingSystemFilesAreLeftOut) {
    FontState state;
    // One path doesn't exist and the other does, which shows that a missing file drops only its
    // own entry and leaves the order of the rest alone.
    state.candidates = [](std::uint8_t) {
        return std::vector<FontCandidate>{{"gone", "/nonexistent/font.ttf", 0}, {"thonburi", "/usr/share/fonts/truetype/tlwg/Loma.ttf", 0}};
    };
    state.math_path = "/nonexistent/math.otf";
    const auto defs = build_font_definitions(state, kDefaultScript);
    EXPECT_EQ(list(defs, FontFamily::proportional()),
              (Names{"gg-sans", "Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font", "thonburi"}));
    EXPECT_FALSE(defs.font_data.contains("gone"));
    EXPECT_FALSE(defs.font_data.contains("stix-two-math"));
}

TEST(FontDefinitions, ThemeFacesGoInFrontOfTheirFamiliesOnly) {
    FontState state;
    // With a single face, best_face has no choice, so weight 300 serves regular, bold and italic
    // alike.
    state.text_family = Family{"Inter", {{kInter + "Inter-Light.otf", 0, 300, false}}};  // one face for every weight
    const auto defs = build_font_definitions(state, kDefaultScript);
    // The key joins the path and the face index, so the same face asked for by several families is
    // stored once, as the count below checks.
    const std::string face = "theme:" + kInter + "Inter-Light.otf#0";
    EXPECT_EQ(std::count_if(defs.font_data.begin(), defs.font_data.end(),
                            [](const auto& entry) { return entry.first.starts_with("theme:"); }),
              1);
    for (const char* name : {"medium", "bold", "strong", "italic", "strong-italic"})
        EXPECT_EQ(named(defs, name).front(), face) << name;
    EXPECT_EQ(list(defs, FontFamily::proportional()).front(), face);
    // These families have a typeface of their own, and the theme's face must not appear in them
    // even as a fallback.
    for (const char* name : {"display", "ginto-700", "ginto-700i", "ginto-900i"}) {
        const auto names = named(defs, name);
        EXPECT_EQ(std::find(names.begin(), names.end(), face), names.end()) << name;
    }
    // Here the face comes second: the family keeps its own font first and inherits the theme's
    // face through the proportional list behind it.
    EXPECT_EQ(named(defs, "dns-3")[1], face);
    EXPECT_EQ(named(defs, "icons")[0], "discord-icons");
    EXPECT_EQ(named(defs, "icons")[1], face);

    FontState unparsable;
    // A file that can be read but isn't a font must leave the families exactly as they are without
    // a theme.
    unparsable.text_family = Family{"Broken", {{"/etc/hostname", 0, 400, false}}};
    EXPECT_EQ(build_font_definitions(unparsable, kDefaultScript).families,
              build_font_definitions(FontState{}, kDefaultScript).families);
}

TEST(SystemFonts, BestFaceByTheCssRule) {
    // The paths are only labels to tell the faces apart, since best_face doesn't open files.
    const Family family{"Fixture", {{"light", 0, 300, false}, {"regular", 0, 400, false}, {"bold", 0, 700, false}}};
    // 350 is equally far from 300 and 400 and goes to the lighter one; 500 goes down to 400 before
    // it would go up to 700.
    const std::pair<std::uint16_t, const char*> cases[]{{500, "regular"}, {600, "bold"}, {350, "light"},
                                                        {400, "regular"}, {900, "bold"},  {100, "light"}};
    for (const auto& [weight, want] : cases)
        EXPECT_EQ(kestrava::system_fonts::best_face(family, weight, false).path, want) << weight;
    EXPECT_EQ(kestrava::system_fonts::best_face(family, 700, true).path, "bold");  // no italic: weight alone
    // Slant goes before weight: the italic face at 400 beats the upright one at exactly 700.
    const Family slanted{"Fixture", {{"upright", 0, 700, false}, {"italic", 0, 400, true}}};
    EXPECT_EQ(kestrava::system_fonts::best_face(slanted, 700, true).path, "italic");
}

TEST(SystemFonts, ScanAndResolveInAFixtureFolder) {
    TempDir dir;
    // Of the four files, two should be found: the nested one with an upper-case extension and the
    // plain one. ".ttf" is a real font without a name before the dot, and notes.ttf has the right
    // extension but FreeType can't open it.
    fs::create_directories(dir.path / "a" / "b");
    fs::copy_file(kInter + "Inter-Regular.otf", dir.path / "a" / "b" / "Inter.OTF");
    fs::copy_file(kInter + "Inter-Bold.otf", dir.path / "a" / "InterBold.otf");
    fs::copy_file(kInter + "Inter-Bold.otf", dir.path / ".ttf");
    std::ofstream(dir.path / "notes.ttf") << "not a font";
    const auto faces = kestrava::system_fonts::scan({dir.path});
    ASSERT_EQ(faces.size(), 2u);
    for (const auto& face : faces) EXPECT_EQ(face.family_names.front(), "Inter");

    using kestrava::system_fonts::Kind;
    // Built by hand instead of with font_dirs, so fonts installed on the machine can't affect the
    // results.
    kestrava::system_fonts::FontIndex index{{dir.path}, std::nullopt};
    EXPECT_TRUE(std::holds_alternative<kestrava::system_fonts::Builtin>(
        kestrava::system_fonts::resolve_family(index, {"WhItNeY", "Inter"}, Kind::text)));
    EXPECT_FALSE(index.faces);  // a built-in name first: nothing scanned
    // Matching ignores case, and an installed first name wins over the built-in one after it. The
    // result keeps the spelling that was asked for, "inter".
    const auto found = kestrava::system_fonts::resolve_family(index, {"inter", "monospace"}, Kind::code);
    ASSERT_TRUE(std::holds_alternative<Family>(found));
    EXPECT_EQ(std::get<Family>(found).name, "inter");
    EXPECT_EQ(std::get<Family>(found).faces.size(), 2u);
    // The missing name is passed over, and "monospace" is built in for code. For text it stands
    // for Consolas, Menlo and others, none of which are in the fixture folder.
    EXPECT_TRUE(std::holds_alternative<kestrava::system_fonts::Builtin>(
        kestrava::system_fonts::resolve_family(index, {"Missing", "monospace"}, Kind::code)));
    EXPECT_TRUE(std::holds_alternative<kestrava::system_fonts::NotInstalled>(
        kestrava::system_fonts::resolve_family(index, {"Missing", "monospace"}, Kind::text)));
    const auto weights = std::get<Family>(found).faces;
    // Directory order isn't fixed, so the sum is checked rather than which face comes first.
    EXPECT_EQ(weights[0].weight + weights[1].weight, 400 + 700);
}

TEST(SystemFonts, ACollectionIsReadToAtMost64Faces) {
    TempDir dir;
    // Writes only a collection header with the count in big-endian order. No faces are needed,
    // because face_count doesn't look past these 12 bytes.
    auto header = [&](std::uint32_t declared) {
        const unsigned char bytes[12]{'t', 't', 'c', 'f', 0, 1, 0, 0, static_cast<unsigned char>(declared >> 24),
                                      static_cast<unsigned char>(declared >> 16), static_cast<unsigned char>(declared >> 8),
                                      static_cast<unsigned char>(declared)};
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before it is read back.
        std::ofstream(dir.path / "c.ttc", std::ios::binary).write(reinterpret_cast<const char*>(bytes), 12);
        return kestrava::system_fonts::face_count((dir.path / "c.ttc").string());
    };
    EXPECT_EQ(header(100), 64u);
    EXPECT_EQ(header(3), 3u);
    EXPECT_EQ(kestrava::system_fonts::face_count(kInter + "Inter-Regular.otf"), 1u);
    // A real collection, opened face by face; each of its ten faces must have a readable family
    // name to be counted.
    EXPECT_EQ(kestrava::system_fonts::faces_of_file("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").size(), 10u);
}

TEST(ScriptFonts, CandidateOrderAndFacesByScript) {
    auto names = [](std::uint8_t script) {
        Names out;
        for (const auto& c : cjk_font_candidates(script)) out.push_back(c.name);
        return out;
    };
    const Names base{"apple-symbols", "hiragino-sans-gb", "apple-sd-gothic-neo", "thonburi", "kohinoor-devanagari"};
    // These scripts share one order and differ only in which face of a collection they open, as
    // the index checks below show. Only Korean changes the order.
    for (std::uint8_t script : {0, 1, 3, 4}) EXPECT_EQ(names(script), base) << int(script);
    EXPECT_EQ(names(kKorean),
              (Names{"apple-symbols", "apple-sd-gothic-neo", "hiragino-sans-gb", "thonburi", "kohinoor-devanagari"}));
    EXPECT_EQ(cjk_font_candidates(kJapanese)[1].index, 0u);
    EXPECT_EQ(cjk_font_candidates(kTraditionalChinese)[1].index, 3u);
    EXPECT_EQ(cjk_font_candidates(kKorean)[1].index, 1u);
    EXPECT_EQ(cjk_rank(kTraditionalChinese, "hiragino-sans-gb"), 1);
    // A rank isn't always the position in the candidate list: for Korean this face ranks 0 but is
    // listed second.
    EXPECT_EQ(cjk_rank(kKorean, "apple-sd-gothic-neo"), 0);
    EXPECT_EQ(cjk_rank(kKorean, "thonburi"), 2);
    // The region decides for Chinese, where TW and CN give different scripts. Languages without a
    // script of their own give 0.
    const std::pair<const char*, std::uint8_t> codes[]{{"ja", 1}, {"ko", 2}, {"zh-TW", 3}, {"zh-CN", 4}, {"en-US", 0}, {"pt-BR", 0}};
    for (const auto& [code, script] : codes) EXPECT_EQ(script_of_code(code), script) << code;
}

TEST(ScriptFonts, SwitchingToKoreanRebuildsOnce) {
    FontState state;
    CountingTarget target;
    // The script is still unset, which is how the state shows that no fonts were handed over yet.
    // Setting it below plays the part of the first installation.
    language_fonts(*target.target, state, kKorean);  // fonts not installed yet: nothing
    EXPECT_EQ(*target.builds, 0);
    state.script = kDefaultScript;
    language_fonts(*target.target, state, kKorean);
    // Repeating the current script must not rebuild, so two calls give one build.
    language_fonts(*target.target, state, kKorean);
    EXPECT_EQ(*target.builds, 1);
    EXPECT_EQ(state.script, kKorean);
    const auto& proportional = target.last->families.at(FontFamily::proportional());
    const auto korean = std::find(proportional.begin(), proportional.end(), "apple-sd-gothic-neo");
    // Both faces remain in the list and only their order changes. This also fails if the Korean
    // face is missing, since its iterator would then be the end.
    EXPECT_LT(korean, std::find(proportional.begin(), proportional.end(), "hiragino-sans-gb"));
    language_fonts(*target.target, state, kSimplifiedChinese);  // back to the base order
    EXPECT_EQ(*target.builds, 2);
    // The script is stored even though nothing is rebuilt, so later calls compare against the
    // right one.
    language_fonts(*target.target, state, kDefaultScript);      // same list: only recorded
    EXPECT_EQ(*target.builds, 2);
    EXPECT_EQ(state.script, kDefaultScript);
}

// Answers requests when the test says so.
struct HeldRunner {
    std::vector<std::function<void()>> started;
    ThemeFontRunner runner;
    // The start callback keeps a pointer to this object, so a HeldRunner must stay where it was
    // made while its runner is in use. It returns true to report that the work was started, though
    // nothing runs until the test calls the stored body.
    HeldRunner() {
        runner.start = [this](std::function<void()> body) {
            started.push_back(std::move(body));
            return true;
        };
        runner.resolve = [](const ThemeFontRequest& request) {
            // Answers by name without scanning: nothing or "gg sans" is built in, "Missing" isn't
            // installed, and any other name becomes a file in Inter's folder. Such names must
            // therefore be real file stems, such as "Inter-Bold".
            auto resolve = [](const Names& names) -> kestrava::system_fonts::Resolution {
                if (names.empty() || names[0] == "gg sans") return kestrava::system_fonts::Builtin{};
                if (names[0] == "Missing") return kestrava::system_fonts::NotInstalled{};
                return Family{names[0], {{kInter + names[0] + ".otf", 0, 400, false}}};
            };
            return std::pair{resolve(request.text_names), resolve(request.code_names)};
        };
    }
};

TEST(ThemeFont, OnlyTheLatestRequestIsApplied) {
    FontState state;
    // With a script set, the state counts as having its fonts installed, so an answer leads to a
    // rebuild.
    state.script = kDefaultScript;
    CountingTarget target;
    HeldRunner held;
    theme_font(target.target, state, {"Inter-Light"}, {}, held.runner);
    theme_font(target.target, state, {"Inter-Bold"}, {}, held.runner);
    EXPECT_EQ(theme_font_status(state), "Looking for Inter-Bold…");
    EXPECT_EQ(theme_font_name(state), "Inter-Bold");  // the latest request, before any answer
    ASSERT_EQ(held.started.size(), 2u);
    // The answers arrive in reverse order. The older one comes last and would replace Inter-Bold
    // if answers were applied as they came in.
    held.started[1]();
    held.started[0]();  // stale: dropped
    EXPECT_EQ(*target.builds, 1);
    EXPECT_EQ(theme_font_status(state), "Font: Inter-Bold");
    EXPECT_EQ(state.text_family->name, "Inter-Bold");
    EXPECT_EQ(target.last->families.at(FontFamily::proportional()).front(),
              "theme:" + kInter + "Inter-Bold.otf#0");

    // Asking again for what is already in place starts no search, so the number of started bodies
    // stays at two.
    theme_font(target.target, state, {"Inter-Bold"}, {}, held.runner);  // the same theme again
    EXPECT_EQ(held.started.size(), 2u);
    // Empty lists need no search, so the rebuild has happened by the time the call returns,
    // without running a stored body.
    theme_font(target.target, state, {}, {}, held.runner);  // no CSS theme: theme faces gone at once
    EXPECT_EQ(*target.builds, 2);
    EXPECT_EQ(theme_font_status(state), std::nullopt);
    EXPECT_EQ(theme_font_name(state), std::nullopt);
    EXPECT_EQ(target.last->families.at(FontFamily::proportional()).front(), "gg-sans");
}

TEST(ThemeFont, StatusLines) {
    FontState state;
    state.script = kDefaultScript;
    CountingTarget target;
    HeldRunner held;
    theme_font(target.target, state, {}, {"Inter-Regular"}, held.runner);
    EXPECT_EQ(theme_font_status(state), "Looking for Inter-Regular…");
    held.started.back()();
    EXPECT_EQ(theme_font_status(state), "Code font: Inter-Regular");
    // The name covers the text font alone, while the status line also reports the code font.
    EXPECT_EQ(theme_font_name(state), std::nullopt);  // a code font only

    // Returning to the built-in font still counts as a build, because the code face from the first
    // request has to be taken out.
    theme_font(target.target, state, {"gg sans"}, {}, held.runner);
    held.started.back()();
    EXPECT_EQ(theme_font_status(state), "Font: Kestrava's");
    EXPECT_EQ(*target.builds, 2);  // rebuilt only because a code family was installed before

    // Two missing names are listed as "none of", a single one gets "isn't installed". Text and
    // code each have their own line.
    theme_font(target.target, state, {"Missing", "Other"}, {"Missing"}, held.runner);
    held.started.back()();
    EXPECT_EQ(theme_font_name(state), "Missing");  // what was asked for, found or not
    EXPECT_EQ(theme_font_status(state),
              "Font: none of Missing, Other is installed on this PC, so Kestrava's is used\n"
              "Code font: Missing isn't installed on this PC, so Kestrava's is used");
    // The built-in fonts were already in use and nothing was found, so there is no third build.
    EXPECT_EQ(*target.builds, 2);
}

// The embedded icon font opened with FreeType, its full (format 12) Unicode map selected.
class IconFontFace {
public:
    IconFontFace() {
        const auto bytes = embedded::icon_font();
        if (FT_Init_FreeType(&library_) != 0) return;
        // FreeType reads the font from these bytes in place, so they must stay valid as long as
        // the face. On failure face_ is null, which the tests check before using it.
        if (FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face_) != 0 ||
            FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0)
            face_ = nullptr;
    }
    ~IconFontFace() {
        // The face goes first: closing the library also frees its faces, and the pointer would
        // then dangle.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    // A copy would release the same handles twice.
    IconFontFace(const IconFontFace&) = delete;
    IconFontFace& operator=(const IconFontFace&) = delete;
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST(Fonts, TheIconFontHoldsTheWidgetsCodePoints) {
    const IconFontFace icons;
    const FT_Face face = icons.face();
    ASSERT_TRUE(face);
    int mapped = 0;
    FT_UInt glyph;
    // FreeType sets glyph to 0 once no character is left, which ends the walk.
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) ++mapped;
    // An exact count, so adding or dropping an icon has to be matched here.
    EXPECT_EQ(mapped, 113);
    // Code points above 0xFFFF, such as 0xF1001, are reachable only through the full Unicode map.
    for (FT_ULong c : {0xE0E6u, 0xE226u, 0xE5D3u, 0xE70Du, 0xE711u, 0xE73Eu, 0xE7F2u, 0xE7FDu, 0xE8BDu, 0xF1001u, 0xF101Cu,
                        0xF1029u, 0xF102Au, 0xF102Bu, 0xF102Cu, 0xF102Du})
        EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << std::hex << c;
    EXPECT_EQ(FT_Get_Char_Index(face, 'a'), 0u);  // the ligature letters are gone
}

// The product's mark is drawn into the font from its path, filled even-odd as
// the path is: the K is cut out of the square, whose rounded corners stay clear.
TEST(Fonts, TheIconFontsProductMarkHasItsKCutOut) {
    const IconFontFace icons;
    const FT_Face face = icons.face();
    ASSERT_TRUE(face);
    // At this size a grid unit is exactly two pixels, so the sample points below land on whole
    // pixels.
    constexpr int kPixels = 48;  // two pixels a unit of the mark's 24-unit grid
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, kPixels), 0);
    ASSERT_EQ(FT_Load_Char(face, 0xF102D, FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Coverage at a point of the grid (y down from the em's top, at the font's ascent).
    const auto coverage = [&](float x, float y) {
        // The bitmap covers only the inked area, so a grid point is shifted by the glyph's left
        // offset. The rows are shifted by the distance from the em's top to the first inked row.
        const int column = static_cast<int>(x * 2) - face->glyph->bitmap_left;
        const int row = static_cast<int>(y * 2) - (kPixels - face->glyph->bitmap_top);
        // Points outside the inked area have no pixel and count as uncovered.
        if (column < 0 || row < 0 || column >= static_cast<int>(bitmap.width) || row >= static_cast<int>(bitmap.rows))
            return 0;
        // Rows are pitch bytes apart, which may be more than the width.
        return static_cast<int>(bitmap.buffer[row * bitmap.pitch + column]);
    };
    struct Point {
        float x, y;
        int coverage;
        const char* where;
    };
    // The points sit well inside the shapes, so each is fully covered or fully clear and no
    // antialiased edge value is involved. A glyph filled without the cut-out would show 255 at the
    // three K points.
    for (const Point& point : {Point{3, 12, 255, "the square left of the K"}, Point{20, 20, 255, "its lower right"},
                               Point{12, 3, 255, "above the K"}, Point{8.5f, 12, 0, "the K's stem"},
                               Point{15.5f, 17, 0, "its lower leg"}, Point{16, 6, 0, "its upper arm"},
                               Point{1.5f, 1.5f, 0, "a rounded corner"}, Point{12, 23.5f, 0, "below the square"}})
        EXPECT_EQ(coverage(point.x, point.y), point.coverage) << point.where;
}

TEST(Fonts, AntialiasingFromTheEnvironmentThenTheFonts) {
    // Only the lower-case spellings are recognised; "RGB", an unknown word and an empty value all
    // give mode 0.
    const std::pair<const char*, std::uint8_t> cases[]{{"bgr", 2}, {"rgb", 1}, {"RGB", 0}, {"lcd", 0}, {"", 0}};
    for (const auto& [value, mode] : cases) {
        ::setenv("KESTRAVA_TEXT_AA", value, 1);
        CountingTarget target;
        EXPECT_EQ(antialiasing_from_env(*target.target), mode) << value;
        // The mode has to reach the painter as well as the return value, and each call hands the
        // fonts over exactly once.
        EXPECT_EQ(ondrel_gl::painter::TEXT_LCD.load(), mode) << value;
        EXPECT_EQ(*target.builds, 1) << value;
        EXPECT_EQ(font_state().script, kDefaultScript);
    }
    ::unsetenv("KESTRAVA_TEXT_AA");
    // The mode belongs to the whole process, so it is left at 0 for the tests that follow.
    ondrel_gl::painter::TEXT_LCD = 0;
}

// The client's interface text opens Inter's faces only; a Han character then
// opens the CJK face for its script and draws with it, the Korean one stays shut.
TEST(Fonts, ScriptFacesOpenWhenATextFirstNeedsThem) {
    FontState state;
    auto defs = build_font_definitions(state, kDefaultScript);
    // Checked before the definitions are moved into the font store below, after which defs can no
    // longer be relied on.
    EXPECT_TRUE(defs.font_data.at("hiragino-sans-gb").tweak_on_open);  // its line gap is read on opening
    EXPECT_FALSE(defs.font_data.at("gg-sans").tweak_on_open);
    using ondrel::text::fonts::FontId;
    ondrel::text::fonts::FontsAndCache fc{ondrel::text::fonts::FontsImpl(1.0f, 8192, std::move(defs)), {}};
    const FontId text{16.0f, FontFamily::proportional()}, strong{16.0f, FontFamily::name("strong")};
    const auto lay_out = [&](const std::string& line, const FontId& font) {
        return fc.layout_job(ondrel::text::text_layout_types::LayoutJob::simple(line, font, ondrel::Color32::white(), 500.0f));
    };
    // The middle dot and the long dash are included because a face lacking them would make the
    // search go on and open fallback faces.
    lay_out("Friends · Nitro — 12 online", text);
    lay_out("Direct Messages", strong);
    EXPECT_TRUE(fc.fonts.face_opened("gg-sans"));
    EXPECT_TRUE(fc.fonts.face_opened("gg-sans-bold"));
    // Covers script faces and decorative ones alike: being listed in a family must not be enough
    // to open a file.
    for (const char* shut : {"apple-symbols", "hiragino-sans-gb", "apple-sd-gothic-neo", "thonburi", "kohinoor-devanagari", "stix-two-math",
                             "dns-3", "ginto-700", "display"})
        EXPECT_FALSE(fc.fonts.face_opened(shut)) << shut;

    // Laying out this one character is what opens the face. Simplified Chinese and the default
    // script share a list in which this face comes before the Korean one.
    const auto han = lay_out("漢", text)->rows.at(0).glyphs.at(0);
    EXPECT_TRUE(fc.fonts.face_opened("hiragino-sans-gb"));
    EXPECT_FALSE(fc.fonts.face_opened("apple-sd-gothic-neo"));
    auto& font = fc.fonts.font(text);
    // Asks which face supplied the glyph. A non-empty texture rectangle shows that it was really
    // drawn, and the equal rectangles show that layout and lookup use the same stored glyph.
    const auto [face, info] = font.glyph_info(U'漢');
    EXPECT_EQ(font.face(face).name(), "hiragino-sans-gb");
    EXPECT_FALSE(han.uv_rect.is_nothing());
    EXPECT_EQ(han.uv_rect, info.uv_rect);
}

TEST(Fonts, EmphasisAndMathFilter) {
    // Plain text needs no family of its own, so the result is empty rather than a name.
    EXPECT_EQ(emphasis_family(false, false), std::nullopt);
    EXPECT_EQ(emphasis_family(true, false), "strong");
    EXPECT_EQ(emphasis_family(false, true), "italic");
    EXPECT_EQ(emphasis_family(true, true), "strong-italic");
    // Both ends of the range 0x1D400 to 0x1D7FF belong to it.
    for (char32_t c : {0x1D400u, 0x1D7FFu, 0x1D6A8u}) EXPECT_TRUE(is_math_alphanumeric(c));
    // The neighbours just outside both ends are refused. 0x3D400 has the same low 17 bits as
    // 0x1D400, so a test that ignored the higher bits would wrongly accept it.
    for (char32_t c : {0x1D3FFu, 0x1D800u, 0x41u, 0x3D400u}) EXPECT_FALSE(is_math_alphanumeric(c));
}

}  // namespace
