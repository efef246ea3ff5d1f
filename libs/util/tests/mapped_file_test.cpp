#include "util/mapped_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.hpp"

namespace {

TEST(MappedFile, MapsTheWholeFileAndRefusesWhatHasNoBytes) {
    test_support::TempDir dir;
    const std::string text(70000, 'x');
    std::ofstream(dir / "font.ttf", std::ios::binary) << text << "end";
    std::ofstream(dir / "empty.ttf");

    const auto mapped = util::MappedFile::open(dir / "font.ttf");
    ASSERT_TRUE(mapped);
    const auto bytes = mapped->bytes();
    ASSERT_EQ(bytes.size(), text.size() + 3);
    EXPECT_EQ(std::string(bytes.end() - 3, bytes.end()), "end");
    EXPECT_EQ(bytes[0], 'x');

    EXPECT_FALSE(util::MappedFile::open(dir / "empty.ttf"));
    EXPECT_FALSE(util::MappedFile::open(dir / "missing.ttf"));
    EXPECT_FALSE(util::MappedFile::open(dir.path()));  // a directory
}

}  // namespace
