/*
 * Checks that still posters are made from pictures, first by the decoder alone and then through
 * the loader that decodes in the background. The loader takes addresses ending in a poster suffix,
 * fetches the bytes for the address without it from another loader in the registry, and answers
 * pending until a decode ends and its repaint callback runs. The second test is one sequence: each
 * load depends on what the earlier ones left in the loader.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>

#include "media/registry.hpp"
#include "media/tests/image_fixtures.hpp"
#include "picker/posters.hpp"

namespace kestrava::ui::expression {
namespace {

using namespace std::chrono_literals;

TEST(PosterDecode, StillsFitWithin256AndVideoHasNone) {
    const auto wide = decode_poster(media_fixtures::png(1000, 500, media_fixtures::pattern(1000, 500)));
    ASSERT_TRUE(wide);
    // The longer side is brought down to 256 and the ratio kept: 1000 x 500 becomes 256 x 128.
    // Smaller pictures, such as the 200 x 100 one below, are not enlarged.
    EXPECT_EQ((*wide)->size, (std::array<std::size_t, 2>{256, 128}));
    const auto small = decode_poster(media_fixtures::gif(200, 100, 3));
    ASSERT_TRUE(small);
    EXPECT_EQ((*small)->size, (std::array<std::size_t, 2>{200, 100}));
    // The length is given because the text starts with zero bytes, which would otherwise end it at
    // once. The literal is split so that the f is not read as another hex digit of the escape.
    const auto video = decode_poster(std::string("\0\0\0\x18" "ftypmp42", 12));
    ASSERT_FALSE(video);
    EXPECT_EQ(video.error(), kNoStillMessage);
}

// Bytes by URI, answered at once.
struct FixedBytes final : media::BytesLoader {
    // The transparent comparison lets load look up a string_view without building a string.
    std::map<std::string, media::BytesPoll, std::less<>> answers;
    std::string_view id() const override { return "fixed"; }
    media::BytesPoll load(media::Registry&, std::string_view uri) override {
        const auto it = answers.find(uri);
        return it == answers.end() ? media::BytesPoll{media::NotSupported{}} : it->second;
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

TEST(PosterLoader, ServesOnlyPosterUrisAndDecodesOnItsWorker) {
    media::Registry registry;
    auto bytes = std::make_shared<FixedBytes>();
    bytes->answers["https://m/a.gif"] =
        media::BytesReady{media::SharedBytes::adopt(media_fixtures::gif(300, 100, 2)), std::string("image/gif")};
    bytes->answers["https://m/b.mp4"] = media::BytesReady{media::SharedBytes::adopt("not a picture"), std::nullopt};
    bytes->answers["https://m/gone.gif"] = media::LoadError{"HTTP status 404"};
    registry.add(bytes);
    // Declared before the loader, so the mutex, condition and counter outlive it and its
    // callback's references stay valid.
    std::mutex mutex;
    std::condition_variable done;
    int repaints = 0;
    Posters posters([&] {
        std::lock_guard lock(mutex);
        ++repaints;
        done.notify_all();
    });

    EXPECT_TRUE(std::holds_alternative<media::NotSupported>(posters.load(registry, "https://m/a.gif")));
    // The suffix must end the address; anything after it makes it an ordinary address that this
    // loader declines.
    EXPECT_TRUE(std::holds_alternative<media::NotSupported>(posters.load(registry, "https://m/a.gif#kvposter#x")));
    EXPECT_TRUE(std::holds_alternative<media::Pending>(posters.load(registry, "https://m/a.gif#kvposter")));
    EXPECT_TRUE(std::holds_alternative<media::Pending>(posters.load(registry, "https://m/b.mp4#kvposter")));
    {
        std::unique_lock lock(mutex);
        // The predicate covers repaints that came before the wait began. Both decodes count, the
        // failed one as well as the good one.
        ASSERT_TRUE(done.wait_for(lock, 10s, [&] { return repaints == 2; }));
    }
    const auto still = posters.load(registry, "https://m/a.gif#kvposter");
    ASSERT_TRUE(std::holds_alternative<media::SharedImage>(still));
    // 300 x 100 scaled to a width of 256 gives a height of 85.33, cut to 85.
    EXPECT_EQ(std::get<media::SharedImage>(still)->size, (std::array<std::size_t, 2>{256, 85}));
    const auto video = posters.load(registry, "https://m/b.mp4#kvposter");
    ASSERT_TRUE(std::holds_alternative<media::LoadError>(video));
    EXPECT_EQ(std::get<media::LoadError>(video).message, kNoStillMessage);
    // A failed download is passed on at once with its own message, without a pending stage.
    const auto gone = posters.load(registry, "https://m/gone.gif#kvposter");
    ASSERT_TRUE(std::holds_alternative<media::LoadError>(gone));
    EXPECT_EQ(std::get<media::LoadError>(gone).message, "HTTP status 404");
    // The download works the next time: the poster is decoded then.
    bytes->answers["https://m/gone.gif"] =
        media::BytesReady{media::SharedBytes::adopt(media_fixtures::gif(64, 64, 1)), std::string("image/gif")};
    EXPECT_TRUE(std::holds_alternative<media::Pending>(posters.load(registry, "https://m/gone.gif#kvposter")))
        << "a failed download was never tried again";
    {
        std::unique_lock lock(mutex);
        // One more repaint, for the retried picture alone: the failed download did not add to the
        // count.
        ASSERT_TRUE(done.wait_for(lock, 10s, [&] { return repaints == 3; }));
    }
    EXPECT_TRUE(std::holds_alternative<media::SharedImage>(posters.load(registry, "https://m/gone.gif#kvposter")));
    EXPECT_GT(posters.byte_size(), 0u);
    posters.forget_all();
    EXPECT_EQ(posters.byte_size(), 0u);
}

}  // namespace
}  // namespace kestrava::ui::expression
