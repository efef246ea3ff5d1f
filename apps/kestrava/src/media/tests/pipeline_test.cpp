/*
 * Runs the whole image pipeline from HTTP reply to texture, once for a still picture and once for
 * an animation. The test asks again after every repaint, as a widget does each frame, until
 * fetching and decoding on other threads have produced an answer. For the animation, the player
 * first names a frame address, which is then loaded as a texture like any other.
 */
#include "media/pipeline.hpp"

#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"
#include "media/animation_player.hpp"
#include "media/tests/image_fixtures.hpp"
#include "media/tests/pipeline_fixture.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"
#include "text_render/paint/textures.hpp"

namespace kestrava::media {
namespace {

namespace fx = media_fixtures;

// Pass and time never change and redraw requests are dropped, so progress comes only from the
// pipeline's repaints.
class StillFrames final : public video::FrameClock {
public:
    uint64_t pass() const override { return 1; }
    double input_time() const override { return 0.25; }
    float predicted_frame_time() const override { return 0; }
    void request_redraw_after(double) override {}
};

// Widgets' view: a URL asked for every frame becomes a texture of the painter.
TEST(Pipeline, StillAndAnimatedPicturesBecomeTextures) {
    test_support::HttpServer server;
    discord::server::set(server.base_url());
    test_support::HttpReply avatar, sticker;
    avatar.body = fx::png(16, 16, fx::pattern(16, 16));
    sticker.body = fx::gif(8, 8, 3, 0);
    server.script("GET", "/avatars/1/a.png", {avatar});
    server.script("GET", "/stickers/s.gif", {sticker});
    test_support::TempDir data;
    fx::Repaints repaints;
    // The manager is declared outside the block because the pipeline refers to it and must be
    // destroyed first.
    ondrel::textures::TextureManager textures;
    {
        PipelineConfig config;
        config.data_dir = data.path();
        config.user_agent = "Kestrava/test";
        config.repaint = repaints.callback();
        Pipeline pipeline(textures, config);

        TexturePoll still;
        ASSERT_TRUE(repaints.until([&] {
            still = pipeline.registry().load_texture(server.base_url() + "/avatars/1/a.png");
            return !std::holds_alternative<Pending>(still);
        }));
        ASSERT_TRUE(std::holds_alternative<TextureReady>(still));
        EXPECT_EQ(std::get<TextureReady>(still).size, (Size{16, 16}));

        // The animation starts without the first-sight wait when asked at a position.
        StillFrames frames;
        const std::string gif = server.base_url() + "/stickers/s.gif";
        std::optional<std::string> frame;
        ASSERT_TRUE(repaints.until([&] {
            frame = pipeline.player().animated_frame(frames, gif, true, 150, video::PlayMode::at_position);
            return frame.has_value();
        }));
        EXPECT_EQ(*frame, server.base_url() + "/stickers/s.gif?#vframe=1");
        // No waiting is needed here: the player returned this address only once the frame could be
        // shown.
        auto texture = pipeline.registry().load_texture(*frame);
        ASSERT_TRUE(std::holds_alternative<TextureReady>(texture));
        EXPECT_EQ(std::get<TextureReady>(texture).size, (Size{8, 8}));
    }
    // The two uploads are the avatar and the one frame asked for; the other frames get no texture.
    EXPECT_EQ(textures.take_delta().set.size(), 2u);
    discord::server::set(discord::server::kDefaultBase);
}

}  // namespace
}  // namespace kestrava::media
