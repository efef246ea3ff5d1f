/*
 * Checks which emoji sections are built, in what order, and which tiles are locked, for a small
 * world of two servers. The fixture fills one input object; each test changes a few fields, calls
 * `build` and reads the result through `find` and `customs`. Further tests cover the text a pick
 * inserts, the reading of top emoji and the fingerprint that follows the inputs.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "picker/emoji_sections.hpp"

namespace kestrava::ui::expression {
namespace {

using discord::model::GuildEmoji;
using discord::model::Id;

GuildEmoji custom(std::uint64_t id, std::string name, bool animated = false, bool managed = false) {
    GuildEmoji e;
    e.id = Id(id);
    e.name = std::move(name);
    e.animated = animated;
    e.managed = managed;
    return e;
}

constexpr std::uint64_t kHome = 11, kOther = 22;

struct Sections : ::testing::Test {
    std::vector<GuildEmoji> home_emoji{custom(5000000001, "Blob"), custom(5000000002, "dance", true),
                                       custom(5000000009, "gone")};
    std::vector<GuildEmoji> other_emoji{custom(5000000003, "cat"), custom(5000000004, "bot_cat", false, true),
                                        custom(5000000005, "bot_dance", true, true)};
    std::vector<EmojiServer> servers;
    // Puts the other server first on purpose: the expected order still begins with Home, because
    // it is the current server.
    std::vector<std::uint64_t> order{kOther, kHome};
    std::vector<std::string> recent{"👍"};
    EmojiSectionInputs in;

    Sections() {
        // "gone" is unavailable and must not appear in any expected list below.
        home_emoji[2].available = false;
        servers = {{kHome, "Home", "abc", home_emoji}, {kOther, "Other Place", std::nullopt, other_emoji}};
        in.servers = servers;
        in.server_order = order;
        in.recent = recent;
        in.current_server = kHome;
        in.permissions.target_server = kHome;
    }

    std::vector<EmojiSection> build() { return emoji_sections(in); }
    // The pointer refers into `list`, so the list must outlive it. Tests that go on using the
    // section keep the list in a variable.
    static const EmojiSection* find(const std::vector<EmojiSection>& list, std::uint64_t key) {
        for (const auto& s : list)
            if (s.key == key && (s.owner || key < 9 || key >= kFavouritesKey)) return &s;
        return nullptr;
    }
    // Reduces a server section to name and lock pairs. std::get throws on a standard emoji, so a
    // wrong kind of tile fails the test.
    static std::vector<std::pair<std::string, bool>> customs(const EmojiSection& s) {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& tile : s.items) {
            const auto& c = std::get<CustomTile>(tile);
            out.emplace_back(c.name, c.locked);
        }
        return out;
    }
};

TEST_F(Sections, UnsearchedOrderFavouritesTopFrequentServersCategories) {
    discord::settings_proto::Frecency frecency;
    frecency.favorite_emoji = {"100", "5000000003", "nothing_at_all"};
    in.frecency = &frecency;
    in.permissions.external = true;
    const std::vector<std::uint64_t> top{5000000001};
    in.top_emoji = top;
    // `in` holds a pointer to `frecency`, so a use tracked after the assignment is still seen by
    // build.
    frecency.emoji_uses["thumbsup"].track(1000);
    in.minute = 1;

    const auto list = build();
    std::vector<std::uint64_t> keys;
    for (const auto& s : list) keys.push_back(s.key);
    EXPECT_EQ(keys, (std::vector<std::uint64_t>{kFavouritesKey, kTopEmojiKey, kFrequentKey, kHome, kOther, 1, 2, 3, 4,
                                                5, 6, 7, 8}));
    // "100" is a name; a long number is a custom emoji id; unknown names give nothing.
    ASSERT_EQ(list[0].items.size(), 2u);
    EXPECT_EQ(std::get<StandardTile>(list[0].items[0]).emoji, "💯");
    EXPECT_EQ(std::get<CustomTile>(list[0].items[1]).name, "cat");
    EXPECT_EQ(std::get<StandardTile>(list[2].items[0]).name, "thumbsup");
    // Home has an icon hash and gets an image address; the other server has none and falls back to
    // an acronym.
    EXPECT_EQ(list[3].icon, SectionIcon(ServerIcon{"https://cdn.discordapp.com/icons/11/abc.png?size=64"}));
    EXPECT_TRUE(std::holds_alternative<Acronym>(list[4].icon));
    // Favourites, top, frequent and the two servers take indices 0 to 4, so the first category is
    // at 5.
    EXPECT_EQ(standard_emoji_section(list), 5u);
}

// Without premium, a plain emoji is open only in its own server, a managed one also elsewhere, and
// an animated one stays locked even at home. Without the external permission the other server's
// section is missing altogether.
TEST_F(Sections, AvailabilityByPremiumServerManagedAndAnimation) {
    struct Case {
        const char* what;
        // No value stands for a direct message, where no server counts as the user's own, so even
        // Home's "Blob" is locked.
        std::optional<std::uint64_t> target;
        bool premium, external;
        std::vector<std::pair<std::string, bool>> home, other;  // (name, locked); empty: no section
    };
    const Case cases[] = {
        {"own server, no external", kHome, false, false, {{"Blob", false}, {"dance", true}}, {}},
        {"own server, external",
         kHome,
         false,
         true,
         {{"Blob", false}, {"dance", true}},
         {{"cat", true}, {"bot_cat", false}, {"bot_dance", true}}},
        {"direct message",
         std::nullopt,
         false,
         true,
         {{"Blob", true}, {"dance", true}},
         {{"cat", true}, {"bot_cat", false}, {"bot_dance", true}}},
        {"premium",
         kHome,
         true,
         true,
         {{"Blob", false}, {"dance", false}},
         {{"cat", false}, {"bot_cat", false}, {"bot_dance", false}}},
    };
    // The trace names the failing case, since all four share the same assertions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.permissions = {c.target, c.premium, c.external};
        const auto list = build();
        const auto* home = find(list, kHome);
        const auto* other = find(list, kOther);
        ASSERT_TRUE(home);
        EXPECT_EQ(customs(*home), c.home);
        if (c.other.empty()) {
            EXPECT_FALSE(other);
        } else {
            ASSERT_TRUE(other);
            EXPECT_EQ(customs(*other), c.other);
        }
    }
    in.permissions = {std::nullopt, false, true};
    EXPECT_TRUE(find(build(), kHome)->locked) << "every tile locked: the rail shows a lock";
}

TEST_F(Sections, SearchFiltersServersByNameAndCategoriesByRank) {
    in.permissions.external = true;
    // Spaces and colons around the text are stripped and the rest is lower-cased, so a pasted
    // shortcode works as a search.
    in.query = emoji_query(" :Smile: ");
    EXPECT_EQ(in.query, "smile");
    auto list = build();
    // A search drops the frequent section, and Home goes too because none of its emoji match.
    EXPECT_FALSE(find(list, kFrequentKey));
    EXPECT_FALSE(find(list, kHome));
    ASSERT_TRUE(find(list, 1));
    // Table order, not rank order: the grinning face matches by its keyword "smile".
    EXPECT_EQ(std::get<StandardTile>(find(list, 1)->items.front()).name, "grinning");

    in.query = emoji_query("bot cat");  // a space does not match an underscore in a server emoji
    list = build();
    EXPECT_FALSE(find(list, kOther));
    in.query = "bot_";
    list = build();
    EXPECT_EQ(customs(*find(list, kOther)), (std::vector<std::pair<std::string, bool>>{{"bot_cat", false},
                                                                                      {"bot_dance", true}}));
    // Input made only of spaces and colons is the same as no search.
    EXPECT_EQ(emoji_query(" :: "), "");
    in.query = "zzzzqqq";
    EXPECT_TRUE(build().empty());
}

TEST_F(Sections, EnterPicksTheFirstUsableTileAndTonesApply) {
    // A direct message without premium, so both servers' animated "dance" emoji are locked.
    in.permissions = {std::nullopt, false, true};
    in.query = "dance";
    auto list = build();
    // The locked custom tiles come first in the list, so the pick has to pass over them to reach a
    // standard emoji.
    const auto pick = first_usable_tile(list);
    ASSERT_TRUE(pick);
    EXPECT_NE(std::get<StandardTile>(*pick).name.find("danc"), std::string::npos);

    in.query = "bot_dance";
    EXPECT_EQ(first_usable_tile(build()), std::nullopt) << "only locked tiles";

    // The tone is applied while the sections are built, so the tile already carries the toned
    // emoji.
    in.query = "wave";
    in.skin_tone = 3;
    EXPECT_EQ(std::get<StandardTile>(find(build(), 1)->items.front()).emoji, "👋🏽");
}

// A standard tile inserts its emoji, tone included, and not its name. A custom one inserts name
// and id in markup, with an "a" in front when animated.
TEST(EmojiPickText, StandardTextOrCustomMarkup) {
    EXPECT_EQ(inserted_text(StandardTile{"👍🏽", "thumbsup"}), "👍🏽");
    EXPECT_EQ(inserted_text(CustomTile{"blob", 42, false, false}), "<:blob:42>");
    EXPECT_EQ(inserted_text(CustomTile{"party", 43, true, false}), "<a:party:43>");
}

// 40 has rank 1, 30 and 20 share rank 2 and keep the answer's order, and 10 has no rank. The
// negative rank of 50 counts as none, so it follows 10.
TEST(TopEmoji, RankOrderStableWithUnrankedLast) {
    const auto answer = boost::json::parse(R"({"items": [
        {"emoji_id": "30", "emoji_rank": 2}, {"emoji_id": "10"}, {"emoji_id": "20", "emoji_rank": 2},
        {"emoji_id": "40", "emoji_rank": 1}, {"emoji_id": "-5"}, {"emoji_id": "+"}, {"emoji_id": 7}, 3,
        {"emoji_id": "+50", "emoji_rank": -1}]})");
    // "-5", "+", the numeric id 7 and the bare 3 are skipped without spoiling the rest, while
    // "+50" reads as 50.
    EXPECT_EQ(read_top_emoji_items(answer), (std::vector<std::uint64_t>{40, 30, 20, 10, 50}));
    EXPECT_TRUE(read_top_emoji_items(boost::json::parse(R"({"items": 3})")).empty());
}

TEST_F(Sections, WithoutFrecencyTheRecentListNamesItsEmojiWithOrWithoutTheSelector) {
    // The heart is stored with and without the U+FE0F variation selector, and both must find the
    // same name.
    const std::vector<std::string> stored{"👍", "❤\uFE0F", "❤", "not an emoji"};
    in.recent = stored;
    const auto list = build();
    const auto* frequent = find(list, kFrequentKey);
    ASSERT_TRUE(frequent);
    std::vector<std::string> names;
    for (const auto& tile : frequent->items) names.push_back(std::get<StandardTile>(tile).name);
    // Entries are neither merged nor dropped: both hearts stay, and unknown text keeps a tile with
    // an empty name.
    EXPECT_EQ(names, (std::vector<std::string>{"thumbsup", "heart", "heart", ""}));
}

TEST_F(Sections, FingerprintFollowsItsInputsAndTheMinute) {
    const auto first = emoji_sections_fingerprint(in);
    EXPECT_EQ(emoji_sections_fingerprint(in), first);
    in.minute = 1;
    EXPECT_NE(emoji_sections_fingerprint(in), first);
    // The minute goes back to 0 so that only the skin tone differs from `first`; otherwise the
    // last check would pass on the minute alone.
    in.minute = 0;
    in.skin_tone = 2;
    EXPECT_NE(emoji_sections_fingerprint(in), first);
}

}  // namespace
}  // namespace kestrava::ui::expression
