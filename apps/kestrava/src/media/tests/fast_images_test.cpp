/*
 * Exercises the image stage that takes bytes from the stage before it, queues them for decoding
 * and answers from a cache of results. A first request gives Pending and leaves a job in the
 * queue; once the job is decoded into the cache, the next request finds the image or the error
 * there. Most tests decode on their own thread with a stepped clock, so the order of events is
 * fixed. The last one runs fetching and decoding together on real threads.
 */
#include "media/fast_images.hpp"

#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"
#include "media/net_images.hpp"
#include "media/registry.hpp"
#include "media/tests/image_fixtures.hpp"
#include "media/tests/pipeline_fixture.hpp"
#include "support/fake_service/http_server.hpp"

namespace kestrava::net_images {
namespace {

using namespace std::chrono_literals;
namespace fx = media_fixtures;

// Bytes loader of fixed answers, counting its loads.
class FixedBytes final : public media::BytesLoader {
public:
    // Keyed by the exact URI, query and fragment included; a URI without an entry is answered with
    // NotSupported.
    std::unordered_map<std::string, media::BytesPoll> answers;
    int loads = 0;

    std::string_view id() const override { return "fixed"; }
    media::BytesPoll load(media::Registry&, std::string_view uri) override {
        // Counted before the lookup, so requests without an answer count too.
        ++loads;
        auto it = answers.find(std::string(uri));
        return it == answers.end() ? media::BytesPoll{media::NotSupported{}} : it->second;
    }
    // Forgetting leaves the answers in place, so a forgotten picture can be asked for again and
    // gets the same bytes.
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

media::BytesReady ready(std::string bytes) { return {media::SharedBytes::adopt(std::move(bytes)), std::nullopt}; }

TEST(DecodeQueue, TakesTheSmallestJobFirst) {
    DecodeQueue queue;
    // Each job is named after its size in thousands of bytes. The size 3 appears twice to show
    // that equal sizes are both kept.
    for (size_t kb : {900, 3, 40, 3}) queue.push({std::to_string(kb), media::SharedBytes::adopt(std::string(kb * 1000, 'x'))});
    std::vector<std::string> order;
    while (queue.size() > 0) order.push_back(queue.pop()->uri);
    EXPECT_EQ(order, (std::vector<std::string>{"3", "3", "40", "900"}));
    // Once closed, an empty queue gives an empty result, which lets a consumer's loop end.
    queue.close();
    EXPECT_FALSE(queue.pop());
}

// No worker thread runs here: a request stays Pending until the test calls decode_queued. That
// leaves room to act between queueing and decoding, for example to forget the picture.
class FastImagesTest : public testing::Test {
protected:
    FastImagesTest() {
        registry.add(std::shared_ptr<media::BytesLoader>(bytes));
        registry.add(std::static_pointer_cast<media::ImageLoader>(loader));
    }
    // Decodes every queued job on this thread.
    void decode_queued() {
        while (queue->size() > 0) decode_job(*queue->pop(), *cache, config);
    }

    fx::StepClock clock;
    // Reads the clock member, so it must stay declared below it. The config is passed along at
    // each decode, so a test can still set on_avatar before it calls decode_queued.
    DecodeConfig config = [this] {
        DecodeConfig made;
        made.clock = clock.clock();
        return made;
    }();
    std::shared_ptr<FixedBytes> bytes = std::make_shared<FixedBytes>();
    std::shared_ptr<DecodedCache> cache = std::make_shared<DecodedCache>(clock.clock());
    std::shared_ptr<DecodeQueue> queue = std::make_shared<DecodeQueue>();
    std::shared_ptr<FastImages> loader = std::make_shared<FastImages>(cache, queue);
    media::Registry registry;
};

TEST_F(FastImagesTest, DecodesOnceAndAnswersThePremultipliedImage) {
    const std::string uri = "https://cdn.example/avatars/1/a.png?size=64";
    bytes->answers[uri] = ready(fx::png(3, 2, fx::pattern(3, 2)));
    std::vector<std::string> avatars;
    // Copies the URI into a string because the view need not outlive the call.
    config.on_avatar = [&](std::string_view seen, const media::RgbaImage&) { avatars.emplace_back(seen); };

    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_image(uri)));
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_image(uri)));
    // The second request finds the first still waiting: it adds no job and does not ask for the
    // bytes again.
    EXPECT_EQ(queue->size(), 1u);
    EXPECT_EQ(bytes->loads, 1);
    decode_queued();
    auto answer = registry.load_image(uri);
    ASSERT_TRUE(std::holds_alternative<media::SharedImage>(answer));
    const auto& image = *std::get<media::SharedImage>(answer);
    EXPECT_EQ(image.size, (media::Size{3, 2}));
    EXPECT_EQ(image.pixel(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(image.pixel(2, 1)[3], 128);  // half transparent, premultiplied below the straight value
    EXPECT_LT(image.pixel(2, 1)[0], 255);
    // 3 × 2 pixels at four bytes each.
    EXPECT_EQ(loader->byte_size(), 24u);
    EXPECT_EQ(avatars, (std::vector<std::string>{uri}));
}

TEST_F(FastImagesTest, AnOversizedImageFailsAndStaysFailedUntilForgotten) {
    const std::string uri = "https://cdn.example/wide.png";
    bytes->answers[uri] = ready(fx::png(20000, 1, fx::pattern(20000, 1)));
    registry.load_image(uri);
    decode_queued();
    // Asked twice to show that the error is kept in the cache: neither request puts a new job in
    // the queue.
    for (int i = 0; i < 2; ++i) {
        auto answer = registry.load_image(uri);
        ASSERT_TRUE(std::holds_alternative<media::LoadError>(answer));
        EXPECT_NE(std::get<media::LoadError>(answer).message.find("20000×1"), std::string::npos);
    }
    EXPECT_EQ(queue->size(), 0u);
    loader->forget(uri);
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_image(uri)));
    EXPECT_EQ(queue->size(), 1u);
}

