// Loading the web engine's module: from absolute paths only, with an error that
// names what was missing or wrong, and the module this build made found.
#include "login/web_engine_module.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace {

namespace gtk_module = kestrava::gtk_module;

TEST(WebEngineModule, IsLookedForBesideTheProgramThenInTheBuildByAbsolutePaths) {
    const auto paths = gtk_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    std::error_code error;
    EXPECT_EQ(paths.front().parent_path(), std::filesystem::read_symlink("/proc/self/exe", error).parent_path());
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), gtk_module::kFileName);
    }
}

TEST(WebEngineModule, TheBuildsModuleLoadsWithEveryFunction) {
    const auto api = gtk_module::seam.load(gtk_module::seam.paths());
    ASSERT_TRUE(api) << api.error();
    EXPECT_EQ((*api)->version, gtk_module::kApiVersion);
    EXPECT_TRUE((*api)->init_gtk && (*api)->run_gtk && (*api)->post && (*api)->build_view &&
                (*api)->own_clipboard_png && (*api)->open_save_dialog && (*api)->read_clipboard &&
                (*api)->open_file_dialog);
}

TEST(WebEngineModule, MissingOrBrokenModulesAreClearErrors) {
    test_support::TempDir dir;
    const auto absent = dir / gtk_module::kFileName;
    const auto broken = dir / "broken" / gtk_module::kFileName;
    std::filesystem::create_directories(broken.parent_path());
    ASSERT_TRUE(util::write_file_atomically(broken, "not a shared object"));

    const auto missing = gtk_module::seam.load({absent});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("is missing"), std::string::npos) << missing.error();
    EXPECT_NE(missing.error().find(absent.string()), std::string::npos) << missing.error();

    // A name alone is never looked up on a search path.
    const auto relative = gtk_module::seam.load({gtk_module::kFileName});
    ASSERT_FALSE(relative);
    EXPECT_NE(relative.error().find("is missing"), std::string::npos) << relative.error();

    // The first file found is the one used: a broken one is not skipped for a later one.
    const auto unloadable = gtk_module::seam.load({absent, broken, gtk_module::seam.paths().back()});
    ASSERT_FALSE(unloadable);
    EXPECT_NE(unloadable.error().find(broken.string() + " could not be loaded"), std::string::npos)
        << unloadable.error();
}

}  // namespace
