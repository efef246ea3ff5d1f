// The spelling module: loaded from this build by an absolute path, it checks,
// suggests and learns words with a dictionary; a missing file is a clear error.
#include "spellcheck/spelling_module.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "spellcheck/spellcheck.hpp"
#include "support/mapped_files.hpp"

namespace kestrava::spellcheck {
namespace {

// Runs the loaded module through its table of function pointers, with one speller going from open
// to close. The steps build on each other: paths, then loading, then a dictionary, so each ASSERT
// stops the test before a later line would dereference an empty result.
TEST(SpellingModule, LoadsFromTheBuildAndChecksWords) {
    const auto paths = spelling_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), spelling_module::kFileName);
    }
    const auto& api = spelling_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    // Checked after module() has returned, since the library is mapped only once something asks
    // for it.
    EXPECT_TRUE(test_support::maps_file(spelling_module::kFileName));

    const auto dictionary = find_dictionary("en_US", system_dictionary_folders());
    ASSERT_TRUE(dictionary) << "hunspell-en-us is installed by scripts/setup";
    spelling_module::Speller* speller = (*api)->open(dictionary->aff.c_str(), dictionary->dic.c_str());
    ASSERT_NE(speller, nullptr);
    EXPECT_TRUE((*api)->spell(speller, "spelling"));
    EXPECT_FALSE((*api)->spell(speller, "speling"));
    const auto offered = (*api)->suggest(speller, "speling");
    // Looks for the right word anywhere in the list, so the order of the dictionary's suggestions
    // does not matter.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "spelling"), offered.end());
    (*api)->add(speller, "kestrava");
    EXPECT_TRUE((*api)->spell(speller, "kestrava"));
    (*api)->close(speller);
}

TEST(SpellingModule, AMissingModuleIsAClearError) {
    // Of the two candidates only the absolute one appears in the expected message: a relative path
    // is not looked for at all.
    const auto missing = spelling_module::seam.load({"relative/kestrava-spelling.so", "/nonexistent/kestrava-spelling.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the spelling module kestrava-spelling.so is missing (looked for /nonexistent/kestrava-spelling.so)");
}

}  // namespace
}  // namespace kestrava::spellcheck
