// The message cache's text form, the message-send body and the user's JSON
// object: exact output, and records that come back equal when read again.
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discord/model/message.hpp"
#include "discord/model/message_send.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::bytes_of;
using model_test::parse;

namespace {

// Sets every key in User's field table, so a user nested in the fixtures leaves no gap for
// collect_gaps to report. Only the id varies, which lets the author, mentions and recipients be
// told apart. The second colour, 4294967295, is the largest 32-bit unsigned value.
std::string user_json(std::string_view id) {
    return std::string(R"({"id":")") + std::string(id) + R"(","username":"ann","global_name":"Ann","discriminator":"0",
      "avatar":"a_1f","bot":true,
      "primary_guild":{"identity_guild_id":"7","identity_enabled":false,"tag":"ANN","badge":"b"},
      "clan":{"identity_guild_id":"8","identity_enabled":true,"tag":"CL","badge":"c"},
      "avatar_decoration_data":{"asset":"deco","sku_id":"9"},"premium_type":2,"banner":"bn","accent_color":16711680,
      "bio":"hi","system":true,"public_flags":64,
      "collectibles":{"nameplate":{"asset":"np/","palette":"sky","label":"L"}},
      "display_name_styles":{"font_id":1,"effect_id":2,"colors":[1,4294967295]}})";
}

// These strings must stay above component and channel: namespace-scope objects in one file are
// initialised from top to bottom, and component concatenates emoji and media while it is being
// built.
const std::string emoji = R"({"id":"77","name":"blob","animated":true})";
const std::string media = R"({"url":"m","proxy_url":"pm","width":1,"height":2,"content_type":"image/png"})";
const std::string embed_media = R"({"url":"u","proxy_url":"p","width":3,"height":4,"placeholder":"ph"})";
const std::string named = R"({"name":"n","url":"u","icon_url":"i","proxy_icon_url":"pi"})";

// Every field of a component, with nested components one level down.
const std::string component = R"({"type":9,"custom_id":"go","style":1,"label":"Go","emoji":)" + emoji +
    R"(,"url":"https://x","disabled":true,"placeholder":"pick",
    "options":[{"label":"A","value":"a","description":"first","emoji":)" + emoji + R"(,"default":true}],
    "components":[{"type":10,"content":"inner"}],"content":"text","accessory":{"type":11,"media":{"url":"acc"}},
    "media":)" + media + R"(,"file":)" + media + R"(,"items":[{"media":)" + media + R"(,"description":"d","spoiler":true}],
    "description":"desc","divider":true,"spacing":2,"accent_color":4294967295,"spoiler":true,"value":"v",
    "required":false,"min_length":1,"max_length":2,"min_values":3,"max_values":4,"component":{"type":10,"content":"c"}})";

// The two overwrites give their type once as text and once as a number, and one has an empty allow
// string, so both forms pass through the round trip. The zero user_limit and negative position are
// values too; collect_gaps counts only null and empty lists as unset.
const std::string channel = R"({"id":"20","type":11,"guild_id":"3","name":"t","topic":"top","bitrate":64000,
    "user_limit":0,"position":-1,"parent_id":"4","recipients":[)" + user_json("5") + R"(],"icon":"ic",
    "permission_overwrites":[{"id":"1","type":"member","allow":"1024","deny":"0"},{"id":"2","type":1,"allow":"","deny":"8"}],
    "last_message_id":"6","message_count":3,"nsfw":true,"rate_limit_per_user":5,"is_message_request":true,
    "is_message_request_timestamp":"r","is_spam":true,"flags":16,"owner_id":"7",
    "thread_metadata":{"archived":true,"locked":true,"create_timestamp":"c"},"applied_tags":["4"],
    "available_tags":[{"id":"4","name":"tag","moderated":true,"emoji_id":"5","emoji_name":"e"}],
    "default_sort_order":1,"default_reaction_emoji":{"emoji_id":"8","emoji_name":"x"},"default_forum_layout":2,
    "default_tag_setting":"match_all","default_thread_rate_limit_per_user":6,"default_auto_archive_duration":1440})";

