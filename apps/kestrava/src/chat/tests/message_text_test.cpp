// The rules of a message's text in its row: which messages show only their
// picture embed, the spacing of compact rows, and the freshness of the
// hovered-message record that animates an avatar.

#include <gtest/gtest.h>

#include "chat/message_decorations.hpp"
#include "chat/message_list.hpp"
#include "chat/message_text.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

TEST(MediaLinkOnly, OneLinkWithAPictureEmbedStandsForTheText) {
    struct Case {
        const char* content;
        const char* embed_type;  // null: no embed
        bool only;
    } cases[] = {
        {"https://cdn.example/cat.png", "image", true},
        {"  https://cdn.example/cat.gif\n", "gifv", true},   // white space around is trimmed
        {"http://cdn.example/cat.png", "image", true},
        {"https://cdn.example/cat.png look", "image", false},  // a word after the link
        {"https://cdn.example/a\u00A0b.png", "image", false},  // Unicode white space inside
        {"https://example.com/page", "link", false},           // the embed is no picture
        {"https://cdn.example/cat.png", nullptr, false},
        {"cdn.example/cat.png", "image", false},
        {"ftp://cdn.example/cat.png", "image", false},
    };
    for (const auto& c : cases) {
        Message m = message_at(1, user(2, "bob"), c.content);
        if (c.embed_type) {
            discord::model::Embed embed;
            embed.type = c.embed_type;
            m.embeds.push_back(embed);
        }
        EXPECT_EQ(is_media_link_only(m), c.only) << c.content;
    }
}

TEST(RowSpacing, CompactRowsSitOnePointApart) {
    EXPECT_EQ(row_spacing(false, 16, false), 2);
    EXPECT_EQ(row_spacing(true, 16, false), 18);
    EXPECT_EQ(row_spacing(false, 16, true), 1);
    EXPECT_EQ(row_spacing(true, 16, true), 17);
}

TEST(HoveredMessage, FreshForTwoPassesOnItsOwnMessage) {
    const HoveredMessage record{Id(7), 10};
    EXPECT_TRUE(hover_is_fresh(record, Id(7), 10));
    EXPECT_TRUE(hover_is_fresh(record, Id(7), 12));
    EXPECT_FALSE(hover_is_fresh(record, Id(7), 13));
    EXPECT_FALSE(hover_is_fresh(record, Id(8), 10));
    EXPECT_FALSE(hover_is_fresh(std::nullopt, Id(7), 10));
}

}  // namespace
}  // namespace kestrava::chat
