#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "picker/sticker_popout.hpp"
#include "picker/stickers.hpp"

namespace kestrava::ui::expression {
namespace {

TEST(StickerPopout, SentencesAndTheSubscriptionButton) {
    struct Case {
        StickerAvailability a;
        std::string_view begins;
        bool button;
    };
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
    EXPECT_EQ(sticker_availability_text({}).size(), 112u);
    // Premium types 1 and 3 count as Zovar here too, so such a user is never told to subscribe.
    EXPECT_FALSE(offers_subscription({has_zovar(1), true, true, false}));
}

TEST(StickerPopout, PackStickersSkipBadEntriesAndTheShownOne) {
    const auto pack = boost::json::parse(R"({"stickers": [
        {"id": "1", "name": "one", "format_type": 3}, {"name": "no id"}, {"id": 2}, {"id": "3", "format_type": -1},
        {"id": "4", "name": "four"}]})");
    EXPECT_EQ(other_stickers(pack, 2, 4, 3),
              (std::vector<PackSticker>{{1, 3, "one"}, {3, 1, ""}}));
    EXPECT_EQ(other_stickers(pack, 0, 13, 2).size(), 2u);
    EXPECT_TRUE(other_stickers(boost::json::parse("[1]"), 0, 4, 3).empty());
    EXPECT_EQ(read_pack_sticker(boost::json::parse("3")), std::nullopt);
}

}  // namespace
}  // namespace kestrava::ui::expression
