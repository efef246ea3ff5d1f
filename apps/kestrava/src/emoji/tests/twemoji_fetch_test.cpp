// The Twemoji asset base pointed at the fake service: an image the service
// answers with 404 is remembered, and the emoji then shows its shorter form.
#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"
#include "emoji/lookups.hpp"
#include "media/net_images.hpp"
#include "media/registry.hpp"
#include "media/tests/pipeline_fixture.hpp"
#include "support/fake_service/http_server.hpp"

namespace kestrava::emoji {
namespace {

using test_support::HttpReply;

TEST(TwemojiFetch, A404FromTheAssetBaseFeedsTheMissingSetAndTheFallBack) {
    test_support::HttpServer server;
    const std::string base = server.base_url() + "/gh/twemoji/twemoji@17.0.2/assets/72x72";
    net_images::set_twemoji_base(base);
    discord::server::set(server.base_url());
    media_fixtures::StepClock clock;
    media_fixtures::Repaints repaints;
    media::Registry registry;
    net_images::NetImages loader({.data_dir = std::nullopt,
                                  .user_agent = "Kestrava/test",
                                  .clock = clock.clock(),
                                  .repaint = repaints.callback(),
                                  .prune_at_start = false});

    const std::string couple = "👩\u200D❤\uFE0F\u200D👨";
    const std::string full = image_code(couple);
    EXPECT_EQ(full, base + "/1f469-200d-2764-fe0f-200d-1f468.png");
    server.script("GET", "/gh/twemoji/twemoji@17.0.2/assets/72x72/1f469-200d-2764-fe0f-200d-1f468.png",
                  {HttpReply::empty(404)});
    media::BytesPoll answer;
    ASSERT_TRUE(repaints.until([&] {
        answer = loader.load(registry, full);
        return !std::holds_alternative<media::Pending>(answer);
    }));
    ASSERT_TRUE(std::holds_alternative<media::LoadError>(answer));
    EXPECT_EQ(std::get<media::LoadError>(answer).message, "HTTP status 404");
    EXPECT_TRUE(net_images::twemoji_missing(full));
    EXPECT_EQ(image_code(couple), base + "/1f469.png");
    net_images::set_twemoji_base(std::string(net_images::kTwemojiBase));
    discord::server::set(discord::server::kDefaultBase);
}

}  // namespace
}  // namespace kestrava::emoji
