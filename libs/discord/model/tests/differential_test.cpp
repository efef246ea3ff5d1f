// The same fixtures read as JSON values and as JSON text give identical
// records, or identical error messages (apart from the text position).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "discord/model/activity.hpp"
#include "discord/model/commerce.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"
#include "read_forms.hpp"

using namespace discord::model;

namespace {

const char* const rich_message = R"({
  "id": "1100000000000000001", "channel_id": "1100000000000000002", "guild_id": "1100000000000000003",
  "author": {"id": "42", "username": "ann", "global_name": "Ann", "discriminator": "0", "avatar": "a_1f",
             "primary_guild": {"identity_guild_id": "7", "identity_enabled": true, "tag": "ANN", "badge": "b"},
             "avatar_decoration_data": {"asset": "deco", "sku_id": "8"}, "premium_type": 2, "accent_color": 16711680,
             "public_flags": 64, "collectibles": {"nameplate": {"asset": "np/", "palette": "sky", "label": "L"}},
             "display_name_styles": {"font_id": 1, "effect_id": 2, "colors": [1, 2]}},
  "member": {"nick": "annie", "roles": ["11", 12], "display_name_styles": [3, 4, [5]]},
  "content": "hello \u00e9\ud83d\ude00 \"quoted\"\n", "call": {"participants": ["42"], "ended_timestamp": null},
  "timestamp": "2025-01-01T00:00:00+00:00", "edited_timestamp": null,
  "attachments": [{"id": "5", "filename": "a.png", "url": "u", "proxy_url": "p", "content_type": "image/png",
                   "width": 10, "height": 20, "size": 1234, "placeholder": "abc", "description": "alt", "ephemeral": false}],
  "embeds": [{"type": "rich", "title": "T", "color": 0, "author": ["auth", "https://a"],
              "image": {"url": "https://x/y.gif?z", "proxy_url": "https://p/y.gif", "width": 1, "height": 2},
              "fields": [{"name": "n", "value": "v", "inline": true}, ["n2", "v2"]],
              "footer": {"text": "f", "icon_url": null}, "timestamp": "t"}],
  "mentions": [{"id": 1}, [2, "two"]], "mention_roles": ["3", 4], "mention_everyone": true,
  "referenced_message": {"id": "9", "content": "earlier", "referenced_message": {"id": "8", "nonce": 5}},
  "type": 19, "nonce": "123", "tts": false,
  "sticker_items": [{"id": "6", "name": "wave", "format_type": 1}],
  "reactions": [{"count": 2, "me": true, "emoji": {"id": null, "name": "\ud83d\udc4d"}},
                [1, false, ["77", "blob", true]]],
  "pinned": false, "message_reference": {"type": 0, "message_id": "9", "channel_id": "1100000000000000002"},
  "message_snapshots": [{"message": {"content": "forwarded", "embeds": [], "attachments": []}}, {}],
  "components": [{"type": 1, "components": [
      {"type": 2, "style": 1, "label": "Go", "custom_id": "go", "emoji": {"name": "x"}, "disabled": false},
      {"type": 3, "custom_id": "s", "options": [{"label": "A", "value": "a", "default": true, "emoji": null}],
       "min_values": 1, "max_values": 2},
      [9, null, null, null, null, null, false, null, [], [], "text", {"type": 11, "media": {"url": "m"}}]]},
    {"type": 12, "items": [{"media": {"url": "i", "content_type": "image/gif"}, "spoiler": true}]},
    {"type": 14, "divider": true, "spacing": 2, "accent_color": 4294967295, "component": {"type": 10, "content": "c"}}],
  "application_id": null, "webhook_id": "13", "flags": 18446744073709551615,
  "interaction_metadata": {"id": "99", "type": 2, "name": "cmd", "user": {"id": "5"}},
  "poll": {"question": {"text": "Q?"}, "answers": [{"answer_id": 1, "poll_media": {"text": "A", "emoji": {"name": "e"}}}],
           "expiry": "soon", "allow_multiselect": true, "layout_type": 1,
           "results": {"is_finalized": false, "answer_counts": [{"id": 1, "count": 3, "me_voted": true}]}},
  "thread": {"id": "20", "type": 11, "guild_id": "3", "name": "t", "user_limit": null, "position": -1,
             "permission_overwrites": [{"id": "1", "type": "member", "allow": "1024", "deny": "0"}, ["2", 0]],
             "thread_metadata": {"archived": true, "locked": false}, "applied_tags": null,
             "available_tags": [{"id": "4", "name": "tag", "moderated": null}],
             "default_reaction_emoji": {"emoji_name": "x"}, "flags": null}
})";

