/*
 * Tests the catalogue builder from end to end: finding keys and bare shown texts in source,
 * parsing translations, checking their coverage and plural forms, and packing them into a table
 * ordered by hash. Most tests hand small sources or JSON to one builder function and compare the
 * whole result, so an extra find fails as surely as a missing one. Table-driven tests carry a name
 * per case, which is printed when that case fails. Tests that need real files write them below the
 * system's temporary folder, under a name made of a prefix of their own and the process id. No
 * test depends on state left by another.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue_builder/catalogue.hpp"
#include "catalogue_builder/key_scanner.hpp"
#include "catalogue_builder/shown_literals.hpp"
#include "i18n/language_codes.hpp"

namespace {

namespace fs = std::filesystem;
using catalogue_builder::keys_in_source;

// Unpacks what raw_deflate made, for the round-trip check on a language pack. The output buffer is
// fixed at 65536 bytes and inflate is called once, so a larger pack would end without Z_STREAM_END
// and fail the expectation below. Enlarge the buffer before using bigger fixtures.
std::string raw_inflate(const std::vector<unsigned char>& in) {
    z_stream s{};
    // A negative window size tells zlib to expect bare deflate data, without its header and
    // checksum. With the positive value the same bytes would be refused as having a bad header.
    inflateInit2(&s, -MAX_WBITS);
    std::string out(1 << 16, '\0');
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in one call, so Z_STREAM_END shows both that the data is
    // complete and that it fitted the buffer.
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes really written. The zeros left behind them would otherwise make
    // the comparison with the pack fail, as packs contain zero bytes of their own.
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

// The source sits in a raw string, so its escapes reach the scanner undecoded and the scanner
// itself must turn them into bytes. Only a call whose first argument is made wholly of literals
// yields a key: tr(name) and "Joined " + rest give nothing.
TEST(KeyScanner, LiteralsDecodedAndJoined) {
    const std::string source = R"cpp(
        ui::label(i18n::tr("Cancel"));
        auto a = i18n::tr_args("Yesterday at {time}", {{"time", t}});
        auto b = i18n::tr("Line one\n" "and \"two\"\t\x41\u00e9");
        auto c = i18n::tr(
            "Spread "
            "over lines");
        auto d = i18n::tr(name);               // not a literal
        auto e = i18n::tr("Joined " + rest);   // an expression, not a key
        auto f = i18n::tr(u8"Prefixed");
        auto g = i18n::tr_args("Octal\101", {});
        constexpr const char* h = i18n::marked("Shown later");
    )cpp";
    EXPECT_EQ(keys_in_source(source),
              (std::set<std::string>{"Cancel", "Yesterday at {time}", "Line one\nand \"two\"\tA\xC3\xA9",
                                     "Spread over lines", "Prefixed", "OctalA", "Shown later"}));
}

TEST(KeyScanner, TheWidgetsHookQualifiedAnywhereAndUnqualifiedInTheirNamespace) {
    // The uikit namespace is there because its name begins with kestrava::ui. Matching by prefix
    // alone would make the bare tr below count as the widgets' hook.
    const std::string elsewhere = R"cpp(
        namespace kestrava::uikit { }
        auto a = ui::tr("Qualified");
        auto b = kestrava::ui::tr("Fully qualified");
        auto c = tr("Someone else's tr");
        auto d = str("not a call of tr");
    )cpp";
    EXPECT_EQ(keys_in_source(elsewhere), (std::set<std::string>{"Qualified", "Fully qualified"}));

    // Inside kestrava::ui a bare tr is a key, but one reached through an object or another scope
    // is not, and astr must not match by its ending.
    const std::string widgets = R"cpp(
        namespace kestrava::ui {
        std::string status_text() { return tr("Do Not Disturb"); }
        auto e = (tr("In parentheses"));
        auto f = view.tr("A member");
        auto g = other::tr("Another scope");
        auto h = astr("A longer name");
        auto i = i18n::tr("Shell text");
        }
    )cpp";
    // "Shell text" is found through its i18n qualifier, which works the same inside the widgets'
    // namespace.
    EXPECT_EQ(keys_in_source(widgets), (std::set<std::string>{"Do Not Disturb", "In parentheses", "Shell text"}));
}

// Each form a key is written in, in a small source of its own: the keys it
// must yield (and nothing else).
TEST(KeyScanner, EveryFormOfACatalogueCall) {
    struct Case {
        const char* name;
        const char* source;
        std::set<std::string> keys;
    };
    // A bare name counts only when a declaration, directive, alias or enclosing namespace leads to
    // the catalogue, and the cases pair accepted forms with near misses. In the contextual key
    // \x04 separates context from text; the escape ends there because the N of None is no
    // hexadecimal digit.
    const std::vector<Case> cases{
        {"fully qualified", R"cpp(auto a = kestrava::i18n::tr("A"); auto b = ::kestrava::i18n::tr_args("B {n}", {});)cpp",
         {"A", "B {n}"}},
        {"contextual key", R"cpp(auto a = i18n::tr_contextual("skin tone\x04None");)cpp", {"skin tone\x04None"}},
        {"using-declaration of marked",
         R"cpp(namespace kestrava::settings { using i18n::marked; const char* t[] = {marked("General"), marked("Account")}; })cpp",
         {"General", "Account"}},
        {"using-declaration, fully qualified",
         R"cpp(using kestrava::i18n::tr_args; auto s = tr_args("{n} new", {{"n", 3}});)cpp", {"{n} new"}},
        {"a declaration makes only its own name visible",
         R"cpp(using i18n::marked; auto a = marked("Kept"); auto b = tr("Someone else's"); auto c = tr_args("Nor this", {});)cpp",
         {"Kept"}},
        {"using-directive", R"cpp(using namespace kestrava::i18n; auto a = tr("Bare"); auto b = tr_args("Bare {x}", {});)cpp",
         {"Bare", "Bare {x}"}},
        {"using-directive of the short name", R"cpp(namespace kestrava { using namespace i18n; auto a = marked("M"); })cpp",
         {"M"}},
        {"namespace alias",
         R"cpp(namespace t = kestrava::i18n; auto a = t::tr("Aliased"); auto b = q::tr("Not an alias");)cpp", {"Aliased"}},
        {"alias opened by a directive", R"cpp(namespace loc = kestrava::i18n; using namespace loc; auto a = tr("Via alias");)cpp",
         {"Via alias"}},
        {"inside the catalogue's namespace", R"cpp(namespace kestrava { namespace i18n { auto a = tr("Own"); } })cpp",
         {"Own"}},
        {"the widgets' hook through a declaration", R"cpp(using kestrava::ui::tr; auto a = tr("Hooked");)cpp", {"Hooked"}},
        {"an alias of the widgets' namespace", R"cpp(namespace kui = kestrava::ui; auto a = kui::tr("Widget"); auto b = kui::marked("No");)cpp",
         {"Widget"}},
        {"member calls never", R"cpp(using namespace kestrava::i18n; auto a = view.tr("M1"); auto b = p->marked("M2");)cpp", {}},
        {"space before the parenthesis", R"cpp(auto a = i18n::tr ( "Spaced" ) ;)cpp", {"Spaced"}},
        {"raw literal", R"cpp(auto a = i18n::tr(R"x(Raw "quoted")x"); auto b = i18n::tr(u8R"(U8 raw)");)cpp",
         {"Raw \"quoted\"", "U8 raw"}},
        {"names that only end like a call", R"cpp(using namespace i18n; auto a = str("x"); auto b = unmarked("y"); auto c = tr_argsx("z");)cpp",
         {}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the name says
    // which one it was.
    for (const auto& c : cases) EXPECT_EQ(keys_in_source(c.source), c.keys) << c.name;
}

TEST(KeyScanner, TreeLeavesOutTests) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("catalogue_tree_" + std::to_string(::getpid()));
    fs::create_directories(root / "ui" / "tests");
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the scan reads it.
    std::ofstream(root / "ui" / "panel.cpp") << "i18n::tr(\"Panel\");";
    std::ofstream(root / "ui" / "panel.hpp") << "i18n::tr(\"Header\");";
    std::ofstream(root / "ui" / "notes.txt") << "i18n::tr(\"Not code\");";
    std::ofstream(root / "ui" / "tests" / "panel_test.cpp") << "i18n::tr(\"Test only\");";
    // The text file and the one below tests/ contain well-formed calls too, so their absence here
    // shows that they were left out by extension and by folder, not for lack of a key.
    EXPECT_EQ(catalogue_builder::keys_in_tree({root}), (std::set<std::string>{"Header", "Panel"}));
    fs::remove_all(root);
}

// The literals a source shows without the catalogue, as "call text" for each.
std::vector<std::string> bare_in(std::string_view source) {
    // File and line are dropped to keep the tables short; a separate check covers the line. The
    // vector keeps the order and any duplicates, so a literal reported twice fails a case.
    std::vector<std::string> out;
    for (const auto& found : catalogue_builder::shown_literals_in_source(source))
        out.push_back(found.call + " " + found.text);
    return out;
}

// Which argument holds the shown text depends on the call: for text_at "NEW" in fourth place is
// reported, while "bold" after it and "icon" in second place are not.
TEST(ShownLiterals, BareEnglishInAShowingCallIsFound) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> bare;
    };
    const std::vector<Case> cases{
        {"a label", R"cpp(ui::label("Hello", font, colour);)cpp", {"label \"Hello\""}},
        {"a button's label after its palette and kind", R"cpp(ui::button(palette, kind, "Save");)cpp",
         {"button \"Save\""}},
        {"text_at's text, not its font family", R"cpp(text_at(list, pos, anchor, "NEW", "bold", 12, white);)cpp",
         {"text_at \"NEW\""}},
        {"both arms of a choice", R"cpp(ui::button(p, k, busy ? "Creating…" : "Create");)cpp",
         {"button \"Creating…\"", "button \"Create\""}},
        {"through a string made of it", R"cpp(app.push_toast(std::string("Saved"), false);)cpp",
         {"push_toast \"Saved\""}},
        {"in a sum", R"cpp(ui::label(std::to_string(n) + " ms", f, c);)cpp", {"label \" ms\""}},
        {"a member call", R"cpp(texts.layout("Ag", font, white);)cpp", {"layout \"Ag\""}},
        {"joined literals once", R"cpp(ui::label("Kestrava " "1.0", f, c);)cpp", {"label \"Kestrava \""}},
        {"raw literal", R"cpp(ui::label(R"(Raw)", f, c);)cpp", {"label R\"(Raw)\""}},
        {"over lines", "ui::paint_text(list, pos, anchor,\n    \"SPOILER\", font, white);", {"paint_text \"SPOILER\""}},
        {"through the catalogue", R"cpp(ui::label(i18n::tr("Hello"), f, c); ui::button(p, k, i18n::marked("Save"));)cpp", {}},
        {"marked as reading the same everywhere", R"cpp(ui::label(i18n::verbatim("Kestrava"), f, c);)cpp", {}},
        {"no letters", R"cpp(ui::label("–", f, c); ui::label("{}", f, c); ui::label("\uE721", f, c);)cpp", {}},
        {"an ImGui id", R"cpp(ui::button(p, k, "##hidden");)cpp", {}},
        {"another argument", R"cpp(ui::label(name, ui::family_font("bold", 14), c); text_at(app, "icon");)cpp", {}},
        {"inside a lambda given to the call", R"cpp(tooltip_on_hover(r, [&] { x = "Not shown here"; });)cpp", {}},
        {"a default argument", R"cpp(void text_at(ImDrawList& l, ImVec2 p, Align2 a, std::string_view t = "Text");)cpp", {}},
        {"comments and other literals", "// ui::label(\"In a comment\")\nauto s = \"ui::label(\\\"In a string\\\")\";", {}},
        {"a character literal with a quote", R"cpp(ui::label(c == '"' ? name : other, f, col); int n = 1'000;)cpp", {}},
        {"other calls", R"cpp(log->info("Label {}", x); labels("x"); ui::button_width("Save");)cpp", {}},
        {"a backend task's failure", R"cpp(co_return std::unexpected(Error::local("no answer from Discord"));)cpp",
         {"local \"no answer from Discord\""}},
        {"a Spotify refusal handed up braced", R"cpp(sink.send({Event::SpotifyError{"Spotify isn't open"}});)cpp",
         {"SpotifyError \"Spotify isn't open\""}},
        {"handed up through the catalogue",
         R"cpp(Error::local(std::string(i18n::tr("no answer"))); Event::SpotifyError{i18n::tr("Premium only")};)cpp", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(bare_in(c.source), c.bare) << c.name;
    const auto found = catalogue_builder::shown_literals_in_source("\n\nui::label(\"Third\", f, c);");
    // ASSERT stops the test here if the size is wrong, since the next line indexes the first
    // element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 3u);
}

// Here the literal is not among the call's arguments but in a constant or table whose name reaches
// the call. The report joins the two: the stored text, and the call that would show it.
TEST(ShownLiterals, StoredTextReachingTheScreenMustBeMarked) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> bare;
    };
    // Strings such as "game_count" and "followers_count" are names for the code and stay
    // unreported even when their table or constant is used in a shown argument. For a stored text
    // passed to i18n::tr the reported call is tr itself, because a variable there gives the key
    // scanner no literal to collect. The last case keeps names apart by scope: key in a() has
    // nothing to do with the loop's key in b().
    const std::vector<Case> cases{
        {"a constant handed up as a failure",
         R"cpp(constexpr std::string_view kRefusal = "Needs a real account";
               sink.send(Error::local(std::string(kRefusal)));)cpp",
         {"local \"Needs a real account\""}},
        {"a table's rows shown through a loop variable",
         R"cpp(constexpr Row kRows[] = {{"game_count", "Games"}, {"likes_count", "Likes"}};
               for (const auto& row : kRows) ui::label(row.words, f, c);)cpp",
         {"label \"Games\"", "label \"Likes\""}},
        {"a stored text looked up unmarked, which the catalogue never holds",
         R"cpp(static const std::vector<std::string_view> kTitles{"Voice Channel", "Stage"};
               const auto title = i18n::tr(kTitles[i]);)cpp",
         {"tr \"Voice Channel\"", "tr \"Stage\""}},
        {"a widget's own key kept in a local constant",
         R"cpp(constexpr std::string_view kCancel = "Cancel"; clicks.cancel = button(p, k, kCancel).clicked;)cpp",
         {"button \"Cancel\""}},
        {"marked or reading the same everywhere",
         R"cpp(constexpr Row kRows[] = {{"game_count", i18n::marked("{n} Games")}, {"x", i18n::verbatim("Xbox")}};
               for (const auto& row : kRows) ui::label(i18n::tr_args(row.key, {{"n", 2}}), f, c);)cpp",
         {}},
        {"names for the code, other calls' arguments and tables that reach no screen",
         R"cpp(constexpr std::string_view kField = "followers_count";
               const std::string name = text_field(option, "Title");
               constexpr Row kLog[] = {{"Connection lost"}};
               ui::label(lookup(kField) + name, f, c); log(kLog[0]);)cpp",
         {}},
        {"a local of the same name in another function",
         R"cpp(void a() { const std::string key = "Made here"; use(key); }
               void b() { for (const auto& key : rows) ui::label(key.text, f, c); })cpp",
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(bare_in(c.source), c.bare) << c.name;
}

// The constant and the call that shows it are in different files, so the tree scan has to relate
// names across files and cannot judge them one at a time.
TEST(ShownLiterals, AConstantFromAnotherFileIsFollowedAcrossTheTree) {
    const fs::path root = fs::temp_directory_path() / ("shown_tree_" + std::to_string(::getpid()));
    fs::create_directories(root / "demo");
    // The literal is deliberately on the second line of its declaration, to tell its own position
    // from that of the constant's name.
    std::ofstream(root / "demo" / "answers.hpp") << "inline constexpr std::string_view kShopRefusal =\n"
                                                    "    \"The Shop needs a real account\";\n";
    std::ofstream(root / "demo" / "answers.cpp") << "sink.send(Error::local(std::string(kShopRefusal)));";
    const auto found = catalogue_builder::shown_literals_in_tree({root});
    ASSERT_EQ(found.size(), 1u);
    // The place reported is where the text is written, which is where it has to be marked, while
    // the call comes from the other file. Only the file name is compared because the folder
    // differs from run to run.
    EXPECT_EQ(fs::path(found[0].file).filename(), "answers.hpp");
    EXPECT_EQ(found[0].line, 2u);
    EXPECT_EQ(found[0].call, "local");
    fs::remove_all(root);
}

TEST(Translations, PlaceholdersMustMatchTheKey) {
    // Parsing takes the JSON text itself, and its result converts to true only when the whole
    // object was accepted.
    EXPECT_TRUE(catalogue_builder::parse_translations(R"({"Hi {name}": "Oi {name}"})"));
    // In order: a renamed placeholder, a dropped one, an added one, a plural form with the wrong
    // placeholder, a category called "some", forms without the "plural" field, an array in place
    // of the object, and a number in place of a text. Only the refusal is checked, not the
    // message.
    for (const char* bad : {R"({"Hi {name}": "Oi {nome}"})", R"({"Hi {name}": "Oi"})", R"({"Hi": "Oi {name}"})",
                            R"({"{n} files": {"plural": "n", "one": "{count} arquivo"}})",
                            R"({"{n} files": {"plural": "n", "some": "x"}})", R"({"{n} files": {"one": "x"}})",
                            R"(["not", "an object"])", R"({"Hi": 3})"})
        EXPECT_FALSE(catalogue_builder::parse_translations(bad)) << bad;
}

// A plural entry is flattened into one string: \x01 and the counting placeholder, then for each
// form \x1F, its category, \x1E and its text. The forms are sorted by the bytes of the category,
// so input in the order other, =0, one comes out as =0, one, other.
TEST(Translations, PluralEntriesEncodedSortedByCategory) {
    const auto parsed = catalogue_builder::parse_translations(
        R"({"{n} files": {"plural": "n", "other": "{n} arquivos", "=0": "nenhum arquivo", "one": "{n} arquivo"}})");
    ASSERT_TRUE(parsed);
    // The =0 form is accepted without {n}. Take care when editing this literal: a hexadecimal
    // escape swallows every hexadecimal digit after it, so a text beginning with a digit or a to f
    // straight after \x1E would need the literal split there.
    EXPECT_EQ(parsed->at("{n} files"),
              std::string("\x01n\x1F=0\x1Enenhum arquivo\x1Fone\x1E{n} arquivo\x1Fother\x1E{n} arquivos"));
}

// A pack has one zero-terminated text per key, in the order of the hash table, so position i in
// the hashes and text i in a pack belong together. The test derives that order itself and compares
// both against it.
TEST(Catalogue, SortedTableAndPacksFromAFixtureTree) {
    const std::set<std::string> keys{"Cancel", "Save", "Delete"};
    const auto built = catalogue_builder::build_catalogue(
        keys, {{"pt-BR", {{"Cancel", "Cancelar"}, {"Delete", "Excluir"}, {"Gone", "Sumiu"}}}});
    ASSERT_TRUE(built);
    // Pairs compare by their first member, so sorting them puts the keys in hash order rather than
    // alphabetical order.
    std::vector<std::pair<std::uint64_t, std::string>> expected;
    for (const auto& key : keys) expected.emplace_back(kestrava::i18n::key_hash(key), key);
    std::sort(expected.begin(), expected.end());
    // Guards the indexing in the loop below.
    ASSERT_EQ(built->hashes.size(), 3u);
    std::string pt_pack;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(built->hashes[i], expected[i].first);
        const std::string& key = expected[i].second;
        // "Save" has no translation and adds only the terminator. Leaving out its slot would shift
        // the texts after it onto the wrong keys. The terminator is built with std::string(1,
        // '\0') because the literal "\0" would convert to an empty string.
        pt_pack += (key == "Cancel" ? "Cancelar" : key == "Delete" ? "Excluir" : "") + std::string(1, '\0');
    }
    EXPECT_EQ(kestrava::i18n::key_hash("a"), 0xaf63dc4c8601ec8cull);  // the FNV-1a 64 reference value
    const std::size_t pt = 22;
    // Packs are indexed by position in kLanguageCodes. If that list changes, the test stops here
    // instead of comparing another language's pack; the 22 above must then be adjusted.
    ASSERT_EQ(kestrava::i18n::kLanguageCodes[pt], "pt-BR");
    EXPECT_EQ(built->packs[pt], pt_pack);
    EXPECT_EQ(built->packs[0], std::string(3, '\0'));  // no translations: three empty strings
    // Compares against the pack made by hand, embedded zeros included, so the compression must
    // keep them.
    EXPECT_EQ(raw_inflate(catalogue_builder::raw_deflate(built->packs[pt])), pt_pack);
    // A translation whose key is no longer in the code is reported with its language, but the
    // build still succeeds and the text goes into no pack.
    EXPECT_EQ(built->unused_keys, (std::vector<std::string>{"pt-BR: \"Gone\""}));

    const std::string source = catalogue_builder::catalogue_source(*built);
    EXPECT_NE(source.find("builtin_catalogue_data"), std::string::npos);
    // Hashes are written as 16 hexadecimal digits with leading zeros, so a small hash has the same
    // width as a large one.
    EXPECT_NE(source.find(fmt::format("0x{:016x}ull", built->hashes[0])), std::string::npos);
}

TEST(Catalogue, TwoKeysWithOneHashFail) {
    // Replaces the real hash so that a collision can be made at will: "Apple" and "Avocado" both
    // give 65, "Banana" gives 66. The cast keeps a byte above 127 from turning into a huge
    // sign-extended number. The key must not be empty.
    const auto first_byte = [](std::string_view key) -> std::uint64_t { return static_cast<unsigned char>(key[0]); };
    EXPECT_TRUE(catalogue_builder::build_catalogue({"Apple", "Banana"}, {}, first_byte));
    const auto built = catalogue_builder::build_catalogue({"Apple", "Avocado", "Banana"}, {}, first_byte);
    ASSERT_FALSE(built);
    // Both keys are named, in their sorted order, so that one of the texts can be reworded.
    EXPECT_EQ(built.error(), "\"Apple\" and \"Avocado\" have the same hash");
}

TEST(Catalogue, TranslationFolderFailsOnABadFile) {
    const fs::path folder = fs::temp_directory_path() / ("catalogue_translations_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "pt-BR.json") << R"({"Cancel": "Cancelar"})";
    // The content is not valid JSON, so the read succeeding shows that the file was passed over
    // because of its name.
    std::ofstream(folder / "xx.json") << "not read: not a language";
    auto read = catalogue_builder::read_translation_folder(folder);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1u);
    // The translation adds {m}, which the key lacks. One bad file fails the whole folder, even
    // though pt-BR.json beside it is still good.
    std::ofstream(folder / "de.json") << R"({"{n} files": "{n} Dateien {m}"})";
    read = catalogue_builder::read_translation_folder(folder);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("de.json"), std::string::npos);
    fs::remove_all(folder);
}

// en-US.json has two entries and en-GB.json one. The British result has both: its own "Customise"
// wins, and the plural entry is filled in from the American file.
TEST(Catalogue, BritishEnglishTakesAmericanEntriesItLeavesOut) {
    const fs::path folder = fs::temp_directory_path() / ("catalogue_english_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "en-US.json") << R"({"{n} days": {"plural": "n", "one": "{n} day", "other": "{n} days"},
                                                "Customize": "Customize"})";
    std::ofstream(folder / "en-GB.json") << R"({"Customize": "Customise"})";
    std::ofstream(folder / "de.json") << R"({"Customize": "Anpassen"})";
    const auto read = catalogue_builder::read_translation_folder(folder);
    // The folder can go before the checks, as the result is already in memory; a failing ASSERT
    // below then leaves nothing behind.
    fs::remove_all(folder);
    ASSERT_TRUE(read);
    const auto& british = read->at("en-GB");
    EXPECT_EQ(british.at("Customize"), "Customise");
    // Compared with the American entry as parsed, so the test need not repeat the plural encoding.
    EXPECT_EQ(british.at("{n} days"), read->at("en-US").at("{n} days"));
    // The filling-in is for British English alone. If German took it too, a missing translation
    // would look like a present one and the coverage check could not see it.
    EXPECT_FALSE(read->at("de").contains("{n} days"));
}

// complete.txt's languages must cover every key; the others are warned about;
// English files, which hold only what differs, are not reported.
TEST(Catalogue, CompleteLanguagesMustCoverEveryKey) {
    const fs::path folder = fs::temp_directory_path() / ("catalogue_complete_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // One code per line: spaces around it are trimmed, # starts a comment even after a code, and
    // blank lines yield nothing.
    std::ofstream(folder / "complete.txt") << "# claimed\n pt-BR \nde # German too\n\n";
    const auto complete = catalogue_builder::complete_languages(folder);
    EXPECT_EQ(complete, (std::set<std::string, std::less<>>{"de", "pt-BR"}));
    fs::remove_all(folder);

    const std::set<std::string> keys{"Cancel", "Save"};
    const std::map<std::string, catalogue_builder::Translations, std::less<>> by_language{
        {"pt-BR", {{"Cancel", "Cancelar"}, {"Save", "Salvar"}}},
        {"de", {{"Cancel", "Abbrechen"}}},
        {"fr", {}},
        {"en-GB", {}}};
    // German is claimed complete but lacks "Save", so it is an error. French is not claimed, so
    // its two missing keys are only a warning, naming the first in sorted order. The empty en-GB
    // appears in neither list.
    auto report = catalogue_builder::check_coverage(keys, by_language, complete);
    EXPECT_EQ(report.errors, (std::vector<std::string>{"de lacks 1 key(s), the first: Save"}));
    EXPECT_EQ(report.warnings, (std::vector<std::string>{"fr lacks 2 key(s), the first: Cancel"}));
    // With German no longer claimed, its missing key moves to the warnings beside the French ones,
    // which makes two. A claimed language without a file is an error of its own.
    report = catalogue_builder::check_coverage(keys, by_language, {"pt-BR", "ja"});
    EXPECT_EQ(report.errors, (std::vector<std::string>{"complete.txt names ja, which has no file"}));
    EXPECT_EQ(report.warnings.size(), 2u);
}

// A counted text ({n} or {count}) needs, in each language whose rule has more
// than one category, a plural entry with every category the rule gives.
TEST(Catalogue, CountedTextsNeedEveryPluralFormOfTheLanguage) {
    // A fixture that fails to parse is reported with its JSON and replaced by an empty map, so the
    // test goes on instead of reading a missing value.
    const auto parsed = [](std::string_view json) {
        auto translations = catalogue_builder::parse_translations(json);
        EXPECT_TRUE(translations) << json;
        return translations.value_or(catalogue_builder::Translations{});
    };
    // "Signed in as {name}" has no count and must never be reported. "Members—{n}" is a heading
    // that the first check excuses through its third argument.
    const std::set<std::string> keys{"{n} members", "Members—{n}", "Signed in as {name}", "{count} votes"};
    const std::map<std::string, catalogue_builder::Translations, std::less<>> by_language{
        {"en-US", parsed(R"({"{n} members": {"plural": "n", "one": "{n} member", "other": "{n} members"}})")},
        {"ru", parsed(R"({"{n} members": "{n} участников", "Members—{n}": "Участники — {n}",
            "{count} votes": {"plural": "count", "one": "{count} голос", "few": "{count} голоса",
                              "many": "{count} голосов", "other": "{count} голоса"}})")},
        {"pl", parsed(R"({"{n} members": {"plural": "n", "one": "{n} członek", "many": "{n} członków",
                                          "other": "{n} członka"}})")},
        {"fr", parsed(R"({"{n} members": {"plural": "n", "one": "{n} membre", "other": "{n} membres"}})")},
        {"ja", parsed(R"({"{n} members": "{n} 人のメンバー", "{count} votes": "{count} 票"})")},
        {"de", parsed(R"({"{n} members": {"plural": "n", "one": "{n} Mitglied", "other": "{n} Mitglieder"},
            "{count} votes": {"plural": "count", "one": "{count} Stimme", "other": "{count} Stimmen"}})")}};
    const auto errors = catalogue_builder::check_plurals(keys, by_language, {"Members—{n}"});
    // Japanese passes with plain texts because its rule has one category, while Russian does not.
    // Polish and French have no entry for "{count} votes" and are not reported for it: a missing
    // translation is left to the coverage check, and only English must have the entry.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "en-US: \"{count} votes\" needs its English plural forms",
                          "fr: \"{n} members\" lacks the many form(s)",
                          "pl: \"{n} members\" lacks the few form(s)",
                          "ru: \"{n} members\" needs a plural entry",
                      }));
    // Without the unit mark the heading is a counted text like any other.
    const auto unmarked = catalogue_builder::check_plurals({"Members—{n}"}, by_language, {});
    // Only Russian translates the heading, with a plain text, so it is the one language reported
    // besides English.
    EXPECT_EQ(unmarked, (std::vector<std::string>{"en-US: \"Members—{n}\" needs its English plural forms",
                                                  "ru: \"Members—{n}\" needs a plural entry"}));
}

// A count under another name is declared by the English plural entry: then
// every language must follow it, counted by that same placeholder.
TEST(Catalogue, EnglishPluralEntryNamesTheCountOfOtherPlaceholders) {
    const auto parsed = [](std::string_view json) {
        auto translations = catalogue_builder::parse_translations(json);
        EXPECT_TRUE(translations) << json;
        return translations.value_or(catalogue_builder::Translations{});
    };
    // The first key has two placeholders and neither is n or count, so its name alone cannot tell
    // which one decides the plural.
    const std::set<std::string> keys{"{free} of {slots} slots available", "Upload up to {max} files", "Kick {name}"};
    const std::map<std::string, catalogue_builder::Translations, std::less<>> by_language{
        {"en-US", parsed(R"({"{free} of {slots} slots available": {"plural": "slots",
            "one": "{free} of {slots} slot available", "other": "{free} of {slots} slots available"}})")},
        {"ru", parsed(R"({"{free} of {slots} slots available": "Свободно {free} из {slots}",
            "Upload up to {max} files": "Загрузите до {max} файлов", "Kick {name}": "Выгнать {name}"})")},
        {"pl", parsed(R"({"{free} of {slots} slots available": {"plural": "free", "one": "{free} z {slots}",
            "few": "{free} z {slots}", "many": "{free} z {slots}", "other": "{free} z {slots}"}})")},
        {"ro", parsed(R"({"{free} of {slots} slots available": {"plural": "slots",
            "one": "{free} din {slots} loc disponibil", "few": "{free} din {slots} locuri disponibile",
            "other": "{free} din {slots} de locuri disponibile"}})")}};
    // Polish has all four of its categories but counts by free where English counts by slots, so
    // the wrong number would choose the form. Romanian follows slots and passes. "Upload up to
    // {max} files" has no English plural entry, so the plain Russian text is accepted.
    EXPECT_EQ(catalogue_builder::check_plurals(keys, by_language, {}),
              (std::vector<std::string>{
                  "pl: \"{free} of {slots} slots available\" is counted by a placeholder the key does not count with",
                  "ru: \"{free} of {slots} slots available\" needs a plural entry",
              }));
    // The English entry decides here: its "plural" field says slots, although {free} comes first
    // in the key.
    EXPECT_EQ(catalogue_builder::count_placeholder("{free} of {slots} slots available", &by_language.at("en-US")), "slots");
    // No declaration and no known count name gives no placeholder, so such a key is exempt from
    // the plural check.
    EXPECT_EQ(catalogue_builder::count_placeholder("Upload up to {max} files", &by_language.at("en-US")), std::nullopt);
    // Without English translations, passed as null, the names n and count are still recognised,
    // and {max} beside it does not interfere.
    EXPECT_EQ(catalogue_builder::count_placeholder("{count} of {max}", nullptr), "count");
}

}  // namespace
