/*
 * Runs the loader of network image bytes against a local HTTP server. A first load() starts a
 * fetch and answers Pending; when the fetch ends, the repaint callback fires and a repeated load()
 * returns bytes or an error, which is the loop settle() wraps. Results are kept in memory and,
 * given a data directory, on disk for the next loader. The server base address is process-wide
 * state, set and restored by the fixture. The last two tests work on the memory cache and the
 * record of missing emoji without any server.
 */
#include "media/net_images.hpp"

#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"
#include "media/image_disk_cache.hpp"
#include "media/registry.hpp"
#include "media/tests/pipeline_fixture.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::net_images {
namespace {

namespace fs = std::filesystem;
using media::BytesPoll;
using media::BytesReady;
using namespace std::chrono_literals;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

// The body need not be a real image, because this loader passes bytes on without decoding them.
HttpReply image_reply(std::string body) {
    HttpReply reply;
    reply.headers = {{"Content-Type", "image/png"}};
    reply.body = std::move(body);
    return reply;
}

class NetImagesTest : public testing::Test {
protected:
    // Members are built before this body runs, so the server already has its address. The
    // destructor puts the default back so that later tests do not point at a stopped server.
    NetImagesTest() { discord::server::set(server.base_url()); }
    ~NetImagesTest() override { discord::server::set(discord::server::kDefaultBase); }

    // Without a data directory the loader has no disk cache to read or write.
    std::shared_ptr<NetImages> make(std::optional<fs::path> data_dir) {
        return std::make_shared<NetImages>(NetImagesConfig{.data_dir = std::move(data_dir),
                                                           .user_agent = "Kestrava/test",
                                                           .clock = clock.clock(),
                                                           .repaint = repaints.callback(),
                                                           .prune_at_start = false});
    }
    // Loads until the answer is no longer Pending.
    BytesPoll settle(NetImages& loader, const std::string& uri) {
        BytesPoll answer;
        // If ten seconds pass without a result, the check fails and the last answer, still
        // Pending, is returned.
        EXPECT_TRUE(repaints.until([&] {
            answer = loader.load(registry, uri);
            return !std::holds_alternative<media::Pending>(answer);
        }));
        return answer;
    }
    std::string url(std::string_view path) const { return server.base_url() + std::string(path); }

    test_support::HttpServer server;
    test_support::TempDir data;
    media_fixtures::StepClock clock;
    media_fixtures::Repaints repaints;
    media::Registry registry;
};

TEST_F(NetImagesTest, FetchedOnceThenServedFromDiskInTheNextRun) {
    server.script("GET", "/avatars/1/a.png", {image_reply("PNG-A")});
    const std::string uri = url("/avatars/1/a.png");
    {
        auto loader = make(data.path());
        EXPECT_TRUE(std::holds_alternative<media::Pending>(loader->load(registry, uri)));
        // The same address with a fragment shares the fetch (one request, below),
        // which may already have ended on a quick loopback.
        const auto again = loader->load(registry, uri + "#still");
        EXPECT_TRUE(std::holds_alternative<media::Pending>(again) || std::holds_alternative<BytesReady>(again));
        auto answer = settle(*loader, uri);
        ASSERT_TRUE(std::holds_alternative<BytesReady>(answer));
        EXPECT_EQ(std::get<BytesReady>(answer).bytes.view(), "PNG-A");
        EXPECT_EQ(std::get<BytesReady>(answer).mime, "image/png");
        // PNG-A is five bytes and counts once, though it was asked for under two addresses.
        EXPECT_EQ(loader->byte_size(), 5u);
    }  // the loader's end waits for its disk write
    EXPECT_TRUE(fs::exists(data / "img-v2" / cache_file_name(uri)));

    // A new loader starts with empty memory but the same directory, so its answer must come from
    // the file. The fragment #2 plays no part in finding it.
    auto next_run = make(data.path());
    auto answer = settle(*next_run, uri + "#2");
    ASSERT_TRUE(std::holds_alternative<BytesReady>(answer));
    EXPECT_EQ(std::get<BytesReady>(answer).bytes.view(), "PNG-A");
    // The file gives back only the bytes; the content type from the first run is not kept.
    EXPECT_FALSE(std::get<BytesReady>(answer).mime);
    // One request covers both loaders and all three spellings of the address.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NetImagesTest, DefaultAvatarsAreBuiltIn) {
    auto loader = make(std::nullopt);
    struct Case {
        const char* path;
        std::optional<unsigned> number;
    } cases[] = {{"/embed/avatars/7.png", 1}, {"/embed/avatars/+3.png", 3}, {"/embed/avatars/0", 0},
                 {"/embed/avatars/.png", std::nullopt}, {"/embed/avatars/x.png", std::nullopt}};
    // Numbers wrap at six, so 7 gives avatar 1; a plus sign and a missing extension are accepted.
    // A path without a number is fetched like any other address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto answer = loader->load(registry, url(c.path));
        if (c.number) {
            ASSERT_TRUE(std::holds_alternative<BytesReady>(answer));
            // The built-in image is shared, not copied.
            EXPECT_TRUE(std::get<BytesReady>(answer).bytes.same_buffer(default_avatar(*c.number)));
            EXPECT_EQ(std::get<BytesReady>(answer).mime, "image/png");
        } else {
            EXPECT_TRUE(std::holds_alternative<media::Pending>(answer));
        }
    }
    // Only the two paths without a number reach the server. Their fetches run in the background,
    // so the count is checked after waiting.
    EXPECT_TRUE(server.wait_for_requests(2));
    EXPECT_EQ(server.requests().size(), 2u);
    // These three letters follow the first byte of every PNG file's signature.
    EXPECT_EQ(default_avatar(4).view().substr(1, 3), "PNG");
}

