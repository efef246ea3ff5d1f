// The fontconfig module: loaded from this build by an absolute path, it lists
// the system's font folders and finds the colour emoji face that scripts/setup
// installs; a missing file is a clear error.
#include "style/fontconfig_module.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "style/system_fonts.hpp"
#include "support/mapped_files.hpp"

namespace kestrava::system_fonts {
namespace {

// Read while the process starts, before any test could load the module.
const bool fontconfig_mapped_at_start = test_support::maps_file("libfontconfig");

TEST(FontconfigModule, FontconfigIsMappedOnlyOnceTheInstalledFontsAreAskedFor) {
    EXPECT_FALSE(fontconfig_mapped_at_start);
    const auto paths = fontconfig_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), fontconfig_module::kFileName);
    }
    const auto& api = fontconfig_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE(test_support::maps_file(fontconfig_module::kFileName));
    EXPECT_TRUE(test_support::maps_file("libfontconfig"));

    const auto dirs = (*api)->font_dirs();
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "/usr/share/fonts"), dirs.end());
    // The index searches those after the data directory's own folder, when there is one.
    const auto index = font_dirs();
    ASSERT_GE(index.dirs.size(), dirs.size());
    ASSERT_LE(index.dirs.size() - dirs.size(), 1u);
    EXPECT_TRUE(std::equal(dirs.begin(), dirs.end(), index.dirs.end() - static_cast<std::ptrdiff_t>(dirs.size()),
                           [](const std::string& dir, const std::filesystem::path& listed) { return listed == dir; }));

    const auto emoji = color_emoji_font_path();
    ASSERT_TRUE(emoji) << "fonts-noto-color-emoji is installed by scripts/setup";
    EXPECT_EQ(std::filesystem::path(*emoji).filename(), "NotoColorEmoji.ttf");
}

TEST(FontconfigModule, AMissingModuleIsAClearError) {
    const auto missing =
        fontconfig_module::seam.load({"relative/kestrava-fontconfig.so", "/nonexistent/kestrava-fontconfig.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the fontconfig module kestrava-fontconfig.so is missing (looked for /nonexistent/kestrava-fontconfig.so)");
}

}  // namespace
}  // namespace kestrava::system_fonts