TEST_F(FastImagesTest, DeclinesVectorImagesFrameUrisAndOtherHosts) {
    // The loader is called directly, so the refusal is its own and not the registry's after trying
    // other stages.
    for (const char* uri : {"https://cdn.example/icon.svg?x=1", "https://cdn.example/icon.svg#f",
                            "https://cdn.example/a.gif?#vframe=3", "http://elsewhere.example/a.png"})
        EXPECT_TRUE(std::holds_alternative<media::NotSupported>(loader->load(registry, uri))) << uri;
    // Upper-case ".SVG" is not declined here: it goes on to the bytes stage.
    EXPECT_TRUE(std::holds_alternative<media::NotSupported>(loader->load(registry, "https://cdn.example/ICON.SVG")));
    // Both kinds of refusal look alike from outside, since the bytes stage has no answer for the
    // upper-case URI either. The count tells them apart: only that one request got as far as the
    // bytes.
    EXPECT_EQ(bytes->loads, 1);
}

TEST_F(FastImagesTest, PassesTheBytesStageAnswersOnAndDropsForgottenResults) {
    bytes->answers["https://cdn.example/e"] = media::LoadError{"HTTP status 500"};
    bytes->answers["https://cdn.example/p"] = media::Pending{};
    EXPECT_EQ(std::get<media::LoadError>(registry.load_image("https://cdn.example/e")).message, "HTTP status 500");
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_image("https://cdn.example/p")));
    // Errors and waits of the bytes stage are passed through and not stored, so a later request
    // asks that stage afresh.
    EXPECT_TRUE(cache->entries.empty());

    const std::string uri = "https://cdn.example/f.png";
    bytes->answers[uri] = ready(fx::png(2, 2, fx::pattern(2, 2)));
    registry.load_image(uri);
    // The picture is forgotten between queueing and decoding. The late result must not bring its
    // entry back.
    loader->forget_all();
    decode_queued();
    EXPECT_TRUE(cache->entries.empty());
}

TEST_F(FastImagesTest, SweepDropsImagesIdleFor12Seconds) {
    const std::string uri = "https://cdn.example/s.png";
    bytes->answers[uri] = ready(fx::png(2, 2, fx::pattern(2, 2)));
    registry.load_image(uri);
    decode_queued();
    clock.advance(11s);
    registry.load_image(uri);  // used again: idle from here
    clock.advance(11s);
    cache->sweep_idle();
    // 22 s after decoding but 11 s after the last use, so the image stays. One second more reaches
    // 12 s, and the limit itself already counts as idle.
    EXPECT_EQ(cache->entries.size(), 1u);
    clock.advance(1s);
    cache->sweep_idle();
    EXPECT_TRUE(cache->entries.empty());
}

// The two stages together against the fake service, on the real threads.
TEST(ImagePipeline, FetchesAndDecodesOnItsOwnThreads) {
    test_support::HttpServer server;
    // Set before the stages are installed, and put back at the end because the setting is shared
    // by the whole process.
    discord::server::set(server.base_url());
    test_support::HttpReply webp;
    webp.body = fx::webp(4, 4, fx::pattern(4, 4));
    server.script("GET", "/emojis/1.webp", {webp});
    fx::Repaints repaints;
    media::Registry registry;
    NetImagesConfig fetching;
    fetching.repaint = repaints.callback();
    fetching.prune_at_start = false;
    // The handles are declared after the registry and the repaint counter, so they are destroyed
    // before them, while what the stages' callbacks use still exists.
    auto net = install(registry, fetching);
    DecodeConfig decoding;
    decoding.repaint = repaints.callback();
    auto decoders = install_decoders(registry, decoding);
    const std::string uri = server.base_url() + "/emojis/1.webp";
    media::ImagePoll answer;
    // Each check repeats the request, since the answer moves on from Pending only after the fetch
    // and then the decode have finished on other threads.
    EXPECT_TRUE(repaints.until([&] {
        answer = registry.load_image(uri);
        return !std::holds_alternative<media::Pending>(answer);
    }));
    ASSERT_TRUE(std::holds_alternative<media::SharedImage>(answer));
    EXPECT_EQ(std::get<media::SharedImage>(answer)->size, (media::Size{4, 4}));
    discord::server::set(discord::server::kDefaultBase);
}

}  // namespace
}  // namespace kestrava::net_images
