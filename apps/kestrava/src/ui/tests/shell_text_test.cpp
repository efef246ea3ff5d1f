/*
 * Checks the texts and positions behind two small parts of the interface: amounts of money, and
 * key combinations drawn as caps. The money tests cover symbols, decimals, signs and counting by
 * language, and the last two cover each key's label and the left edge of each key in a row of
 * chords. Everything is compared as plain values without drawing a frame. The interface language
 * is shared state, so the test that changes it also sets it to "en-US" at the end.
 */
#include <gtest/gtest.h>

#include <limits>

#include "i18n/i18n.hpp"
#include "ui/key_cap.hpp"
#include "ui/money.hpp"

namespace kestrava::ui {
namespace {

TEST(FormatMoney, MinorUnitsCurrencySymbolsAndWholeCurrencies) {
    struct Case {
        std::int64_t amount;
        const char* currency;
        const char* shown;
    };
    // Currency codes match in either case. JPY and HUF have no decimals, so 500 stays 500. For -5
    // the whole part is 0 and cannot carry the sign, yet the minus must appear; the smallest
    // 64-bit value has no positive counterpart, so simply negating it would overflow.
    for (const auto [amount, currency, shown] :
         {Case{1999, "USD", "$19.99"}, Case{5, "EUR", "\u20AC0.05"}, Case{100, "gbp", "\u00A31.00"},
          Case{500, "JPY", "500 JPY"}, Case{500, "huf", "500 HUF"}, Case{1999, "cad", "19.99 CAD"},
          Case{40, "DISCORD_ORB", "40 Orbs"}, Case{-1999, "USD", "$-19.99"}, Case{-5, "USD", "$-0.05"},
          Case{std::numeric_limits<std::int64_t>::min(), "USD", "$-92233720368547758.08"}})
        EXPECT_EQ(settings::format_money(amount, currency), shown) << amount << " " << currency;
}

TEST(FormatMoney, OrbsAreCountedInTheLanguage) {
    // Portuguese groups thousands with a point, so 1500 reads 1.500; an amount of 1 takes the
    // singular.
    i18n::set_language("pt-BR");
    EXPECT_EQ(settings::format_money(1, "DISCORD_ORB"), "1 Orb");
    EXPECT_EQ(settings::format_money(1500, "DISCORD_ORB"), "1.500 Orbs");
    i18n::set_language("en-US");
    EXPECT_EQ(settings::format_money(1, "DISCORD_ORB"), "1 Orb");
}

TEST(KeyCaps, WordsOrSymbolsPerPart) {
    // The flag picks words or symbols for the whole list. Escape and tab are words in both forms,
    // and `other` shows the text it carries.
    const std::vector<KeyPiece> combo{{KeyPart::control}, {KeyPart::option}, {KeyPart::shift}, {KeyPart::enter},
                                      {KeyPart::escape},  {KeyPart::tab},    {KeyPart::up},    {KeyPart::down},
                                      {KeyPart::left},    {KeyPart::right},  {KeyPart::other, "K"}};
    EXPECT_EQ(key_cap_labels(combo, false),
              (std::vector<std::string>{"Ctrl", "Alt", "Shift", "Enter", "Esc", "Tab", "\u2191", "\u2193", "\u2190",
                                        "\u2192", "K"}));
    EXPECT_EQ(key_cap_labels(combo, true),
              (std::vector<std::string>{"\u2318", "\u2325", "\u21E7", "\u23CE", "Esc", "Tab", "\u25B2", "\u25BC",
                                        "\u25C0", "\u25B6", "K"}));
}

// Ctrl K then Ctrl T: read left to right, 4 between keys, 8 more between chords.
TEST(KeyCaps, ChordsReadLeftToRightWithTheirGaps) {
    struct Case {
        std::vector<std::vector<float>> widths;
        std::vector<std::vector<float>> lefts;
        float width;
    };
    // In the third case the keys start at 0 and 40 + 4 = 44. The first chord ends at 70, the next
    // starts at 70 + 4 + 8 = 82, and its second key at 126 ends at 152. No gap follows the last
    // key, and no chords give width 0.
    const Case cases[] = {
        {{}, {}, 0},
        {{{40}}, {{0}}, 40},
        {{{40, 26}, {40, 26}}, {{0, 44}, {82, 126}}, 152},
        {{{30}, {20}, {10}}, {{0}, {42}, {74}}, 84},
    };
    for (const auto& c : cases) {
        const auto places = chord_places(c.widths);
        EXPECT_EQ(places.lefts, c.lefts);
        EXPECT_FLOAT_EQ(places.width, c.width);
    }
}

}  // namespace
}  // namespace kestrava::ui
