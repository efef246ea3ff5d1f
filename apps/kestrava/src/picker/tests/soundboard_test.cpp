/*
 * Checks the soundboard's rules without a real call: who may play a sound, how loud, how lists are
 * ordered, where the pop-up sits, and which incoming effects are heard. Most functions are pure
 * and take the call state, the last sound sent and the time as arguments, so the tests choose each
 * moment exactly. Two parts keep state: the per-server lists, which dispatches change step by
 * step, and the previews, which remember a wanted volume until a download is reported back. In
 * both, each check builds on the calls before it.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "media/audio.hpp"
#include "picker/soundboard.hpp"

namespace kestrava::ui::soundboard {
namespace {

using namespace std::chrono_literals;
using discord::model::Id;

// Without a guild the sound counts as a default one that belongs to no server, which several rules
// below depend on.
SoundboardSound sound(std::uint64_t id, std::string name, std::optional<std::uint64_t> guild = {},
                      bool available = true) {
    SoundboardSound s;
    s.sound_id = Id(id);
    s.name = std::move(name);
    if (guild) s.guild_id = Id(*guild);
    s.available = available;
    return s;
}

TEST(SoundboardLoudness, ClampedSoundTimesBothPercentages) {
    // 0.5 * 0.80 * 0.50 = 0.2. Just the sound's own volume is clamped to 0 to 1; the percentages
    // are not, as the last check shows.
    EXPECT_FLOAT_EQ(loudness(0.5f, 80, 50), 0.2f);
    EXPECT_FLOAT_EQ(loudness(3.0f, 100, 100), 1.0f);
    EXPECT_FLOAT_EQ(loudness(-1.0f, 100, 100), 0.0f);
    EXPECT_FLOAT_EQ(loudness(1.0f, 0, 100), 0.0f);
    EXPECT_FLOAT_EQ(loudness(1.0f, 100, 150), 1.5f) << "no upper bound on the percentages";
}

TEST(SoundboardUse, WhoMayPlayWhichSound) {
    const auto own = sound(1, "a", 10), other = sound(2, "b", 20), builtin = sound(3, "c"),
               gone = sound(4, "d", 10, false);
    struct Case {
        const SoundboardSound* s;
        std::optional<std::uint64_t> call_server;
        bool zovar, usable;
    };
    // A server's sound needs a call on that server unless zovar is set; a default sound needs
    // neither. An unavailable sound is refused even with both the right server and zovar.
    const Case cases[] = {
        {&own, 10, false, true},       {&other, 10, false, false}, {&builtin, 10, false, true},
        {&builtin, std::nullopt, false, true}, {&own, std::nullopt, false, false}, {&other, 10, true, true},
        {&gone, 10, true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sound_usable(*c.s, c.call_server, c.zovar), c.usable) << c.s->name;
}

TEST(SoundboardLists, FrequentlyUsedAtMostSixByCountThenName) {
    std::vector<SoundboardSound> known;
    // Names run from b for id 1 to i for id 8, so name order equals id order until id 2 is
    // renamed.
    for (std::uint64_t id = 1; id <= 8; ++id) known.push_back(sound(id, std::string(1, char('a' + id))));
    known[1].name = "Zed";  // id 2: upper case sorts before lower case
    // Id 99 has the highest count but is not a known sound; it must be dropped before the cut to
    // six, or it would take a place. Id 7 is the one cut off, and id 8 was never used.
    const std::unordered_map<std::uint64_t, std::uint32_t> uses{{1, 5}, {2, 2}, {3, 2}, {4, 2}, {5, 1},
                                                                {6, 1}, {7, 1}, {99, 50}};
    const auto ids_of = [](const std::vector<std::pair<std::uint32_t, SoundboardSound>>& list) {
        std::vector<std::uint64_t> ids;
        for (const auto& [count, s] : list) ids.push_back(s.sound_id.value);
        return ids;
    };
    const std::vector<std::vector<SoundboardSound>> one_server{known};
    EXPECT_EQ(ids_of(frequently_used(uses, {}, one_server)), (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(frequently_used({}, {}, one_server).empty());

    // The default sounds count as known as much as the servers' own.
    const std::vector<SoundboardSound> defaults{sound(20, "Quack"), sound(21, "Ba dum tss")};
    const std::vector<std::vector<SoundboardSound>> sound_servers{{sound(30, "Horn", 10)}, {sound(40, "Bell", 11)}};
    const std::unordered_map<std::uint64_t, std::uint32_t> mixed{{20, 3}, {40, 2}, {30, 1}, {21, 1}, {99, 9}};
    // Sounds 21 and 30 tie at one use, and Ba dum tss sorts before Horn. Lists from several
    // servers and the defaults compete in one ranking.
    EXPECT_EQ(ids_of(frequently_used(mixed, defaults, sound_servers)), (std::vector<std::uint64_t>{20, 40, 21, 30}));

    std::vector<ServerSounds> servers{
        {1, "beta", std::nullopt}, {2, "Alpha", std::nullopt}, {3, "zeta", std::nullopt}, {4, "alp", std::nullopt}};
    // Server 3 is pinned to the front although zeta would sort last; the rest follow by name
    // without regard to case.
    sort_server_sections(servers, 3);
    EXPECT_EQ(servers[0].id, 3u);
    EXPECT_EQ(servers[1].name, "alp");
    EXPECT_EQ(servers[2].name, "Alpha");

    std::vector<ServerSounds> unpinned{{1, "Alphabet", std::nullopt}, {2, "ALPHA", std::nullopt}, {3, "alpha", std::nullopt},
                                       {4, "Éclair", std::nullopt},   {5, "éa", std::nullopt}};
    // With nothing pinned the names alone decide. Ids 2 and 3 are equal once lower-cased and keep
    // their order. Éclair comes after éa because c follows a; a fold limited to ASCII would leave
    // É ahead of é and swap them.
    sort_server_sections(unpinned, std::nullopt);
    std::vector<std::uint64_t> order;
    for (const auto& server : unpinned) order.push_back(server.id);
    EXPECT_EQ(order, (std::vector<std::uint64_t>{2, 3, 1, 5, 4}))
        << "a prefix first, ALPHA ties alpha, É lower-cased as é";

    const std::vector<SoundboardSound> section{sound(1, "Airhorn"), sound(2, "Cricket")};
    EXPECT_EQ(filter_sounds(section, "air").size(), 1u);
    // An empty filter keeps the whole section.
    EXPECT_EQ(filter_sounds(section, "").size(), 2u);
    EXPECT_TRUE(filter_sounds(section, "zzz").empty());
}

TEST(SoundboardPopup, PlacementSendBodyDefaultsAndEchoes) {
    // The pop-up is 500 wide and centred on the button: (600 + 640) / 2 - 250 = 370. It stays 8
    // from each screen edge, so the rightmost position on this screen is 1920 - 500 - 8 = 1412.
    EXPECT_FLOAT_EQ(popup_left(600, 640, 0, 1920), 370);
    EXPECT_FLOAT_EQ(popup_left(10, 30, 0, 1920), 8);
    EXPECT_FLOAT_EQ(popup_left(1900, 1920, 0, 1920), 1412);
    // Here the right limit would be 500 - 500 - 8 = -8, so the two limits conflict and the left
    // one is applied last.
    EXPECT_FLOAT_EQ(popup_left(200, 220, 0, 500), 8) << "a narrow screen: the left edge wins";

    // Ids are sent as strings, and the source server is named just for a sound that has one; a
    // default sound leaves the member out altogether.
    EXPECT_EQ(send_body(sound(5, "x", 10)), (boost::json::object{{"sound_id", "5"}, {"source_guild_id", "10"}}));
    EXPECT_EQ(send_body(sound(5, "x")), (boost::json::object{{"sound_id", "5"}}));

    // Wanted when the first flag alone is set; either of the other two is enough to stop it.
    EXPECT_TRUE(default_sounds_wanted(true, false, false));
    EXPECT_FALSE(default_sounds_wanted(true, true, false));
    EXPECT_FALSE(default_sounds_wanted(true, false, true));
    EXPECT_FALSE(default_sounds_wanted(false, false, false));

    const Instant t0{std::chrono::hours(1)};
    const std::optional<LastSent> last = LastSent{7, t0};
    // An echo needs the same user, the same sound and less than 4 seconds since sending; the limit
    // itself is already outside. With nothing sent there is no echo.
    EXPECT_TRUE(is_own_echo(last, 1, 1, 7, t0 + 3999ms));
    EXPECT_FALSE(is_own_echo(last, 1, 1, 7, t0 + 4s));
    EXPECT_FALSE(is_own_echo(last, 2, 1, 7, t0 + 1s));
    EXPECT_FALSE(is_own_echo(last, 1, 1, 8, t0 + 1s));
    EXPECT_FALSE(is_own_echo(std::nullopt, 1, 1, 7, t0));
}

TEST(SoundboardSend, RefusedWithoutAConnectedCallOrWhileDeafened) {
    EXPECT_EQ(send_refusal(std::nullopt), SendRefusal::not_connected);
    // A call that exists but is not connected is refused just like no call.
    EXPECT_EQ(send_refusal(SoundboardCall{.connected = false, .channel = 5}), SendRefusal::not_connected);
    EXPECT_EQ(send_refusal(SoundboardCall{.connected = true, .self_deafened = true, .channel = 5}), SendRefusal::deafened);
    EXPECT_EQ(send_refusal(SoundboardCall{.connected = true, .channel = 5}), SendRefusal::none);
}

TEST(SoundboardEffects, OthersSoundsPlayInTheCallButNotOwnEchoesMutesOrWhileDeafened) {
    const Instant t0 = Instant{} + 100s;
    // The user's own id is 1, passed separately to effect_plays. It happens to equal the server
    // number here, but the two are unrelated.
    const SoundboardCall call{.connected = true, .channel = 50, .server = 1};
    const std::optional<LastSent> sent = LastSent{7, t0};
    const std::unordered_set<std::uint64_t> mutes{66};
    struct Case {
        const char* what;
        // Filled in the order channel, user, sound.
        SoundEffect effect;
        std::optional<SoundboardCall> call;
        Instant now;
        bool plays;
    };
    // A copy, so the cases that use the plain call are unaffected.
    SoundboardCall deaf = call;
    deaf.self_deafened = true;
    // The first case passes every rule and most of the others break one of them. The last two show
    // that a user's own sound is silenced just as an echo: later than 4 seconds, or with a sound
    // other than 7, it plays.
    const Case cases[] = {
        {"another user's sound", {50, 2, 9}, call, t0, true},
        {"another channel", {51, 2, 9}, call, t0, false},
        {"no call", {50, 2, 9}, std::nullopt, t0, false},
        {"deafened", {50, 2, 9}, deaf, t0, false},
        {"muted locally", {50, 66, 9}, call, t0, false},
        {"own echo within 4 s", {50, 1, 7}, call, t0 + 3999ms, false},
        {"own sound after 4 s", {50, 1, 7}, call, t0 + 4s, true},
        {"own other sound", {50, 1, 8}, call, t0 + 1s, true},
    };
    for (const Case& c : cases) EXPECT_EQ(effect_plays(c.effect, c.call, mutes, sent, 1, c.now), c.plays) << c.what;
}

TEST(SoundboardEffects, TheEventNeedsASoundIdAndReadsItsVolume) {
    const auto effect = read_sound_effect(boost::json::parse(
        R"({"channel_id": "50", "user_id": "2", "sound_id": "9", "sound_volume": 0.5, "guild_id": "1"})"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->channel, 50u);
    EXPECT_EQ(effect->user, 2u);
    EXPECT_EQ(effect->sound, 9u);
    EXPECT_EQ(effect->volume, 0.5f);
    // The sound id may be a number as well as a string, and the missing user id does not make the
    // event unreadable. A volume of the wrong type falls back to full instead of rejecting the
    // event.
    const auto loud = read_sound_effect(boost::json::parse(R"({"channel_id": "50", "sound_id": 9, "sound_volume": "x"})"));
    ASSERT_TRUE(loud);
    EXPECT_EQ(loud->volume, 1.0f) << "not a number: 1.0";
    // An effect without a sound id, such as one carrying an emoji, yields nothing.
    EXPECT_FALSE(read_sound_effect(boost::json::parse(R"({"channel_id": "50", "emoji_name": "x"})")));
    EXPECT_TRUE(is_sound_url(sound_url(9)));
    EXPECT_FALSE(is_sound_url("https://cdn.discordapp.com/emojis/9.png"));
}

TEST(SoundboardDispatches, KeepEachServersListUpToDate) {
    ServerSoundLists lists;
    // The result tells whether the dispatch was applied. The lists are captured by reference, so
    // every call changes what the later checks see.
    const auto apply = [&](std::string_view name, std::string_view json) {
        return apply_sound_dispatch(lists, name, boost::json::parse(json));
    };
    const auto names = [&](std::uint64_t server) {
        std::vector<std::string> out;
        // Indexing creates an empty list for a server not seen before, so ask only for servers
        // whose presence is not itself being checked.
        for (const auto& s : lists[server]) out.push_back(s.name);
        return out;
    };
    using Names = std::vector<std::string>;
    // A whole list: the dispatch's server wins over each sound's own; unreadable sounds dropped.
    EXPECT_TRUE(apply("SOUNDBOARD_SOUNDS", R"({"guild_id": "7", "soundboard_sounds": [
        {"sound_id": "1", "name": "Airhorn", "guild_id": "99"}, {"name": "no id"}, {"sound_id": "2", "name": "Cricket"}]})"));
    EXPECT_EQ(names(7), (Names{"Airhorn", "Cricket"}));
    // The sound itself claimed server 99; the surrounding dispatch said 7.
    EXPECT_EQ(lists[7][0].guild_id, Id(7));

    EXPECT_TRUE(apply("GUILD_SOUNDBOARD_SOUND_UPDATE", R"({"guild_id": "7", "sound_id": "1", "name": "Horn"})"));
    EXPECT_TRUE(apply("GUILD_SOUNDBOARD_SOUND_CREATE", R"({"guild_id": "7", "sound_id": "3", "name": "Bell"})"));
    EXPECT_EQ(names(7), (Names{"Horn", "Cricket", "Bell"})) << "updated in place, new ones appended";
    // A missing name does not reject the sound, which gets the name Sound; a missing id does, as
    // shown further down.
    EXPECT_TRUE(apply("GUILD_SOUNDBOARD_SOUND_CREATE", R"({"guild_id": "8", "sound_id": 4})"));
    EXPECT_EQ(names(8), (Names{"Sound"})) << "a server without a list gets one";

    EXPECT_TRUE(apply("GUILD_SOUNDBOARD_SOUND_DELETE", R"({"guild_id": "7", "sound_id": "2"})"));
    EXPECT_EQ(names(7), (Names{"Horn", "Bell"}));
    // Without a sound id there is nothing to delete or create, and without a server no list to
    // replace. The check after these three confirms that refused dispatches leave the list as it
    // was.
    EXPECT_FALSE(apply("GUILD_SOUNDBOARD_SOUND_DELETE", R"({"guild_id": "7"})"));
    EXPECT_FALSE(apply("GUILD_SOUNDBOARD_SOUND_CREATE", R"({"guild_id": "7", "name": "no id"})"));
    EXPECT_FALSE(apply("SOUNDBOARD_SOUNDS", R"({"soundboard_sounds": []})")) << "no server";
    EXPECT_EQ(names(7), (Names{"Horn", "Bell"}));

    // Applied, unlike the refused ones above: the server is known, so the unreadable list replaces
    // the old one with an empty one.
    EXPECT_TRUE(apply("GUILD_SOUNDBOARD_SOUNDS_UPDATE", R"({"guild_id": "7", "soundboard_sounds": "none"})"));
    EXPECT_TRUE(lists[7].empty()) << "without an array the server has no sounds";
    EXPECT_FALSE(apply("MESSAGE_CREATE", R"({"guild_id": "7"})"));
}

TEST(SoundPreviewsTest, DownloadOncePlayAtTheLatestVolumeKeepAtMostThreeFiles) {
    audio::Audio player(audio::AudioConfig{});
    std::vector<std::string> fetches;
    std::vector<float> played;
    // Fetching is just recorded, so the test decides when and in what order a download ends.
    // Playing records the level and ignores the bytes.
    SoundPreviews previews({.cached = [&](std::string_view url) { return player.clip(url); },
                            .play = [&](media::SharedBytes, float level) { played.push_back(level); },
                            .fetch = [&](std::string url) { fetches.push_back(std::move(url)); }});
    previews.preview(9, 0.5f);
    // Nothing is cached yet, so the second press asks for the file again and replaces the wanted
    // volume of 0.5 with 0.25.
    previews.preview(9, 0.25f);
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[0], "https://cdn.discordapp.com/soundboard-sounds/9");
    const auto bytes = media::SharedBytes::adopt("ogg");
    previews.fetched(fetches[0], bytes);
    player.insert_clip(fetches[0], bytes);
    // The first answer already used up the wanted volume, so the second download of the same file
    // must not play it again.
    previews.fetched(fetches[1], bytes);
    EXPECT_EQ(played, std::vector<float>{0.25f}) << "played once, at the second volume";

    previews.preview(9, 1.0f);
    EXPECT_EQ(played.size(), 2u) << "cached: at once, no download";
    EXPECT_EQ(fetches.size(), 2u);

    previews.preview(10, 1.0f);
    // A failed download also removes the waiting entry. If it stayed, the pending count would
    // never return to zero.
    previews.fetched(sound_url(10), std::nullopt);
    EXPECT_EQ(played.size(), 2u);
    EXPECT_EQ(previews.pending(), 0u);

    // The clip for sound 9 is already held, so u1 and u2 fill the three places and u3 is the
    // fourth file: everything before it goes and u3 alone remains.
    for (int i = 1; i <= 3; ++i) player.insert_clip("u" + std::to_string(i), bytes);
    EXPECT_FALSE(player.clip(fetches[0])) << "a fourth file empties the cache first";
    EXPECT_TRUE(player.clip("u3"));
}

}  // namespace
}  // namespace kestrava::ui::soundboard
