// The shell's small shared operations: nonces and JSON helpers.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "app/shared_ops.hpp"
#include "emoji/lookups.hpp"
#include "store/store.hpp"
#include "ui/image_url.hpp"

namespace {

using namespace std::chrono;
namespace app = kestrava::app;

// Tests pass an exact instant as milliseconds since the Unix epoch, which is where system_clock
// starts counting.
system_clock::time_point unix_ms(std::int64_t ms) { return system_clock::time_point(milliseconds(ms)); }

TEST(Nonce, ServiceMillisecondsAboveTwelveCounterBits) {
    // The first number is the start of 2015 in Unix milliseconds, so this instant lies 1000 ms
    // after the service's own epoch.
    const auto at = unix_ms(1'420'070'400'000 + 1000);
    // The counter keeps its low twelve bits: 4097 is 4096 + 1, so 1 is left. With 1000 ms shifted
    // up by 22 bits the text is "4194304001". An unmasked counter would spill into the bits above
    // it.
    EXPECT_EQ(app::nonce_text(at, 4097), std::to_string((1000ull << 22) | 1));
    EXPECT_EQ(app::nonce_text(unix_ms(1'000'000'000'000), 7), "7") << "a clock before 2015 gives the counter alone";
    // Both calls get the same instant, so the difference has to come from something other than the
    // time.
    const auto first = app::new_nonce(at);
    EXPECT_NE(first, app::new_nonce(at)) << "two nonces in one millisecond";
}

TEST(SharedJson, FindByIdTextMatchesStringIdsOnly) {
    // The numeric 12 and the bare 7 are passed over without an error. Of the two entries with the
    // text id "12" the first wins, hence n is 2 below.
    const auto list = boost::json::parse(R"([{"id":12,"n":1},7,{"id":"12","n":2},{"id":"12","n":3}])");
    const auto found = kestrava::ui::json::find_by_id_text(list, "12");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, boost::json::parse(R"({"id":"12","n":2})"));
    EXPECT_FALSE(kestrava::ui::json::find_by_id_text(list, "13"));
    // The top level must be an array. A lone object finds nothing, even though its own id matches.
    EXPECT_FALSE(kestrava::ui::json::find_by_id_text(boost::json::parse(R"({"id":"12"})"), "12"));
}

TEST(SharedJson, SpotifyConnectionIsAnExactType) {
    // The rows cover an empty list, a match, a match but for its capital letter, a match behind
    // entries of the wrong shape, and an object where a list is expected.
    const struct {
        const char* json;
        bool spotify;
    } cases[] = {{"[]", false},
                 {R"([{"type":"spotify"}])", true},
                 {R"([{"type":"Spotify"}])", false},
                 {R"([1,{"type":2},{"type":"github"},{"type":"spotify"}])", true},
                 {R"({"type":"spotify"})", false}};
    for (const auto& c : cases) EXPECT_EQ(kestrava::ui::has_spotify_connection(boost::json::parse(c.json)), c.spotify)
        << c.json;
}

// Only the ends are cut: the space between a and b stays, and text made of nothing but blanks
// becomes empty. Tabs and line ends count as blanks too.
TEST(SharedText, TrimmedTextDropsSpaceAtBothEnds) {
    EXPECT_EQ(app::trimmed_text("  a b \n"), "a b");
    EXPECT_EQ(app::trimmed_text(" \t "), "");
}

using discord::model::Id;

// Only the fields the name lookup is tested with are filled in. A missing global name stays
// nullopt, which is a different case from an empty one.
discord::model::User user(std::uint64_t id, std::string name, std::optional<std::string> global = std::nullopt) {
    discord::model::User u;
    u.id = Id(id);
    u.username = std::move(name);
    u.global_name = std::move(global);
    return u;
}

