// The entry points each record offers beside the plain readers: one shape
// already known, optional, boxed, list and map fields; the array form's edge
// cases across the record families; and the readers with rules of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "discord/model/activity.hpp"
#include "discord/model/commerce.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"
#include "discord/model/soundboard.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using namespace discord::commerce;
using model_test::bytes_of;
using model_test::parse;

namespace {

// An outcome as one text: "ok" or the error message.
template <class T>
std::string outcome(const ReadResult<T>& result) {
    return result ? "ok" : result.error().message;
}

// The record read in its known shape, owned and borrowed, agrees with the entry
// reader; the borrowed reader leaves its input as it was.
template <class T>
void shape_entries_agree(std::string_view json) {
    const auto value = parse(json);
    const auto expected = T::deserialize_value_ref(value);
    auto copy = value;
    if (value.is_array()) {
        EXPECT_TRUE(model_test::same_outcome(T::visit_value_array_ref(value.get_array()), expected)) << json;
        EXPECT_TRUE(model_test::same_outcome(T::visit_value_array(std::move(copy.as_array())), expected)) << json;
    } else {
        EXPECT_TRUE(model_test::same_outcome(T::visit_value_object_ref(value.get_object()), expected)) << json;
        EXPECT_TRUE(model_test::same_outcome(T::visit_value_object(std::move(copy.as_object())), expected)) << json;
    }
    EXPECT_EQ(value, parse(json)) << "the borrowed value is unchanged";
}

}  // namespace

TEST(EntryPoints, KnownShapesReadLikeTheEntryReaders) {
    shape_entries_agree<Message>(R"([1, 2, null, {"id": "3", "username": "u"}, null, "hi"])");
    shape_entries_agree<Message>(R"({"id": 1, "author": [3, "u"], "nonce": {"a": [1]}})");
    shape_entries_agree<Message>(R"([1, 2, null, null])");
    shape_entries_agree<Channel>(R"({"id": "9", "recipients": [[1, "a"]], "available_tags": null})");
    shape_entries_agree<StickerItem>(R"(["1", "a", 1, 4])");
    shape_entries_agree<Role>(R"([1, "r", 0, 0, "8", null, null, false, false, false, {"premium_subscriber": null}])");
    shape_entries_agree<Relationship>(R"({"id": "5", "type": 300})");
    shape_entries_agree<Quest>(R"(["1", {"starts_at": "s"}, [null, null, null, {"task": [30]}]])");
}

TEST(EntryPoints, OptionalEntriesReadNullAsNone) {
    EXPECT_EQ(*Poll::deserialize_value_opt(parse("null")), std::nullopt);
    EXPECT_EQ(*Poll::deserialize_value_ref_opt(parse("{}")), Poll{});
    EXPECT_EQ(*Poll::deserialize_json_str_opt(" null "), std::nullopt);
    EXPECT_EQ(*Poll::deserialize_json_slice_opt(bytes_of("[]")), Poll{});
    EXPECT_EQ(Poll::deserialize_value_ref_opt(parse("5")).error().message, "invalid type: integer `5`, expected struct Poll");
    EXPECT_EQ(Poll::deserialize_json_str_opt("nulx").error().message, "expected ident");
    EXPECT_EQ(*Id::deserialize_json_str_opt("null"), std::nullopt);
    EXPECT_EQ(*Id::deserialize_value_opt(parse(R"("+7")")), Id(7));
}

TEST(EntryPoints, BoxedEntriesHoldTheRecordApart) {
    auto boxed = Message::boxed_deserialize_value(parse(R"({"id": "4"})"));
    ASSERT_TRUE(boxed && boxed->has_value());
    EXPECT_EQ((*boxed)->id, Id(4));
    EXPECT_EQ(Message::boxed_deserialize_value(parse("null")).error().message, "invalid type: null, expected struct Message");
    EXPECT_FALSE(Channel::boxed_deserialize_value_opt(parse("null"))->has_value());
    EXPECT_EQ(Component::boxed_deserialize_value_opt(parse("[2]")).value()->type, 2);
}

