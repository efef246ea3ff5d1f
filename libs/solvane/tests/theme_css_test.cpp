#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "solvane/src/theme/css_colour.hpp"
#include "solvane/src/theme/css_parse.hpp"

namespace solvane::theme {
namespace {

struct ColourCase {
    std::string value;
    std::optional<Rgba> expected;
};

TEST(ThemeColour, ReadsHexWordsAndFunctions) {
    const std::vector<ColourCase> cases = {
        {"#ABC", Rgba{170, 187, 204, 255}},
        {"#0f08", Rgba{0, 255, 0, 136}},
        {"#12345678", Rgba{0x12, 0x34, 0x56, 0x78}},
        {"#a0b0c0", Rgba{0xa0, 0xb0, 0xc0, 255}},
        {"#12345", std::nullopt},
        {"#123456789", std::nullopt},
        {"#" + std::string(40, 'e'), std::nullopt},
        {"#", std::nullopt},
        {"#ab\xc3\xa9", std::nullopt},   // a non-ASCII letter after the "#"
        {"#abg", std::nullopt},
        {"rgb(255 0 0 / 50%)", Rgba{255, 0, 0, 128}},
        {"rgb(255, 0, 0, 0.5)", Rgba{255, 0, 0, 128}},
        {"rgba(255,0,0,.5)", Rgba{255, 0, 0, 128}},
        {"rgb(50%, 10%, 100%)", Rgba{127, 26, 255, 255}},  // 50 × 2.55 is just below 127.5
        {"rgb(300, -5, 0)", Rgba{255, 0, 0, 255}},
        {"rgba(1, 2, 3)", Rgba{1, 2, 3, 255}},
        {"rgb(1, 2, 3, 4, 5)", Rgba{1, 2, 3, 255}},  // pieces after the fourth are ignored, alpha clamps
        {"rgb(1 2 3 / -1)", Rgba{1, 2, 3, 0}},
        {"rgb(nan, 2, 3, nan)", Rgba{0, 2, 3, 0}},
        {"rgb(+5, 2, 3)", Rgba{5, 2, 3, 255}},
        {"rgb(+-5, 2, 3)", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"rgb(1, 2, x)", std::nullopt},
        {"rgb(1, 2, 3%%)", std::nullopt},
        {"hsl(120deg, 100%, 25%)", Rgba{0, 128, 0, 255}},
        {"hsl(0, 0%, 50%)", Rgba{128, 128, 128, 255}},
        {"hsla(240 100 50 / 0.25)", Rgba{0, 0, 255, 64}},
        {"hsl(1turn, 50%, 50%)", std::nullopt},
        {"RGB(0,0,0)", Rgba{0, 0, 0, 255}},
        {"  White \n", Rgba{255, 255, 255, 255}},
        {"transparent", Rgba{0, 0, 0, 0}},
        {"red", std::nullopt},
        {"currentColor", std::nullopt},
        {"rgb (0,0,0)", std::nullopt},
        {")rgb(", std::nullopt},
        {"lab(1, 2, 3)", std::nullopt},
        {"", std::nullopt},
        {"rgb(calc(200 + 55), 0, 0)", Rgba{255, 0, 0, 255}},
        {"hsl(calc(60deg * 2) 100% 50%)", Rgba{0, 255, 0, 255}},
        {"rgb(calc(2 * (100 + 27.5)), 0, 0)", Rgba{255, 0, 0, 255}},
        // A failed calc() leaves its inner text: "1 / 0" splits into two pieces.
        {"rgb(calc(1 / 0), 0, 0)", Rgba{1, 0, 0, 0}},
        {std::string(1025, ' ') + "#fff", std::nullopt},
        {std::string(1020, ' ') + "#fff", Rgba{255, 255, 255, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_color(c.value), c.expected) << c.value;
}

TEST(ThemeColour, NegativeHueTurnsIntoTheSameColour) {
    EXPECT_EQ(parse_color("hsl(-240 100 50)"), parse_color("hsl(120 100 50)"));
    EXPECT_EQ(parse_color("hsl(-240 100 50)"), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(parse_color("hsl(480deg 100% 50%)"), parse_color("hsl(120 100 50)"));
}

TEST(ThemeCalc, ReplacesEachCalcByItsResultOrItsInnerText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"calc(60deg * 2)", "120deg"},
        {"calc(1 / 0)", "1 / 0"},
        {"calc(10px + 5px)", "15"},
        {"calc(50% - 10px)", "40%"},
        {"calc(0.1 + 0.2)", "0.30000000000000004"},
        {"calc(-3 * 2.5)", "-7.5"},
        {"calc(1e3)", "1e3"},  // digits and "." only: "e" is a unit and "3" is left over
        {"calc((1 + 2) * 3)", "9"},
        {"calc(2 - -3)", "5"},
        {"calc(1 + )", "1 + "},
        {"calc(1 2)", "1 2"},
        {"a calc(1 + calc(2 * 3)) b", "a 1 + 6 b"},  // the outer one first, which fails
        {"calc(1 + 2", "calc(1 + 2"},
        {"calc(5 + 5deg)", "10deg"},
        {"calc(1.2.3)", "1.2.3"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(replace_calcs(value), expected) << value;
}

TEST(ThemeCalc, NestsThirtyTwoLevelsOfParenthesesAndNoMore) {
    auto nested = [](int levels) { return std::string(levels, '(') + "4" + std::string(levels, ')'); };
    const auto deep = eval_calc(nested(32));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->number, 4.0);
    EXPECT_EQ(deep->end, nested(32).size());
    EXPECT_FALSE(eval_calc(nested(33)));
    const auto stopped = eval_calc("3 * 2 ) rest");
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->number, 6.0);
    EXPECT_EQ(std::string_view("3 * 2 ) rest").substr(stopped->end), " ) rest");
}

TEST(ThemeVars, SubstitutesReferencesWithFallbacksAndCycles) {
    const Variables variables = {
        {"--a", "#fff"},       {"--loop-a", "var(--loop-b)"}, {"--loop-b", "var(--loop-a)"},
        {"--self", "var(--self) x"}, {"--two", "var(--a) var(--a)"}, {"--spaced", "  1px  "},
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"var(--a)", "#fff"},
        {"var( --a )", "#fff"},
        {"var(--missing, #000)", "#000"},
        {"var(--missing)", ""},
        {"var(--loop-a)", ""},
        {"var(--self)", " x"},
        {"var(--x, rgb(1, 2, 3))", "rgb(1, 2, 3)"},
        {"var(--x, var(--a))", "#fff"},
        {"1px var(--two) 2px", "1px #fff #fff 2px"},
        {"var(--a", "var(--a"},
        {"var(--spaced)", "  1px  "},
        {"no reference", "no reference"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(resolve_vars(value, variables), expected) << value;
}

TEST(ThemeVars, ChainsResolveToTwelveLevelsAndAThirteenthGivesNothing) {
    Variables variables;
    for (int i = 0; i < 20; ++i) variables["--v" + std::to_string(i)] = "var(--v" + std::to_string(i + 1) + ")";
    variables["--v12"] = "#123";
    EXPECT_EQ(resolve_vars("var(--v1)", variables), "#123");  // --v12's value at depth 12
    EXPECT_EQ(resolve_vars("var(--v0)", variables), "");      // --v12's value would be at depth 13
}

TEST(ThemeVars, TheBudgetIsSharedAndTheTextIsBounded) {
    // Each level doubles the references: 2^11 substitutions are past the budget of 2000.
    Variables variables{{"--l0", "x"}};
    for (int i = 1; i <= 11; ++i)
        variables["--l" + std::to_string(i)] = "var(--l" + std::to_string(i - 1) + ")var(--l" + std::to_string(i - 1) + ")";
    EXPECT_EQ(resolve_vars("var(--l9)", variables), std::string(512, 'x'));  // 1023 substitutions
    EXPECT_LT(resolve_vars("var(--l10)", variables).size(), 1024u);             // 2047 would be needed
    std::vector<std::string> visiting;
    std::uint32_t budget = 3;
    EXPECT_EQ(resolve_vars("var(--l1)", variables, 0, visiting, budget), "xx");
    EXPECT_EQ(budget, 0u);
    EXPECT_EQ(resolve_vars("var(--l1)", variables, 0, visiting, budget), "");
    // A text over 4096 bytes that still holds a reference gives nothing.
    EXPECT_EQ(resolve_vars(std::string(4097, 'a') + "var(--l0)", variables), "");
    EXPECT_EQ(resolve_vars(std::string(4087, 'a') + "var(--l0)", variables), std::string(4087, 'a') + "x");
}

TEST(ThemeFonts, ReadsQuotedAndBareNamesWithinTheLimits) {
    const Variables variables = {{"--mono", "'Fira Code', monospace"}};
    EXPECT_EQ(parse_font_list("\"Segoe UI\", 'Helvetica  Neue', sans-serif", variables),
              (std::vector<std::string>{"Segoe UI", "Helvetica Neue", "sans-serif"}));
    EXPECT_EQ(parse_font_list("'a,b\"c', Noto\xc2\xa0\tSans , , ", variables),
              (std::vector<std::string>{"a,b\"c", "Noto Sans"}));
    EXPECT_EQ(parse_font_list("var(--mono), serif", variables),
              (std::vector<std::string>{"Fira Code", "monospace", "serif"}));
    EXPECT_EQ(parse_font_list(std::string(65, 'x') + ", " + std::string(64, 'y'), variables),
              (std::vector<std::string>{std::string(64, 'y')}));
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "F" + std::to_string(i) + ",";
    const auto kept = parse_font_list(twenty, variables);
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept.front(), "F0");
    EXPECT_EQ(kept.back(), "F15");
    EXPECT_TRUE(parse_font_list("", variables).empty());
}

TEST(ThemeImports, KeepsTheHttpsTargetsOfEachForm) {
    const std::string sheet =
        "@import url(https://a.example/one.css);\n"
        "@import url( \"https://a.example/two.css\" );\n"
        "@import 'https://a.example/three.css';\n"
        "@import https://a.example/four.css;\n"
        "@import url(theme.css);\n"
        "@import \"http://a.example/plain.css\";\n"
        "/* @import url(https://a.example/commented.css); */\n"
        "@import url(https://a.example/one.css);\n"
        "@import\t'https://a.example/five.css\n";
    EXPECT_EQ(extract_imports(sheet),
              (std::vector<std::string>{"https://a.example/one.css", "https://a.example/two.css",
                                        "https://a.example/three.css", "https://a.example/four.css",
                                        "https://a.example/one.css", "https://a.example/five.css\n"}));
    EXPECT_EQ(extract_imports("@import https://a.example/x.css\tnext"),
              (std::vector<std::string>{"https://a.example/x.css\tnext"}));
    EXPECT_TRUE(extract_imports("no imports at all").empty());
}

TEST(ThemeComments, VanishWithoutASpaceAndAnUnterminatedOneTakesTheRest) {
    EXPECT_EQ(strip_comments("a/* x */b"), "ab");
    EXPECT_EQ(strip_comments("a/*/ still in */b"), "ab");
    EXPECT_EQ(strip_comments("keep /* never closed"), "keep ");
    EXPECT_EQ(strip_comments("*/ stays"), "*/ stays");
    EXPECT_EQ(matching_paren("a(b)c)", 0), 5u);
    EXPECT_EQ(matching_paren("a(b)c)", 2), 3u);
    EXPECT_EQ(matching_paren("((", 0), std::nullopt);
}

}  // namespace
}  // namespace solvane::theme
