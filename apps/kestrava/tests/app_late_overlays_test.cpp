// The late overlays' steps over App: registry lookups, the server opened once
// it arrives, the server profile pop-up's profile requests and the tag prompt
// while its save is out, and a refused tag change said and undone.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <expected>
#include <string>
#include <memory>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/profile_steps.hpp"
#include "media/tests/video_fixture.hpp"
#include "app/frame_steps.hpp"
#include "app/server_settings_host.hpp"
#include "chat/inline_video.hpp"
#include "app/sticker_popup_info.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;

class LateOverlays : public kestrava::testing::AppHarness {
public:
    LateOverlays() {
        start();
        kestrava::i18n::set_language("xx");
    }
    // Puts in the store a server that the user is in and that can have a tag: the GUILD_TAGS
    // feature is what lets the tag prompt stay open, and the profile lends the tag text. Adding
    // the same id again overwrites the record.
    void add_guild(Id id) {
        discord::model::Guild guild;
        guild.id = id;
        guild.name = "Birds";
        guild.features = std::vector<std::string>{"GUILD_TAGS"};
        guild.profile = discord::model::GuildTag{.tag = "BIRD", .badge = std::nullopt};
        app_->store().guilds.insert_or_assign(id, std::move(guild));
    }
};

std::vector<Id> ids(std::initializer_list<std::uint64_t> values) { return {values.begin(), values.end()}; }

// Gives one inner list per lookup command, so a comparison shows both how many commands went out
// and whom each asked about. An empty result means no command at all, not a lookup without users.
std::vector<std::vector<Id>> lookups(const std::vector<Command>& commands) {
    std::vector<std::vector<Id>> out;
    for (const auto& lookup : kestrava::testing::commands_of<Command::RegistryLookup>(commands))
        out.push_back(lookup.user_ids);
    return out;
}