// A message that sets every field and list of itself and of every record in it.
std::string full_message() {
    return R"({"id":"1100000000000000001","channel_id":"1100000000000000002","guild_id":"1100000000000000003",
      "author":)" + user_json("42") + R"(,"member":{"nick":"annie","roles":["11","12"],
      "display_name_styles":{"font_id":3,"effect_id":4,"colors":[5]}},
      "content":"hello \"quoted\" \\ \n\u0001 é😀","call":{"participants":["42"],"ended_timestamp":"e"},
      "timestamp":"2025-01-01T00:00:00+00:00","edited_timestamp":"2025-01-02T00:00:00+00:00",
      "attachments":[{"id":"5","filename":"a.png","url":"u","proxy_url":"p","content_type":"image/png","width":10,
        "height":20,"size":18446744073709551615,"placeholder":"abc","description":"alt"}],
      "embeds":[{"type":"rich","title":"T","description":"D","url":"https://e","color":255,"author":)" + named +
           R"(,"provider":)" + named + R"(,"image":)" + embed_media + R"(,"thumbnail":)" + embed_media +
           R"(,"video":)" + embed_media + R"(,"fields":[{"name":"n","value":"v","inline":true}],
           "footer":{"text":"f","icon_url":"i","proxy_icon_url":"pi"},"timestamp":"t"}],
      "mentions":[)" + user_json("43") + R"(],"mention_roles":["3","4"],"mention_everyone":true,
      "referenced_message":{"id":"9","content":"earlier","referenced_message":{"id":"8","nonce":5}},
      "type":19,"nonce":{"k":[1,-2,1.5,"s",true,null]},
      "sticker_items":[{"id":"6","name":"wave","format_type":1}],
      "reactions":[{"count":2,"me":true,"emoji":)" + emoji + R"(}],"pinned":true,
      "message_reference":{"type":1,"message_id":"9","channel_id":"10","guild_id":"11"},
      "message_snapshots":[{"message":{"content":"forwarded","embeds":[{"title":"in"}]}}],
      "components":[)" + component + R"(],"application_id":"12","webhook_id":"13","flags":18446744073709551615,
      "interaction_metadata":{"type":2,"name":"cmd","user":)" + user_json("5") + R"(},
      "poll":{"question":{"text":"Q?","emoji":)" + emoji + R"(},
        "answers":[{"answer_id":1,"poll_media":{"text":"A","emoji":)" + emoji + R"(}}],"expiry":"soon",
        "allow_multiselect":true,"layout_type":1,
        "results":{"is_finalized":true,"answer_counts":[{"id":1,"count":3,"me_voted":true}]}},
      "thread":)" + channel + "}";
}

// Nulls and empty lists in written text, outside the places where a record
// holds itself (those end in null or [] at some depth by nature) and the
// free-form nonce.
void collect_gaps(const boost::json::value& value, const std::string& path, bool in_component,
                  std::vector<std::string>& gaps) {
    // An empty string, false and 0 are not gaps, so a fixture value of that kind goes unnoticed
    // here.
    if (value.is_null() || (value.is_array() && value.get_array().empty())) {
        gaps.push_back(path);
        return;
    }
    if (const auto* array = value.if_array()) {
        // Elements share one path without an index: a null title in any embed is reported as
        // .embeds[].title.
        for (const auto& element : *array) collect_gaps(element, path + "[]", in_component, gaps);
    } else if (const auto* object = value.if_object()) {
        for (const auto& member : *object) {
            std::string_view key = member.key();
            // The top-level components list is walked, because in_component is still false when it
            // is reached; from there down the flag stays true, so a nested components list is
            // treated as recursive. Without this stop, the inner component, which sets only type
            // and content, would be reported for everything it leaves out.
            bool recursive = key == "referenced_message" || key == "message" || key == "accessory" ||
                             key == "component" || (in_component && key == "components");
            if (recursive || key == "nonce") {  // the nonce is free-form JSON
                // These keys need only hold an object or a list, and their contents are not
                // examined. The fixture's nonce ends in a null that would otherwise be reported as
                // .nonce.k[].
                if (!member.value().is_object() && !member.value().is_array()) gaps.push_back(path + "." + std::string(key));
                continue;
            }
            collect_gaps(member.value(), path + "." + std::string(key), in_component || key == "components", gaps);
        }
    }
}

