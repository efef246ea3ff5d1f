#include "markup/highlight.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

namespace kestrava::highlight {
namespace {

using T = TokenClass;
using Tokens = std::vector<std::pair<std::string, TokenClass>>;

// The spans as (covered text, class), which reads better than offsets.
Tokens tokens(std::string_view tag, std::string_view code) {
    Tokens out;
    std::uint32_t last_end = 0;
    for (const Span& span : highlight(tag, code)) {
        EXPECT_LE(last_end, span.start) << "spans overlap or go backwards in " << code;
        EXPECT_LT(span.start, span.end);
        last_end = span.end;
        out.emplace_back(std::string(code.substr(span.start, span.end - span.start)), span.token);
    }
    return out;
}

struct Case {
    std::string_view tag;
    std::string_view code;
    Tokens expected;
};

class Families : public ::testing::TestWithParam<Case> {};

TEST_P(Families, Tokens) {
    const Case& c = GetParam();
    EXPECT_EQ(tokens(c.tag, c.code), c.expected) << c.tag << ": " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Highlight, Families,
    ::testing::Values(
        // Tags: trimmed and lowercased; unknown or empty ones give nothing.
        Case{" RS ", "fn x", {{"fn", T::keyword}, {"x", T::function}}},
        Case{"text", "int x", {}},
        Case{"", "int x", {}},
        // Python.
        Case{"py", "def main():", {{"def", T::keyword}, {"main", T::function}}},
        Case{"python", "x = \"\"", {{"\"\"", T::string}}},
        Case{"py", "'''a\nb''' c", {{"'''a\nb'''", T::string}}},
        Case{"py", "\"open\nprint", {{"\"open", T::string}, {"print", T::builtin}}},
        Case{"py", "@app.route\n# note", {{"@app.route", T::meta}, {"# note", T::comment}}},
        // C family.
        Case{"c", "int main(void)", {{"int", T::type}, {"main", T::function}, {"void", T::type}}},
        Case{"cpp", "  #include <x>\nint a # b",
             {{"#include <x>", T::meta}, {"int", T::type}}},
        Case{"c", "/* a\n b */ 0x1F 1e-5",
             {{"/* a\n b */", T::comment}, {"0x1F", T::number}, {"1e", T::number}, {"5", T::number}}},
        Case{"go", "x := `raw\nline`", {{"`raw\nline`", T::string}}},
        // rs family.
        Case{"rust", "&'a str", {{"str", T::type}}},
        Case{"rs", "'a' '\\n'", {{"'a'", T::string}, {"'\\n'", T::string}}},
        Case{"rs", "println!(x)", {{"println!", T::builtin}}},
        Case{"rs", "x!=y", {}},
        Case{"rs", "#[derive(Debug)]\nlet", {{"#[derive(Debug)]", T::meta}, {"let", T::keyword}}},
        Case{"rs", "\"a\nb\"", {{"\"a\nb\"", T::string}}},
        // Shell.
        Case{"sh", "echo $HOME ${A B}", {{"echo", T::builtin}, {"$HOME", T::constant}, {"${A B}", T::constant}}},
        // SQL: case-insensitive words, "--" comments.
        Case{"sql", "SELECT a from t -- note",
             {{"SELECT", T::keyword}, {"from", T::keyword}, {"-- note", T::comment}}},
        // Lua: the block comment before the line comment.
        Case{"lua", "--[[ a\n]] x -- y", {{"--[[ a\n]]", T::comment}, {"-- y", T::comment}}},
        Case{"lua", "function f() end", {{"function", T::keyword}, {"f", T::function}, {"end", T::keyword}}},
        // YAML and configuration: keys only as a line's first token.
        Case{"yaml", "name: x", {{"name", T::key}}},
        Case{"yml", "  - a: b", {}},
        Case{"yaml", "on-off: yes", {{"on-off", T::key}, {"yes", T::constant}}},
        Case{"ini", "[section] ; note\nkey = 1\n; c",
             {{"[section] ; note", T::tag}, {"key", T::key}, {"1", T::number}, {"; c", T::comment}}},
        // JSON: a quoted name before ":" is a key.
        Case{"json", "{\"k\" : \"v\", \"n\": null}",
             {{"\"k\"", T::key}, {"\"v\"", T::string}, {"\"n\"", T::key}, {"null", T::constant}}},
        // Diff.
        Case{"diff", "+++ b/file\n+added\n-gone\n context\n@@ -1 +1 @@",
             {{"+++ b/file", T::meta}, {"+added", T::added}, {"-gone", T::removed}, {"@@ -1 +1 @@", T::meta}}},
        // Markup.
        Case{"HTML", "<a href=\"x\" data-id='y'>text</a>",
             {{"a", T::tag}, {"href", T::key}, {"\"x\"", T::string}, {"data-id", T::key}, {"'y'", T::string},
              {"a", T::tag}}},
        Case{"xml", "<b/> <!-- open", {{"b", T::tag}, {"<!-- open", T::comment}}}));

TEST(Highlight, TheCacheIsEmptiedAtThe258thDistinctPair) {
    // Fresh thread, fresh cache.
    std::thread([] {
        for (int i = 0; i < 257; ++i) highlight("py", "x" + std::to_string(i));
        EXPECT_TRUE(cache_get("py", "x0").has_value());
        EXPECT_TRUE(cache_get("py", "x256").has_value());
        highlight("py", "x257");
        EXPECT_FALSE(cache_get("py", "x0").has_value());
        EXPECT_FALSE(cache_get("py", "x256").has_value());
        EXPECT_TRUE(cache_get("py", "x257").has_value());
    }).join();
}

TEST(Highlight, CachedResultsAreKeyedByTheTagAsGiven) {
    std::thread([] {
        const auto spans = highlight("py", "def f");
        EXPECT_EQ(cache_get("py", "def f"), spans);
        EXPECT_FALSE(cache_get(" PY", "def f").has_value());
        // An empty result is stored too.
        highlight("nothing", "x");
        EXPECT_EQ(cache_get("nothing", "x"), std::vector<Span>{});
    }).join();
}

}  // namespace
}  // namespace kestrava::highlight
