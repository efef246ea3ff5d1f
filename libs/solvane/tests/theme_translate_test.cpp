#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solvane/src/theme/theme_translate.hpp"

namespace solvane::theme {
namespace {

using Overrides = std::map<std::string, Rgba, std::less<>>;

TEST(ThemeTranslate, EmptyOrCommentOnlyTextGivesNothing) {
    for (const std::string_view css : {"", "/* :root { --text-normal: #fff } */", "   \n"}) {
        EXPECT_EQ(translate(css), Translation{}) << css;
    }
}

TEST(ThemeTranslate, ARootVariableOverridesItsToken) {
    const auto translation = translate(":root { --background-primary: #202225 }");
    ASSERT_EQ(translation.mapped.size(), 1u);
    EXPECT_EQ(translation.mapped[0],
              (Mapped{"--background-primary", "bg_primary", "Chat background", Rgba{0x20, 0x22, 0x25, 255}}));
    EXPECT_EQ(translation.overrides, (Overrides{{"bg_primary", Rgba{0x20, 0x22, 0x25, 255}}}));
    EXPECT_EQ(translation.found, 1u);
    EXPECT_TRUE(translation.warnings.empty());
}

TEST(ThemeTranslate, OnlyRootLikeSelectorsFeedTheVariables) {
    const Rgba black{0, 0, 0, 255};
    const std::vector<std::pair<std::string, bool>> cases = {
        {".theme-light { --text-normal: #000 }", false},
        {".theme-light .theme-dark { --text-normal: #000 }", true},
        {"html.theme-dark, .theme-light { --text-normal: #000 }", true},
        {"HTML { --text-normal: #000 }", true},
        {".visual-refresh.theme-midnight { --text-normal: #000 }", true},
        {"@media (min-width: 1px) { :root { --text-normal: #000 } }", true},
        {"* { --text-normal: #000 }", false},
        {"body * { --text-normal: #000 }", true},
        {".message { --text-normal: #000 }", false},
        {":root { --text-normal: #000 ", false},  // no closing brace
        {"a { b { :root { --text-normal: #000 } }", true},
    };
    for (const auto& [css, used] : cases) {
        const auto translation = translate(css);
        EXPECT_EQ(translation.overrides, (used ? Overrides{{"text_normal", black}} : Overrides{})) << css;
    }
}

TEST(ThemeTranslate, TheLastDeclarationWinsSoQuickCssComesOut) {
    const std::string theme = ":root { --brand-experiment: #f00 !important; --text-muted: #111 }";
    const std::string quick_css = ".theme-dark { --brand-experiment: #00f }";
    const auto translation = translate(theme + "\n" + quick_css);
    EXPECT_EQ(translation.overrides,
              (Overrides{{"accent", Rgba{0, 0, 255, 255}}, {"text_muted", Rgba{0x11, 0x11, 0x11, 255}}}));
    EXPECT_EQ(translation.found, 2u);
    EXPECT_EQ(translate(":root { --text-link: #abc !important!important }").overrides,
              (Overrides{{"text_link", Rgba{0xaa, 0xbb, 0xcc, 255}}}));
}

TEST(ThemeTranslate, AValueThatIsNoColourWarnsAndTheNextCandidateServes) {
    const auto translation = translate(":root { --background-primary: nonsense; --background-base-lower: #111 }");
    EXPECT_EQ(translation.warnings,
              (std::vector<UnreadColor>{{"--background-primary", "nonsense"}}));
    ASSERT_EQ(translation.mapped.size(), 1u);
    EXPECT_EQ(translation.mapped[0].variable, "--background-base-lower");
    EXPECT_EQ(translation.mapped[0].token, "bg_primary");

    // One property serving two rows warns once per row.
    const auto shared = translate(":root { --background-base-lowest: 12px }");
    EXPECT_EQ(shared.warnings, (std::vector<UnreadColor>{{"--background-base-lowest", "12px"}, {"--background-base-lowest", "12px"}}));
    EXPECT_TRUE(shared.mapped.empty());
}

TEST(ThemeTranslate, VariablesResolveThroughOthersAndCalc) {
    const auto translation = translate(
        ":root { --my-hue: 200; --base: hsl(var(--my-hue) 50% 40%); --background-primary: var(--base);"
        " --text-normal: rgb(calc(100 + 155) 0 0); --danger-loop: var(--status-danger);"
        " --status-danger: var(--danger-loop) }");
    EXPECT_EQ(translation.found, 6u);  // custom properties outside the rows count too
    EXPECT_EQ(translation.overrides.at("bg_primary"), (Rgba{51, 119, 153, 255}));
    EXPECT_EQ(translation.overrides.at("text_normal"), (Rgba{255, 0, 0, 255}));
    EXPECT_FALSE(translation.overrides.contains("danger"));
    EXPECT_EQ(translation.warnings,
              (std::vector<UnreadColor>{{"--status-danger", "var(--danger-loop)"}}));
}

TEST(ThemeTranslate, MappedFollowsTheSlotOrder) {
    const auto translation = translate(":root { --status-danger: #f00; --text-link: #0f0; --background-primary: #00f }");
    std::vector<std::string_view> tokens;
    for (const auto& mapped : translation.mapped) tokens.push_back(mapped.token);
    EXPECT_EQ(tokens, (std::vector<std::string_view>{"bg_primary", "text_link", "danger"}));
    EXPECT_EQ(slots().size(), 21u);
    EXPECT_EQ(slots()[19].token, "accent");
}

TEST(ThemeTranslate, FontsComeFromTheUniversalRuleThenTheVariablesThenTheRoot) {
    struct Case {
        std::string css;
        std::vector<std::string> fonts;
    };
    const std::vector<Case> cases = {
        {":root { --font-primary: Inter } * { font-family: Fira Sans, sans-serif }", {"Fira Sans", "sans-serif"}},
        {":root { --font-primary: Inter } body * { font-family: Fira Sans }", {"Fira Sans"}},
        {"a, * { font-family: Fira Sans }", {"Fira Sans"}},
        {":root { --font-primary: ; --font-display: Lato }", {}},
        {":root { --font-display: Lato; FONT-FAMILY: Arial }", {"Lato"}},
        {":root { font-family: Arial; font-family: 'Open Sans' }", {"Open Sans"}},
        {".message { font-family: Arial }", {}},
        {":root { --f: 'Noto Serif'; --font-primary: var(--f), serif }", {"Noto Serif", "serif"}},
    };
    for (const auto& c : cases) EXPECT_EQ(translate(c.css).fonts, c.fonts) << c.css;

    const auto code = translate(":root { --font-code: JetBrains Mono, monospace; font-family: x }");
    EXPECT_EQ(code.code_fonts, (std::vector<std::string>{"JetBrains Mono", "monospace"}));
    EXPECT_TRUE(translate("* { font-family: Hack }").code_fonts.empty());
}

TEST(ThemeTranslate, ImportsAndStrayBracesAreIgnored) {
    const auto translation = translate(
        "@import url(https://a.example/x.css);\n}}{ :root { --text-muted: #999 } .x { color: red } :root {");
    EXPECT_EQ(translation.overrides, (Overrides{{"text_muted", Rgba{0x99, 0x99, 0x99, 255}}}));
}

}  // namespace
}  // namespace solvane::theme