// Starts from an empty string on each call, so the returned text holds this one message alone.
std::string written(const Message& message) {
    std::string out;
    message.serialize_json(out);
    return out;
}

}  // namespace

TEST(MessageCacheForm, FullMessagesComeBackEqualThroughTheCacheText) {
    const Message full = model_test::read_ok<Message>(full_message());
    // The reply holds the whole full message, which itself holds a message that holds another, so
    // the list is read back through three levels of references. The default message adds the
    // opposite extreme, with nulls and empty lists.
    Message reply = full;
    reply.id = Id(2);
    reply.referenced_message = full;
    const std::vector<Message> channel{full, reply, Message{}};

    std::string text;
    Message::serialize_json_list(channel, text);
    auto back = Message::vec_from_json_slice(bytes_of(text));
    ASSERT_TRUE(back.has_value()) << back.error().text();
    EXPECT_EQ(*back, channel);

    // Equality alone can't show that a field was carried: one the fixture never sets has its
    // default on both sides and compares equal even if the reader ignores it. Looking for gaps in
    // the written text forces a newly added optional or list field to be given a value in the
    // fixture.
    std::vector<std::string> gaps;
    collect_gaps(parse(written(full)), "", false, gaps);
    EXPECT_TRUE(gaps.empty()) << "the fixture leaves unset: " << ::testing::PrintToString(gaps);

    // An empty list must still be valid JSON, not an empty string.
    std::string empty;
    Message::serialize_json_list({}, empty);
    EXPECT_EQ(empty, "[]");
}

TEST(MessageCacheForm, EveryKeyInDeclarationOrderWithNullAndEmptyLists) {
    // Pins the exact text, so adding, removing or moving a field means changing this string. Ids
    // are quoted even when zero, absent optionals are written as null, and plain strings are
    // written as empty text. In the author object the order is that of User's field table, where
    // system follows bio, and not that of the struct, where system follows bot.
    EXPECT_EQ(written(Message{}),
              R"({"id":"0","channel_id":"0","guild_id":null,"author":{"id":"0","username":"","global_name":null,)"
              R"("discriminator":null,"avatar":null,"bot":false,"primary_guild":null,"clan":null,)"
              R"("avatar_decoration_data":null,"premium_type":null,"banner":null,"accent_color":null,"bio":null,)"
              R"("system":false,"public_flags":0,"collectibles":null,"display_name_styles":null},"member":null,)"
              R"("content":"","call":null,"timestamp":"","edited_timestamp":null,"attachments":[],"embeds":[],)"
              R"("mentions":[],"mention_roles":[],"mention_everyone":false,"referenced_message":null,"type":0,)"
              R"("nonce":null,"sticker_items":[],"reactions":[],"pinned":false,"message_reference":null,)"
              R"("message_snapshots":[],"components":[],"application_id":null,"webhook_id":null,"flags":0,)"
              R"("interaction_metadata":null,"poll":null,"thread":null})");
}

