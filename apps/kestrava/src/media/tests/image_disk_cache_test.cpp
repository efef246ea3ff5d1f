#include "media/image_disk_cache.hpp"

#include <fstream>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace kestrava::net_images {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr uint64_t kMiB = 1 << 20;

// A sparse file of `size` bytes written `age_s` seconds before the others' epoch.
void make_entry(const fs::path& path, uint64_t size, int age_s) {
    std::ofstream(path).put('x');
    fs::resize_file(path, size);
    struct timespec times[2] = {{1'700'000'000 - age_s, 0}, {1'700'000'000 - age_s, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(ImageDiskCache, FileNames) {
    EXPECT_EQ(cache_file_name(""), "cbf29ce4842223250000");
    EXPECT_EQ(cache_file_name("a"), "af63dc4c8601ec8c0001");
    const std::string long_key(70000, 'k');
    EXPECT_EQ(cache_file_name(long_key).substr(16), "1170");  // 70,000 mod 65,536 = 0x1170
    for (const char* key : {"https://cdn.example/avatars/1/a.png", "x"})
        EXPECT_EQ(cache_file_name(key).find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ImageDiskCache, AttachmentsAndExternalMediaAreNeverCached) {
    const fs::path dir = "/cache";
    for (const char* key : {"https://a/attachments/1/2/x.png", "https://a/ephemeral-attachments/1/x.png",
                            "https://a/external/x", "https://images-ext-1.example/x"})
        EXPECT_FALSE(cache_file_path(dir, key)) << key;
    EXPECT_EQ(cache_file_path(dir, ""), dir / "cbf29ce4842223250000");
}

TEST(ImageDiskCache, ReadsOnlyWhatWasWrittenForTheSameUrl) {
    TempDir dir;
    const std::string key = "https://cdn.example/emojis/1.png";
    const fs::path path = *cache_file_path(dir.path(), key);
    write_cache_file(path, key, "PNGDATA");
    EXPECT_FALSE(fs::exists(fs::path(path.string() + ".part")));
    auto bytes = read_cache_file(path, key);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.view(), "PNGDATA");

    // Another URL whose name collides reads the file as a miss.
    EXPECT_FALSE(read_cache_file(path, "https://cdn.example/emojis/2.png"));
    // A file of the older layout (bytes only), an empty image and a truncated file are misses.
    std::ofstream(path, std::ios::trunc) << "PNGDATA";
    EXPECT_FALSE(read_cache_file(path, key));
    write_cache_file(path, key, "");
    EXPECT_FALSE(read_cache_file(path, key));
    write_cache_file(path, key, "PNGDATA");
    fs::resize_file(path, fs::file_size(path) - 1);
    EXPECT_FALSE(read_cache_file(path, key));
    EXPECT_FALSE(read_cache_file(dir / "missing", key));
}

TEST(ImageDiskCache, TrimsOldestFirstDownTo300MiB) {
    TempDir dir;
    // 41 files of 10 MiB = 410 MiB; file i is i seconds younger than file 0.
    for (int i = 0; i < 41; ++i) make_entry(dir / ("f" + std::to_string(i)), 10 * kMiB, 100 - i);
    make_entry(dir / "f41.part", 0, 200);  // the oldest entry of all, but empty
    trim_disk_cache(dir.path());
    uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) total += entry.file_size();
    EXPECT_EQ(total, 300 * kMiB);
    EXPECT_FALSE(fs::exists(dir / "f41.part"));
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(fs::exists(dir / ("f" + std::to_string(i)))) << i;
    for (int i = 11; i < 41; ++i) EXPECT_TRUE(fs::exists(dir / ("f" + std::to_string(i)))) << i;
}

TEST(ImageDiskCache, LeavesADirectoryUnder400MiBAlone) {
    TempDir dir;
    make_entry(dir / "big", 399 * kMiB, 5);
    make_entry(dir / "small.part", kMiB, 10);
    trim_disk_cache(dir.path());
    EXPECT_TRUE(fs::exists(dir / "big"));
    EXPECT_TRUE(fs::exists(dir / "small.part"));
}

TEST(ImageDiskCache, PruneRemovesTheOldDirectoryButNoLinkTarget) {
    TempDir dir;
    fs::create_directories(dir / "img-v2");
    fs::create_directories(dir / "img-v1" / "sub");
    std::ofstream(dir / "img-v1" / "sub" / "f") << "x";
    prune_disk_cache(dir / "img-v2", dir / "img-v1");
    EXPECT_FALSE(fs::exists(dir / "img-v1"));

    std::ofstream(dir / "img-v1") << "a plain file";
    prune_disk_cache(dir / "img-v2", dir / "img-v1");
    EXPECT_TRUE(fs::is_regular_file(dir / "img-v1"));

    fs::remove(dir / "img-v1");
    fs::create_directories(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "keep") << "x";
    fs::create_directory_symlink(dir / "elsewhere", dir / "img-v1");
    prune_disk_cache(dir / "img-v2", dir / "img-v1");
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "keep"));
}

TEST(ImageDiskCache, ClearingRemovesFilesAndLinksButNoFolderAndNothingBehindALink) {
    TempDir dir;
    const fs::path cache = dir / "cache";
    fs::create_directories(cache / "img-v2" / "nested");
    fs::create_directories(dir / "outside");
    std::ofstream(cache / "img-v2" / "a1b2") << "x";
    std::ofstream(cache / "img-v2" / "nested" / "inner") << "x";
    std::ofstream(dir / "outside" / "keep.png") << "x";
    fs::create_symlink(dir / "outside" / "keep.png", cache / "img-v2" / "link");

    clear_disk_cache(cache);
    EXPECT_FALSE(fs::exists(cache / "img-v2" / "a1b2"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache / "img-v2" / "link")));
    EXPECT_TRUE(fs::exists(cache / "img-v2" / "nested" / "inner")) << "a folder inside stays";
    EXPECT_TRUE(fs::exists(dir / "outside" / "keep.png"));

    // "img-v2" itself a link to a folder elsewhere: nothing there is removed.
    fs::remove_all(cache / "img-v2");
    fs::create_directory_symlink(dir / "outside", cache / "img-v2");
    clear_disk_cache(cache);
    EXPECT_TRUE(fs::exists(dir / "outside" / "keep.png"));

    clear_disk_cache(dir / "missing");
    clear_disk_cache(std::nullopt);
}

}  // namespace
}  // namespace kestrava::net_images
