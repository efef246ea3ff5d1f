#include "solvane/src/plugins/text_replace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text_plugin_fixture.hpp"

namespace solvane::plugins::text_replace {
namespace {

TEST(TextReplaceRule, ParsesFindAndReplaceAroundTheFirstArrow) {
    struct Case {
        std::string_view line;
        std::optional<Rule> rule;
    };
    const Case cases[] = {
        {"shrug => ¯\\_(ツ)_/¯", Rule{"shrug", "¯\\_(ツ)_/¯"}},
        {"a => b => c", Rule{"a", "b => c"}},
        {"  x =>   ", Rule{"x", ""}},
        {"/ => x", Rule{"/", "x"}},
        {"\u00A0tab\t=>\u3000TAB\u2003", Rule{"tab", "TAB"}},  // Unicode white space is trimmed
        {"// note", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"no arrow here", std::nullopt},
        {"=> x", std::nullopt},
        {"  => x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_rule(c.line), c.rule) << c.line;
}

TEST(TextReplaceRules, ApplyInLineOrderEachOnTheLastOnesOutput) {
    struct Case {
        std::string_view rules;
        std::string_view text;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {"teh => the\nthe => THE", "teh", "THE"},
        {"aa => b", "aaa", "ba"},
        {"x =>", "xoxox", "oo"},
        {"Hello => Bye", "hello", std::nullopt},
        {"Hello => Bye", "Hello hello Hello", "Bye hello Bye"},
        {"1 => one", "hi <@123>", "hi <@one23>"},
        {"a => b\r\nb => c\r\n", "a", "c"},  // Windows line endings
        {"// a => b\n\nq => r", "a", std::nullopt},
        {"", "anything", std::nullopt},
        {"z => y\na => a", "abc", "abc"},  // a rule that changes nothing still matched
    };
    for (const auto& c : cases) EXPECT_EQ(apply_rules(c.text, parse_rules(c.rules)), c.result) << c.rules;
}

TEST(TextReplacePlugin, RewritesSentTextAndEditsOnlyWhenAsked) {
    testing::PluginUnderTest<TextReplace> plain;
    EXPECT_EQ(testing::sent(plain, "I shrug"), "I shrug");  // no rules by default

    testing::PluginUnderTest<TextReplace> rules;
    rules.set("rules", "shrug => ¯\\_(ツ)_/¯\r\nteh => the");
    EXPECT_EQ(testing::sent(rules, "I shrug at teh"), "I ¯\\_(ツ)_/¯ at the");
    EXPECT_EQ(testing::edited(rules, "teh edit"), "teh edit");

    testing::PluginUnderTest<TextReplace> edits;
    edits.set("rules", "teh => the");
    edits.set("applyOnEdit", true);
    EXPECT_EQ(testing::edited(edits, "teh edit"), "the edit");
    // Only a stored boolean true turns it on.
    testing::PluginUnderTest<TextReplace> text_true;
    text_true.set("rules", "teh => the");
    text_true.set("applyOnEdit", "true");
    EXPECT_EQ(testing::edited(text_true, "teh edit"), "teh edit");
}

}  // namespace
}  // namespace solvane::plugins::text_replace
