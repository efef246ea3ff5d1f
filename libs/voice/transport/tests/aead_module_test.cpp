// The call encryption module: loaded from this build by an absolute path (the
// transport's sealing tests go through it); a missing file is a clear error.
#include "voice/transport/aead_module.hpp"

#include <gtest/gtest.h>

#include "support/mapped_files.hpp"

namespace {

namespace aead_module = voice::crypto::aead_module;

TEST(AeadModule, LoadsFromTheBuild) {
    const auto paths = aead_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), aead_module::kFileName);
    }
    const auto& api = aead_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE(test_support::maps_file(aead_module::kFileName));
    EXPECT_TRUE(test_support::maps_file("libsodium"));
}

TEST(AeadModule, AMissingModuleIsAClearError) {
    const auto missing = aead_module::seam.load({"relative/kestrava-aead.so", "/nonexistent/kestrava-aead.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the call encryption module kestrava-aead.so is missing (looked for /nonexistent/kestrava-aead.so)");
}

}  // namespace
