#include "discord/settings_proto/frecency.hpp"

#include <gtest/gtest.h>

#include "builders.hpp"
#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

using namespace test;
using namespace std::string_literals;

constexpr uint64_t kDay = 86'400'000;

std::string packed(std::initializer_list<uint64_t> values) {
    std::string out;
    for (auto v : values) write_varint(v, out);
    return out;
}

std::string usage_entry(const std::string& key, uint64_t total, std::initializer_list<uint64_t> recent) {
    return ld(1, ld(1, key) + ld(2, vi(1, total) + ld(2, packed(recent))));
}

Frecency decode_wire_frecency(const std::string& wire) { return decode_frecency(util::base64_encode(wire), kNow).value(); }

TEST(AgeWeight, FollowsTheAgeBands) {
    struct Case {
        uint64_t age;
        double weight;
    };
    const Case cases[] = {{0, 100},           {345'599'999, 100}, {345'600'000, 70}, {1'382'400'000, 50},
                          {2'678'400'000, 30}, {3'974'400'000, 10}, {6'998'400'000, 1}};
    for (const auto& c : cases) EXPECT_EQ(age_weight(kNow - c.age, kNow), c.weight) << c.age;
    EXPECT_EQ(age_weight(kNow / 1000 - 5 * kDay / 1000, kNow), age_weight(kNow - 5 * kDay, kNow));  // seconds
    EXPECT_EQ(age_weight(kNow + kDay, kNow), 100);  // the future has age 0
}

TEST(Uses, TrackKeepsTheNewestTen) {
    Uses uses;
    for (uint64_t t = 1; t <= 10; ++t) uses.track(t * 100);
    uses.track(50);  // older than all: the list stays
    EXPECT_EQ(uses.total, 11u);
    EXPECT_EQ(uses.recent.front(), 100u);
    uses.track(2000);
    EXPECT_EQ(uses.recent.size(), 10u);
    EXPECT_EQ(uses.recent.front(), 200u);
    EXPECT_EQ(uses.recent.back(), 2000u);
}

TEST(Frecency, RanksEmojiAndReactions) {
    const auto emoji = usage_entry("b", 2, {kNow}) + usage_entry("a", 2, {kNow}) + usage_entry("zero", 0, {kNow}) +
                       usage_entry("old", 50, {kNow - 100 * kDay}) + usage_entry("none", 9, {});
    const auto reactions = usage_entry("r0", 0, {kNow}) + usage_entry("r1", 4, {kNow - 20 * kDay});
    const auto frecency = decode_wire_frecency(ld(6, emoji) + ld(13, reactions));
    // b and a tie (score 200) and come in key order; old scores 50; zero and none are left out.
    EXPECT_EQ(frecency.frequent_emoji(kNow), (std::vector<std::string>{"a", "b", "old"}));
    // r0: 0.8 × 100/1000 → 80; r1: 0.2 + 0.8 × 50/1000 → 240.
    EXPECT_EQ(frecency.frequent_reactions(kNow), (std::vector<std::string>{"r1", "r0"}));

    std::string many;
    for (int i = 0; i < 50; ++i) many += usage_entry("e" + std::to_string(100 + i), 1, {kNow});
    EXPECT_EQ(decode_wire_frecency(ld(6, many)).frequent_emoji(kNow).size(), kMaxRanked);
}

TEST(Frecency, ReadsUsageRecordsWithTheirLimits) {
    std::string seventy;
    for (uint64_t i = 1; i <= 70; ++i) write_varint(kNow - i, seventy);
    const auto wire = ld(6, ld(1, ld(1, "many") + ld(2, vi(1, 70) + ld(2, seventy))) +
                            ld(1, ld(1, "zeros") + ld(2, vi(1, 1) + vi(2, 0) + vi(2, 5) + vi(2, 3))) +
                            ld(1, ld(1, "bad") + ld(2, ld(1, "x"))) + usage_entry("after", 1, {kNow}));
    const auto frecency = decode_wire_frecency(wire);
    EXPECT_EQ(frecency.emoji_uses.at("many").recent.size(), kMaxPackedTimestamps);
    EXPECT_EQ(frecency.emoji_uses.at("zeros").recent, (std::vector<uint64_t>{3, 5}));
    // A malformed record stops the map there; what came before stays.
    EXPECT_EQ(frecency.emoji_uses.size(), 2u);
}

TEST(Frecency, OrdersStickersByScoreThenIdDescending) {
    auto sticker = [](uint64_t id, const std::string& record) { return ld(1, vi(1, id) + ld(2, record)); };
    const auto stickers = sticker(5, vi(1, 3)) + sticker(9, vi(1, 3)) + ld(1, f64(1, 7) + ld(2, vi(3, 8))) +
                          sticker(0, vi(1, 99)) + sticker(4, vi(1, 1) + vi(2, 0)) + sticker(6, vi(1, 1) + vi(2, kNow));
    // 6: one recent use (100); 7: stored score 8; 9 and 5 tie at 3 (id descending); 4: a zero timestamp weighs 1.
    EXPECT_EQ(decode_wire_frecency(ld(4, stickers)).frequent_stickers, (std::vector<uint64_t>{6, 7, 9, 5, 4}));
}

TEST(Frecency, FailsAsAWholeOnlyWhereTheFormatSays) {
    const auto good_gif = ld(1, ld(1, "u") + ld(2, vi(5, 1)));
    EXPECT_TRUE(decode_frecency(util::base64_encode(ld(2, good_gif) + ld(6, ld(1, "\x08"s))), kNow));  // bad emoji map: truncated
    EXPECT_FALSE(decode_frecency(util::base64_encode(ld(2, good_gif + ld(1, ld(1, "v") + ld(2, ld(1, "x"))))), kNow));
    EXPECT_FALSE(decode_frecency(util::base64_encode(vi(6, 1)), kNow));
    EXPECT_FALSE(decode_frecency(util::base64_encode(ld(1, ld(3, ""))), kNow));
    EXPECT_FALSE(decode_frecency("not base64", kNow));

    std::string limit = ld(9, "");
    limit += ld(9, std::string(kMaxFrecencyBytes - limit.size() - 5, 'a'));
    ASSERT_EQ(limit.size(), kMaxFrecencyBytes);
    EXPECT_TRUE(decode_frecency(util::base64_encode(limit), kNow));
    EXPECT_FALSE(decode_frecency(util::base64_encode(limit + "\x00"s), kNow));
}

TEST(FavoriteGifs, AddMovesToTheFrontAndRemoveKeepsBytes) {
    const auto map = vi(3, 1) + ld(1, ld(1, "a") + ld(2, ld(2, "src-a") + vi(5, 4))) +
                     ld(1, ld(1, "b") + ld(2, vi(1, 9) + vi(5, 7)));
    auto frecency = decode_wire_frecency(ld(2, map) + ld(5, ld(1, "fav")));
    ASSERT_EQ(frecency.favorite_gifs.size(), 2u);
    EXPECT_EQ(frecency.favorite_gifs[0].url, "b");  // order 7 first
    EXPECT_EQ(frecency.favorite_emoji, std::vector<std::string>{"fav"});

    // Removing an absent favourite leaves the list and rebuilds identical bytes.
    const FavoriteGif absent{.url = "zz", .src = {}, .number1 = 0, .number3 = 0, .number4 = 0, .order = 0};
    const auto gifs_before = frecency.favorite_gifs;
    frecency.set_favorite_gif(absent, false);
    EXPECT_EQ(frecency.favorite_gifs, gifs_before);
    EXPECT_EQ(frecency.favorite_gifs_raw, map);
    EXPECT_EQ(util::base64_decode(*encode_favorite_gif_patch(frecency, absent, false)), ld(2, map));

    // Adding a present favourite moves it to the front with the largest other order + 1.
    const FavoriteGif a{.url = "a", .src = "s", .number1 = 2, .number3 = 0, .number4 = 0, .order = 0};
    const auto patch = util::base64_decode(*encode_favorite_gif_patch(frecency, a, true));
    frecency.set_favorite_gif(a, true);
    const auto expected = vi(3, 1) + ld(1, ld(1, "b") + ld(2, vi(1, 9) + vi(5, 7))) +
                          ld(1, ld(1, "a") + ld(2, vi(1, 2) + ld(2, "s") + vi(5, 8)));
    EXPECT_EQ(frecency.favorite_gifs_raw, expected);
    EXPECT_EQ(patch, ld(2, expected));
    EXPECT_EQ(frecency.favorite_gifs.front().url, "a");
    EXPECT_EQ(frecency.favorite_gifs.front().order, 8u);
    EXPECT_TRUE(frecency.is_favorite_gif("a"));
    EXPECT_FALSE(frecency.is_favorite_gif("zz"));
}

TEST(EmojiPatch, WritesWholeMapsWithTheirScores) {
    EXPECT_EQ(util::base64_decode(encode_emoji_frecency_patch(nullptr, nullptr, kNow)), "");
    const UsageMap empty;
    EXPECT_EQ(util::base64_decode(encode_emoji_frecency_patch(&empty, nullptr, kNow)), "\x32\x00"s);
    const UsageMap uses{{"x", Uses{{kNow, kNow - 5 * kDay}, 3}}};  // weights 100 + 70 → ceil(3 × 170 / 2) = 255
    const auto record = vi(1, 3) + ld(2, packed({kNow, kNow - 5 * kDay})) + vi(3, 255) + vi(4, 255);
    EXPECT_EQ(util::base64_decode(encode_emoji_frecency_patch(nullptr, &uses, kNow)), ld(13, ld(1, ld(1, "x") + ld(2, record))));
    // What is written reads back.
    const auto back = decode_wire_frecency(*util::base64_decode(encode_emoji_frecency_patch(&uses, nullptr, kNow)));
    EXPECT_EQ(back.emoji_uses.at("x").total, 3u);
}

}  // namespace
}  // namespace discord::settings_proto
