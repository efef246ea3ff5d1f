/*
 * Checks the upload line, when stickers move and when a message is marked as edited in its status
 * line.
 */
#include <gtest/gtest.h>

#include "chat/body_extras.hpp"

namespace kestrava::chat {
namespace {

TEST(BodyExtras, UploadLineAndStickerMotion) {
    EXPECT_EQ(uploading_text(1), "Uploading 1 file…");
    EXPECT_EQ(uploading_text(3), "Uploading 3 files…");
    struct Case {
        std::uint8_t setting;
        bool hovered;
        bool moves;
    };
    // Setting 0 moves in any case and 1 under the pointer; 2, and an unknown value such as 7, stay
    // still even when hovered.
    for (const Case c : {Case{0, false, true}, {1, false, false}, {1, true, true}, {2, true, false}, {7, true, false}})
        EXPECT_EQ(animate_sticker(c.setting, c.hovered), c.moves) << int(c.setting) << c.hovered;
}

TEST(BodyExtras, WhenTheStatusLineSaysEdited) {
    discord::model::Message m;
    EXPECT_FALSE(shows_edited_status(m));
    m.edited_timestamp = "2026-12-18T10:00:00+00:00";
    EXPECT_FALSE(shows_edited_status(m));  // no text: the lone mark under the components instead
    m.content = "now";
    EXPECT_TRUE(shows_edited_status(m));
    // With the text gone again, the kept version alone must bring the mark back.
    m.content.clear();
    m.edit_history.push_back({"before", "2026-12-18T09:00:00+00:00"});
    EXPECT_TRUE(shows_edited_status(m));  // kept versions: above the attachments, with the tooltip
}

}  // namespace
}  // namespace kestrava::chat
