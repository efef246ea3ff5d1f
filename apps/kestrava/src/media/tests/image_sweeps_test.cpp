#include <gtest/gtest.h>

#include <chrono>

#include "media/bytes_cache.hpp"
#include "media/fast_images.hpp"
#include "media/tests/pipeline_fixture.hpp"

namespace kestrava::net_images {
namespace {

using namespace std::chrono_literals;

struct SweepCase {
    std::chrono::milliseconds idle;
    bool kept;
};

TEST(ImageSweeps, FetchedBytesLiveThirtyWholeSecondsAfterTheirLastUse) {
    for (const auto [idle, kept] : {SweepCase{29'900ms, true}, SweepCase{30'000ms, false}, SweepCase{-5'000ms, true}}) {
        media_fixtures::StepClock clock;
        BytesCache cache(clock.clock());
        const auto used = cache.clock();
        cache.entries["ready"] = FetchedBytes{.bytes = {}, .mime = std::nullopt, .last_used = used};
        cache.entries["pending"] = FetchPending{};
        cache.entries["failed"] = FetchFailed{.message = "HTTP status 500", .failed_at = used - 1h};
        if (idle.count() >= 0) clock.advance(idle);
        else std::get<FetchedBytes>(cache.entries["ready"]).last_used = used - idle;  // stamped in the future
        cache.sweep_idle_locked(cache.clock());
        EXPECT_EQ(cache.entries.contains("ready"), kept) << idle.count() << " ms";
        EXPECT_TRUE(cache.entries.contains("pending") && cache.entries.contains("failed"));
    }
}

TEST(ImageSweeps, DecodedImagesLiveTwelveWholeSecondsAfterTheirLastUse) {
    for (const auto [idle, kept] : {SweepCase{11'900ms, true}, SweepCase{12'000ms, false}}) {
        media_fixtures::StepClock clock;
        DecodedCache cache(clock.clock());
        cache.entries["ready"] = DecodedImage{.image = {}, .last_used = cache.clock()};
        cache.entries["pending"] = DecodePending{};
        clock.advance(idle);
        cache.sweep_idle();
        EXPECT_EQ(cache.entries.contains("ready"), kept) << idle.count() << " ms";
        EXPECT_TRUE(cache.entries.contains("pending"));
    }
}

}  // namespace
}  // namespace kestrava::net_images