TEST_F(NetImagesTest, ServesOnlyHttpsAndTheServerBase) {
    auto loader = make(std::nullopt);
    for (const char* uri : {"http://elsewhere.example/a.png", "file:///etc/passwd", "bytes://x"})
        EXPECT_TRUE(std::holds_alternative<media::NotSupported>(loader->load(registry, uri))) << uri;
    // A plain prefix comparison would accept this address, although it names a different port.
    const std::string lookalike = server.base_url() + "0/a.png";  // the base's port with one more digit
    EXPECT_TRUE(std::holds_alternative<media::NotSupported>(loader->load(registry, lookalike)));
}

TEST_F(NetImagesTest, AnAnnouncedBodyOver64MiBFailsAtOnce) {
    HttpReply huge = image_reply("abc");
    // The server announces 70,000,000 bytes, above the limit of 67,108,864, and then sends no
    // body. The error can therefore come only from the announced length.
    huge.stall_body = true;
    huge.announced_length = 70'000'000;
    server.script("GET", "/huge.png", {huge});
    auto loader = make(std::nullopt);
    auto answer = settle(*loader, url("/huge.png"));
    ASSERT_TRUE(std::holds_alternative<media::LoadError>(answer));
    EXPECT_EQ(std::get<media::LoadError>(answer).message, kTooBigMessage);
}