// A lookup needs an announced own user, sharing switched on and a registry address. Each is taken
// away in turn while the queue has users in it.
TEST_F(LateOverlays, QueuedUsersAreLookedUpOnceAFrameOnlyWhileAnnouncedAndSharing) {
    ::setenv("KESTRAVA_REGISTRY_URL", "http://127.0.0.1:9", 1);
    auto& overlays = app_->overlays();
    app_->prefs().share_kestrava = true;
    overlays.registry.queue = ids({5, 3, 5, 9, 3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_TRUE(lookups(sent()).empty()) << "not announced yet";
    EXPECT_TRUE(overlays.registry.queue.empty()) << "the queue is dropped all the same";
    // Nothing was sent, so nobody may be noted as asked. Otherwise 3, 5 and 9 would be held back
    // from the next lookup.
    EXPECT_TRUE(overlays.registry.asked.empty());

    overlays.announcement.user = Id(1);
    // The queue has repeats and no order. 5, 3, 5, 9, 3 goes out as one command for 3, 5 and 9.
    overlays.registry.queue = ids({5, 3, 5, 9, 3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_EQ(lookups(sent()), std::vector<std::vector<Id>>{ids({3, 5, 9})});

    // User 9 was asked about 59 seconds ago and is left out, while 12 is new and goes alone.
    now_ += 59s;
    overlays.registry.queue = ids({9, 12});
    step(kestrava::app::registry_lookup_step);
    EXPECT_EQ(lookups(sent()), std::vector<std::vector<Id>>{ids({12})});

    app_->prefs().share_kestrava = false;
    now_ += 60s;
    overlays.registry.queue = ids({3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_TRUE(lookups(sent()).empty()) << "sharing is off";

    // Sharing goes back on so that the switch is not what stops the next lookup.
    app_->prefs().share_kestrava = true;
    ::unsetenv("KESTRAVA_REGISTRY_URL");
    overlays.registry.queue = ids({3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_TRUE(lookups(sent()).empty()) << "no registry address";
}

std::vector<Command::RegistryAnnounce> announces(const std::vector<Command>& commands) {
    return kestrava::testing::commands_of<Command::RegistryAnnounce>(commands);
}

// Announcements follow changes in what there is to tell, not frames: an update with nothing
// changed sends none. The case goes through ready, switched off, invisible while off, and on
// again.
TEST_F(LateOverlays, TheOwnUserIsAnnouncedOnceReadyAndASwitchOffWithdrawsOnce) {
    app_->prefs().share_kestrava = true;
    // The ready event brings the own user's id, 7. Until then there is nobody to announce,
    // although sharing is already on.
    deliver({Event::Gateway{{backend::GatewayEvent::Dispatch{
        "READY", boost::json::parse(R"({"v": 9, "user": {"id": "7", "username": "me"}, "guilds": []})")}}}});
    auto told = announces(sent());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].user_id, Id(7));
    EXPECT_TRUE(told[0].on);
    EXPECT_FALSE(told[0].invisible);
    EXPECT_EQ(app_->overlays().announcement.user, Id(7)) << "lookups may go now";

    app_->update(host_);
    EXPECT_TRUE(announces(sent()).empty()) << "nothing changed";
    app_->prefs().share_kestrava = false;
    app_->update(host_);
    told = announces(sent());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].on) << "withdrawn";
    // With sharing off the withdrawal has already gone out, so a change of status has nothing to
    // add.
    app_->store().status = "invisible";
    app_->update(host_);
    EXPECT_TRUE(announces(sent()).empty()) << "invisibility with the switch off throughout";
    app_->prefs().share_kestrava = true;
    app_->update(host_);
    told = announces(sent());
    ASSERT_EQ(told.size(), 1u);
    // The status change made while sharing was off is not lost: the one announcement sent on
    // switching back on carries it.
    EXPECT_TRUE(told[0].on && told[0].invisible);
}

// Opening a profile just queues its user. Whether a lookup goes out is decided later, by
// registry_lookup_step.
TEST_F(LateOverlays, AnOpenedProfileIsQueuedForTheRegistry) {
    discord::model::User user;
    user.id = Id(44);
    kestrava::app::open_user_popout(*app_, user, std::nullopt, {10, 10});
    EXPECT_EQ(app_->overlays().registry.queue, ids({44}));
}

TEST_F(LateOverlays, TheStandardPacksAreAskedOnceForEveryStickerAndKept) {
    using Kind = kestrava::ui::expression::StickerPopupInfo::Kind;
    // Counts the pack list requests since the last call, by key and path together. Reading empties
    // the log, so each count stands for the steps since the one before.
    const auto packs_asked = [&] {
        int n = 0;
        for (const auto& request : sent_requests()) n += request.key == "sticker-packs" && request.path == "/sticker-packs";
        return n;
    };
    // The sticker's own record is answered and names pack p1, but the pack list is still out, so
    // the pop-up stays in its loading state. Asking twice must not send a second request.
    answer("sticker:5", boost::json::parse(R"({"id": "5", "pack_id": "p1"})"));
    EXPECT_EQ(kestrava::app::sticker_popup_info(*app_, 5).kind, Kind::loading);
    EXPECT_EQ(kestrava::app::sticker_popup_info(*app_, 5).kind, Kind::loading);
    EXPECT_EQ(packs_asked(), 1);
    answer("sticker-packs", boost::json::parse(R"({"sticker_packs": [{"id": "p1", "name": "Wumpus"}]})"));
    const auto first = kestrava::app::sticker_popup_info(*app_, 5);
    ASSERT_EQ(first.kind, Kind::pack);
    ASSERT_TRUE(first.pack);
    EXPECT_EQ(first.pack->at("name").as_string(), "Wumpus");

    // Pack p2 is not in the kept list. The sticker still counts as a pack sticker, with no pack to
    // show, and the list is not fetched again for it.
    answer("sticker:6", boost::json::parse(R"({"id": "6", "pack_id": "p2"})"));
    const auto second = kestrava::app::sticker_popup_info(*app_, 6);
    EXPECT_EQ(second.kind, Kind::pack);
    EXPECT_FALSE(second.pack) << "no pack of that id";
    EXPECT_EQ(packs_asked(), 0) << "the list is kept for later pop-ups";

    // A sticker of a server I am in that is not discoverable needs nothing more.
    add_guild(Id(70));
    // A guild_id in place of a pack_id makes this a server's sticker. Server 70 is in the store,
    // hence the membership, and its features do not include being discoverable. The last count
    // emptied the log, so the empty check below is about sticker 8 alone.
    answer("sticker:8", boost::json::parse(R"({"id": "8", "guild_id": "70"})"));
    const auto server = kestrava::app::sticker_popup_info(*app_, 8);
    EXPECT_EQ(server.kind, Kind::server);
    EXPECT_TRUE(server.member);
    EXPECT_TRUE(sent_requests().empty());
}

// The answer with the new id can come before the server itself. The id waits in pending_guild, and
// the step tries it until the store has the server, then opens it and clears the id.
TEST_F(LateOverlays, ACreatedServerIsOpenedTheFrameTheStoreKnowsIt) {
    app_->overlays().open_add_server();
    deliver({Event::AddServerResult{.request = {}, .challenge = std::nullopt, .result = std::optional(Id(70))}});
    EXPECT_FALSE(app_->overlays().add_server) << "the dialog closes";
    EXPECT_EQ(app_->overlays().pending_guild, Id(70));
    step(kestrava::app::pending_server_step);
    EXPECT_NE(app_->place().guild, Id(70)) << "not before the server arrives";
    add_guild(Id(70));
    step(kestrava::app::pending_server_step);
    EXPECT_EQ(app_->place().guild, Id(70));
    EXPECT_FALSE(app_->overlays().pending_guild);
}

// Escape closed the dialog while its create was out: the answer still lands,
// a refusal as a toast and a new server by opening it.
TEST_F(LateOverlays, AnAnswerAfterTheDialogClosedToastsOrOpensTheServer) {
    app_->overlays().open_add_server();
    app_->overlays().add_server->busy = true;
    // Opened, marked busy and then reset: the state left behind when the dialog is closed while
    // its request is still out.
    app_->overlays().add_server.reset();
    // Counted from here, so toasts raised earlier do not matter.
    const auto before = app_->toasts().size();
    deliver({Event::AddServerResult{.request = {}, .challenge = std::nullopt,
                                    .result = std::unexpected(backend::Error::local("Maximum number of servers reached"))}});
    ASSERT_EQ(app_->toasts().size(), before + 1);
    EXPECT_EQ(app_->toasts().back().text, "Maximum number of servers reached");
    EXPECT_TRUE(app_->toasts().back().is_error);
    EXPECT_FALSE(app_->overlays().add_server) << "a closed dialog stays closed";

    // This time the store has the server before the answer comes, the reverse of the case above,
    // so it opens on delivery with no pending step.
    add_guild(Id(71));
    deliver({Event::AddServerResult{.request = {}, .challenge = std::nullopt, .result = std::optional(Id(71))}});
    EXPECT_EQ(app_->place().guild, Id(71)) << "a server the store knows opens at once";
    EXPECT_EQ(app_->toasts().size(), before + 1);
}

TEST_F(LateOverlays, TheProfilePopUpAsksForAProfileOnlyWhileNoneIsKept) {
    // Counts the profile loads sent since the last call, as reading empties the log.
    const auto loads = [&] {
        int n = 0;
        for (const auto& command : sent()) n += std::holds_alternative<Command::LoadGuildProfile>(command.value);
        return n;
    };
    // The first toggle both opens the pop-up and asks for the profile, since none is held for
    // server 40.
    app_->overlays().toggle_guild_profile(Id(40), {100, 200}, app_->frames(), app_->commands());
    EXPECT_EQ(loads(), 1);
    ASSERT_TRUE(app_->overlays().guild_profile_popup);
    EXPECT_EQ(app_->overlays().guild_profile_popup->anchor.x, 100);
    app_->overlays().toggle_guild_profile(Id(40), {100, 200}, app_->frames(), app_->commands());
    EXPECT_FALSE(app_->overlays().guild_profile_popup) << "a second toggle closes it";

    discord::model::GuildProfile profile;
    profile.id = Id(40);
    profile.name = "Birds";
    deliver({Event::GuildProfileLoaded{Id(40), profile}});
    // The error is kept under server 41 like an answer, but it must not pass for a profile: the
    // toggle below loads again.
    deliver({Event::GuildProfileLoaded{Id(41), std::unexpected(backend::Error::local("Missing Access"))}});
    app_->overlays().toggle_guild_profile(Id(40), {0, 0}, app_->frames(), app_->commands());
    EXPECT_EQ(loads(), 0) << "a kept profile is shown at once";
    // The pop-up is open for 40 at this point. Toggling with another id moves it instead of
    // closing it; closing takes the same id.
    app_->overlays().toggle_guild_profile(Id(41), {0, 0}, app_->frames(), app_->commands());
    EXPECT_EQ(loads(), 1) << "a failed load is tried again";
    const auto& kept = app_->overlays().guild_profiles;
    EXPECT_EQ(kept.at(Id(40))->name, "Birds");
    EXPECT_FALSE(kept.contains(Id(41))) << "the error goes while it loads again";
    EXPECT_EQ(app_->overlays().guild_profile_popup->guild_id, Id(41)) << "another server moves the pop-up";
}

// Three reasons to close are tried: a server missing from the store, a save that has finished, and
// a server without the tag feature. The step checks them each time it runs, so the prompt closes
// without a click.
TEST_F(LateOverlays, TheTagPromptClosesForAStrangerAndStaysExactlyWhileTheSaveIsOut) {
    auto& prompt = app_->overlays().tag_adopt;
    prompt = kestrava::overlays::TagAdoptPrompt{Id(40), false};
    step(kestrava::app::server_tag_step);
    EXPECT_FALSE(prompt) << "a server the user is not in";

    add_guild(Id(40));
    // The save is out in two places, the flag in the prompt and the request started under the key
    // set_server_tag. The prompt may close once that request is done.
    prompt = kestrava::overlays::TagAdoptPrompt{Id(40), true};
    app_->start_request("set_server_tag", backend::HttpMethod::put, "/users/@me/clan");
    // Several frames, because the prompt must hold for as long as the request is out and not just
    // for the first look.
    for (int frame = 0; frame < 5; ++frame) step(kestrava::app::server_tag_step);
    EXPECT_TRUE(prompt);
    deliver({Event::RequestDone{.key = "set_server_tag", .result = boost::json::value(nullptr)}});
    step(kestrava::app::server_tag_step);
    EXPECT_FALSE(prompt);

    // The server is still in the store here. Taking away its features is what closes the prompt.
    app_->store().guilds.at(Id(40)).features = std::vector<std::string>{};
    prompt = kestrava::overlays::TagAdoptPrompt{Id(40), false};
    step(kestrava::app::server_tag_step);
    EXPECT_FALSE(prompt) << "a server without tags";
}

// The new tag shows before the backend has agreed, so the earlier one has to be kept until the
// answer comes. Going from 39 to 40, a refusal leads back to 39 and an acceptance stays at 40.
TEST_F(LateOverlays, ARefusedTagChangeIsSaidAndTheEarlierTagComesBack) {
    add_guild(Id(40));
    auto& me = app_->store().me.emplace();
    me.id = Id(5);
    me.primary_guild = discord::model::PrimaryGuild{.identity_guild_id = Id(39), .identity_enabled = true, .tag = "OLD", .badge = std::nullopt};
    // The refusal comes first because it undoes its own change: the second round then starts from
    // tag 39 again.
    for (const bool refused : {true, false}) {
        const auto toasts_before = app_->toasts().size();
        kestrava::app::set_server_tag(*app_, Id(40));
        // A step with the request still out must neither undo the change nor raise a toast.
        step(kestrava::app::server_tag_step);
        EXPECT_EQ(me.primary_guild->identity_guild_id, Id(40)) << "shown at once, refused " << refused;
        if (refused) {
            deliver({Event::RequestDone{.key = "set_server_tag",
                                        .result = std::unexpected(backend::Error::local("Missing Access"))}});
        } else {
            deliver({Event::RequestDone{.key = "set_server_tag", .result = boost::json::value(nullptr)}});
        }
        step(kestrava::app::server_tag_step);
        const auto& toasts = app_->toasts();
        if (refused) {
            ASSERT_EQ(toasts.size(), toasts_before + 1);
            EXPECT_EQ(toasts.back().text, "Couldn't change your server tag: Missing Access");
            EXPECT_TRUE(toasts.back().is_error);
            EXPECT_EQ(me.primary_guild->identity_guild_id, Id(39)) << "the earlier tag is back";
            EXPECT_EQ(me.primary_guild->tag, "OLD");
        } else {
            EXPECT_EQ(toasts.size(), toasts_before) << "an accepted change is said nowhere";
            EXPECT_EQ(me.primary_guild->identity_guild_id, Id(40)) << "an accepted change stays";
        }
    }
}

// Every copy of me follows a tag change at once: the store's, the open full
// profile's and the loaded profiles'; a refusal puts them all back.
TEST_F(LateOverlays, ClearingTheTagSendsNullAndAllCopiesFollowAndComeBack) {
    // The user record holds the tag twice, in primary_guild and in clan. Both have to follow, in
    // each copy of the user.
    auto& me = app_->store().me.emplace();
    me.id = Id(5);
    const discord::model::PrimaryGuild old{.identity_guild_id = Id(39), .identity_enabled = true, .tag = "OLD", .badge = std::nullopt};
    me.primary_guild = old;
    me.clan = old;
    discord::model::UserProfile profile;
    profile.user = me;
    // One profile is kept for the user alone and one for the user in server 40. Each holds its own
    // copy of the user, so a change to the store's does not reach them by itself.
    app_->profile_data().map.store({Id(5), std::nullopt}, profile);
    app_->profile_data().map.store({Id(5), Id(40)}, profile);
    app_->profile_data().full_profile = kestrava::profiles::FullProfileState{.user = me, .guild = std::nullopt, .opened_pass = 0, .section = 255};
    // Empties the log, so the tag change is the one request counted.
    sent();
    kestrava::app::set_server_tag(*app_, std::nullopt);
    const auto requests = kestrava::testing::commands_of<Command::Request>(sent());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/users/@me/clan");
    // Clearing is sent as an explicit null and not by leaving the key out. Both sides are parsed
    // JSON, so the order of the keys does not matter.
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"identity_guild_id": null, "identity_enabled": false})"));
    // The pointers are collected anew on each call, since a delivered answer or a step may replace
    // the objects they point to.
    const auto copies = [&] {
        return std::vector<const discord::model::User*>{&*app_->store().me, &app_->profile_data().full_profile->user,
                                                        &app_->cached_profile(Id(5), std::nullopt)->user,
                                                        &app_->cached_profile(Id(5), Id(40))->user};
    };
    for (const auto* user : copies()) {
        EXPECT_FALSE(user->primary_guild);
        EXPECT_FALSE(user->clan);
    }
    deliver({Event::RequestDone{.key = "set_server_tag", .result = std::unexpected(backend::Error::local("Missing Access"))}});
    step(kestrava::app::server_tag_step);
    for (const auto* user : copies()) {
        // Asserted before the values are read, because reading an empty optional is undefined.
        ASSERT_TRUE(user->primary_guild && user->clan);
        EXPECT_EQ(*user->primary_guild, old);
        EXPECT_EQ(*user->clan, old);
    }
}

// A server whose profile has not come yet lends the store's tag record.
TEST_F(LateOverlays, ChoosingATagTakesItsTextFromTheServerProfileElseTheStore) {
    add_guild(Id(40));
    app_->store().guilds.at(Id(40)).profile = discord::model::GuildTag{.tag = "BIRD", .badge = "b1"};
    auto& me = app_->store().me.emplace();
    me.id = Id(5);
    // No profile has been loaded for server 40, so text and badge come from the store's record:
    // BIRD and b1, in both tag fields.
    kestrava::app::set_server_tag(*app_, Id(40));
    ASSERT_TRUE(me.primary_guild);
    EXPECT_EQ(me.primary_guild->tag, "BIRD");
    EXPECT_EQ(me.clan->badge, "b1");
    discord::model::GuildProfile loaded;
    loaded.tag = "HAWK";
    loaded.badge_hash = "h2";
    app_->overlays().guild_profiles[Id(40)] = loaded;
    // The store still says BIRD. The loaded profile now takes precedence, so the second choice
    // gives HAWK, and its badge_hash becomes the tag's badge.
    kestrava::app::set_server_tag(*app_, Id(40));
    EXPECT_EQ(me.primary_guild->tag, "HAWK");
    EXPECT_EQ(me.primary_guild->badge, "h2");
}

TEST_F(LateOverlays, EscapeLeavesTheFullScreenVideoWhichPlaysOnInline) {
    auto& video = app_->chat().inline_video;
    // A playback of the test's own: the program's would look the address up and
    // leave its thread loading the decoder when the process ends.
    video.set_playback(std::make_shared<media_fixtures::FailingPlayback>());
    video.toggle("https://cdn.example/a.mp4", [] {});
    video.toggle_full_window();
    ASSERT_TRUE(video.full_window());
    kestrava::testing::HeadlessGui gui;
    // The step runs inside a GUI frame, as it reads the keys pressed in that frame. This first
    // frame has none, so full screen must last.
    gui.frame([&] { step(kestrava::app::fullscreen_video_step); });
    EXPECT_TRUE(video.full_window()) << "it stays until the user leaves it";
    // Escape takes back the full window alone. The player itself stays, as its status shows, and
    // goes on in its tile.
    gui.frame([&] { step(kestrava::app::fullscreen_video_step); }, {kestrava::testing::HeadlessGui::kEscape});
    EXPECT_FALSE(video.full_window());
    EXPECT_TRUE(video.status()) << "the player goes on";
}

}  // namespace