const char* const rich_guild = R"({
  "id": "3", "name": "Guild", "icon": "i", "owner_id": 42,
  "roles": [{"id": "3", "name": "@everyone", "color": 0, "position": 0, "permissions": "1071698660929",
             "hoist": false, "managed": false, "mentionable": false},
            {"id": "4", "name": "boost", "tags": {"premium_subscriber": null}, "color": 16777215}],
  "emojis": "[{\"id\": null, \"name\": \"e\", \"animated\": true, \"available\": false}]",
  "stickers": [{"id": "6", "name": "s", "tags": "wave", "format_type": 1, "guild_id": "3"}],
  "channels": "[{\"id\": \"10\", \"type\": 0, \"permission_overwrites\": [{\"id\": \"3\", \"type\": 0}]}]",
  "unavailable": false, "banner": null, "premium_tier": 2, "premium_subscription_count": 14,
  "premium_progress_bar_enabled": true, "features": ["COMMUNITY", "NEWS"], "boost_features": null,
  "profile": {"tag": "G", "badge": "b"}, "member_count": 1234, "lazy": true
})";

const char* const rich_profile = R"({
  "user": {"id": "42", "username": "ann", "banner": "bn"},
  "user_profile": {"bio": "hi", "pronouns": "she", "banner": "a_1f", "accent_color": null,
                   "theme_colors": [1, 2, 3], "profile_effect": {"id": "5", "sku_id": null}},
  "guild_member_profile": null,
  "guild_member": {"nick": "n", "roles": ["1"], "joined_at": "j", "display_name_styles": null},
  "badges": [{"id": "staff", "description": "Staff", "icon": "ic", "link": "https://l"}], "guild_badges": [],
  "premium_since": "p", "mutual_guilds": [{"id": "7", "nick": null}, ["8"]], "mutual_friends": [{"id": "9"}],
  "mutual_friends_count": 1,
  "connected_accounts": [{"type": "steam", "id": "765", "name": "s", "verified": true,
                          "metadata": {"created_at": "x", "game_count": 12}}],
  "widgets": [{"data": {"type": "favorite_games", "games": [{"game_id": "3", "comment": null, "tags": ["fun"]}]}}]
})";

struct Fixture {
    const char* name;
    std::function<void(std::string_view)> read;
    std::string json;
};

template <class T>
void agree(std::string_view json) {
    (void)model_test::read_every_form<T>(json);
}

template <class T>
void agree_and_fail(std::string_view json) {
    EXPECT_FALSE(model_test::read_every_form<T>(json)) << json;
}

std::string with(std::string base, std::string_view from, std::string_view to) {
    auto at = base.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    base.replace(at, from.size(), to);
    return base;
}

}  // namespace

TEST(Differential, RichRecordsReadTheSameInEveryForm) {
    const Fixture fixtures[] = {
        {"message", agree<Message>, rich_message},
        {"guild", agree<Guild>, rich_guild},
        {"profile", agree<UserProfile>, rich_profile},
        {"activity", agree<Activity>,
         R"({"type": 2, "name": "Spotify", "state": "s", "details": "d", "emoji": {"name": "e", "id": "1"},
             "application_id": 123, "timestamps": {"start": "1700000000000", "end": 1.5e3},
             "assets": ["spotify:abc", "L"], "sync_id": "x", "party": {"id": "p", "size": [1, 2]}, "flags": 48})"},
        {"quests", agree<discord::commerce::QuestList>,
         R"({"quests": [{"id": "1", "config": {"starts_at": "a", "application": {"id": "2", "name": "G"},
             "task_config_v2": {"tasks": {"WATCH_VIDEO": {"type": "WATCH_VIDEO", "target": 900,
               "assets": {"video": ["u", 1, 2]}}}, "join_operator": "or"},
             "rewards_config": {"rewards": [{"type": 4, "messages": ["n", "a n"], "orb_quantity": 700}]}},
             "user_status": {"progress": {"WATCH_VIDEO": {"value": 12.5}}}}]})"},
        {"shop", agree<discord::commerce::Shop>,
         R"({"categories": [{"sku_id": "1", "name": "c", "products": [{"sku_id": "2", "type": 256,
             "items": [{"type": 1, "sku_id": "3", "thumbnailPreviewSrc": "t"}],
             "prices": {"4": {"country_prices": {"country_code": "US", "prices": [[499, "usd", 2]]}}}}]}]})"},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        fixture.read(fixture.json);
    }
}