TEST(AuthorName, StoreNicknameThenMemberNicknameThenGlobalThenUserName) {
    kestrava::Store store;
    // The key pairs server 1 with user 7, so this nickname is found for the first row only; the
    // rows for server 2 have to fall through to the next source.
    store.members.emplace(kestrava::GuildUser{Id(1), Id(7)}, [] {
        kestrava::GuildMember member;
        member.nick = "Server Nick";
        return member;
    }());
    // An absent nickname and an empty one are both tried, since either must give way to the global
    // name.
    const std::optional<std::string> none, empty = "", member = "Member Nick";
    const struct {
        std::optional<Id> guild;
        discord::model::User author;
        std::optional<std::string> member_nick;
        std::string name;
    } cases[] = {
        {Id(1), user(7, "seven", "Seven"), member, "Server Nick"},
        {Id(2), user(7, "seven", "Seven"), member, "Member Nick"},  // no nickname in that server
        {Id(2), user(7, "seven", "Seven"), empty, "Seven"},
        {Id(2), user(7, "seven", ""), none, "seven"},  // an empty global name falls back
        {std::nullopt, user(8, "eight"), none, "eight"},
    };
    for (const auto& c : cases) {
        // The two ids and the text "hi" come back unchanged in the entry; the name is the one part
        // that is chosen.
        const auto entry = app::author_name_entry(store, Id(40), Id(41), c.guild, c.author, c.member_nick, "hi");
        EXPECT_EQ(entry, (app::AuthorNameEntry{Id(40), Id(41), c.name, "hi"})) << c.name;
    }
}

TEST(VoiceLookups, OnlyInACallAndOnlyForTheChannelsOccupants) {
    kestrava::Store store;
    // User 7 is entered both as a voice state of channel 50 and in that channel's list of
    // occupants, so the lookups find the user whichever of the two they read.
    store.voice_states.emplace(kestrava::ChannelUser{Id(50), Id(7)}, kestrava::VoiceFlags{});
    store.voice_channel_users[Id(50)] = {Id(7)};
    EXPECT_TRUE(app::user_in_my_voice_channel(store, Id(50), Id(7)));
    EXPECT_FALSE(app::user_in_my_voice_channel(store, Id(51), Id(7))) << "in another channel than mine";
    EXPECT_FALSE(app::user_in_my_voice_channel(store, std::nullopt, Id(7))) << "no call";
    // This is the one call that holds. Each of the four after it changes a single argument, so
    // each condition is shown to be needed by itself.
    EXPECT_TRUE(app::user_listed_for_channel(store, Id(50), Id(50), true, Id(7)));
    EXPECT_FALSE(app::user_listed_for_channel(store, Id(50), Id(50), false, Id(7)));
    EXPECT_FALSE(app::user_listed_for_channel(store, std::nullopt, Id(50), true, Id(7)));
    EXPECT_FALSE(app::user_listed_for_channel(store, Id(50), Id(52), true, Id(7)));
    EXPECT_FALSE(app::user_listed_for_channel(store, Id(50), Id(50), true, Id(8)));
}

TEST(CustomStatusEmoji, ServerEmojiByIdAnimatedWhenAServerSaysSoElseTheUnicodeImage) {
    kestrava::Store store;
    EXPECT_EQ(app::custom_status_emoji_image(store), std::nullopt);
    store.custom_status = kestrava::CustomStatus{};
    store.custom_status->text = "away";
    EXPECT_EQ(app::custom_status_emoji_image(store), std::nullopt) << "a status without an emoji";
    store.custom_status->emoji_name = "party";
    store.custom_status->emoji_id = Id(99);
    // No server in the store lists emoji 99 yet, so the still image is the answer until one does.
    EXPECT_EQ(app::custom_status_emoji_image(store), kestrava::ui::emoji_url(99, false, 48));
    discord::model::Guild guild;
    guild.id = Id(3);
    discord::model::GuildEmoji party;
    party.id = Id(99);
    party.name = "party";
    party.animated = true;
    // The status carries only the id and the name; whether the picture moves is read from the
    // emoji list of a server that has it.
    guild.emojis.push_back(party);
    store.guilds.emplace(guild.id, guild);
    EXPECT_EQ(app::custom_status_emoji_image(store), kestrava::ui::emoji_url(99, true, 48));
    // Without an id the name itself is taken as the emoji's characters and leads to a picture by
    // its code.
    store.custom_status->emoji_id.reset();
    store.custom_status->emoji_name = "\xF0\x9F\x8E\x89";
    EXPECT_EQ(app::custom_status_emoji_image(store), kestrava::emoji::image_code("\xF0\x9F\x8E\x89"));
}

TEST(StatusReplyText, QuotedHeaderThenTheQuotedStatus) {
    EXPECT_EQ(kestrava::ui::profile::reply_text("Replied", "Bee", "afk"), "> -# *Replied to Bee's status*\n> afk\n");
    // An empty status leaves out the second quoted line instead of quoting nothing. Both forms end
    // in a line break, so what is typed next starts on a line of its own outside the quote.
    EXPECT_EQ(kestrava::ui::profile::reply_text("Reacted", "Bee", ""), "> -# *Reacted to Bee's status*\n");
}

}  // namespace
