#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "spellcheck/spellcheck.hpp"
#include "util/file_io.hpp"

namespace kestrava::spellcheck {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    for (const Range& r : word_ranges(text)) out.emplace_back(text.substr(r.start, r.end - r.start));
    return out;
}

TEST(Spelling, WordsOfAText) {
    struct Case {
        std::string_view text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"hello wörld, don't", {"hello", "wörld", "don't"}},
        {"see https://exmaple.com/path and www.foo.bar", {"see", "and"}},
        {"hi @alise in #genral <:blob:12> :smiel:", {"hi", "in"}},
        {"mp3 2nd (quoted) end.", {"quoted", "end"}},
        {"tail' 'lead", {"tail", "lead"}},
        {"rock'n'roll it’s 'quoted'", {"rock'n'roll", "it’s", "quoted"}},
        // Inline code: a token with a backtick, and those between an odd number of them.
        {"`wrapped` plain", {"plain"}},
        {"`start inside end` after", {"after"}},
        {"in `the middle of code here` out", {"in", "out"}},
        {"`open ``twice`` still", {}},
        // Shortcodes need three bytes and both colons; links need "://" or a leading "www.".
        {":smile: :hello ::", {"hello"}},
        {"awww.nice wwwhat www.site", {"awww", "nice", "wwwhat"}},
        // A digit, '@' or '_' anywhere skips the token.
        {"abc123 user_name mail@host fine", {"fine"}},
        // One letter is too short; letters are alphabetic from U+00AA up.
        {"a I naïve ªb", {"naïve", "ªb"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(words(c.text), c.words) << c.text;
}

std::optional<Dictionary> english() { return find_dictionary("en-US", system_dictionary_folders()); }

TEST(Spelling, MisspelledWordsArriveAfterTheCheckerAnswers) {
    const auto dictionary = english();
    ASSERT_TRUE(dictionary) << "hunspell-en-us is installed by scripts/setup";
    SpellState checker(dictionary);
    const std::string text = "Ths is speling";
    // Unknown words are only queued on the first look.
    EXPECT_TRUE(checker.misspelled_ranges(text).empty());
    ASSERT_TRUE(checker.wait_idle(10s));
    EXPECT_EQ(checker.misspelled_ranges(text), (std::vector<Range>{{0, 3}, {7, 14}}));
    // The word holding the caret is left out (its end counts).
    EXPECT_EQ(checker.misspelled_ranges(text, 14), (std::vector<Range>{{0, 3}}));

    EXPECT_FALSE(checker.suggestions("speling"));
    checker.request_suggestions("speling");
    ASSERT_TRUE(checker.wait_idle(10s));
    const auto offered = checker.suggestions("speling");
    ASSERT_TRUE(offered);
    EXPECT_NE(std::find(offered->begin(), offered->end(), "spelling"), offered->end());

    checker.add_to_dictionary("Ths");
    EXPECT_EQ(checker.misspelled_ranges(text), (std::vector<Range>{{7, 14}}));
}

TEST(Spelling, PastTheCapTheCachesAreEmptiedAndAskedAgain) {
    const auto dictionary = english();
    ASSERT_TRUE(dictionary);
    SpellState checker(dictionary);
    checker.misspelled_ranges("Ths");
    checker.request_suggestions("Ths");
    ASSERT_TRUE(checker.wait_idle(10s));
    ASSERT_EQ(checker.misspelled_ranges("Ths").size(), 1u);
    ASSERT_TRUE(checker.suggestions("Ths"));
    // Distinct words of letters only: "aaaa", "aaab", …
    std::string many;
    for (std::size_t n = 0; n < kMaxCachedWords; ++n) {
        std::string word(4, 'a');
        for (std::size_t i = 0, rest = n; i < 4; ++i, rest /= 26) word[3 - i] = static_cast<char>('a' + rest % 26);
        many += word + ' ';
    }
    checker.misspelled_ranges(many);
    EXPECT_TRUE(checker.misspelled_ranges("Ths").empty()) << "forgotten: asked again";
    EXPECT_FALSE(checker.suggestions("Ths"));
    ASSERT_TRUE(checker.wait_idle(30s));
    EXPECT_EQ(checker.misspelled_ranges("Ths").size(), 1u);
}

TEST(Spelling, WithoutADictionaryNothingIsAskedAndNoSuggestionsCome) {
    SpellState checker(std::nullopt);
    EXPECT_TRUE(checker.misspelled_ranges("Ths is speling").empty());
    checker.request_suggestions("speling");
    const auto offered = checker.suggestions("speling");
    ASSERT_TRUE(offered) << "the menu shows \"No suggestions\", not \"Checking…\"";
    EXPECT_TRUE(offered->empty());
}

TEST(Spelling, LearnedWordsOutliveTheChecker) {
    const auto dictionary = english();
    ASSERT_TRUE(dictionary);
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kestrava-spelling-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "dictionary.txt";
    const std::string text = "Kestrava says zorbix";
    {
        SpellState first(dictionary);
        first.keep_learned_words(file);  // no file yet: nothing learned
        first.misspelled_ranges(text);
        ASSERT_TRUE(first.wait_idle(10s));
        ASSERT_EQ(first.misspelled_ranges(text), (std::vector<Range>{{0, 8}, {14, 20}}));
        first.add_to_dictionary("Kestrava");
        first.add_to_dictionary("Kestrava");  // once in the file
    }
    EXPECT_EQ(util::read_file(file).value_or(""), "Kestrava\n");
    // A later run knows the word from the start; the others are still checked.
    SpellState second(dictionary);
    second.keep_learned_words(file);
    second.misspelled_ranges(text);
    ASSERT_TRUE(second.wait_idle(10s));
    EXPECT_EQ(second.misspelled_ranges(text), (std::vector<Range>{{14, 20}}));
    second.add_to_dictionary("zorbix");
    EXPECT_EQ(util::read_file(file).value_or(""), "Kestrava\nzorbix\n");
    EXPECT_TRUE(second.misspelled_ranges(text).empty());
    std::filesystem::remove_all(folder);
}

TEST(Spelling, DictionariesByLanguage) {
    const auto folders = system_dictionary_folders();
    EXPECT_TRUE(find_dictionary("en_US", folders));
    EXPECT_TRUE(find_dictionary("en-US", folders));
    EXPECT_FALSE(find_dictionary("xx-YY", folders));
    // Without a dictionary nothing is marked.
    SpellState none(std::nullopt);
    EXPECT_TRUE(none.misspelled_ranges("qwxz zzqv").empty());
    EXPECT_TRUE(none.wait_idle(0ms));
}

// Typed text is checked with the interface language's dictionary, never
// English's for another language; scripts without spaces are not checked.
TEST(Spelling, TheInterfaceLanguagesDictionary) {
    const auto folders = system_dictionary_folders();
    struct Case {
        const char* language;
        std::string text;
        std::vector<std::string> misspelled;
    };
    const Case cases[] = {
        {"ru", "Привет, как дила у тебя", {"дила"}},
        {"pt-BR", "Olá, tudo bem com voçê hoje", {"voçê"}},
        {"en-US", "Ths is fine", {"Ths"}},
    };
    for (const auto& c : cases) {
        const auto dictionary = dictionary_for_interface(c.language, folders);
        ASSERT_TRUE(dictionary) << c.language << ": scripts/setup installs its hunspell dictionary";
        SpellState checker(dictionary);
        EXPECT_TRUE(checker.misspelled_ranges(c.text).empty());
        ASSERT_TRUE(checker.wait_idle(10s));
        std::vector<std::string> found;
        for (const Range& r : checker.misspelled_ranges(c.text)) found.emplace_back(c.text.substr(r.start, r.end - r.start));
        EXPECT_EQ(found, c.misspelled) << c.language;
    }
    // The dictionary files found for the regional ones.
    EXPECT_EQ(dictionary_for_interface("ru", folders)->dic.filename(), "ru_RU.dic");
    EXPECT_EQ(dictionary_for_interface("de", folders)->dic.filename(), "de_DE.dic");
    EXPECT_EQ(dictionary_for_interface(std::nullopt, folders)->dic.filename(), "en_US.dic");
    // Japanese, Chinese and Thai are not checked, and a language without a
    // dictionary of its own is not checked with English's.
    for (const char* language : {"ja", "zh-CN", "zh-TW", "th"})
        EXPECT_FALSE(dictionary_for_interface(language, folders)) << language;
    const auto empty = std::filesystem::temp_directory_path() / ("spell_none_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    EXPECT_FALSE(dictionary_for_interface("pt-BR", {empty}));
    EXPECT_FALSE(dictionary_for_interface(std::nullopt, {empty}));
    std::filesystem::remove_all(empty);
    SpellState none(dictionary_for_interface("ja", folders));
    EXPECT_TRUE(none.misspelled_ranges("これはテストです qwxz").empty());
    EXPECT_TRUE(none.wait_idle(0ms));
}

}  // namespace
}  // namespace kestrava::spellcheck
