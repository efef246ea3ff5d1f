/*
 * Exercises the sticker picker's logic from section building to the message that is sent. A shared
 * fixture supplies three servers and a recent list with deliberate flaws; its tests change one
 * input at a time and compare section keys and tile ids. The remaining tests cover the recent list
 * and its file, the message body, and the choice of image address. The last one goes through the
 * global animation switches, so it has to clear its fake frame source when done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "picker/stickers.hpp"
#include "ui/animation_switches.hpp"
#include "util/file_io.hpp"

namespace kestrava::ui::expression {
namespace {

using discord::model::Id;
using discord::model::Sticker;

// Leaving `available` unset is not the same as false: only the sticker marked false disappears
// from the sections.
Sticker sticker(std::uint64_t id, std::string name, std::string tags = {}, std::optional<bool> available = {}) {
    Sticker s;
    s.id = Id(id);
    s.name = std::move(name);
    s.tags = std::move(tags);
    s.format_type = 1;
    s.available = available;
    return s;
}

struct StickerSections : ::testing::Test {
    // These lists must be declared before `servers`, whose initialiser reads them; members are
    // initialised in declaration order.
    std::vector<Sticker> a{sticker(1, "LOL"), sticker(2, "wave", "hello lol"), sticker(3, "gone", "", false)};
    std::vector<Sticker> b{sticker(4, "cat")};
    std::vector<Sticker> c{sticker(5, "unlisted")};
    // Given as 30, 10, 20 so that no expected section order can come from merely keeping the input
    // order. Server 30 is also left out of `order`.
    std::vector<StickerServer> servers{{30, "C", std::nullopt, c}, {10, "A", std::nullopt, a}, {20, "B", "h", b}};
    std::vector<std::uint64_t> order{10, 20};
    // One usable id, one unavailable, one that belongs to no sticker, and a repeat of the first.
    std::vector<std::uint64_t> recent{4, 3, 99, 4};
    StickerSectionInputs in;
    StickerSections() {
        in.servers = servers;
        in.server_order = order;
        in.recent = recent;
        in.target_server = 20;
    }
    // Reduces sections to their keys so that order can be compared at once; key 0 is the frequent
    // section, the others are server ids.
    static std::vector<std::uint64_t> keys(const std::vector<StickerSection>& list) {
        std::vector<std::uint64_t> out;
        for (const auto& s : list) out.push_back(s.key);
        return out;
    }
};

TEST_F(StickerSections, FrequentThenTargetThenListedThenUnlistedServers) {
    discord::settings_proto::Frecency frecency;
    // Sticker 4 is ranked here and is recent too, so it must appear once, at its recent place: 4,
    // 3, 99, 4 followed by 1, 4 leaves 4, 1.
    frecency.frequent_stickers = {1, 4};
    in.frecency = &frecency;
    const auto list = sticker_sections(in);
    EXPECT_EQ(keys(list), (std::vector<std::uint64_t>{0, 20, 10, 30}));
    // Recent first, then ranked; unknown, unavailable and repeated ids skipped.
    std::vector<std::uint64_t> frequent;
    for (const auto& tile : list[0].items) frequent.push_back(tile.id);
    EXPECT_EQ(frequent, (std::vector<std::uint64_t>{4, 1}));
    EXPECT_EQ(list[2].items.size(), 2u) << "an unavailable sticker is shown nowhere";
}

TEST_F(StickerSections, SearchMatchesNameOrTagsAndHidesFrequent) {
    in.query = "lol";
    const auto list = sticker_sections(in);
    // Both hits are in server 10: "LOL" by its name despite the case, "wave" by its tags. Servers
    // without a hit get no section at all, which is why a query with no hits gives an empty list.
    EXPECT_EQ(keys(list), (std::vector<std::uint64_t>{10}));
    EXPECT_EQ(list[0].items.size(), 2u);
    in.query = "nothing";
    EXPECT_TRUE(sticker_sections(in).empty());
}

TEST_F(StickerSections, WhoMaySendAndWhatEnterSends) {
    const StickerTile own{"cat", 4, 20, 1}, other{"LOL", 1, 10, 1};
    // Without a subscription a sticker works only in its own server, so having no target server
    // rules out even `own`. With one, the server does not matter.
    EXPECT_TRUE(sticker_usable(own, false, 20));
    EXPECT_FALSE(sticker_usable(other, false, 20));
    EXPECT_FALSE(sticker_usable(own, false, std::nullopt));
    EXPECT_TRUE(sticker_usable(other, true, std::nullopt));
    // Cast to int for the failure message, because a std::uint8_t would be printed as a character.
    for (std::uint8_t type : {1, 2, 3}) EXPECT_TRUE(has_zovar(type)) << int(type);
    EXPECT_FALSE(has_zovar(0));
    EXPECT_FALSE(has_zovar(std::nullopt));

    in.query = "l";  // "LOL", "wave" (tags), "unlisted" match; none of server 20
    const auto list = sticker_sections(in);
    EXPECT_EQ(first_usable_sticker(list, false, 20), std::nullopt);
    // Server 10 is in the server order and so precedes the unlisted 30, which makes "LOL" the
    // first tile.
    EXPECT_EQ(first_usable_sticker(list, true, 20)->id, 1u);
}

TEST_F(StickerSections, BuiltOnceUntilAnInputChanges) {
    SectionCache<StickerTile> cache;
    int builds = 0;
    const auto build = [&] {
        ++builds;
        return sticker_sections(in);
    };
    const auto first = cache.get(sticker_sections_fingerprint(in), build);
    EXPECT_EQ(cache.get(sticker_sections_fingerprint(in), build), first);
    EXPECT_EQ(builds, 1);
    // Id 105 matches no sticker, so the tiles come out the same. The cache still rebuilds, because
    // it goes by the fingerprint of the inputs and not by the result.
    const std::vector<std::uint64_t> newer{105, 4, 3, 99, 4};
    in.recent = newer;
    EXPECT_NE(cache.get(sticker_sections_fingerprint(in), build), first);
    EXPECT_EQ(builds, 2);
}

TEST(RecentStickers, FrontMostSixteenAndTheFile) {
    std::vector<std::uint64_t> recent{1, 5, 2};
    push_recent_sticker(recent, 5);
    // A repeated id moves to the front instead of being added twice.
    EXPECT_EQ(recent, (std::vector<std::uint64_t>{5, 1, 2}));
    for (std::uint64_t id = 100; id < 120; ++id) push_recent_sticker(recent, id);
    // Three ids plus twenty new ones would make 23; the oldest fall off the end, leaving 119 down
    // to 104.
    EXPECT_EQ(recent.size(), 16u);
    EXPECT_EQ(recent.front(), 119u);

    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("kestrava-stickers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    save_recent_stickers(dir, recent);
    EXPECT_EQ(load_recent_stickers(dir), recent);
    // Ids are stored as JSON text, newest first and without spaces; the prefix compared is exactly
    // 13 characters.
    EXPECT_EQ(util::read_file(dir / "recent-stickers.json")->substr(0, 13), R"(["119","118",)");

    // Two levels of strictness: a text that is no valid id is skipped alone, as is one too large
    // for 64 bits, but an element that is not text, a root that is not an array or trailing
    // characters discard the whole list.
    const std::pair<const char*, std::vector<std::uint64_t>> files[] = {
        {R"( ["12", "abc", "-5", "+7", "123456789012345678901"] )", {12, 7}},
        {R"({"a": "1"})", {}},
        {R"(["1", 2])", {}},
        {R"(["1"] x)", {}},
    };
    for (const auto& [text, ids] : files) {
        // The temporary stream is closed at the end of this statement, so the load below sees the
        // complete text.
        std::ofstream(dir / "recent-stickers.json") << text;
        EXPECT_EQ(load_recent_stickers(dir), ids) << text;
    }
    EXPECT_TRUE(load_recent_stickers(std::nullopt).empty());
    std::filesystem::remove_all(dir);
}

TEST(StickerMessage, NonceAndTheReplyOfThisChannelOnly) {
    // The nonce is the milliseconds since Discord's epoch, 1420070400000, shifted left by 22 as in
    // a snowflake: 1000 << 22 is 4194304000. Time 0 below lies before the epoch and gives 0
    // instead of wrapping around.
    const auto body = sticker_message_body(77, 5, 1420070400000 + 1000, PendingReply{9, 5, false});
    EXPECT_EQ(body.at("content"), "");
    EXPECT_EQ(body.at("sticker_ids").as_array().at(0), "77");
    EXPECT_EQ(body.at("nonce").as_string(), std::to_string(std::uint64_t{1000} << 22));
    EXPECT_EQ(body.at("message_reference").at("message_id"), "9");
    EXPECT_EQ(body.at("allowed_mentions").at("replied_user"), false);

    // The pending reply belongs to channel 6 while the message goes to 5, so the reference is left
    // out.
    const auto elsewhere = sticker_message_body(77, 5, 0, PendingReply{9, 6, true});
    EXPECT_EQ(elsewhere.at("nonce"), "0");
    EXPECT_FALSE(elsewhere.contains("message_reference"));
}

TEST(StickerImage, SizesFormatsAndLottieSides) {
    const AnimatedFrame none = [](std::string_view) { return std::nullopt; };
    EXPECT_EQ(sticker_image(5, 1, false, 40, 2, none), "https://media.discordapp.net/stickers/5.png?size=320");
    EXPECT_EQ(sticker_image(5, 1, false, 40, 1, none), "https://media.discordapp.net/stickers/5.png?size=160");
    EXPECT_EQ(sticker_image(5, 2, false, 40, 1, none),
              "https://media.discordapp.net/stickers/5.png?size=160&passthrough=false");
    // An unknown format gives no address rather than a guess at PNG.
    EXPECT_EQ(sticker_image(5, 9, false, 40, 1, none), std::nullopt);

    std::vector<std::string> asked;
    // Echoes the requested address behind a prefix, so the checks show exactly what the frame
    // source was asked for.
    const AnimatedFrame frames = [&](std::string_view uri) -> std::optional<std::string> {
        asked.emplace_back(uri);
        return std::string("frame:") + std::string(uri);
    };
    EXPECT_EQ(sticker_image(5, 4, true, 40, 1, frames), "frame:https://media.discordapp.net/stickers/5.gif?size=160#anim");
    EXPECT_EQ(sticker_image(5, 3, false, 40, 2, frames), "frame:https://cdn.discordapp.com/stickers/5.json#lottie=80,still");
    // Points times scale, held between 16 and 512 pixels: 4 * 2 = 8 rises to 16, 400 * 2 = 800
    // drops to 512, and 40 * 2 = 80 passes unchanged.
    EXPECT_EQ(lottie_side(4, 2), 16u);
    EXPECT_EQ(lottie_side(400, 2), 512u);
    EXPECT_EQ(lottie_side(40, 2), 80u);
    EXPECT_EQ(sticker_image(5, 3, true, 40, 1, none), std::nullopt) << "no Lottie frame ready yet";
}

TEST(StickerFrames, LottieStillsComeFromTheAnimationCacheEvenWhileNothingMoves) {
    // The fake appends a marker, which proves that an address went through the frame source.
    animation::set_frame_source([](std::string_view url, bool) { return std::string(url) + "#vframe=0"; });
    animation::set_animate_now(false);
    // Animation is asked for, but the global switch is off, so the request falls back to the still
    // form, which is served regardless of the switch.
    EXPECT_EQ(sticker_image(5, 3, true, 40, 1, sticker_frame),
              "https://cdn.discordapp.com/stickers/5.json#lottie=40,still#vframe=0");
    EXPECT_EQ(sticker_frame("https://m/5.gif?size=160#anim"), std::nullopt) << "moving forms wait for focus";
    animation::set_animate_now(true);
    EXPECT_EQ(sticker_image(5, 3, true, 40, 1, sticker_frame), "https://cdn.discordapp.com/stickers/5.json#lottie=40#vframe=0");
    // Clears the global source so the fake does not outlive this test, and lets the next line
    // check that without a source even stills give nothing.
    animation::set_frame_source(nullptr);
    EXPECT_EQ(sticker_frame("https://cdn.discordapp.com/stickers/5.json#lottie=40,still"), std::nullopt);
}

}  // namespace
}  // namespace kestrava::ui::expression