TEST_F(NetImagesTest, AFailureIsAnsweredFor30SecondsThenRetried) {
    // Replies are used in order, so the second request gets the image.
    server.script("GET", "/gone.png", {HttpReply::empty(404), image_reply("BACK")});
    auto loader = make(std::nullopt);
    const std::string uri = url("/gone.png");
    auto answer = settle(*loader, uri);
    ASSERT_TRUE(std::holds_alternative<media::LoadError>(answer));
    EXPECT_EQ(std::get<media::LoadError>(answer).message, "HTTP status 404");
    clock.advance(29s);
    EXPECT_TRUE(std::holds_alternative<media::LoadError>(loader->load(registry, uri)));
    EXPECT_EQ(server.requests().size(), 1u);
    // 29 s plus 1 s reaches exactly 30 s, at which point the failure no longer counts and a new
    // fetch starts.
    clock.advance(1s);
    answer = settle(*loader, uri);
    ASSERT_TRUE(std::holds_alternative<BytesReady>(answer));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(NetImagesTest, AForgottenFetchDropsItsResult) {
    HttpReply slow = image_reply("LATE");
    // The delay leaves time to forget the address while its fetch is still running.
    slow.delay = 50ms;
    server.script("GET", "/slow.png", {slow});
    auto loader = make(std::nullopt);
    const std::string uri = url("/slow.png");
    loader->load(registry, uri);
    loader->forget(uri);
    // The repaint signals that the fetch has ended, so an empty cache afterwards means the result
    // was dropped and not merely late.
    ASSERT_TRUE(repaints.until([&] { return repaints.count() > 0; }));
    // The loader's threads use the same entries, so they are read under the cache's lock.
    std::lock_guard lock(loader->cache()->mutex);
    EXPECT_TRUE(loader->cache()->entries.empty());
}

TEST_F(NetImagesTest, OnlyBodiesUpTo32MiBAreWrittenToDisk) {
    // The two bodies differ by one byte: exactly the limit is still written, one more is not.
    const std::string at_limit(kDiskWriteLimit, 'a');
    server.script("GET", "/limit.png", {image_reply(at_limit)});
    server.script("GET", "/over.png", {image_reply(at_limit + "b")});
    {
        auto loader = make(data.path());
        EXPECT_TRUE(std::holds_alternative<BytesReady>(settle(*loader, url("/limit.png"))));
        EXPECT_TRUE(std::holds_alternative<BytesReady>(settle(*loader, url("/over.png"))));
        EXPECT_EQ(server.requests().size(), 2u);  // the budget keeps the image just fetched
    }
    // The files are checked after the block because the loader's destructor waits for pending
    // writes.
    EXPECT_TRUE(fs::exists(data / "img-v2" / cache_file_name(url("/limit.png"))));
    EXPECT_FALSE(fs::exists(data / "img-v2" / cache_file_name(url("/over.png"))));
}

TEST(BytesCacheBudget, DropsTheLeastRecentlyUsedReadyEntriesDownTo36MiB) {
    BytesCache cache(media::steady_clock());
    const media::Instant start{};
    auto bytes = [](size_t mib) { return media::SharedBytes::adopt(std::string(mib << 20, 'x')); };
    for (int i = 0; i < 7; ++i)  // 49 MiB, entry i used i seconds after the start
        cache.entries["r" + std::to_string(i)] = FetchedBytes{bytes(7), std::nullopt, start + std::chrono::seconds(i)};
    cache.entries["p"] = FetchPending{};
    cache.entries["f"] = FetchFailed{"x", start};
    // Seven entries of 7 MiB make 49. Dropping r0 leaves 42 and dropping r1 leaves 35, which fits
    // under 36, so r2 stays. Pending and failed entries hold no bytes and are left alone.
    cache.enforce_budget_locked("r6");
    EXPECT_EQ(cache.ready_bytes_locked(), 35u << 20);
    for (const char* gone : {"r0", "r1"}) EXPECT_FALSE(cache.entries.contains(gone)) << gone;
    for (const char* kept : {"r2", "r6", "p", "f"}) EXPECT_TRUE(cache.entries.contains(kept)) << kept;

    // One image over the budget by itself stays when it was just stored.
    BytesCache single(media::steady_clock());
    single.entries["big"] = FetchedBytes{bytes(50), std::nullopt, start};
    single.enforce_budget_locked("big");
    EXPECT_TRUE(single.entries.contains("big"));
    // Without a name to protect, the same 50 MiB entry is over the budget and goes.
    single.enforce_budget_locked();
    EXPECT_FALSE(single.entries.contains("big"));
}

TEST(MissingTwemoji, RecordsOnlyTwemojiImages) {
    const std::string twemoji = std::string(kTwemojiBase) + "/1f600.png";
    EXPECT_EQ(kTwemojiBase.size(), 63u);
    // An address outside the Twemoji base is ignored. The record sits behind free functions, with
    // no object to reset it between tests.
    note_missing_twemoji("https://cdn.example/emojis/1.png");
    EXPECT_FALSE(twemoji_missing("https://cdn.example/emojis/1.png"));
    note_missing_twemoji(twemoji);
    EXPECT_TRUE(twemoji_missing(twemoji));
}

}  // namespace
}  // namespace kestrava::net_images