TEST(EntryPoints, ListAndMapFieldsNeedTheirKind) {
    EXPECT_EQ(Attachment::vec_deserialize_value(parse("null")).error().message, "invalid type: null, expected a sequence");
    EXPECT_EQ(Embed::vec_deserialize_value_ref(parse("{}")).error().message, "invalid type: map, expected a sequence");
    EXPECT_EQ(Id::vec_deserialize_value_ref(parse(R"(["123", 456])")), (std::vector<Id>{Id(123), Id(456)}));
    EXPECT_EQ(Id::vec_from_json_slice(bytes_of(R"(["1", null])")).error().message,
              "invalid type: null, expected a snowflake id");

    // Mixed shapes read in order; the first failing element fails the list.
    auto embeds = Embed::vec_visit_value_array(parse(R"([["rich", "T"], {"title": "U"}])").as_array());
    ASSERT_TRUE(embeds);
    EXPECT_EQ((*embeds)[0].title, "T");
    EXPECT_EQ((*embeds)[1].title, "U");
    EXPECT_EQ(outcome(EmbedField::vec_visit_value_array_ref(parse(R"([["a", "b"], [5, "c"], ["d", "e"]])").as_array())),
              "invalid type: integer `5`, expected a string");
    EXPECT_EQ(outcome(EmbedField::vec_from_value_seq_ref(parse("[null]").as_array())),
              "invalid type: null, expected struct EmbedField");
    EXPECT_TRUE(ForumTag::vec_visit_value_array_ref(parse("[]").as_array())->empty());

    auto prices = ShopPrice::map_deserialize_value(parse(R"({"0": {"country_prices": ["US", [[499, "usd", 2]]]}})"));
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->at("0").country_prices.prices.at(0).amount, 499U);
    EXPECT_EQ(ShopPrice::map_deserialize_value(parse("[]")).error().message, "invalid type: sequence, expected a map");
    EXPECT_EQ(QuestProgress::map_visit_value_object(parse(R"({"a": [1], "b": {"value": "x"}})").as_object()).error().message,
              "invalid type: string \"x\", expected f64");
    EXPECT_TRUE(QuestTask::map_visit_value_object(parse("{}").as_object())->empty());
}

