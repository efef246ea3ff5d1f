#include "util/file_io.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace {

using test_support::TempDir;

TEST(ReadFile, ReturnsWholeContentIncludingNulBytes) {
    TempDir dir;
    const std::string content("a\0b\nc", 5);
    std::ofstream(dir / "f", std::ios::binary) << content;
    EXPECT_EQ(util::read_file(dir / "f").value(), content);
}

TEST(ReadFile, PassesOnTheSystemError) {
    TempDir dir;
    EXPECT_EQ(util::read_file(dir / "missing").error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(util::read_file(dir.path()).error(), std::errc::is_a_directory);
}

TEST(WriteFileAtomically, ReplacesTargetAndLeavesNoTemporary) {
    TempDir dir;
    const auto target = dir / "prefs.json";
    ASSERT_TRUE(util::write_file_atomically(target, "old"));
    ASSERT_TRUE(util::write_file_atomically(target, "new content"));
    EXPECT_EQ(util::read_file(target).value(), "new content");
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

TEST(WriteFileAtomically, FailureKeepsTargetAndCleansUp) {
    TempDir dir;
    const auto missing_parent = dir / "no" / "file.json";
    EXPECT_EQ(util::write_file_atomically(missing_parent, "x").error(), std::errc::no_such_file_or_directory);

    // A directory cannot be replaced by a file: the rename fails.
    std::filesystem::create_directory(dir / "taken");
    std::ofstream(dir / "taken" / "keep") << "kept";
    EXPECT_FALSE(util::write_file_atomically(dir / "taken", "x"));
    EXPECT_EQ(util::read_file(dir / "taken" / "keep").value(), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.tmp"));
}

}  // namespace