TEST(Differential, ErrorsDeepInsideRecordsAreTheSameInEveryForm) {
    const Fixture fixtures[] = {
        {"bad id in thread overwrite", agree_and_fail<Message>, with(rich_message, R"(["2", 0])", R"(["", 0])")},
        {"type 256", agree_and_fail<Message>, with(rich_message, R"("type": 19)", R"("type": 256)")},
        {"null content deep in a referenced message", agree_and_fail<Message>,
         with(rich_message, R"("content": "earlier")", R"("content": null)")},
        {"snapshot message null", agree_and_fail<Message>, with(rich_message, R"({"message": {"content")", R"({"message": null, "x": {"content")")},
        {"component child a string", agree_and_fail<Message>, with(rich_message, R"({"type": 10, "content": "c"})", R"("c")")},
        {"accent colour too large", agree_and_fail<Message>, with(rich_message, "4294967295", "4294967296")},
        {"media item null media", agree_and_fail<Message>, with(rich_message, R"({"media": {"url": "i")", R"({"media": null, "m": {"url": "i")")},
        {"null for a component's flag in array form", agree_and_fail<Message>,
         with(rich_message, R"([9, null, null)", R"([9, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null)")},
        {"bad role inside the roles text", agree_and_fail<Guild>, with(rich_guild, R"(\"type\": 0)", R"(\"type\": 0.5)")},
        {"negative member count", agree_and_fail<Guild>, with(rich_guild, "1234", "-1")},
        {"feature not a string", agree_and_fail<Guild>, with(rich_guild, R"("NEWS")", "5")},
        {"theme colour a float", agree_and_fail<UserProfile>, with(rich_profile, "[1, 2, 3]", "[1, 2.0]")},
        {"game id null", agree_and_fail<UserProfile>, with(rich_profile, R"("game_id": "3")", R"("game_id": null)")},
        {"account id a number", agree_and_fail<UserProfile>, with(rich_profile, R"("id": "765")", R"("id": 765)")},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        fixture.read(fixture.json);
    }
}

TEST(Differential, RichMessageFieldsLandWhereTheTableSays) {
    auto message = model_test::read_ok<Message>(rich_message);
    EXPECT_EQ(message.id, Id(1100000000000000001ULL));
    EXPECT_EQ(message.member->display_name_styles->colors, (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(message.referenced_message->referenced_message->id, Id(8));
    EXPECT_EQ(message.nonce_string(), "123");
    EXPECT_EQ(message.reactions[1].emoji.name, "blob");
    EXPECT_EQ(message.message_snapshots[0].message->content, "forwarded");
    EXPECT_EQ(message.message_snapshots[1].message->content, "");
    EXPECT_EQ(message.components[0].components[2].accessory->type, 11);
    EXPECT_EQ(message.components[2].component->content, "c");
    EXPECT_EQ(message.flags, 18446744073709551615ULL);
    EXPECT_EQ(message.thread->permission_overwrites[0].allow_bits(), 1024U);
    EXPECT_EQ(message.thread->available_tags[0].moderated, false);
    EXPECT_EQ(message.interaction_metadata->user->id, Id(5));
    EXPECT_FALSE(message.pending);
    // Copies are deep and compare equal.
    Message copy = message;
    EXPECT_EQ(copy, message);
    copy.referenced_message->content = "changed";
    EXPECT_NE(copy, message);
}