// Array-form cases of every record family that the object tests do not meet.
// A surplus element fails differently by input form, so these read values.
TEST(ArrayForm, PositionsNullsAndLengthsAcrossTheFamilies) {
    struct Case {
        const char* json;
        std::function<std::string(const boost::json::value&)> read;
        std::string expected;
    };
    auto as = [](auto tag) {
        using T = typename decltype(tag)::type;
        return [](const boost::json::value& value) {
            auto borrowed = T::deserialize_value_ref(value);
            auto owned = T::deserialize_value(boost::json::value(value));
            EXPECT_TRUE(model_test::same_outcome(borrowed, owned));
            return outcome(borrowed);
        };
    };
    auto sticker = as(std::type_identity<StickerItem>{});
    const Case cases[] = {
        {R"(["123"])", sticker, "ok"},
        {R"([1, "a", 1, {}])", sticker, "invalid length 4, expected fewer elements in array"},
        {R"([1, null, 1, {}])", sticker, "invalid type: null, expected a string"},
        {R"([1, 2, null, null])", as(std::type_identity<Message>{}), "invalid type: null, expected struct User"},
        {"[null]", as(std::type_identity<MessageSnapshot>{}), "invalid type: null, expected struct Message"},
        {"[{}, null]", as(std::type_identity<MessageSnapshot>{}), "invalid length 2, expected fewer elements in array"},
        {R"([1, 2, null, {}, null, "", null, "", null, [], [], [], [], false, null, 0, null, [], [], false, null, [], [],
             null, null, 0, null, null, null, "surplus"])",
         as(std::type_identity<Message>{}), "invalid length 30, expected fewer elements in array"},
        {"[null]", as(std::type_identity<Component>{}), "invalid type: null, expected u8"},
        {"[2.0]", as(std::type_identity<Component>{}), "invalid type: floating point `2.0`, expected u8"},
        {"[null]", as(std::type_identity<MediaItem>{}), "invalid type: null, expected struct UnfurledMedia"},
        {R"(["u", null, 4294967296])", as(std::type_identity<EmbedMedia>{}),
         "invalid value: integer `4294967296`, expected u32"},
        {R"(["q"])", as(std::type_identity<Poll>{}), "invalid type: string \"q\", expected struct PollMedia"},
        {R"([1, 0, null, null, null, null, null, 0, null, [], null, [], null, null, false, null])",
         as(std::type_identity<Channel>{}), "invalid type: null, expected u32"},
        {R"([1, 0, null, null, null, null, null, 0, null, [], null, [], null, null, false, 0, false, null, false, null,
             null, 5])",
         as(std::type_identity<Channel>{}), "invalid type: integer `5`, expected struct ThreadMetadata"},
        {"[null]", as(std::type_identity<GuildEmoji>{}), "ok"},
        {"[null, null, null]", as(std::type_identity<GuildEmoji>{}), "invalid type: null, expected a boolean"},
        {R"([1, 2, 1024])", as(std::type_identity<PermissionOverwrite>{}), "invalid type: integer `1024`, expected a string"},
        {R"([1, "r", 0, 0, 8])", as(std::type_identity<Role>{}), "invalid type: integer `8`, expected a string"},
        {R"([1, "g", null, null, 5])", as(std::type_identity<Guild>{}),
         "invalid type: integer `5`, expected a list, or its JSON text"},
        {R"([1, "g", null, null, null, null, null, null, false, null, null, null, null, null, null, null, -1])",
         as(std::type_identity<Guild>{}), "invalid value: integer `-1`, expected u64"},
        {R"([1, "p", null, null])", as(std::type_identity<GuildProfile>{}), "invalid type: null, expected u64"},
        {R"([7, null])", as(std::type_identity<DisplayNameStyle>{}), "invalid type: null, expected u32"},
        {R"([null])", as(std::type_identity<ProfileEffectRef>{}), "invalid type: null, expected a snowflake id"},
        {R"([null])", as(std::type_identity<UserProfile>{}), "invalid type: null, expected struct User"},
        {R"([null])", as(std::type_identity<ProfileWidget>{}), "invalid type: null, expected struct ProfileWidgetData"},
        {R"(["steam", 1])", as(std::type_identity<ConnectedAccount>{}), "invalid type: integer `1`, expected a string"},
        {R"([0, "n", null, null, null, null, null, null, null, null, 0, {}])", as(std::type_identity<Activity>{}),
         "invalid length 12, expected fewer elements in array"},
        {R"(["x", null, {}])", as(std::type_identity<ActivityTimestamps>{}),
         "invalid length 3, expected fewer elements in array"},
        {R"([["a", "b"]])", as(std::type_identity<ActivityParty>{}), "invalid type: sequence, expected a string"},
        {R"(["a", "b", null, null, null])", as(std::type_identity<ClientStatus>{}),
         "invalid length 5, expected fewer elements in array"},
        {R"([1, 300])", as(std::type_identity<Relationship>{}), "invalid value: integer `300`, expected u8"},
        {R"(["u", "s", null, null, "480"])", as(std::type_identity<Gif>{}), "invalid type: string \"480\", expected f32"},
        {R"(["u", "s", null, null, null])", as(std::type_identity<Gif>{}), "invalid type: null, expected f32"},
        {"[null]", as(std::type_identity<QuestProgress>{}), "invalid type: null, expected f64"},
        {"[1, 2]", as(std::type_identity<QuestProgress>{}), "invalid length 2, expected fewer elements in array"},
        {"[-1]", as(std::type_identity<Money>{}), "invalid value: integer `-1`, expected u64"},
        {"[0, null, 256]", as(std::type_identity<Money>{}), "invalid type: null, expected a string"},
        {"[256]", as(std::type_identity<ShopItem>{}), "invalid value: integer `256`, expected u8"},
        {R"([1, "a", "b", 256])", as(std::type_identity<ShopProduct>{}), "ok"},
        {"[null, null, null, null]", as(std::type_identity<QuestUserStatus>{}), "invalid type: null, expected a map"},
        {R"(["s", "e", null])", as(std::type_identity<QuestConfig>{}), "invalid type: null, expected struct QuestApp"},
        {R"(["s", "e", {}, {}, {}, null, {}, null])", as(std::type_identity<QuestConfig>{}), "ok"},
        {R"([1, 0, 0, null, null, null, null, [], 9])", as(std::type_identity<Subscription>{}),
         "invalid length 9, expected fewer elements in array"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(parse(c.json)), c.expected) << c.json;

    // Shapes mix at every level, and nested records take the other shape.
    auto message = model_test::read_ok<Message>(R"([1, 2, null, {"id": 3, "username": "u"}, [null, ["5"]]])");
    EXPECT_EQ(message.author.username, "u");
    EXPECT_EQ(message.member->roles, std::vector<Id>{Id(5)});
    auto embed = model_test::read_ok<Embed>(R"([null, null, null, null, null, null, null, ["u", "p", 3]])");
    EXPECT_EQ(embed.image, (EmbedMedia{.url = "u", .proxy_url = "p", .width = 3, .height = {}, .placeholder = {}}));
    auto media = parse(R"(["u", null, 1, 2, "last"])");
    EXPECT_EQ(UnfurledMedia::deserialize_value_ref(media)->content_type, "last");
    EXPECT_EQ(EmbedMedia::deserialize_value_ref(media)->placeholder, "last");
}

