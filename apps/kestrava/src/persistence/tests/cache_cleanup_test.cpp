/*
 * Runs cleanup_thread on temporary folders with a CleanupPlan whose steps are real functions,
 * recording lambdas or left empty. Since the sleep step only records or adds up the pauses, the
 * retry timing is checked without waiting. The link tests keep a file outside the cache, and its
 * survival shows that cleaning stopped at the link. The last test replaces removal itself to
 * control how often it fails.
 */
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "persistence/disk_cache.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::cache {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void put_file(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(CacheCleanup, EmptiesTheCachesWithoutFollowingLinks) {
    test_support::TempDir root;
    const fs::path cache = root / "cache";
    const fs::path outside = root / "outside";
    put_file(outside / "keep.png");
    put_file(cache / "video-tmp" / "clip.mp4");
    fs::create_symlink(outside, cache / "video-tmp" / "to-outside");
    // One link lies inside a folder that is emptied, this one stands in place of a whole folder:
    // both ways out of the cache are covered.
    fs::create_symlink(outside, cache / "embed-player");

    std::vector<std::chrono::milliseconds> slept;
    std::vector<fs::path> images_cleared;
    bool video_still_there = false;
    const CleanupPlan plan{.cache_dir = cache,
                           .sleep = [&](auto d) { slept.push_back(d); },
                           .remove = remove_dir_all,
                           .clear_images = [&](const fs::path& dir) {
                               images_cleared.push_back(dir);
                               // The order has to be noted during the callback, because the clip
                               // is gone by the time cleanup_thread returns.
                               video_still_there = fs::exists(cache / "video-tmp" / "clip.mp4");
                           }};
    EXPECT_TRUE(cleanup_thread(plan));

    EXPECT_EQ(images_cleared, std::vector<fs::path>{cache});
    EXPECT_TRUE(video_still_there) << "the image cache is emptied first";
    // The folder itself stays; only its contents go.
    EXPECT_TRUE(fs::is_empty(cache / "video-tmp"));
    // symlink_status looks at the link itself. A plain exists would follow it and find the target
    // still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache / "embed-player")));
    EXPECT_TRUE(fs::exists(outside / "keep.png")) << "nothing behind a link is touched";
    // A removal that succeeds at the first attempt needs no pause.
    EXPECT_TRUE(slept.empty());
}

TEST(CacheCleanup, FoldersThatAreLinksAreNotListed) {
    test_support::TempDir root;
    const fs::path cache = root / "cache";
    const fs::path outside = root / "outside";
    put_file(outside / "keep.png");
    fs::create_directories(cache);
    fs::create_directory_symlink(outside, cache / "video-tmp");
    fs::create_directory_symlink(outside, cache / "img-v2");
    // Called directly, because the plan below has no clear_images step that would reach this
    // folder.
    remove_files_in(cache / "img-v2");
    EXPECT_TRUE(cleanup_thread({.cache_dir = cache, .sleep = {}, .remove = remove_dir_all, .clear_images = {}}));
    EXPECT_TRUE(fs::exists(outside / "keep.png")) << "neither folder's target is emptied";
}

TEST(CacheCleanup, TheEmbeddedPlayerFolderIsTriedTwelveTimesHalfASecondApart) {
    test_support::TempDir root;
    struct Case {
        int fails;
        bool removed;
        int sleeps;
    };
    // Each failed attempt is followed by a pause, the last one included: 3 failures give 4
    // attempts and 1500 ms, 11 give success at the twelfth attempt after 5500 ms, and 1000 give up
    // after 12 attempts and 6000 ms.
    for (const Case c : {Case{0, true, 0}, Case{3, true, 3}, Case{11, true, 11}, Case{1000, false, 12}}) {
        int attempts = 0;
        std::chrono::milliseconds slept{0};
        const bool removed = cleanup_thread({.cache_dir = root.path(),
                                             .sleep = [&](auto d) { slept += d; },
                                             .remove = [&](const fs::path& path) {
                                                 // Other folders succeed at once, so the attempts and
                                                 // pauses counted belong to embed-player alone.
                                                 if (path.filename() != "embed-player") return true;
                                                 return ++attempts > c.fails;
                                             },
                                             .clear_images = {}});
        EXPECT_EQ(removed, c.removed) << c.fails;
        EXPECT_EQ(slept, c.sleeps * 500ms) << c.fails;
        EXPECT_EQ(attempts, std::min(c.fails + 1, 12)) << c.fails;
    }
    EXPECT_FALSE(cleanup_thread({.cache_dir = std::nullopt, .sleep = {}, .remove = remove_dir_all, .clear_images = {}})) << "no cache directory: nothing to do";
}

}  // namespace
}  // namespace kestrava::cache
