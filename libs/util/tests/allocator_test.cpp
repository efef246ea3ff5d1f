#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "util/allocator.hpp"

namespace {

// The allocator's options as a test sees them.
struct FakeAllocator {
    static inline std::map<int, long> options;
    static inline std::vector<bool> collections;
    static long get(int option) { return options[option]; }
    static void set(int option, long value) { options[option] = value; }
    static void collect(bool force) { collections.push_back(force); }
};

TEST(VideoFramePages, FreedPagesAreHeldWhileFramesShowVideosAndTheDelayComesBackAfter) {
    using util::allocator::kFreedPagesDelayOption;
    FakeAllocator::options = {{kFreedPagesDelayOption, 7}};
    FakeAllocator::collections.clear();
    {
        util::allocator::VideoFramePages pages({&FakeAllocator::get, &FakeAllocator::set, &FakeAllocator::collect});
        pages.frame(false);
        EXPECT_EQ(FakeAllocator::options[kFreedPagesDelayOption], 7);
        pages.frame(true);
        EXPECT_EQ(FakeAllocator::options[kFreedPagesDelayOption], util::allocator::VideoFramePages::kHoldMs);
        // Changed meanwhile by someone else: the next video frame leaves it, the first frame without puts 7 back.
        FakeAllocator::options[kFreedPagesDelayOption] = 99;
        pages.frame(true);
        EXPECT_EQ(FakeAllocator::options[kFreedPagesDelayOption], 99);
        pages.frame(false);
        EXPECT_EQ(FakeAllocator::options[kFreedPagesDelayOption], 7);
        EXPECT_EQ(FakeAllocator::collections, std::vector<bool>{false});
        pages.frame(true);
    }
    // Gone while holding: the delay is put back.
    EXPECT_EQ(FakeAllocator::options[kFreedPagesDelayOption], 7);
    EXPECT_EQ(FakeAllocator::collections.size(), 2u);
}

}  // namespace
