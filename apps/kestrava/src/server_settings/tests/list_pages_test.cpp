// The pages that change the service at once: the invite list's rows and
// revokes, and the Server Tag page's colours and adoption.

#include "server_settings/tests/settings_fixture.hpp"

#include <chrono>

#include "i18n/dates.hpp"

#include "server_settings/list_pages.hpp"
#include "server_settings/rules.hpp"

namespace settings_test {
namespace {

// Reads a timestamp into whole seconds for use as the clock. The optional is dereferenced
// unchecked, so pass only texts that parse.
std::chrono::sys_seconds at(std::string_view rfc3339) { return *kestrava::i18n::parse_rfc3339(rfc3339); }

TEST(InviteRows, WhatEachColumnShows) {
    struct Case {
        const char* invite;  // invite objects with their metadata, as GET /guilds/{id}/invites lists them
        const char* inviter;
        const char* channel;
        const char* uses;
        const char* expires;
        // These two have defaults so that a case can leave them out; the widget invite below uses
        // that for its missing avatar.
        const char* code = "";
        bool avatar = false;
    };
    // Uses read "3/10" with a limit, but just "7" when max_uses is 0, which means unlimited. A
    // null global_name falls back to the username, and a null or missing channel or inviter leaves
    // its column empty. In the last case the text "1" is no number, so the uses show 0.
    const Case cases[] = {
        {R"({"code":"crabs","channel":{"id":"11","name":"general","type":0},"inviter":{"id":"1","username":"ana",
            "global_name":"Ana"},"uses":3,"max_uses":10,"max_age":345600,"temporary":false,
            "created_at":"2026-03-01T12:00:00+00:00","expires_at":"2026-03-05T12:00:00+00:00"})",
         "Ana", "general", "3/10", "4:00:00:00", "crabs", true},
        {R"({"code":"open","inviter":{"id":"2","username":"bo","global_name":null},"uses":7,"max_uses":0,"max_age":0,
            "created_at":"2026-03-01T12:00:00+00:00","expires_at":null})",
         "bo", "", "7", "\u221E", "open", true},
        {R"({"code":"widget","channel":null,"uses":0,"max_uses":0,"max_age":0})", "", "", "0", "\u221E", "widget"},
        // Without a code the invite is still listed, its code empty; a wrong type counts as absent.
        {R"({"uses":"1","inviter":{"id":"3","username":"cy"}})", "cy", "", "0", "\u221E", "", true},
    };
    for (const auto& c : cases) {
        // The clock is set to the creation time, so the first invite shows its whole lifetime:
        // 345600 seconds are 4 days, or 4:00:00:00.
        const auto row = ss::invite_row(boost::json::parse(c.invite), at("2026-03-01T12:00:00+00:00"));
        ASSERT_TRUE(row) << c.invite;
        EXPECT_EQ(row->inviter, c.inviter) << c.invite;
        EXPECT_EQ(row->channel, c.channel) << c.invite;
        EXPECT_EQ(row->uses, c.uses) << c.invite;
        EXPECT_EQ(row->expires, c.expires) << c.invite;
        EXPECT_EQ(row->code, c.code) << c.invite;
        EXPECT_EQ(row->avatar.has_value(), c.avatar) << "the inviter's avatar, the default one without their own";
    }
    // A value that is not an object gives no row, unlike an object with missing fields, which is
    // still listed.
    EXPECT_FALSE(ss::invite_row(boost::json::parse("[]"), {}));
}