TEST(MessageCacheForm, ValuesAreWrittenInTheirForms) {
    Message message;
    message.content = "q\" b\\ n\n t\t r\r b\b f\f one\x01 del\x7f / é";
    std::string text = written(message);
    // The 7f byte sits in an ordinary literal between two raw ones, because a raw literal would
    // keep the backslash and the letters as text.
    EXPECT_NE(text.find(R"("content":"q\" b\\ n\n t\t r\r b\b f\f one\u0001 del)" "\x7f" R"( / é")"), std::string::npos)
        << text;

    struct NonceCase {
        boost::json::value nonce;
        std::string_view text;
    };
    // The text 123 keeps its quotes and the number 123 has none. The double 2.0 must keep its
    // fraction, because a bare 2 would be read back as an integer and no longer equal the
    // original.
    const NonceCase nonces[] = {{"123", R"("nonce":"123")"}, {123, R"("nonce":123)"}, {-5, R"("nonce":-5)"},
                                {2.0, R"("nonce":2.0)"}, {1.5e300, R"("nonce":1.5e+300)"}};
    for (const auto& c : nonces) {
        message.nonce = c.nonce;
        text = written(message);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        auto back = Message::deserialize_json_str(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->nonce, c.nonce) << c.text;  // an integer stays an integer, a float a float
    }

    Channel thread;
    thread.position = -1;
    // An overwrite's type is written in the form it holds, number or text, and empty allow and
    // deny strings stay empty strings instead of turning into null or 0.
    thread.permission_overwrites = {{.id = Id(1), .type = 1, .allow = "8", .deny = ""},
                                    {.id = Id(2), .type = "role", .allow = "", .deny = "0"}};
    std::string channel_text;
    thread.serialize_json(channel_text);
    EXPECT_NE(channel_text.find(R"("user_limit":0,"position":-1,)"), std::string::npos) << channel_text;
    EXPECT_NE(channel_text.find(R"("permission_overwrites":[{"id":"1","type":1,"allow":"8","deny":""},)"
                                R"({"id":"2","type":"role","allow":"","deny":"0"}])"),
              std::string::npos)
        << channel_text;

    // 2^64-1 is beyond the integers a double can hold exactly, so the id is written as quoted
    // digits, while format_type stays a bare number.
    Id largest(18446744073709551615ULL);
    StickerItem sticker{.id = largest, .name = "s", .format_type = 255};
    std::string sticker_text;
    sticker.serialize_json(sticker_text);
    EXPECT_EQ(sticker_text, R"({"id":"18446744073709551615","name":"s","format_type":255})");
}

TEST(MessageCacheForm, RepliesAndSnapshotsNestWholeMessages) {
    // Built from the oldest message outwards, so each one is complete before it is placed in the
    // next. The snapshot reuses the oldest message, which puts the same record in two places of
    // the text.
    Message oldest;
    oldest.id = Id(1);
    Message middle;
    middle.id = Id(2);
    middle.referenced_message = oldest;
    Message newest;
    newest.id = Id(3);
    newest.referenced_message = middle;
    newest.message_snapshots.push_back(MessageSnapshot{Indirect<Message>(oldest)});

    std::string text = written(newest);
    auto value = parse(text);
    const auto& replied = value.at("referenced_message");
    EXPECT_EQ(replied.at("id"), "2");
    EXPECT_EQ(replied.at("referenced_message").at("id"), "1");
    // The oldest message replies to nothing, and its null is what ends the chain.
    EXPECT_TRUE(replied.at("referenced_message").at("referenced_message").is_null());
    const auto& snapshot = value.at("message_snapshots").at(0).as_object();
    // A snapshot is an object with the single key message, which holds the message itself.
    EXPECT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot.at("message").at("id"), "1");
    EXPECT_EQ(Message::deserialize_json_str(text), newest);
}

TEST(MessageSendBody, PlainReplyAndForwardBodiesByteForByte) {
    MessageSend plain;
    plain.content = "hi";
    plain.nonce = "1300000000000000000";
    // Unlike the cache text, this body leaves out parts that are not set instead of writing null.
    // Content, nonce and tts appear even when empty or false, as the next case shows, and the keys
    // come in alphabetical order.
    EXPECT_EQ(boost::json::serialize(plain.serialize_value()), R"({"content":"hi","nonce":"1300000000000000000","tts":false})");

    MessageSend empty;
    EXPECT_EQ(boost::json::serialize(empty.serialize_value()), R"({"content":"","nonce":"","tts":false})");

    MessageSend reply = plain;
    // A reply's type is not written: the reference holds only its ids. The forward below does
    // carry a type of 1.
    reply.message_reference = OutgoingReference{.type = ReferenceType::reply, .message_id = Id(9), .channel_id = Id(10), .guild_id = Id(11)};
    reply.allowed_mentions = AllowedMentions::without_reply_ping();
    EXPECT_EQ(boost::json::serialize(reply.serialize_value()),
              R"({"allowed_mentions":{"parse":["users","roles","everyone"],"replied_user":false},"content":"hi",)"
              R"("message_reference":{"channel_id":"10","guild_id":"11","message_id":"9"},)"
              R"("nonce":"1300000000000000000","tts":false})");

    MessageSend direct_reply = plain;
    // With no guild the guild_id key is dropped, not written as null. A message id of 0 is still
    // written, since zero is a value and not a sign of absence.
    direct_reply.message_reference = OutgoingReference{.type = ReferenceType::reply, .message_id = Id(0), .channel_id = Id(10), .guild_id = std::nullopt};
    EXPECT_EQ(boost::json::serialize(direct_reply.serialize_value()),
              R"({"content":"hi","message_reference":{"channel_id":"10","message_id":"0"},)"
              R"("nonce":"1300000000000000000","tts":false})");

    // Nothing sets the content here, yet the key is written as an empty string. flags appears only
    // in this body because the earlier ones leave it unset.
    MessageSend forward;
    forward.nonce = "5";
    forward.flags = 4096;
    forward.message_reference =
        OutgoingReference{.type = ReferenceType::forward, .message_id = Id(18446744073709551615ULL), .channel_id = Id(10), .guild_id = Id(3)};
    EXPECT_EQ(boost::json::serialize(forward.serialize_value()),
              R"({"content":"","flags":4096,"message_reference":{"channel_id":"10","guild_id":"3",)"
              R"("message_id":"18446744073709551615","type":1},"nonce":"5","tts":false})");
}