TEST(KeyMatchers, WholeKeysExactlyAsTheRecordsSpellThem) {
    EXPECT_EQ(ShopItem::field_index("thumbnailPreviewSrc"), 4U);
    EXPECT_EQ(ShopItem::field_index("thumbnail_preview_src"), 5U);
    EXPECT_EQ(QuestUserStatus::field_index("enrolled"), 4U);
    EXPECT_EQ(QuestUserStatus::field_index("progress"), 3U);
    EXPECT_EQ(InteractionMetadata::field_index("id"), 3U);
    EXPECT_EQ(ClientStatus::field_index("Desktop"), 4U);
    EXPECT_EQ(ActivityAssets::field_index("small_text"), 3U);
    // A key with an escaped letter is the same key once decoded.
    EXPECT_EQ(model_test::read_ok<StickerItem>(R"({"\u0069d": "5"})").id, Id(5));
}

TEST(TextForm, NullsCountAsGivenAndSnapshotsNestWithinTheBudget) {
    EXPECT_EQ(User::deserialize_json_str(R"({"bio": null, "bio": "x"})").error().message, "duplicate field `bio`");
    EXPECT_EQ(User::deserialize_json_slice(bytes_of(R"({"bio": null, "bio": "x"})")).error().message,
              "duplicate field `bio`");
    EXPECT_EQ(ForumTag::deserialize_json_str(R"({"moderated": null, "moderated": true})").error().message,
              "duplicate field `moderated`");
    EXPECT_EQ(Role::deserialize_json_str(R"({"tags": null, "tags": {}})").error().message, "duplicate field `tags`");

    // In the cached array each message costs one level and each forwarded
    // snapshot three more: 41 nested snapshots read, a 42nd is too deep.
    auto chain = [](int snapshots) {
        std::string text = "[{";
        for (int i = 0; i < snapshots; ++i) text += R"("message_snapshots": [{"message": {)";
        for (int i = 0; i < snapshots; ++i) text += "}}]";
        return text + "}]";
    };
    EXPECT_TRUE(Message::vec_from_json_slice(bytes_of(chain(41))));
    EXPECT_EQ(Message::vec_from_json_slice(bytes_of(chain(42))).error().message, "recursion limit exceeded");
}

