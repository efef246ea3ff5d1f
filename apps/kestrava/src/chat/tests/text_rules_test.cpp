/*
 * Checks the rules that turn stored messages into readable names and previews, and typed text into
 * what is sent. Most tests start from a fresh world() store and change just the part they are
 * about, so no test relies on another. The expected names and ids, such as user 4 as Sam, role 50
 * as mod team and channel 200 as general, come from that shared fixture, and changing it there
 * breaks the tables here. On the sending side, text is trimmed, measured in UTF-16 units, checked
 * against the limit and has its mentions encoded; a refusal leaves it in the composer.
 */
#include <gtest/gtest.h>

#include "chat/composer_rules.hpp"
#include "chat/mention_encoding.hpp"
#include "chat/message_names.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

// The order is the message's member nick, the stored server nick, the global name and then the
// user name, and an empty string counts as absent at the steps tried here. User 4 has a stored
// nick, so "Sam" beats "Global"; user 2 has none and goes on to the global name.
TEST(AuthorName, FirstPresentNameWins) {
    Store store = world();
    struct Case {
        std::optional<std::string> member_nick;
        std::uint64_t author;
        std::optional<std::string> global;
        std::string expected;
    } cases[] = {
        {"Nick", 4, "Global", "Nick"},      // the message's own member nick first
        {"", 4, "Global", "Sam"},           // an empty nick falls through to the stored one
        {std::nullopt, 2, "Global", "Global"},
        {std::nullopt, 2, "", "bob"},       // an empty global name falls through to the user name
    };
    for (const auto& c : cases) {
        Message m = message_at(1, user(c.author, c.author == 4 ? "sam" : "bob"));
        m.guild_id = kGuild;
        m.author.global_name = c.global;
        // The member record is attached only when the case names a nick, so nullopt tests a
        // message without that record and "" tests a record with an empty nick.
        if (c.member_nick) m.member = discord::model::PartialMember{c.member_nick, {}, {}};
        EXPECT_EQ(author_name(store, m), c.expected) << c.expected;
    }
}