TEST(MessageSendBody, AttachmentsTakeTheirPlaceInKeyOrder) {
    MessageSend send;
    send.content = "files";
    send.nonce = "1";
    // The outer braces make a list with one element, and the pairs of text and value inside it
    // become that element's members, so this is one file object.
    boost::json::array files{{{"filename", "a.png"}, {"id", "0"}, {"uploaded_filename", "x/a.png"}}};
    // The attachments are added to a body that has already been built and must land in sorted
    // position: ahead of content here, and not at the end.
    auto body = MessageSend::with_attachments(send.serialize_value(), files);
    EXPECT_EQ(boost::json::serialize(body),
              R"({"attachments":[{"filename":"a.png","id":"0","uploaded_filename":"x/a.png"}],"content":"files",)"
              R"("nonce":"1","tts":false})");
    // Default-constructed mentions still produce a key, and allowed_mentions sorts before
    // attachments. That moves attachments to index 1, which shows that its place is worked out
    // from the keys present and is not always the front.
    send.allowed_mentions = AllowedMentions{};
    body = MessageSend::with_attachments(send.serialize_value(), files);
    EXPECT_EQ(std::string_view(body.begin()[1].key()), "attachments");
}

TEST(UserValue, EveryKeyInKeyOrderWithNulls) {
    User user;
    user.id = Id(0);
    user.username = "ann";
    // Both ways of leaving a member unset, std::nullopt and empty braces, come out as null.
    user.primary_guild = PrimaryGuild{.identity_guild_id = Id(7), .identity_enabled = std::nullopt, .tag = "T", .badge = {}};
    // An empty Collectibles is present, so it is written as an object whose nameplate is null; a
    // user without one would have null for collectibles itself.
    user.collectibles = Collectibles{};
    user.display_name_styles = DisplayNameStyle{.font_id = 1, .effect_id = 2, .colors = {3}};
    // The value form sorts keys alphabetically at each level, whereas the cache text follows the
    // field tables. It writes null for what is unset, unlike the message-send body.
    EXPECT_EQ(boost::json::serialize(user.serialize_value()),
              R"({"accent_color":null,"avatar":null,"avatar_decoration_data":null,"banner":null,"bio":null,)"
              R"("bot":false,"clan":null,"collectibles":{"nameplate":null},"discriminator":null,)"
              R"("display_name_styles":{"colors":[3],"effect_id":2,"font_id":1},"global_name":null,"id":"0",)"
              R"("premium_type":null,"primary_guild":{"badge":null,"identity_enabled":null,"identity_guild_id":"7",)"
              R"("tag":"T"},"public_flags":0,"system":false,"username":"ann"})");
    // What the writer builds, the reader takes back.
    EXPECT_EQ(User::deserialize_value(user.serialize_value()), user);

    // A Unicode emoji has no id, so the character itself goes into name and id is null.
    EXPECT_EQ(boost::json::serialize(ReactionEmoji::unicode("👍").serialize_value()),
              R"({"animated":false,"id":null,"name":"👍"})");
}
