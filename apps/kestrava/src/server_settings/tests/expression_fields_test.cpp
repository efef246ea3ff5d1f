// What a related-emoji text reads as, for a sticker's "tags" and a sound's emoji.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/expression_fields.hpp"

namespace settings_test {
namespace {

using Kind = ss::EmojiInput::Kind;

TEST(RelatedEmoji, TextsReadAsUnicodeCustomOrNothing) {
    std::vector<discord::model::GuildEmoji> custom(2);
    custom[0].name = "ghost";  // listed without an id
    custom[1].id = Id(900);
    custom[1].name = "crab_wave";
    custom[1].animated = true;
    struct Case {
        std::string_view typed;
        Kind kind;
        std::string_view emoji, name;
        std::uint64_t id;
    };
    const Case cases[] = {
        {"🔥", Kind::unicode, "🔥", "fire", 0},       {" :fire: ", Kind::unicode, "🔥", "fire", 0},
        {"::fire::", Kind::unicode, "🔥", "fire", 0}, {"fire", Kind::unicode, "🔥", "fire", 0},
        {":crab_wave:", Kind::custom, "", "", 900},   {"ghost", Kind::none, "", "", 0},
        {"not an emoji", Kind::none, "", "", 0},      {"::", Kind::none, "", "", 0},
        {"", Kind::none, "", "", 0},
    };
    for (const Case& c : cases) {
        const auto input = ss::parse_emoji_input(c.typed, custom);
        EXPECT_EQ(input.kind, c.kind) << c.typed;
        EXPECT_EQ(input.emoji, c.emoji) << c.typed;
        EXPECT_EQ(input.name, c.name) << c.typed;
        EXPECT_EQ(input.id.value_or(Id(0)), Id(c.id)) << c.typed;
    }
    EXPECT_TRUE(ss::parse_emoji_input(":crab_wave:", custom).animated);
    EXPECT_EQ(ss::parse_emoji_input("crab_wave").kind, Kind::none) << "without the server's emoji";
}

TEST(RelatedEmoji, AStickersTagsNameItsEmoji) {
    EXPECT_EQ(ss::sticker_tags("🔥"), std::optional<std::string>("fire"));
    EXPECT_EQ(ss::sticker_tags(":fire:"), std::optional<std::string>("fire"));
    EXPECT_EQ(ss::sticker_tags("fire"), std::optional<std::string>("fire"));
    EXPECT_FALSE(ss::sticker_tags("crab_wave"));
    EXPECT_FALSE(ss::sticker_tags(" "));
}

}  // namespace
}  // namespace settings_test