TEST(GuildLists, ListOrItsJsonTextDirectly) {
    EXPECT_TRUE(list_or_json_text<Role>(parse("null"))->empty());
    EXPECT_EQ(list_or_json_text<Sticker>(parse(R"([{"id": "6"}])"))->at(0).id, Id(6));
    EXPECT_EQ(list_or_json_text<GuildEmoji>(parse(R"(" [{\"name\": \"e\"}] ")"))->at(0).name, "e");
    EXPECT_EQ(list_or_json_text<Channel>(parse(R"("[null]")")).error().text(),
              "invalid type: null, expected struct Channel at line 1 column 5");
    EXPECT_EQ(list_or_json_text<Channel>(parse(R"("[] x")")).error().text(), "trailing characters at line 1 column 4");
    EXPECT_EQ(list_or_json_text<Role>(parse(R"("   ")")).error().message, "EOF while parsing a value");
    EXPECT_EQ(list_or_json_text<Role>(parse("{}")).error().text(), "invalid type: map, expected a list, or its JSON text");
    EXPECT_EQ(list_or_json_text<Role>(parse("true")).error().message,
              "invalid type: boolean `true`, expected a list, or its JSON text");
}

TEST(GuildLists, RoleTagsMarkTheBoostersRoleAlone) {
    struct Case {
        const char* json;
        std::optional<bool> tags;
    };
    const Case cases[] = {{R"({"premium_subscriber": null})", true}, {R"({"bot_id": "1"})", false},
                          {"[]", false},  {"5", false}, {R"("premium_subscriber")", false}, {"null", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(Role::tags_premium_subscriber_ref(parse(c.json)), c.tags) << c.json;
        auto from_text = Role::tags_premium_subscriber_json_str(c.json);
        ASSERT_TRUE(from_text) << c.json;
        EXPECT_EQ(*from_text, c.tags) << c.json;
    }
    EXPECT_EQ(Role::tags_premium_subscriber_json_str("nulx").error().message, "expected ident");
    EXPECT_EQ(Role::tags_premium_subscriber_json_str(R"({"a": [})").error().message, "expected value");
}

TEST(SoundboardSound, EveryKeyFallsBackAndOnlyTheIdDecides) {
    struct IdCase {
        const char* sound_id;
        std::optional<std::uint64_t> id;
    };
    const IdCase ids[] = {{R"("123")", 123}, {R"("+123")", 123}, {"123", 123}, {R"("")", {}},  {R"("+")", {}},
                          {R"("-5")", {}},   {R"("12a")", {}},   {"-5", {}},    {"1.5", {}},    {"null", {}}};
    for (const auto& c : ids) {
        auto sound = SoundboardSound::from_value(parse(std::string(R"({"sound_id": )") + c.sound_id + "}"));
        EXPECT_EQ(sound ? std::optional(sound->sound_id.value) : std::nullopt, c.id) << c.sound_id;
    }
    EXPECT_FALSE(SoundboardSound::from_value(parse("{}")));
    EXPECT_FALSE(SoundboardSound::from_value(parse(R"([{"sound_id": 1}])")));

    SoundboardSound fallbacks;
    fallbacks.sound_id = Id(1);
    EXPECT_EQ(SoundboardSound::from_value(parse(R"({"sound_id": 1})")), fallbacks);
    auto sound = SoundboardSound::from_value(
        parse(R"({"sound_id": 1, "name": "", "volume": 2, "emoji_id": "", "emoji_name": "", "guild_id": "9",
                  "available": false})"));
    EXPECT_EQ(sound, (SoundboardSound{.sound_id = Id(1), .name = "", .volume = 2.0F, .emoji_id = {}, .emoji_name = {},
                                      .guild_id = Id(9), .available = false}));
    sound = SoundboardSound::from_value(
        parse(R"({"sound_id": 1, "name": 5, "volume": "0.5", "emoji_id": 4, "emoji_name": "x", "guild_id": "9",
                  "available": 0})"),
        Id(3));
    EXPECT_EQ(sound, (SoundboardSound{.sound_id = Id(1), .name = "Sound", .volume = 1.0F, .emoji_id = Id(4),
                                      .emoji_name = "x", .guild_id = Id(3), .available = true}));
    EXPECT_EQ(SoundboardSound::from_value(parse(R"({"sound_id": 1, "volume": 0.5, "available": null})"))->volume, 0.5F);
}
