/*
 * Tests the loader that serves masked copies of images, with a real registry and texture cache
 * around it. A load of a `round_uri` address reaches RoundImages, which gets the plain picture
 * through the same registry, here from PlainImages, and runs the mask on it. The tests watch the
 * `masks` counter and `byte_size` to see when a copy is made, reused and dropped.
 */
#include "media/round_images.hpp"

#include <gtest/gtest.h>

#include "media/lru_textures.hpp"
#include "media/registry.hpp"
#include "media/tests/pipeline_fixture.hpp"

namespace kestrava::media {
namespace {

// The plain images: fixed answers per URI.
class PlainImages final : public ImageLoader {
public:
    // An address without an entry answers NotSupported, as a loader does for an address that isn't
    // its own.
    std::unordered_map<std::string, ImagePoll> answers;
    std::string_view id() const override { return "plain"; }
    ImagePoll load(Registry&, std::string_view uri) override {
        auto it = answers.find(std::string(uri));
        return it == answers.end() ? ImagePoll{NotSupported{}} : it->second;
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

class RoundImagesTest : public testing::Test {
protected:
    // Each loader is registered under its interface type. The fixture keeps its own pointers, so a
    // test can set answers and read sizes after registering.
    RoundImagesTest() {
        registry.add(std::static_pointer_cast<ImageLoader>(plain));
        registry.add(std::static_pointer_cast<ImageLoader>(round));
        registry.add(std::static_pointer_cast<TextureLoader>(textures));
    }

    std::shared_ptr<PlainImages> plain = std::make_shared<PlainImages>();
    // Counts the runs of the mask. It is declared ahead of `round`, whose mask function reaches it
    // through `this`.
    int masks = 0;
    // Clears the first pixel: enough to tell the masked image from the plain one.
    std::shared_ptr<RoundImages> round = std::make_shared<RoundImages>([this](const ondrel::image::ColorImage& in) {
        ++masks;
        auto out = in;
        std::fill_n(out.rgba.begin(), 4, 0);
        return out;
    });
    media_fixtures::StepClock clock;
    ondrel::textures::TextureManager manager;
    // Built from `manager` and `clock`, so it is declared after them: members are initialised in
    // declaration order.
    std::shared_ptr<net_images::LruTextures> textures =
        std::make_shared<net_images::LruTextures>(manager, clock.clock());
    Registry registry;
};

TEST_F(RoundImagesTest, ServesTheMaskedImageOnceAndTheTextureKeepsIt) {
    const std::string uri = "https://cdn.example/avatars/1/a.png";
    // A 2×2 picture, 16 bytes all 255, so opaque white. The test's mask clears pixel (0, 0) and
    // leaves (1, 1), and together the two pixels show that the mask ran.
    plain->answers[uri] = std::make_shared<const ondrel::image::ColorImage>(
        ondrel::image::ColorImage{{2, 2}, std::vector<std::uint8_t>(16, 255)});

    auto image = registry.load_image(round_uri(uri));
    ASSERT_TRUE(std::holds_alternative<SharedImage>(image));
    EXPECT_EQ(std::get<SharedImage>(image)->pixel(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(std::get<SharedImage>(image)->pixel(1, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    registry.load_image(round_uri(uri));
    EXPECT_EQ(masks, 1);

    // Uploaded, the masked copy goes: the texture is all that is kept.
    auto texture = registry.load_texture(round_uri(uri));
    ASSERT_TRUE(std::holds_alternative<TextureReady>(texture));
    EXPECT_EQ(std::get<TextureReady>(texture).size, (Size{2, 2}));
    EXPECT_EQ(round->byte_size(), 0u);
    registry.load_texture(round_uri(uri));
    EXPECT_EQ(masks, 1);  // the texture served the second frame
}

TEST_F(RoundImagesTest, PassesOnWhatThePlainImageIsNotYet) {
    plain->answers["https://x/pending.png"] = Pending{};
    plain->answers["https://x/broken.png"] = LoadError{"broken"};
    EXPECT_TRUE(std::holds_alternative<Pending>(registry.load_image(round_uri("https://x/pending.png"))));
    const auto broken = registry.load_image(round_uri("https://x/broken.png"));
    ASSERT_TRUE(std::holds_alternative<LoadError>(broken));
    EXPECT_EQ(std::get<LoadError>(broken).message, "broken");
    // PlainImages answers NotSupported here, but the round address itself was recognised, so the
    // result is the kNoLoader error. An address without the round form, given straight to `round`
    // below, does stay NotSupported.
    const auto unknown = registry.load_image(round_uri("https://x/none.png"));
    ASSERT_TRUE(std::holds_alternative<LoadError>(unknown));
    EXPECT_EQ(std::get<LoadError>(unknown).message, kNoLoader);
    EXPECT_TRUE(std::holds_alternative<NotSupported>(round->load(registry, "https://x/pending.png")));
    EXPECT_EQ(masks, 0);
}

}  // namespace
}  // namespace kestrava::media