TEST(InviteRows, TimeLeftUntilTheEnd) {
    const auto now = at("2026-03-01T12:00:00+00:00");
    // Below one day the text is HH:MM:SS, and from 24 hours on the days go in front without
    // padding: 23:59:59 is followed by 1:00:00:00. An end already past stays at 00:00:00 and never
    // goes negative. No text or an empty one means no end, while a text that is no date gives a
    // dash.
    const std::pair<const char*, const char*> cases[] = {
        {R"("2026-03-01T13:30:00+00:00")", "01:30:00"},   {R"("2026-03-03T12:00:05+00:00")", "2:00:00:05"},
        {R"("2026-03-02T11:59:59+00:00")", "23:59:59"},   {R"("2026-03-02T12:00:00+00:00")", "1:00:00:00"},
        {R"("2026-03-01T11:59:50+00:00")", "00:00:00"},   {R"("2026-03-13T12:00:00.000000+00:00")", "12:00:00:00"},
        {"null", "\u221E"}, {R"("")", "\u221E"}, {"7", "\u221E"}, {R"("next week")", "\u2014"},
    };
    for (const auto& [expires_at, shown] : cases) {
        // The function takes a pointer so that null can mean the field is absent, which is why the
        // value needs a variable of its own here.
        const auto value = boost::json::parse(expires_at);
        EXPECT_EQ(ss::invite_expiry_text(&value, now), shown) << expires_at;
    }
    EXPECT_EQ(ss::invite_expiry_text(nullptr, now), "\u221E") << "no end given";
}

TEST(ServerTagColours, TypedTextsThatReadAsColours) {
    struct Case {
        const char* text;
        // Black is a colour with the value 0, so a text that fails to read needs nullopt to be
        // told apart from it.
        std::optional<std::uint32_t> colour;
    };
    // Surrounding spaces and leading # signs are dropped, then exactly three or six hex digits
    // must remain. Three digits are doubled one by one: abc becomes AABBCC. "+12345" and "0x1234"
    // are six characters long, so a length check with a lenient number parser would let them in;
    // each character has to be a hex digit.
    const Case cases[] = {{"#5865F2", 0x5865F2}, {"5865f2", 0x5865F2}, {"#000000", 0},     {"#5865F", std::nullopt},
                          {"#5865F2A", std::nullopt}, {"#58 5F2", std::nullopt}, {"#GGGGGG", std::nullopt},
                          {"", std::nullopt},     {"#-12345", std::nullopt}, {"+12345", std::nullopt},
                          {"#+12345", std::nullopt}, {"#fff", 0xFFFFFF}, {"abc", 0xAABBCC}, {"  ##1abc9c ", 0x1ABC9C},
                          {"#fffff", std::nullopt}, {"0x1234", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ss::parse_hex_color(c.text), c.colour) << c.text;
}

// Opens the settings window as the server's owner with an empty request log, so the counts in the
// tests cover just the requests their own actions file.
class TagAndInvites : public SettingsWindow {
protected:
    void SetUp() override {
        make_me_owner();
        kestrava::app::open_server_settings(*app, Id(kGuild));
        frame();
        // Reading the sent requests also clears them; the result is dropped on purpose to discard
        // what opening the window filed.
        sent();
    }
};

TEST_F(TagAndInvites, AdoptingTheTagCachesTheProfileAndShowsTheTag) {
    act(ss::act::AdoptServerTag{});
    EXPECT_TRUE(sent().empty()) << "no profile loaded: nothing to adopt";
    // GET /guilds/{id}/profile, with the tag fields the page edits.
    answer_json("ss:profile:10", R"({"id":"10","name":"Crab Harbor","icon_hash":null,"member_count":4,"online_count":2,
        "description":"crabs","brand_color_primary":"#5865f2","tag":"CRAB","badge_hash":null,"custom_banner_hash":null,
        "traits":[],"badge":3,"badge_color_primary":"#ff0000","badge_color_secondary":"#00ff00"})");
    act(ss::act::AdoptServerTag{});
    // Taken once into a variable, because a second call to sent() would come back empty.
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "set_server_tag");
    EXPECT_EQ(requests[0].method, backend::HttpMethod::put);
    EXPECT_EQ(requests[0].path, "/users/@me/clan");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"identity_guild_id":"10","identity_enabled":true})"));
    // The PUT has not been answered at this point, so the cached profile comes from the loaded
    // ss:profile:10 as soon as the tag is adopted.
    const auto cached = app->overlays().guild_profiles.find(Id(kGuild));
    ASSERT_NE(cached, app->overlays().guild_profiles.end());
    // The cache entry can exist and still hold no profile, so the key and the value are checked
    // separately before the tag is read.
    ASSERT_TRUE(cached->second);
    EXPECT_EQ(cached->second->tag, std::optional<std::string>("CRAB"));
}

