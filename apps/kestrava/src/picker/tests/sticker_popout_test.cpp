/*
 * Checks the sticker popout's decisions without drawing anything: small JSON records or flag sets
 * go in, and sentences, ids, pack lists and positions come out. The parsing tests mix good entries
 * with malformed ones, since a bad field has to end in an empty result instead of an exception.
 * The sentence tests tie each wording to whether a subscription button goes with it.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "picker/sticker_popout.hpp"
#include "picker/stickers.hpp"

namespace kestrava::ui::expression {
namespace {

TEST(StickerPopout, SentencesAndTheSubscriptionButton) {
    struct Case {
        // Filled by position, so reordering the flags of StickerAvailability would silently change
        // what each row below means.
        StickerAvailability a;
        std::string_view begins;
        bool button;
    };
    // The button goes with rows whose first flag is false, except the last one: with all four
    // flags false, subscribing would not make the sticker reachable, so nothing is offered.
    const Case cases[] = {
        {{true, true, true, false}, "This sticker is from this server. You can use it everywhere.", false},
        {{true, true, false, false}, "This sticker is from one of your servers. Type", false},
        {{true, false, false, true}, "Want to use this sticker everywhere? Join", false},
        {{true, false, false, false}, "This sticker is from a server that is either invite-only or unavailable.", false},
        {{false, true, true, false}, "This sticker is from this server. Get Zovar", true},
        {{false, true, false, false}, "This sticker is from one of your servers. Get Zovar", true},
        {{false, false, false, true}, "Want to use this sticker everywhere? Get Zovar", true},
        {{false, false, false, false}, "This sticker is from a server that is either invite-only", false},
    };
    for (const Case& c : cases) {
        const std::string text = sticker_availability_text(c.a);
        EXPECT_TRUE(text.starts_with(c.begins)) << text;
        EXPECT_EQ(offers_subscription(c.a), c.button) << text;
    }
    // The rows above compare only how a sentence begins; the exact byte count also pins the tail
    // of the one given for default flags.
    EXPECT_EQ(sticker_availability_text({}).size(), 112u);
    // Premium types 1 and 3 count as Zovar here too, so such a user is never told to subscribe.
    EXPECT_FALSE(offers_subscription({has_zovar(1), true, true, false}));
}

TEST(StickerPopout, PackStickersSkipBadEntriesAndTheShownOne) {
    const auto pack = boost::json::parse(R"({"stickers": [
        {"id": "1", "name": "one", "format_type": 3}, {"name": "no id"}, {"id": 2}, {"id": "3", "format_type": -1},
        {"id": "4", "name": "four"}]})");
    // Sticker 3 has no name and a format_type of -1, yet it is kept: the name comes back empty and
    // the format as 1. The entry without an id is dropped.
    EXPECT_EQ(other_stickers(pack, 2, 4, 3),
              (std::vector<PackSticker>{{1, 3, "one"}, {3, 1, ""}}));
    EXPECT_EQ(other_stickers(pack, 0, 13, 2).size(), 2u);
    // A root that is not an object counts as a pack without stickers.
    EXPECT_TRUE(other_stickers(boost::json::parse("[1]"), 0, 4, 3).empty());
    EXPECT_EQ(read_pack_sticker(boost::json::parse("3")), std::nullopt);
}

TEST(StickerPopout, TheRecordTellsAPackStickerFromAServerSticker) {
    EXPECT_EQ(sticker_pack_id(boost::json::parse(R"({"id": "5", "pack_id": "847199849233514549"})")), "847199849233514549");
    // A pack id counts only as text, while the server id below is read from text or from a number.
    EXPECT_FALSE(sticker_pack_id(boost::json::parse(R"({"id": "5", "pack_id": 8471})")));
    EXPECT_EQ(sticker_guild_id(boost::json::parse(R"({"id": "5", "guild_id": "42"})")), 42u);
    EXPECT_EQ(sticker_guild_id(boost::json::parse(R"({"id": "5", "guild_id": 42})")), 42u);
    // The whole text must be digits; stopping at the first bad character would give 4 here.
    EXPECT_FALSE(sticker_guild_id(boost::json::parse(R"({"id": "5", "guild_id": "4x2"})")));
    EXPECT_FALSE(sticker_guild_id(boost::json::parse(R"({"id": "5"})")));

    const auto packs = boost::json::parse(R"({"sticker_packs": [
        {"id": 7, "name": "Numbers"}, "x", {"id": "7", "name": "Wumpus Beyond"}, {"id": "8", "name": "Other"}]})");
    // The pack with the numeric id 7 comes first but does not equal the text "7", and the bare "x"
    // is stepped over.
    const auto found = find_sticker_pack(packs, "7");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at("name").as_string(), "Wumpus Beyond") << "the first whose id is the text";
    EXPECT_FALSE(find_sticker_pack(packs, "9"));
    EXPECT_FALSE(find_sticker_pack(boost::json::parse(R"({"sticker_packs": {}})"), "7"));

    EXPECT_EQ(pack_sentence(found), "This is a Wumpus Beyond sticker.");
    EXPECT_EQ(pack_sentence(boost::json::object{{"id", "7"}}), "This is a Discord sticker.");
    EXPECT_EQ(pack_sentence(std::nullopt), "This is a Discord sticker. They are no longer available.");
}

// The stickers share a travel of 176 points in count - 1 steps: for three, index 1 lands at 176 *
// 1 / 2 = 88. A single sticker has no steps to divide by and stays at 0.
TEST(StickerPopout, StripStickersTouchBothEdges) {
    EXPECT_EQ(strip_left(0, 1), 0.0f);
    EXPECT_EQ(strip_left(0, 2), 0.0f);
    EXPECT_EQ(strip_left(1, 2), 176.0f);
    EXPECT_EQ(strip_left(1, 3), 88.0f);
    EXPECT_EQ(strip_left(2, 3), 176.0f);
}

}  // namespace
}  // namespace kestrava::ui::expression

namespace kestrava::ui::expression {
namespace {

// Zero is a real count and must stay distinct from a missing one, so the result is an optional and
// not a number with 0 as its fallback.
TEST(StickerPopout, OnlyAWholeCountNotBelowZeroMakesTheServerDiscoverable) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {R"({"approximate_presence_count": 0})", 0},      {R"({"approximate_presence_count": 1234})", 1234},
        {R"({"approximate_presence_count": -1})", {}},    {R"({"approximate_presence_count": 2.5})", {}},
        {R"({"approximate_presence_count": "12"})", {}},  {R"({"name": "Guild"})", {}},
    };
    for (const auto& [preview, count] : cases)
        EXPECT_EQ(preview_presence_count(boost::json::parse(preview).as_object()), count) << preview;
    EXPECT_EQ(preview_presence_count(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kestrava::ui::expression
