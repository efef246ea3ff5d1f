// The text plugins module: loaded from this build by an absolute path, it
// finds a pattern's matches from a byte on and converts host names to ASCII; a
// missing file is a clear error.
#include "solvane/src/plugins/text_module.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/mapped_files.hpp"

namespace solvane::plugins::text_module {
namespace {

// Read while the process starts, before any test could load the module.
const bool re2_mapped_at_start = test_support::maps_file("libre2");
const bool idn2_mapped_at_start = test_support::maps_file("libidn2");

TEST(TextPluginsModule, Re2AndIdn2AreMappedOnlyOnceAPluginReadsText) {
    EXPECT_FALSE(re2_mapped_at_start);
    EXPECT_FALSE(idn2_mapped_at_start);
    const auto paths = seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), kFileName);
    }
    const Api* api = loaded();
    ASSERT_NE(api, nullptr) << seam.module().error();
    EXPECT_TRUE(test_support::maps_file(kFileName));
    EXPECT_TRUE(test_support::maps_file("libre2"));
    EXPECT_TRUE(test_support::maps_file("libidn2"));

    EXPECT_EQ(api->compile("(unclosed"), nullptr);
    const Pattern digits("[0-9]+");
    constexpr std::string_view text = "a1 bb22 ccc333";
    std::vector<std::string_view> found;
    std::size_t from = 0;
    while (const auto match = digits.next(text, from)) {
        found.push_back(text.substr(match->start, match->size));
        from = match->start + match->size;
    }
    EXPECT_EQ(found, (std::vector<std::string_view>{"1", "22", "333"}));
    EXPECT_FALSE(digits.next(text, text.size()));
    EXPECT_FALSE(digits.next(text, text.size() + 1));  // past the end: nothing, not a read beyond it

    EXPECT_EQ(api->domain_to_ascii("bücher.example"), "xn--bcher-kva.example");
    EXPECT_EQ(api->domain_to_ascii("faß.de"), "xn--fa-hia.de");  // non-transitional: ß is kept
    EXPECT_FALSE(api->domain_to_ascii("a\xe2\x80\xae" "b.example"));  // a bidi control has no ASCII form
}

TEST(TextPluginsModule, AMissingModuleIsAClearError) {
    const auto missing = seam.load({"relative/kestrava-text-plugins.so", "/nonexistent/kestrava-text-plugins.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the text plugins module kestrava-text-plugins.so is missing (looked for /nonexistent/kestrava-text-plugins.so)");
}

}  // namespace
}  // namespace solvane::plugins::text_module
