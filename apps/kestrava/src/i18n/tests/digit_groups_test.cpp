/*
 * Checks grouped digits, counted texts and joined lists against the exact strings expected in each
 * language. The functions under test take no language argument; they follow the shared interface
 * language, which a ListLanguage object sets for its scope. tr_count brings two of the subjects
 * together, since it picks a plural form from the number and then shows that number grouped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/lists.hpp"

namespace {

using namespace kestrava::i18n;

// Sets the interface language for one case; English keys after it.
struct ListLanguage {
    explicit ListLanguage(const char* code) { set_language(code); }
    // Goes back to "xx", not to the language set before, so two of these must not be nested. The
    // loops below create one per round, and it ends before the next begins.
    ~ListLanguage() { set_language("xx"); }
};

TEST(DigitGroups, ACommaBetweenGroupsOfThreeInEnglish) {
    // Covers both sides of the first separator, 999 and 1000, and the largest 64-bit value, whose
    // first group has only two digits.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1234567, "1,234,567"},
        {18446744073709551615ULL, "18,446,744,073,709,551,615"}};
    for (const char* code : {"xx", "en-US", "en-GB"}) {
        ListLanguage language(code);
        for (const auto& [n, text] : cases) EXPECT_EQ(digit_groups(n), text) << code << " " << n;
    }
}

TEST(DigitGroups, TheLanguagesOwnSeparators) {
    struct Case {
        const char* language;
        std::uint64_t n;
        const char* text;
    };
    // Russian groups with a no-break space (U+00A0) and French with a narrow one (U+202F). Both
    // look like plain spaces when printed, so the expected texts spell them as escapes.
    const Case cases[] = {
        {"pt-BR", 1024, "1.024"},          {"pt-BR", 1234567, "1.234.567"},        {"pt-BR", 999, "999"},
        {"ru", 1024, "1\u00A0024"},        {"ru", 1234567, "1\u00A0234\u00A0567"}, {"ja", 1234567, "1,234,567"},
        {"de", 1234567, "1.234.567"},      {"fr", 1234567, "1\u202F234\u202F567"},
        {"de", 18446744073709551615ULL, "18.446.744.073.709.551.615"},
    };
    for (const auto& c : cases) {
        ListLanguage language(c.language);
        EXPECT_EQ(digit_groups(c.n), c.text) << c.language << " " << c.n;
    }
}

// The plural form follows the count itself, also where the language groups
// digits with a full stop (which a count's text alone would read as a decimal point).
TEST(DigitGroups, ACountChoosesItsPluralAndShowsItsGroups) {
    struct Case {
        const char* language;
        std::uint64_t n;
        const char* text;
    };
    // In Russian 1021 ends in 21 and takes the singular, 1024 takes the "few" form, and 1111 ends
    // in 11 and takes "many". A full million adds "de" in Portuguese and "d'" in French.
    const Case cases[] = {
        {"en-US", 1, "1 Follower"},          {"en-US", 1024, "1,024 Followers"},
        {"pt-BR", 1, "1 seguidor"},          {"pt-BR", 0, "0 seguidores"},
        {"pt-BR", 1024, "1.024 seguidores"}, {"pt-BR", 1000000, "1.000.000 de seguidores"},
        {"ru", 1021, "1\u00A0021 подписчик"}, {"ru", 1024, "1\u00A0024 подписчика"},
        {"ru", 1111, "1\u00A0111 подписчиков"}, {"ja", 1024, "フォロワー1,024人"},
        {"de", 1, "1 Follower"},             {"fr", 1000000, "1\u202F000\u202F000 d'abonnés"},
        // No language: the English key's singular comes from en-US.
        {"xx", 1, "1 Follower"},             {"xx", 2, "2 Followers"},
    };
    for (const auto& c : cases) {
        ListLanguage language(c.language);
        // The number is passed as an integer, not as text, so "1.024" is never read back as a
        // fraction.
        EXPECT_EQ(tr_count("{n} Followers", "n", c.n), c.text) << c.language << " " << c.n;
    }
}

TEST(Lists, JoinedByTheLanguagesPattern) {
    struct Case {
        const char* language;
        std::vector<std::string> items;
        const char* all;
        const char* alternatives;
    };
    // The lengths matter: three items use separators and a final word, two use the word alone, one
    // is returned as it is, and none gives an empty string.
    const Case cases[] = {
        {"xx", {"A", "B", "C"}, "A, B, and C", "A, B, or C"},
        {"en-US", {"A", "B"}, "A and B", "A or B"},
        {"pt-BR", {"A", "B", "C"}, "A, B e C", "A, B ou C"},
        {"pt-BR", {"A", "B"}, "A e B", "A ou B"},
        {"ru", {"A", "B", "C"}, "A, B и C", "A, B или C"},
        {"ja", {"A", "B", "C"}, "A、B、C", "A、B、またはC"},
        {"de", {"A", "B", "C"}, "A, B und C", "A, B oder C"},
        {"fr", {"A", "B", "C"}, "A, B et C", "A, B ou C"},
        {"fr", {"A"}, "A", "A"},
        {"ru", {}, "", ""},
    };
    for (const auto& c : cases) {
        ListLanguage language(c.language);
        EXPECT_EQ(join_list(c.items), c.all) << c.language;
        // The same items are joined with "or" instead of the default "and".
        EXPECT_EQ(join_list(c.items, ListKind::alternatives), c.alternatives) << c.language;
    }
}

// Names in a sentence: English without the comma before "and", every other
// language by its own list.
TEST(Lists, NamesJoinedWithoutTheSerialCommaInEnglish) {
    const std::vector<std::string> names{"A", "B", "C"};
    // "xx" has to behave as English here, while Portuguese and Japanese give the same result as
    // join_list.
    for (const auto& [code, want] : {std::pair{"en-US", "A, B and C"}, std::pair{"xx", "A, B and C"},
                                     std::pair{"pt-BR", "A, B e C"}, std::pair{"ja", "A、B、C"}}) {
        ListLanguage language(code);
        EXPECT_EQ(join_names(names), want) << code;
    }
    ListLanguage english("en-US");
    EXPECT_EQ(join_names(std::vector<std::string>{"A", "B"}), "A and B");
}

}  // namespace