// The setting picks one place for the colour: 0 paints the name, 1 paints the dot and 2 paints
// neither. The two functions must never both return a colour for the same setting, or the role
// would be shown twice.
TEST(AuthorColor, RoleColoursOnTheNameOnADotOrNowhere) {
    Store store = world();
    store.guilds[kGuild].roles[1].color = 0x3366CC;
    // User 3 gets the role through the stored member, which is what the lookup falls back on while
    // the message has no member record of its own.
    store.members[GuildUser{kGuild, Id(3)}].roles = {Id(50)};
    Message coloured = message_at(1, user(3, "mod"));
    coloured.guild_id = kGuild;
    Message plain = message_at(1, user(2, "bob"));
    plain.guild_id = kGuild;
    struct Case {
        std::uint8_t role_colors;
        std::optional<std::uint32_t> name, dot;
    } cases[] = {
        {0, 0x3366CC, std::nullopt},
        {1, std::nullopt, 0x3366CC},
        {2, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(author_color(store, coloured, c.role_colors), c.name) << int(c.role_colors);
        EXPECT_EQ(role_dot_color(store, coloured, c.role_colors), c.dot) << int(c.role_colors);
        EXPECT_EQ(author_color(store, plain, c.role_colors), std::nullopt);  // no coloured role
        EXPECT_EQ(role_dot_color(store, plain, c.role_colors), std::nullopt);
    }
    // The message's own member record decides over the stored member.
    coloured.member = discord::model::PartialMember{std::nullopt, {}, {}};
    EXPECT_EQ(author_color(store, coloured, 0), std::nullopt);
}

// A well-formed token with an unknown id becomes a placeholder word, such as @deleted-role, while
// a token that cannot be parsed stays exactly as typed. An empty id, letters among the digits, a
// number too large for an id and an absent closing bracket all count as unparsable.
TEST(PreviewText, TokensBecomeReadableAndMalformedStayLiteral) {
    Store store = world();
    Message m = message_at(1, user(2, "bob"));
    m.guild_id = kGuild;
    const std::pair<std::string, std::string> cases[] = {
        {"hi <@4>", "hi @Sam"},
        {"<@!2>", "@bob"},
        {"<@999>", "@unknown-user"},
        {"<@&50> and <@&77>", "@mod team and @deleted-role"},
        {"in <#200>", "in #general"},
        {"<a:party:123> <:ok:9>", ":party: :ok:"},
        {"<@12ab> <#> <@&> <x>", "<@12ab> <#> <@&> <x>"},
        {"<@99999999999999999999>", "<@99999999999999999999>"},  // beyond 64 bits
        {"unclosed <@4", "unclosed <@4"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(preview_text(store, m, text), expected) << text;
}

TEST(PreviewText, ReplyLineIsTheFirstLineCutAt140Characters) {
    Store store = world();
    Message m = message_at(1, user(2, "bob"));
    // The line ends before the carriage return, so a Windows line break leaves no stray character
    // behind.
    m.content = "first\r\nsecond";
    EXPECT_EQ(reply_preview_line(store, m), "first");
    m.content.clear();
    // Each é is two bytes in UTF-8 but one UTF-16 unit, so the 150 of them take 300 bytes. A cut
    // by bytes would leave 70 letters instead of 140.
    for (int i = 0; i < 150; ++i) m.content += "é";
    EXPECT_EQ(utf16_units(reply_preview_line(store, m)), 140u);
}

// An expected nullopt means that the content is worth showing as it is. A link is replaced by the
// placeholder only when it is the whole trimmed content; one more word, before or after it, keeps
// the text. File endings, hosts and paths are compared without regard to case, as .PNG and
// GIPHY.com/Clips show.
TEST(PreviewText, NothingToReadGivesAPlaceholder) {
    constexpr std::string_view kAttachment = "Click to see attachment";
    struct Case {
        std::string content;
        bool sticker = false;
        std::optional<std::string> embed_type{};
        std::optional<std::string_view> expected{};
    } cases[] = {
        {"  ", false, {}, kAttachment},
        {"", true, {}, "Click to see sticker"},
        // A picture's file name, whatever the host.
        {"https://example.com/cat.PNG", false, {}, kAttachment},
        {"http://example.com/a/b.avif", false, {}, kAttachment},
        {"https://example.com/cat.png look", false, {}, std::nullopt},
        {"https://example.com/cat.png　", false, {}, kAttachment},  // trimmed Unicode space
        {"https://example.com/a b.png", false, {}, std::nullopt},  // white space inside
        // The GIF services' pages, only under their GIF paths.
        {"https://www.tenor.com/view/party-123", false, {}, kAttachment},
        {"https://tenor.com/en-GB/view/party-123", false, {}, kAttachment},
        {"https://tenor.com/search/party", false, {}, std::nullopt},
        {"https://giphy.com/gifs/cat-xyz", false, {}, kAttachment},
        {"https://GIPHY.com/Clips/cat-xyz", false, {}, kAttachment},
        {"https://giphy.com/explore/cat", false, {}, std::nullopt},
        {"https://klipy.com/gif/cat-1", false, {}, kAttachment},
        {"https://klipy.com/clips/cat-1", false, {}, kAttachment},
        {"https://klipy.com/about", false, {}, std::nullopt},
        // Their media hosts, whatever the path.
        {"https://media.tenor.com/abc/party", false, {}, kAttachment},
        {"https://c.tenor.com/abc/party", false, {}, kAttachment},
        {"https://i.giphy.com/abc", false, {}, kAttachment},
        {"https://media4.giphy.com/media/abc/200w", false, {}, kAttachment},
        {"https://static.klipy.com/ii/abc", false, {}, kAttachment},
        {"https://i.imgur.com/abc", false, {}, kAttachment},
        {"https://imgur.com/gallery/abc", false, {}, std::nullopt},
        {"https://cdn.tenor.com/abc", false, {}, std::nullopt},  // not one letter
        {"https://media4.tenor.com/abc", false, {}, std::nullopt},  // "media…" only for the second service
        // A secure link shown by its picture or animation embed.
        {"https://example.com/page", false, "image", kAttachment},
        {"https://example.com/page", false, "gifv", kAttachment},
        {"https://example.com/page", false, "article", std::nullopt},
        {"https://example.com/page", false, {}, std::nullopt},
        {"look https://example.com/page", false, "image", std::nullopt},
        {"words", false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Message m = message_at(1, user(2, "bob"), c.content);
        if (c.sticker) m.sticker_items.emplace_back();
        // The link alone gives no hint in these cases; the embed's type decides, and "article" is
        // not one of the types that count as a picture.
        if (c.embed_type) m.embeds.emplace_back().type = c.embed_type;
        EXPECT_EQ(reply_placeholder(m), c.expected) << c.content;
    }
}

// Names match in any case, but the @ must not follow a letter or a name just encoded: "hi@bob"
// stays, and in "@bob@sam" only the first part changes. The character after the name matters too.
// A hyphen ends a user name, so "@bob-ish" is encoded, yet it may belong to a channel name, so
// "#general-chat" is left alone. Text between paired backticks is copied untouched.
TEST(EncodeMentions, NamesBecomeMarkup) {
    Store store = world();
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"hi @bob", "hi <@2>"},
        {"hi@bob", "hi@bob"},
        {"@Bob, look", "<@2>, look"},
        {"@bobby", "@bobby"},
        {"@bob-ish", "<@2>-ish"},
        {"@mod team ready", "<@&50> ready"},  // the longer role name wins
        {"@mod", "<@3>"},
        {"`@bob` and ```\n@bob\n``` @bob", "`@bob` and ```\n@bob\n``` <@2>"},
        {"` @bob", "` @bob"},  // an unpaired backtick stops the encoding
        {"@EVERYONE @Here", "@everyone @here"},
        {"#general-chat", "#general-chat"},
        {"#general!", "<#200>!"},
        {"#lounge", "#lounge"},  // voice channels are never named
        {"@@bob @bob@sam", "@@bob <@2>@sam"},
        {"end @", "end @"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(encode_mentions(store, text, kChannel), expected) << text;
}

TEST(EncodeMentions, DirectMessagesKnowNoChannelsOrRoles) {
    Store store = world();
    // User names still work in a direct message, whereas the channel and the role, which the same
    // store does know, stay plain text.
    EXPECT_EQ(encode_mentions(store, "#general @bob @mod team @everyone", kDm), "#general <@2> @mod team @everyone");
}

// With both general and general-chat in the store, the longer name must be taken whole. Matching
// the shorter one first would give "<#200>-chat", a link to the wrong channel.
TEST(EncodeMentions, OfTwoChannelsTheOneWholeNameMatches) {
    Store store = world();
    discord::model::Channel chat = store.channels[kChannel];
    // The copy needs its own id before it is stored, because the map key and the id inside the
    // channel have to agree.
    chat.id = Id(202);
    chat.name = "general-chat";
    store.channels[chat.id] = chat;
    EXPECT_EQ(encode_mentions(store, "#general-chat", kChannel), "<#202>");
}

// The limit is 2000 units, and 4000 for an own user whose premium_type is 2. Both are inclusive,
// so the tests try the last length that fits and the first that does not.
TEST(ComposerLength, CountsUtf16Units) {
    Store store = world();
    EXPECT_TRUE(prepare_send(store, kChannel, std::string(2000, 'a')).has_value());
    EXPECT_EQ(prepare_send(store, kChannel, std::string(2001, 'a')).error(), SendRefusal::too_long);
    std::string emoji;
    // One emoji is a single code point but two UTF-16 units, so twenty add 40 and 1961 + 40 = 2001
    // is one too many. Counting code points would give 1981 and let the text through.
    for (int i = 0; i < 20; ++i) emoji += "😀";
    EXPECT_EQ(utf16_units(emoji), 40u);
    EXPECT_EQ(prepare_send(store, kChannel, std::string(1961, 'a') + emoji).error(), SendRefusal::too_long);
    store.me->premium_type = 2;
    EXPECT_TRUE(prepare_send(store, kChannel, std::string(4000, 'a')).has_value());
    EXPECT_EQ(prepare_send(store, kChannel, std::string(4001, 'a')).error(), SendRefusal::too_long);
}

// Only the ends are trimmed. In the second case the four white-space characters in the middle
// count, 1000 + 4 + 996 = 2000, which just fits; in the third, é is one unit and the emoji two.
TEST(ComposerLength, WhiteSpaceAtTheEndsIsNotCounted) {
    Store store = world();
    struct Case {
        std::string text;
        std::size_t length;
    };
    for (const auto& [text, length] : {Case{" \n" + std::string(2000, 'a') + "\n\t ", 2000},
                                       Case{std::string(1000, 'a') + "  \n " + std::string(996, 'b'), 2000},
                                       Case{"\u00e9\U0001F600", 3}}) {
        EXPECT_EQ(send_length(text), length) << text.size();
        EXPECT_TRUE(prepare_send(store, kChannel, text).has_value()) << "inner white space counts, and fits";
    }
    // Trimming does not rescue a text that is too long by itself: 2001 units remain once the two
    // spaces are gone.
    EXPECT_EQ(prepare_send(store, kChannel, "  " + std::string(2001, 'a')).error(), SendRefusal::too_long);
}

TEST(ComposerSend, RefusesWhatCannotBeSent) {
    Store store = world();
    // White space alone is trimmed to nothing and is refused as empty rather than sent as a blank
    // message.
    EXPECT_EQ(prepare_send(store, kChannel, " \n ").error(), SendRefusal::empty);
    store.me.reset();
    EXPECT_EQ(prepare_send(store, kChannel, "hello").error(), SendRefusal::not_signed_in);
}

// submit_text changes the string it is given. On a refusal the draft must stay as it was, so the
// user can shorten it or try again; on success the encoded text is returned and the draft is
// emptied.
TEST(ComposerSend, OnlyATextThatGoesOutLeavesTheComposer) {
    Store store = world();
    std::string text = std::string(2001, 'a');
    EXPECT_EQ(submit_text(store, kChannel, text).refused, SendRefusal::too_long);
    EXPECT_EQ(text.size(), 2001u);
    text = "hi @bob";
    store.me.reset();  // the own user not known yet
    EXPECT_EQ(submit_text(store, kChannel, text).refused, SendRefusal::not_signed_in);
    EXPECT_EQ(text, "hi @bob");
    store.me = user(1, "me");
    EXPECT_EQ(submit_text(store, kChannel, text).send, "hi <@2>");
    EXPECT_TRUE(text.empty());
}

// Editing changes what Enter and Escape do, and an empty composer matters for Up: it starts an
// edit there, but stays with the text field once something is written. Escape outside an edit
// marks as read whether or not there is text.
TEST(ComposerKeys, EachKeyDoesItsOneThing) {
    struct Case {
        ComposerKeys keys;
        bool editing;
        bool empty;
        ComposerCommand expected;
    } cases[] = {
        {{.enter = true}, false, false, ComposerCommand::send},
        {{.enter = true, .shift = true}, false, false, ComposerCommand::line_break},
        {{.enter = true}, true, false, ComposerCommand::save_edit},
        {{.escape = true}, true, false, ComposerCommand::cancel_edit},
        {{.escape = true}, false, false, ComposerCommand::mark_read},  // no edit (a reply took its Escape before)
        {{.escape = true}, false, true, ComposerCommand::mark_read},
        {{.up = true}, false, true, ComposerCommand::start_edit},
        {{.up = true}, false, false, ComposerCommand::none},  // Up moves the caret in a written text
    };
    for (const auto& c : cases) EXPECT_EQ(composer_command(c.keys, c.editing, c.empty), c.expected);
}

// The list runs from oldest to newest, and the three entries after "newest" are each passed over
// for a different reason: another author, not sent yet, and a type 7 system line. The search has
// to go on past all of them instead of giving up at the last message.
TEST(ComposerKeys, UpEditsTheNewestOwnSentMessage) {
    Store store = world();
    auto& list = store.messages[kChannel];
    list.messages.push_back(message_at(1, *store.me, "old"));
    list.messages.push_back(message_at(2, *store.me, "newest"));
    list.messages.push_back(message_at(3, user(2, "bob"), "theirs"));
    Message pending = message_at(4, *store.me, "pending");
    pending.pending = true;
    list.messages.push_back(pending);
    Message joined = message_at(5, *store.me, "");
    joined.type = 7;
    list.messages.push_back(joined);
    const Message* target = newest_own_editable(store, kChannel);
    // The assertion ends the test on a null result, because the next line dereferences the
    // pointer.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->content, "newest");
}

// All three later messages are the user's own, so authorship is not enough to make a message
// editable. A poll, a forward and a deleted message that is still kept in the list are each
// skipped, which leaves the first one.
TEST(ComposerKeys, UpSkipsPollsForwardsAndMessagesKeptAfterDeletion) {
    Store store = world();
    auto& list = store.messages[kChannel];
    list.messages.push_back(message_at(1, *store.me, "editable"));
    Message poll = message_at(2, *store.me, "");
    poll.poll.emplace();
    Message forward = message_at(3, *store.me, "");
    forward.message_reference = discord::model::IncomingReference{
        .type = discord::model::ReferenceType::forward, .message_id = {}, .channel_id = {}, .guild_id = {}};
    forward.message_snapshots.emplace_back();
    Message deleted = message_at(4, *store.me, "kept by the logger");
    deleted.deleted = true;
    for (Message* m : {&poll, &forward, &deleted}) list.messages.push_back(*m);
    const Message* target = newest_own_editable(store, kChannel);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->content, "editable");
    // A plain reply that references a message (not a forward) stays editable.
    Message reply = message_at(5, *store.me, "reply");
    // Type 19 with a default reference shows that neither the type nor the mere presence of a
    // reference rules a message out.
    reply.type = 19;
    reply.message_reference = discord::model::IncomingReference{};
    list.messages.push_back(reply);
    EXPECT_EQ(newest_own_editable(store, kChannel)->content, "reply");
}

}  // namespace
}  // namespace kestrava::chat

namespace kestrava::chat {
namespace {

// The letter picks the lookup: u for users, r for roles and c for channels. An unknown user still
// gets a word to show, but an unknown role or channel gives no name, so the caller can tell that
// it was not found.
TEST(MentionNames, MentionsInTextShowNamesFromTheStore) {
    using namespace testing;
    const Store store = world();
    const Message in_guild = message_at(1000, user(2, "bob"));
    struct Case {
        char kind;
        std::uint64_t id;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {'u', 4, "Sam"},            // the server nickname
        {'u', 2, "bob"},
        {'u', 999, "unknown-user"},
        {'r', 50, "mod team"},
        {'r', 51, std::nullopt},    // a role the server does not have: the id stays
        {'c', 200, "general"},
        {'c', 777, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mention_text_name(store, in_guild, c.kind, Id(c.id)), c.name) << c.kind << c.id;
    Message in_dm = in_guild;
    // Changing the channel alone is enough to lose role 50, which was found just above, so the
    // server is worked out from the message's channel.
    in_dm.channel_id = kDm;
    EXPECT_FALSE(mention_text_name(store, in_dm, 'r', Id(50))) << "no server, no roles";
}

}  // namespace
}  // namespace kestrava::chat
