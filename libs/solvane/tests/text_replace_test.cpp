#include "solvane/src/plugins/text_replace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "solvane/src/plugins/text_plugins.hpp"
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
    testing::PluginUnderTest plain(make_text_replace());
    EXPECT_EQ(plain.send("I shrug"), "I shrug");  // no rules by default

    testing::PluginUnderTest rules(make_text_replace(), {{"rules", "shrug => ¯\\_(ツ)_/¯\r\nteh => the"}});
    EXPECT_EQ(rules.send("I shrug at teh"), "I ¯\\_(ツ)_/¯ at the");
    EXPECT_EQ(rules.edit("teh edit"), "teh edit");

    testing::PluginUnderTest edits(make_text_replace(), {{"rules", "teh => the"}, {"applyOnEdit", true}});
    EXPECT_EQ(edits.edit("teh edit"), "the edit");
    // Only a stored boolean true turns it on.
    testing::PluginUnderTest text_true(make_text_replace(), {{"rules", "teh => the"}, {"applyOnEdit", "true"}});
    EXPECT_EQ(text_true.edit("teh edit"), "teh edit");
}

}  // namespace
}  // namespace solvane::plugins::text_replace
