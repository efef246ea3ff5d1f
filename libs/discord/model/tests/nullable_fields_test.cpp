// The fields the service's published API description marks nullable read null
// as their absent value, in every input form, so one such field never costs
// the whole record (or the guild or message that holds it).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "discord/model/activity.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/channel.hpp"
#include "discord/model/connected_account.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/model/user.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

namespace {

// Returns the check instead of running it. The record type is fixed here and hidden behind
// std::function, which lets one table hold cases for different records.
template <class T>
std::function<void()> reads_as_default(const char* json) {
    // Only the pointer is captured, so the text must outlive the returned function; the string
    // literals passed below do. Comparing with T{} also shows that a null left no other field
    // changed.
    return [json] { EXPECT_EQ(read_ok<T>(json), T{}) << json; };
}

struct NullableCase {
    const char* record;
    std::function<void()> check;
};

}  // namespace

TEST(NullableFields, EachDocumentedNullReadsAsTheAbsentValue) {
    // The fixtures hold nulls only, apart from the array form of Sticker. That form has no keys,
    // so it must fill the places before and between its nulls, and it uses 0 and "" because they
    // equal the defaults and keep the comparison with Sticker{} valid.
    const NullableCase cases[] = {
        {"Sticker", reads_as_default<Sticker>(R"({"description": null, "format_type": null})")},
        {"Sticker in array form", reads_as_default<Sticker>(R"([0, "", null, "", null])")},
        {"ConnectedAccount", reads_as_default<ConnectedAccount>(R"({"name": null})")},
        {"User", reads_as_default<User>(R"({"avatar": null, "banner": null, "accent_color": null,
                                             "global_name": null, "avatar_decoration_data": null,
                                             "collectibles": null, "primary_guild": null})")},
        {"PrimaryGuild", reads_as_default<PrimaryGuild>(R"({"identity_guild_id": null, "identity_enabled": null,
                                                            "tag": null, "badge": null})")},
        {"AvatarDecoration", reads_as_default<AvatarDecoration>(R"({"sku_id": null})")},
        {"Message", reads_as_default<Message>(R"({"edited_timestamp": null, "nonce": null,
                                                  "interaction_metadata": null, "referenced_message": null})")},
        {"MessageCall", reads_as_default<MessageCall>(R"({"ended_timestamp": null})")},
        {"ReactionEmoji", reads_as_default<ReactionEmoji>(R"({"id": null, "name": null})")},
        {"Role", reads_as_default<Role>(R"({"icon": null, "unicode_emoji": null})")},
        {"Guild", reads_as_default<Guild>(R"({"icon": null, "banner": null})")},
        {"Channel", reads_as_default<Channel>(R"({"last_message_id": null, "parent_id": null, "topic": null,
                                                  "default_reaction_emoji": null, "default_sort_order": null,
                                                  "default_forum_layout": null, "default_tag_setting": null})")},
        {"ForumTag", reads_as_default<ForumTag>(R"({"moderated": null, "emoji_id": null, "emoji_name": null})")},
        {"PartialMember", reads_as_default<PartialMember>(R"({"nick": null})")},
        {"AppInfo", reads_as_default<AppInfo>(R"({"icon": null})")},
    };
    for (const auto& c : cases) {
        // The comparison sits in one lambda shared by the table, so a failure there points to the
        // same source line for each case; the trace adds the record's name.
        SCOPED_TRACE(c.record);
        c.check();
    }
}

// A failed element would fail the list and with it the guild, so this reads a null format one
// level down, beside a sticker that has one.
TEST(NullableFields, AStickerWithoutAFormatKeepsItsGuildAndTheOtherStickers) {
    const auto guild = read_ok<Guild>(R"({"id": "1", "name": "Crabs", "stickers": [
        {"id": "5", "name": "wave", "tags": "wave", "format_type": null},
        {"id": "6", "name": "clap", "tags": "clap", "format_type": 1}]})");
    // ASSERT ends the test on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(guild.stickers.size(), 2U);
    EXPECT_EQ(guild.name, "Crabs");
    // The null reads as 0, the same value as a missing format_type.
    EXPECT_EQ(guild.stickers[0].format_type, 0);
    EXPECT_EQ(guild.stickers[1].format_type, 1);
}

// Null stays an error where the description does not allow it.
TEST(NullableFields, UndocumentedNullsStillFail) {
    EXPECT_EQ(read_error<Sticker>(R"({"name": null})"), "invalid type: null, expected a string");
    // The rule belongs to the record, not to the key: Sticker accepts a null format_type, while
    // StickerItem refuses it.
    EXPECT_EQ(read_error<StickerItem>(R"({"format_type": null})"), "invalid type: null, expected u8");
    EXPECT_EQ(read_error<ConnectedAccount>(R"({"verified": null})"), "invalid type: null, expected a boolean");
    EXPECT_EQ(read_error<Role>(R"({"color": null})"), "invalid type: null, expected u32");
}