TEST_F(TagAndInvites, ASavedTagReplacesTheCachedProfileShownBesideNames) {
    answer_json("ss:profile:10", R"({"id":"10","name":"Crab Harbor","tag":"CRAB","badge":3,"traits":[]})");
    // Puts the CRAB profile in the cache, so there is an old tag for the save to replace. The
    // request it files does not matter here and is cleared by the next line.
    act(ss::act::AdoptServerTag{});
    sent();
    // PATCH /guilds/{id}/profile answers with the whole profile as saved.
    draft().pending.push_back({.key = "ss:act:tag", .kind = ss::PendingKind(ss::PendingKind::TagSave)});
    // The pending entry is added by hand in place of a real save and must carry the same key as
    // this answer. The frame that follows works the answer in, so the checks come after it.
    answer_json("ss:act:tag", R"({"id":"10","name":"Crab Harbor","tag":"REEF","badge":5,"traits":[]})");
    frame();
    const auto cached = app->overlays().guild_profiles.find(Id(kGuild));
    ASSERT_NE(cached, app->overlays().guild_profiles.end());
    ASSERT_TRUE(cached->second);
    EXPECT_EQ(cached->second->tag, std::optional<std::string>("REEF"));
    // The profile is held twice, as the page's loaded result and in the cache shown beside names;
    // a save has to update both or they would disagree.
    EXPECT_EQ(app->result("ss:profile:10")->value().at("tag").as_string(), "REEF");
    // An answer that does not read as a profile leaves the cached one.
    draft().pending.push_back({.key = "ss:act:odd", .kind = ss::PendingKind(ss::PendingKind::TagSave)});
    // A bare string is valid JSON but no profile, so REEF from the earlier save must survive it.
    answer_json("ss:act:odd", R"("saved")");
    frame();
    EXPECT_EQ(app->overlays().guild_profiles.at(Id(kGuild))->tag, std::optional<std::string>("REEF"));
}

TEST_F(TagAndInvites, ARevokedInviteLeavesTheListOnlyWhenTheServiceConfirms) {
    answer_json("ss:invites:10", R"([{"code":"keep","uses":1,"max_uses":0,"max_age":0},
                                     {"code":"gone","uses":2,"max_uses":0,"max_age":0}])");
    // Looks the list up again at each call, since the stored result may be replaced between
    // checks.
    const auto codes = [&] {
        std::vector<std::string> out;
        for (const auto& invite : app->result("ss:invites:10")->value().as_array())
            out.emplace_back(invite.at("code").as_string());
        return out;
    };
    // The list key tells the action which stored list to take the invite from once the service has
    // confirmed.
    act(ss::act::RevokeInvite{.code = "gone", .list_key = "ss:invites:10"});
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::del);
    EXPECT_EQ(codes(), (std::vector<std::string>{"keep", "gone"})) << "listed until the service confirms";
    // The answer is filed under the key of the request that went out, so the test does not depend
    // on how that key is built.
    answer(requests[0].key, refusal("Unknown Invite", 404, 10006));
    frame();
    EXPECT_EQ(codes(), (std::vector<std::string>{"keep", "gone"})) << "a refusal keeps the list";
    EXPECT_FALSE(toasts().empty());

    // The refusal above must have released the code, or this retry would send nothing. The second
    // revoke is the one dropped, as the first is still waiting for its answer.
    act(ss::act::RevokeInvite{.code = "gone", .list_key = "ss:invites:10"});
    act(ss::act::RevokeInvite{.code = "gone", .list_key = "ss:invites:10"});
    requests = sent();
    ASSERT_EQ(requests.size(), 1u) << "revoking again before the answer files no second action";
    answer(requests[0].key, boost::json::parse(R"({"code":"gone"})"));
    frame();
    // Just the confirmed code leaves; the other invite stays in place.
    EXPECT_EQ(codes(), (std::vector<std::string>{"keep"}));
}

}  // namespace
}  // namespace settings_test
