/*
 * Tests the thread pool, the band runner on top of it and the geometry check for decoded pictures.
 * Pools are built for a stated processor count, so the results do not depend on the machine. Tasks
 * record their work in atomics or under a mutex, and the test reads the records after the blocking
 * call has returned. The geometry cases vary lengths and strides over one buffer and look at
 * acceptance alone, not at pixels.
 */
#include "voice/pool/picture.hpp"
#include "voice/pool/pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "util/named_thread.hpp"

namespace voice::video_rgba {
namespace {

TEST(PoolSize, FollowsTheOnlineProcessors) {
    EXPECT_EQ(pool_thread_count(-1), std::nullopt);
    EXPECT_EQ(pool_thread_count(0), std::nullopt);
    EXPECT_EQ(pool_thread_count(1), std::nullopt);
    EXPECT_EQ(pool_thread_count(2), 2u);
    EXPECT_EQ(pool_thread_count(8), 8u);
    // The count follows the processors up to the cap: 8 gives 8, and 12 still gives 8.
    EXPECT_EQ(pool_thread_count(12), 8u);
    EXPECT_EQ(build_pool(1), nullptr);
}

TEST(Pool, ThreadsCarryTheirNamesAndEveryTaskRunsOnce) {
    auto pool = build_pool(12);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->thread_count(), 8u);
    std::mutex mutex;
    std::set<std::string> names;
    // One counter per task: a task handed out twice shows as 2, a forgotten one as 0.
    std::vector<std::atomic<int>> runs(5000);
    pool->run(runs.size(), [&](size_t i) {
        runs[i].fetch_add(1);
        std::lock_guard lock(mutex);
        // The calling thread works on the job too; a thread without a name is entered as "caller"
        // and left out of the name check below.
        names.insert(util::current_thread_name().value_or("caller"));
    });
    for (auto& count : runs) ASSERT_EQ(count.load(), 1);
    for (const auto& name : names) {
        if (name != "caller") {
            EXPECT_TRUE(name.starts_with("kestrava-video-") && name.size() == 16) << name;
        }
    }
    EXPECT_EQ(pool_thread_name(0), "kestrava-video-0");
    EXPECT_EQ(pool_thread_name(7), "kestrava-video-7");
}

// Both pool threads can be inside an outer task when the inner jobs start, so this ends only if
// run works on its own job instead of just waiting. 4 outer tasks of 8 inner ones make 32.
TEST(Pool, APoolThreadMayRunAJobOfItsOwn) {
    auto pool = build_pool(2);
    std::atomic<int> inner{0};
    pool->run(4, [&](size_t) { pool->run(8, [&](size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 32);
}

TEST(Bands, SixteenRowsEachAndThePoolFrom76800Pixels) {
    auto pool = build_pool(4);
    struct Case {
        size_t width, height;
        bool pooled;
    };
    // 320 × 240 is exactly 76,800 pixels and goes to the pool; 319 × 240 is 76,560 and stays on
    // the caller. 3 × 17 leaves a second band of a single row.
    for (const Case& c : {Case{320, 240, true}, Case{319, 240, false}, Case{3, 17, false}}) {
        std::vector<uint8_t> out(c.width * c.height * 4);
        const size_t before = pool->jobs_run();
        std::mutex mutex;
        std::vector<std::pair<size_t, size_t>> bands;
        for_each_band_on(pool.get(), out, c.width * 4, c.width * c.height, [&](size_t band, std::span<uint8_t> bytes) {
            EXPECT_EQ(bytes.data(), out.data() + band * 16 * c.width * 4);
            // The output starts zeroed, so a byte that no band covers is missing from the count of
            // ones below.
            std::fill(bytes.begin(), bytes.end(), uint8_t{1});
            std::lock_guard lock(mutex);
            bands.emplace_back(band, bytes.size() / (c.width * 4));
        });
        EXPECT_EQ(pool->jobs_run() - before, c.pooled ? 1u : 0u) << c.width;
        EXPECT_EQ(std::count(out.begin(), out.end(), 1), static_cast<long>(out.size()));
        EXPECT_EQ(bands.size(), (c.height + 15) / 16);
        // Pool threads finish bands in no fixed order; sorting by index puts the short last band
        // at the back.
        std::sort(bands.begin(), bands.end());
        EXPECT_EQ(bands.back().second, c.height % 16 == 0 ? 16 : c.height % 16);
    }
}

TEST(Bands, WithoutAPoolEverythingRunsInOrderOnTheCaller) {
    std::vector<uint8_t> out(320 * 240 * 4);
    std::vector<size_t> order;
    // No lock around push_back: without a pool, this thread is the one calling the worker.
    for_each_band_on(nullptr, out, 320 * 4, 320 * 240, [&](size_t band, std::span<uint8_t>) { order.push_back(band); });
    ASSERT_EQ(order.size(), 15u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

video_receive::DecodedPicture planar(size_t w, size_t h, size_t luma_len, size_t luma_stride, size_t u_len,
                                     size_t u_stride, size_t v_len, size_t v_stride) {
    // Static, so the spans in the returned picture stay valid. The three planes overlap, which
    // does not matter for a check of lengths and strides.
    static std::vector<uint8_t> bytes(1 << 16);
    return {std::span(bytes).first(luma_len), w, h, luma_stride,
            video_receive::PlanarChroma{std::span(bytes).first(u_len), u_stride, std::span(bytes).first(v_len), v_stride}};
}

TEST(CheckPicture, PlaneGeometry) {
    static std::vector<uint8_t> bytes(64);
    struct Case {
        const char* name;
        video_receive::DecodedPicture picture;
        bool ok;
    };
    const auto interleaved = [](size_t stride, size_t len) {
        return video_receive::DecodedPicture{std::span(bytes).first(15), 5, 3, 5,
                                             video_receive::InterleavedChroma{std::span(bytes).first(len), stride}};
    };
    // 5 × 3 has chroma rows of 3 samples (5 / 2 rounded up) and 2 such rows, so a plane needs 6
    // bytes; interleaved rows hold pairs and need 6 bytes each, 12 in all. In the 1x1 case a
    // stride of 7 passes with 1 byte, as the last row need not fill its stride. Twice the overflow
    // stride wraps to 0, so unchecked arithmetic for 3 rows could arrive at just 5 bytes.
    const Case cases[] = {
        {"1x1", planar(1, 1, 1, 1, 1, 1, 1, 7), true},
        {"5x3 planar", planar(5, 3, 15, 5, 6, 3, 6, 3), true},
        {"5x3 U one short", planar(5, 3, 15, 5, 5, 3, 6, 3), false},
        {"5x3 V stride below cw", planar(5, 3, 15, 5, 6, 3, 6, 2), false},
        {"luma stride below width", planar(5, 3, 64, 4, 6, 3, 6, 3), false},
        {"luma one short", planar(5, 3, 14, 5, 6, 3, 6, 3), false},
        {"width 0", planar(0, 3, 15, 5, 6, 3, 6, 3), false},
        {"height 0", planar(5, 0, 15, 5, 6, 3, 6, 3), false},
        {"stride overflow", planar(5, 3, 15, SIZE_MAX / 2 + 1, 6, 3, 6, 3), false},
        {"interleaved", interleaved(6, 12), true},
        {"interleaved stride = cw", interleaved(3, 12), false},
        {"interleaved one short", interleaved(6, 11), false},
    };
    for (const auto& c : cases) {
        const auto result = check_picture(c.picture);
        EXPECT_EQ(result.has_value(), c.ok) << c.name;
        if (!result) {
            EXPECT_EQ(result.error(), "Invalid decoded video picture");
        }
    }
}

}  // namespace
}  // namespace voice::video_rgba
