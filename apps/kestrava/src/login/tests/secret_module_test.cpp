// The credential module: loaded only once a saved login is used with a session
// bus there (this binary maps libsecret anyway: its tests link WebKitGTK); the
// module this build made loads by an absolute path, and a missing or foreign
// file is a clear error.
#include "login/secret_module.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/mapped_files.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace {

namespace secret_module = kestrava::secret_module;
using test_support::maps_file;

// Read while the process starts, before any test could load the module.
const bool module_mapped_at_start = maps_file(secret_module::kFileName);

TEST(SecretModule, WithoutASessionBusTheStoreAnswersAndLoadsNothing) {
    EXPECT_FALSE(module_mapped_at_start);
    test_support::TempDir runtime;  // holds no "bus"
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    auto& store = kestrava::accounts::secret_service();
    const auto written = store.write("discord-token:1", "t", "https://a.example");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "no D-Bus session bus");
    EXPECT_FALSE(store.read("discord-token:1"));
    EXPECT_FALSE(store.erase("discord-token:1"));
    EXPECT_FALSE(maps_file(secret_module::kFileName));
}

TEST(SecretModule, TheBuildsModuleLoadsAndMissingOrForeignFilesAreClearErrors) {
    const auto paths = secret_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), secret_module::kFileName);
    }
    const auto api = secret_module::seam.load(paths);
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE((*api)->write && (*api)->read && (*api)->erase);
    EXPECT_TRUE(maps_file(secret_module::kFileName));

    const auto missing = secret_module::seam.load({"/nonexistent/kestrava-secrets.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the credential module kestrava-secrets.so is missing (looked for /nonexistent/kestrava-secrets.so)");
    test_support::TempDir dir;
    const auto foreign = dir / secret_module::kFileName;
    ASSERT_TRUE(util::write_file_atomically(foreign, "not a shared object"));
    const auto refused = secret_module::seam.load({foreign});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("the credential module " + foreign.string() + " could not be loaded: "))
        << refused.error();
}

}  // namespace
