#include <gtest/gtest.h>

#include <map>

#include "emoji/images.hpp"
#include "emoji/lookups.hpp"
#include "media/net_images.hpp"
#include "ui/image_url.hpp"

namespace kestrava::emoji {
namespace {

using namespace std::chrono_literals;
using Instant = std::chrono::steady_clock::time_point;

TEST(SourceFor, CustomIdsShortcodesNamesAndText) {
    EXPECT_EQ(source_for(true, 42, "😀", true), ui::emoji_url(42, true, 48));
    EXPECT_EQ(source_for(true, 0, "😀", false), twemoji_code("😀"));
    EXPECT_EQ(source_for(false, 42, "😀", false), twemoji_code("😀"));
    EXPECT_EQ(source_for(false, 0, " :thumbsup: ", false), twemoji_code("👍"));
    EXPECT_EQ(source_for(false, 0, "slight_smile", false), twemoji_code("🙂"));
    EXPECT_EQ(source_for(false, 0, "😀 and more", false), twemoji_code("😀 and more"));
    EXPECT_EQ(source_for(false, 0, "", false), std::nullopt);
    EXPECT_EQ(source_for(false, 0, "::", false), std::nullopt);
    EXPECT_EQ(source_for(false, 0, "no such name", false), std::nullopt);
    EXPECT_EQ(source_for(true, 0, std::nullopt, false), std::nullopt);
}

// The toolkit's texture loading, scripted per address; records what was asked.
struct FakeTextures {
    std::map<std::string, ui::ImageResult> answers;
    std::vector<std::string> asked;
    TextureLoad load() {
        return [this](std::string_view address) {
            asked.emplace_back(address);
            const auto it = answers.find(std::string(address));
            return it == answers.end() ? ui::ImageResult{} : it->second;
        };
    }
    void ready(std::string_view emoji, std::uint64_t id) {
        answers[twemoji_code(emoji)] = {ui::ImageState::ready, ondrel::TextureId::user(id), {72, 72}};
    }
    void fail(std::string address) { answers[std::move(address)] = {ui::ImageState::failed, {}, {}}; }
};

struct ImagesFixture : ::testing::Test {
    style::EmojiImageStore store;
    FakeTextures textures;
    Instant now = Instant{} + 1000s;
    int repaints = 0;
    int wakes = 0;
    style::EmojiImageLookup painter{store, [this] { ++wakes; }, [this] { return now; }};

    void update() {
        update_images(store, textures.load(), [this] { ++repaints; }, now);
    }
};

TEST_F(ImagesFixture, NewEmojiShowsOnceReadyWithOneRepaintAndLeavesWhenNotPainted) {
    EXPECT_EQ(painter("😀"), std::nullopt);
    update();  // still loading: asked again next frame, nothing new to draw
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(store.requested.contains("😀"));

    textures.ready("😀", 5);
    update();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(painter("😀"), ondrel::TextureId::user(5));

    update();  // the same ready texture again: no repaint
    EXPECT_EQ(repaints, 1);

    update();  // a frame that painted no emoji empties the ready map, quietly
    EXPECT_TRUE(store.ready.empty());
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(painter("😀"), std::nullopt);

    update();  // back in view: ready at the next update (the toolkit keeps the texture)
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(painter("😀"), ondrel::TextureId::user(5));
}

TEST_F(ImagesFixture, FailedEmojiIsRefusedFor120SecondsThenLoadedThroughTheFallBack) {
    const std::string flag = "🇯🇵";
    const std::string full = twemoji_code(flag);
    textures.fail(full);
    painter(flag);
    update();
    EXPECT_TRUE(store.failed.contains(flag));
    EXPECT_EQ(wakes, 1);

    net_images::note_missing_twemoji(full);  // the pipeline saw a 404
    now += 119900ms;
    EXPECT_EQ(painter(flag), std::nullopt);
    EXPECT_FALSE(store.requested.contains(flag));
    update();
    EXPECT_EQ(textures.asked.size(), 1u);

    now += 100ms;
    painter(flag);
    EXPECT_TRUE(store.requested.contains(flag));
    textures.asked.clear();
    update();
    ASSERT_EQ(textures.asked.size(), 1u);
    EXPECT_EQ(textures.asked[0], twemoji_code("🇯"));
    EXPECT_FALSE(store.failed.contains(flag));  // 120 s old: forgotten
}

TEST(ForgetOldFailures, KeepsRecentAndFutureEntries) {
    const Instant now = Instant{} + 1000s;
    FailureTimes failed{{"old", now - 120s}, {"recent", now - 119s}, {"future", now + 5s}};
    forget_old_failures(failed, now);
    EXPECT_FALSE(failed.contains("old"));
    EXPECT_TRUE(failed.contains("recent"));
    EXPECT_TRUE(failed.contains("future"));
}

}  // namespace
}  // namespace kestrava::emoji
