/*
 * Checks plural choice step by step: the category for a number, the count read from an argument's
 * text, the filling of placeholders, and translate_args, which joins these over a catalogue. The
 * rule tests use base codes such as "pt", while the catalogue tests use full codes such as
 * "pt-BR". Catalogues are built in memory by FixtureCatalogue, and the language is passed in with
 * each call, so no shared language setting is touched.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "i18n/i18n.hpp"
#include "i18n/plural_rule.hpp"
#include "i18n/tests/fixture_catalogue.hpp"

namespace {

using i18n_test::FixtureCatalogue;
using i18n_test::language;
using kestrava::i18n::Arg;
using kestrava::i18n::plural_category;

// base is a language code without its region, and want is the name of the plural category.
struct CategoryCase {
    const char* base;
    std::uint64_t n;
    const char* want;
};

TEST(Plural, CategoriesByLanguage) {
    // The numbers sit where the rules turn. Russian looks at the last digits: 21 is "one", but 11
    // and 112 are "many". In Polish only 1 itself is "one", so 21 is "many". Romanian looks at the
    // last two digits: 101 and 19 are "few", 120 is "other". Zero is "one" in French, Portuguese
    // and Hindi but "other" in Spanish and German.
    const CategoryCase cases[]{
        {"ru", 21, "one"},  {"ru", 22, "few"},   {"ru", 25, "many"},  {"ru", 11, "many"},  {"ru", 112, "many"},
        {"uk", 1, "one"},   {"pl", 1, "one"},    {"pl", 22, "few"},   {"pl", 21, "many"},  {"pl", 12, "many"},
        {"ro", 0, "few"},   {"ro", 1, "one"},    {"ro", 101, "few"},  {"ro", 120, "other"}, {"ro", 19, "few"},
        {"fr", 0, "one"},   {"fr", 1, "one"},    {"fr", 2, "other"},  {"fr", 1000000, "many"}, {"pt", 0, "one"},
        {"lt", 1, "one"},   {"lt", 21, "one"},   {"lt", 11, "other"}, {"lt", 2, "few"},    {"lt", 10, "other"},
        {"lt", 112, "other"}, {"lt", 29, "few"}, {"cs", 3, "few"},    {"cs", 5, "other"},  {"hr", 21, "one"},
        {"hr", 25, "other"}, {"es", 0, "other"}, {"es", 2000000, "many"}, {"hi", 0, "one"}, {"ja", 1, "other"},
        {"de", 1, "one"},   {"de", 0, "other"},  {"en", 1, "one"}};
    for (const auto& c : cases) EXPECT_EQ(plural_category(c.base, c.n), c.want) << c.base << " " << c.n;
}

// The forms a counted text needs per language, as the catalogue builder asks
// for them: every category the rule gives for some count ("other" always).
TEST(Plural, CategoriesEachLanguageUses) {
    // The strings leave out "other", so an empty one means that the language has a single form.
    const std::pair<const char*, const char*> want[]{
        {"ru", "one few many"}, {"uk", "one few many"}, {"pl", "one few many"}, {"cs", "one few"}, {"hr", "one few"},
        {"lt", "one few"},      {"ro", "one few"},      {"fr", "one many"},     {"pt", "one many"}, {"es", "one many"},
        {"it", "one many"},     {"hi", "one"},          {"de", "one"},          {"tr", "one"},      {"ja", ""},
        {"zh", ""},             {"id", ""}};
    for (const auto& [base, categories] : want) {
        const auto used = kestrava::i18n::plural_categories(base);
        std::string got;
        for (const auto& [has, name] : {std::pair{used.one, "one"}, {used.few, "few"}, {used.many, "many"}})
            if (has) got += (got.empty() ? "" : " ") + std::string(name);
        EXPECT_EQ(got, categories) << base;
        // single() must agree with the flags: true exactly when none of the three is set.
        EXPECT_EQ(used.single(), got.empty()) << base;
    }
}

// Each language's category for a count, read from the count argument's text and
// chosen through the catalogue by the language's full code.
TEST(Plural, CategoryOfEachCountInEveryLanguage) {
    // Each row below has one word per count, in this order. 1.5 is not a whole count, so the tenth
    // word is "other" in each row.
    const std::vector<Arg> counts{{"n", 0},  {"n", 1},  {"n", 2},   {"n", 5},   {"n", 11},       {"n", 21},
                                  {"n", 22}, {"n", 25}, {"n", 101}, {"n", 1.5}, {"n", 1000000}};
    const std::pair<const char*, const char*> want[]{
        {"ru", "many one few many many one few many one other many"},
        {"pl", "many one few many many many few many many other many"},
        {"cs", "other one few other other other other other other other other"},
        {"lt", "other one few few other one few few one other other"},
        {"ro", "few one few few few other other other few other other"},
        {"ja", "other other other other other other other other other other other"},
        {"en-US", "other one other other other other other other other other other"},
        {"uk", "many one few many many one few many one other many"},
        {"hr", "other one few other other one few other one other other"},
        {"fr", "one one other other other other other other other other many"},
        {"pt-BR", "one one other other other other other other other other many"},
        {"es-ES", "other one other other other other other other other other many"},
        {"es-419", "other one other other other other other other other other many"},
        {"it", "other one other other other other other other other other many"},
        {"hi", "one one other other other other other other other other other"},
        {"ko", "other other other other other other other other other other other"},
        {"zh-CN", "other other other other other other other other other other other"},
        {"zh-TW", "other other other other other other other other other other other"},
        {"th", "other other other other other other other other other other other"},
        {"vi", "other other other other other other other other other other other"},
        {"id", "other other other other other other other other other other other"},
        {"bg", "other one other other other other other other other other other"},
        {"da", "other one other other other other other other other other other"},
        {"de", "other one other other other other other other other other other"},
        {"el", "other one other other other other other other other other other"},
        {"en-GB", "other one other other other other other other other other other"},
        {"fi", "other one other other other other other other other other other"},
        {"hu", "other one other other other other other other other other other"},
        {"nl", "other one other other other other other other other other other"},
        {"no", "other one other other other other other other other other other"},
        {"sv-SE", "other one other other other other other other other other other"},
        {"tr", "other one other other other other other other other other other"}};
    // Stops the test when the number of rows differs from the number of languages, so a newly
    // added language can't go unchecked.
    ASSERT_EQ(std::size(want), kestrava::i18n::kLanguageCount);

    // Every language holds the same entry: each form's text is its category.
    const std::string entry = "\x01n\x1F" "few\x1E" "few\x1Fmany\x1Emany\x1Fone\x1Eone\x1Fother\x1Eother";
    std::map<std::string, catalogue_builder::Translations, std::less<>> translations;
    // As the entry is the same for each code, a difference between two rows can come only from the
    // rule chosen for the language.
    for (const std::string_view code : kestrava::i18n::kLanguageCodes)
        translations[std::string(code)] = {{"{n} items", entry}};
    const auto fixture = FixtureCatalogue::make({"{n} items"}, translations);

    for (const auto& [code, categories] : want) {
        std::string shown;
        for (const Arg& count : counts) {
            if (!shown.empty()) shown += ' ';
            // The span covers this one argument without copying it, which is enough because count
            // outlives the call.
            shown += kestrava::i18n::translate_args(*fixture.catalogue, language(code), "{n} items",
                                                    std::span<const Arg>(&count, 1));
        }
        EXPECT_EQ(shown, categories) << code << ", counts 0 1 2 5 11 21 22 25 101 1.5 1000000";
    }
}

TEST(Plural, CountsReadFromTheArgumentText) {
    // Commas, plain spaces and both no-break spaces are skipped as group separators. "2.0" is
    // whole and counts as 2; fractions, negative numbers and text without digits give no count. A
    // number too large for 64 bits becomes the largest value instead of wrapping round. The
    // literals are split after the escapes because a digit that follows would be read as part of
    // the hex value.
    const std::pair<const char*, std::optional<std::uint64_t>> cases[]{
        {"1,234", 1234},       {"1 234", 1234},   {"1\xC2\xA0" "234", 1234}, {"1\xE2\x80\xAF" "234", 1234},
        {"+7", 7},             {"2.0", 2},        {"2.5", std::nullopt},      {"-3", std::nullopt},
        {"abc", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},      {"", std::nullopt},
        {"inf", std::nullopt}, {"99999999999999999999", std::numeric_limits<std::uint64_t>::max()}};
    for (const auto& [text, want] : cases) EXPECT_EQ(kestrava::i18n::read_count(text), want) << text;
}

TEST(Plural, PlaceholdersAreFilledLiterally) {
    const std::vector<Arg> n5{{"n", 5}};
    // A name without an argument stays as written, and so does a brace that is never closed. In
    // "{{n}" the first brace is plain text and the second opens the placeholder, giving "{5". When
    // a name is given twice the first value wins, so "a" is "x" and not "z".
    const std::tuple<const char*, std::vector<Arg>, const char*> cases[]{
        {"Hello {nobody}", {}, "Hello {nobody}"},
        {"Hello {nobody}", n5, "Hello {nobody}"},
        {"{open", n5, "{open"},
        {"{{n}", n5, "{5"},
        {"{n} of {n}", n5, "5 of 5"},
        {"{a}{b}", {{"a", "x"}, {"b", "y"}, {"a", "z"}}, "xy"},
        {"{}", {{"", "empty"}}, "empty"}};
    for (const auto& [pattern, args, want] : cases)
        EXPECT_EQ(kestrava::i18n::fill_placeholders(pattern, args), want) << pattern;
}

TEST(Plural, FormsChosenByCountInTheLanguage) {
    // An entry starts with \x01 and the name of the counting argument; \x1F then comes before each
    // form, and \x1E parts its name from its text. "few" begins a new literal because its "f"
    // would otherwise join the hex escape. The star marks the "other" text, which would otherwise
    // read the same as "few".
    const std::string ru_entry = "\x01n\x1F=0\x1Eнет сообщений\x1F" "few\x1E{n} сообщения\x1Fmany\x1E{n} сообщений"
                                 "\x1Fone\x1E{n} сообщение\x1Fother\x1E{n} сообщения*";
    const std::string ro_entry = "\x01n\x1F" "few\x1E{n} mesaje\x1Fone\x1E{n} mesaj\x1Fother\x1E{n} de mesaje";
    const auto fixture = FixtureCatalogue::make({"{n} messages"}, {{"ru", {{"{n} messages", ru_entry}}},
                                                                   {"ro", {{"{n} messages", ro_entry}}}});
    // The fixture also owns the compressed packs, so it has to stay alive as long as this
    // reference is used.
    const auto& catalogue = *fixture.catalogue;
    auto shown = [&](const char* code, Arg count) {
        const std::vector<Arg> args{std::move(count)};
        return kestrava::i18n::translate_args(catalogue, language(code), "{n} messages", args);
    };
    EXPECT_EQ(shown("ru", {"n", 21}), "21 сообщение");
    EXPECT_EQ(shown("ru", {"n", 22}), "22 сообщения");
    EXPECT_EQ(shown("ru", {"n", 25}), "25 сообщений");
    EXPECT_EQ(shown("ru", {"n", 0}), "нет сообщений");  // "=0" wins in every language
    // The form changes, but the argument's own text is still what fills the placeholder.
    EXPECT_EQ(shown("ru", {"n", "2.5"}), "2.5 сообщения*");  // no count: "other"
    // The entry counts by "n", so an argument with another name neither chooses a form nor fills
    // "{n}".
    EXPECT_EQ(shown("ru", {"count", 3}), "{n} сообщения*");    // no count argument
    EXPECT_EQ(shown("ro", {"n", 0}), "0 mesaje");
    // 120 ends in 20, outside the "few" range, so it takes "other" with its "de"; 0 above is
    // "few".
    EXPECT_EQ(shown("ro", {"n", 120}), "120 de mesaje");
    // The text is read as 1234 to choose the form, yet it is shown with its comma.
    EXPECT_EQ(shown("ro", {"n", "1,234"}), "1,234 de mesaje");
    const std::vector<Arg> three{{"n", 3}};
    // Without a language the key itself is the pattern, and its placeholder is still filled.
    EXPECT_EQ(kestrava::i18n::translate_args(catalogue, kestrava::i18n::kNoLanguage, "{n} messages", three),
              "3 messages");
}

}  // namespace
