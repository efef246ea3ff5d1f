#include "markup/markdown.hpp"

#include <gtest/gtest.h>

namespace kestrava::markdown {
namespace {

using Spans = std::vector<Inline>;

Inline text(std::string t, Style s = {}) { return Inline{Inline::Text{std::move(t), s}}; }
Inline link(std::string t, std::string url, Style s = {}) { return Inline{Inline::Link{s, std::move(t), std::move(url)}}; }
template <typename... Flags>
Style flags(Flags... on) {
    Style s;
    ((s.*on = true), ...);
    return s;
}
Style bold() { return flags(&Style::bold); }
Style italic() { return flags(&Style::italic); }
Style code() { return flags(&Style::code); }
Style spoiler(std::uint32_t n) {
    Style s;
    s.spoiler = n;
    return s;
}

Block line(Spans spans, LineKind kind = LineKind::paragraph()) { return Block{Block::Line{std::move(spans), kind}}; }
Block code_block(std::string lang, std::string code) { return Block{Block::Code{std::move(lang), std::move(code)}}; }

Spans inline_of(std::string_view content) {
    std::uint32_t counter = 0;
    return parse_inline(content, counter);
}

struct InlineCase {
    std::string_view input;
    Spans expected;
};

class InlineTable : public ::testing::TestWithParam<InlineCase> {};

TEST_P(InlineTable, Spans) { EXPECT_EQ(inline_of(GetParam().input), GetParam().expected) << GetParam().input; }

INSTANTIATE_TEST_SUITE_P(
    Markdown, InlineTable,
    ::testing::Values(
        // Emphasis pairing.
        InlineCase{"**bold** and __under__ ~~gone~~ ||secret||",
                   {text("bold", bold()), text(" and "), text("under", flags(&Style::underline)), text(" "),
                    text("gone", flags(&Style::strike)), text(" "), text("secret", spoiler(0))}},
        InlineCase{"**unclosed", {text("**unclosed")}},
        InlineCase{"****", {text("****")}},
        InlineCase{"*a **b** c*",
                   {text("a ", italic()), text("b", flags(&Style::bold, &Style::italic)), text(" c", italic())}},
        InlineCase{"snake_case_name", {text("snake_case_name")}},
        InlineCase{"_x_", {text("x", italic())}},
        InlineCase{"*a_ b*", {text("a", italic()), text(" b*")}},
        InlineCase{"||a ||b|| c||", {text("a ", spoiler(0)), text("b"), text(" c", spoiler(1))}},
        // Escapes.
        InlineCase{"\\*not italic*", {text("*not italic*")}},
        InlineCase{"\\a stays", {text("\\a stays")}},
        InlineCase{"end\\", {text("end\\")}},
        // Inline code.
        InlineCase{"``a`b``", {text("a`b", code())}},
        InlineCase{"x `y", {text("x `y")}},
        InlineCase{"**`c`**", {text("c", flags(&Style::bold, &Style::code))}},
        // Tags.
        InlineCase{"<@123>", {Inline{Inline::User{Id{123}}}}},
        InlineCase{"<@!123>", {Inline{Inline::User{Id{123}}}}},
        InlineCase{"<@&5>", {Inline{Inline::Role{Id{5}}}}},
        InlineCase{"<#7>", {Inline{Inline::Channel{Id{7}}}}},
        InlineCase{"<:pepe:99>", {Inline{Inline::CustomEmoji{"pepe", Id{99}, false}}}},
        InlineCase{"<a:pepe:99>", {Inline{Inline::CustomEmoji{"pepe", Id{99}, true}}}},
        InlineCase{"<t:1700000000:R>", {Inline{Inline::Timestamp{1700000000, U'R'}}}},
        InlineCase{"<t:1700000000>", {Inline{Inline::Timestamp{1700000000, U'f'}}}},
        InlineCase{"<t:-5:>", {Inline{Inline::Timestamp{-5, U'f'}}}},
        InlineCase{"</ban user:42>", {Inline{Inline::Command{"ban user"}}}},
        InlineCase{"<id:customize>", {Inline{Inline::GuildNav{"Channels & Roles"}}}},
        InlineCase{"<@abc>", {text("<@abc>")}},
        InlineCase{"<@>", {text("<@>")}},
        InlineCase{"<t:x>", {text("<t:x>")}},
        InlineCase{"<id:other>", {text("<id:other>")}},
        InlineCase{"<:name:>", {text("<:name:>")}},
        InlineCase{"<>", {text("<>")}},
        InlineCase{"<@99999999999999999999>", {text("<@99999999999999999999>")}},
        InlineCase{"**<https://a.b>**", {link("https://a.b", "https://a.b")}},
        // Bare links.
        InlineCase{"see https://a.b/x).", {text("see "), link("https://a.b/x", "https://a.b/x"), text(").")}},
        InlineCase{"https://w.org/A_(b)", {link("https://w.org/A_(b)", "https://w.org/A_(b)")}},
        InlineCase{"https://a.b, next", {link("https://a.b", "https://a.b"), text(", next")}},
        InlineCase{"xhttp://a.b", {text("xhttp://a.b")}},
        InlineCase{"*https://a.b*", {link("https://a.b", "https://a.b", italic())}},
        // Masked links.
        InlineCase{"[**Click**](https://a.b)", {link("Click", "https://a.b", bold())}},
        InlineCase{"[ *x* ](http://a.b)", {link("x", "http://a.b", italic())}},
        InlineCase{"[x](ftp://a.b)", {text("[x](ftp://a.b)")}},
        InlineCase{"[x] (https://a.b)", {text("[x] ("), link("https://a.b", "https://a.b"), text(")")}},
        InlineCase{"[x](https://a b)", {text("[x]("), link("https://a", "https://a"), text(" b)")}},
        // Mass mentions need no word boundary.
        InlineCase{"hi@everyone!", {text("hi"), Inline{Inline::MassMention{"@everyone"}}, text("!")}},
        // Emoji, before the emphasis markers.
        InlineCase{"*\xEF\xB8\x8F\xE2\x83\xA3 go", {Inline{Inline::Emoji{"*\xEF\xB8\x8F\xE2\x83\xA3", {}}}, text(" go")}}));

TEST(Markdown, LookAheadLimits) {
    // ">" at 119 code points after "<" still closes the tag; at 120 it does not.
    const std::string name(115, 'n');
    EXPECT_EQ(inline_of("</" + name + ":1>"), Spans{Inline{Inline::Command{name}}});
    const std::string far = "<" + std::string(119, 'x') + ">";
    EXPECT_EQ(inline_of(far), Spans{text(far)});

    // "]" within 199 code points, the address within 500; past them the
    // brackets stay text and the address is a bare link.
    const std::string near_text(198, 'a');
    EXPECT_EQ(inline_of("[" + near_text + "](https://a.b)"), Spans{link(near_text, "https://a.b")});
    const std::string far_text(199, 'a');
    EXPECT_EQ(inline_of("[" + far_text + "](https://a.b)"),
              (Spans{text("[" + far_text + "]("), link("https://a.b", "https://a.b"), text(")")}));
    const std::string long_address = "https://a.b/" + std::string(500 - 12 - 1, 'p');
    EXPECT_EQ(inline_of("[x](" + long_address + ")"), Spans{link("x", long_address)});
    const std::string too_long = long_address + "p";
    EXPECT_EQ(inline_of("[x](" + too_long + ")"), (Spans{text("[x]("), link(too_long, too_long), text(")")}));
}

TEST(Markdown, ALongLineOfUnmatchedMarkersStaysLiteral) {
    std::string line(667, '*');
    while (line.size() < 2000) line += "x_~";
    EXPECT_EQ(inline_of(line), Spans{text(line)});
}

TEST(Markdown, FencesAndLanguageTags) {
    struct Case {
        std::string input;
        std::vector<Block> expected;
    };
    const std::vector<Case> cases = {
        {"```py\nprint(1)\n```", {code_block("py", "print(1)")}},
        {"```\n\nx\n\n```", {code_block("", "x")}},
        {"```two words\nx```", {code_block("", "two words\nx")}},
        {"```" + std::string(19, 'l') + "\nx```", {code_block(std::string(19, 'l'), "x")}},
        {"```" + std::string(20, 'l') + "\nx```", {code_block("", std::string(20, 'l') + "\nx")}},
        {"``````", {code_block("", "")}},
        {"a ```b``` c", {line({text("a ")}), code_block("", "b"), line({text(" c")})}},
        // No closing fence: the backticks are ordinary text for inline code.
        {"```x", {line({text("```x")})}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.input), c.expected) << c.input;
}

TEST(Markdown, LinesAndPrefixes) {
    struct Case {
        std::string input;
        std::vector<Block> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"\n", {}},
        {"\nword\n", {line({text("word")})}},
        {"a\n\nb", {line({text("a")}), line({}), line({text("b")})}},
        {"# h1\n## h2\n### h3\n-# small",
         {line({text("h1")}, LineKind::heading(1)), line({text("h2")}, LineKind::heading(2)),
          line({text("h3")}, LineKind::heading(3)), line({text("small")}, LineKind::subtext())}},
        {"# \n>\n> q", {line({}, LineKind::heading(1)), line({}, LineKind::quote()), line({text("q")}, LineKind::quote())}},
        {"#no space\n>quote\n-#x\n   # x",
         {line({text("#no space")}), line({text(">quote")}), line({text("-#x")}), line({text("   # x")})}},
        {"> # not a heading", {line({text("# not a heading")}, LineKind::quote())}},
        {"1234567890. x", {line({text("1234567890. x")})}},
        {"a\r", {line({text("a\r")})}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.input), c.expected) << c.input;
}

TEST(Markdown, ListNumbering) {
    const auto kinds = [](std::string_view input) {
        std::vector<LineKind> out;
        for (const auto& block : parse(input)) {
            if (const auto* l = std::get_if<Block::Line>(&block.value)) out.push_back(l->kind);
        }
        return out;
    };
    using K = LineKind;
    EXPECT_EQ(kinds("1. a\n1. b\n- c"), (std::vector{K::numbered(0, 1), K::numbered(0, 2), K::numbered(0, 3)}));
    EXPECT_EQ(kinds("3. a\n7. b"), (std::vector{K::numbered(0, 3), K::numbered(0, 4)}));
    EXPECT_EQ(kinds("5. x\n  - y\n6. z"), (std::vector{K::numbered(0, 5), K::bullet(1), K::numbered(0, 6)}));
    EXPECT_EQ(kinds("- a\n2. b"), (std::vector{K::bullet(0), K::bullet(0)}));
    EXPECT_EQ(kinds("- a\n    - b\n      - c"), (std::vector{K::bullet(0), K::bullet(2), K::bullet(2)}));
    // A plain line, or a code block between, restarts the numbering.
    EXPECT_EQ(kinds("2. a\nplain\n2. b"), (std::vector{K::numbered(0, 2), K::paragraph(), K::numbered(0, 2)}));
    EXPECT_EQ(kinds("2. a\n```x```\n2. b"), (std::vector{K::numbered(0, 2), K::numbered(0, 2)}));
}

TEST(Markdown, SpoilerIndicesRunOverTheWholeText) {
    const auto blocks = parse("||a||\n```c```\n||b||");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(std::get<Block::Line>(blocks[0].value).spans, Spans{text("a", spoiler(0))});
    EXPECT_EQ(std::get<Block::Line>(blocks[2].value).spans, Spans{text("b", spoiler(1))});
    // A pair split over two lines applies to neither.
    EXPECT_EQ(parse("||a\nb||"), (std::vector{line({text("||a")}), line({text("b||")})}));
}

}  // namespace
}  // namespace kestrava::markdown
