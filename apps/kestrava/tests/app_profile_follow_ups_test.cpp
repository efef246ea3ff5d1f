// What the profile's pop-out and More menu leave for later frames: an invite
// sent to its user once created, Listen Along following a friend's track,
// and blocking through the relationship endpoint.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <boost/json/serialize.hpp>

#include "app/app.hpp"
#include "app/profile_steps.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;

// Fixture with a fixed clock, so that playback positions can be worked out exactly. User 7 stands
// for the friend whose presence the tests change between frames.
class ProfileFollowUps : public kestrava::testing::AppHarness {
public:
    ProfileFollowUps() {
        start();
        kestrava::i18n::set_language("xx");
        // Now is 100 s after the epoch. With a track started at 40 s, the position is 60 s.
        app_->store().clocks.utc = [] { return std::chrono::system_clock::time_point{} + 100'000ms; };
    }
    // User 7 plays `track` on Spotify since 40 s after the epoch.
    void listening(std::optional<std::string> track) {
        // Creates the presence on first use and reuses it later, so the same user can change track
        // or stop between frames.
        auto& presence = app_->store().presences[Id(7)];
        presence.activities.clear();
        // Without a track the presence stays but has no activities, which is how stopping looks to
        // the App.
        if (!track) return;
        discord::model::Activity activity;
        activity.type = discord::model::ActivityType::listening;
        discord::model::ActivityParty party;
        party.id = "spotify:7";
        activity.party = std::move(party);
        // The track is known by this sync id; changing it is what makes the App start playback
        // again.
        activity.sync_id = *track;
        activity.timestamps = discord::model::ActivityTimestamps{.start = 40'000, .end = std::nullopt};
        presence.activities.push_back(activity);
    }
    // Takes everything sent so far, so a second call without new work in between gives an empty
    // list.
    std::vector<Command::ListenAlong> listens() { return kestrava::testing::commands_of<Command::ListenAlong>(sent()); }
};

TEST_F(ProfileFollowUps, AnInviteFromTheMenuGoesToItsUserOnceCreated) {
    // Two invites wait, each keyed by its channel with the user it is meant for.
    app_->profiles().follow_ups.invites_to_send = {{Id(100), Id(7)}, {Id(200), Id(8)}};
    // Only channel 100's invite has come, so user 7 gets the link and the entry for channel 200
    // must stay.
    deliver({Event::InviteCreated{Id(100), std::string("https://discord.gg/abc")}});
    const auto sends = kestrava::testing::commands_of<Command::SendToUser>(sent());
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].user_id, Id(7));
    EXPECT_EQ(sends[0].content, "https://discord.gg/abc");
    ASSERT_EQ(app_->profiles().follow_ups.invites_to_send.size(), 1u) << "the other channel's invite still waits";

    deliver({Event::InviteCreated{Id(200), std::unexpected(backend::Error::local("no"))}});
    // A failure removes the waiting entry as well, so a later invite for that channel is not sent
    // to user 8 by mistake.
    EXPECT_TRUE(app_->profiles().follow_ups.invites_to_send.empty());
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_TRUE(app_->toasts().back().is_error);
}

TEST_F(ProfileFollowUps, AnIgnoreTheServiceRefusedSaysSoAndASucceededOneSaysNothing) {
    // No error means success, whatever the flag says. The flag only picks the wording: true for
    // ignoring, false for ceasing to ignore.
    deliver({Event::IgnoreResult{Id(7), true, std::nullopt}});
    EXPECT_TRUE(app_->toasts().empty());
    deliver({Event::IgnoreResult{Id(7), true, backend::Error::local("Unknown User")}});
    deliver({Event::IgnoreResult{Id(7), false, backend::Error::local("Missing Access")}});
    ASSERT_EQ(app_->toasts().size(), 2u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't ignore them: Unknown User");
    EXPECT_EQ(app_->toasts()[1].text, "Couldn't stop ignoring them: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error && app_->toasts()[1].is_error);
}

TEST_F(ProfileFollowUps, ListenAlongFollowsTheirTrackAndStopsWithThem) {
    listening("track-a");
    kestrava::app::listen_along(*app_, Id(7));
    // Listening along starts at the choice itself; this frame must not add a second command for
    // the same track.
    app_->update(host_);
    auto told = listens();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].track_id, "track-a");
    // 100,000 - 40,000 = 60,000 ms, so playback joins the friend's place in the song and not its
    // beginning.
    EXPECT_EQ(told[0].position_ms, 60'000u) << "now less their start";
    app_->update(host_);
    EXPECT_TRUE(listens().empty()) << "the same track is not started again";

    // Only the presence changes here; nothing is chosen again, so the new command comes from the
    // following done in the frame.
    listening("track-b");
    app_->update(host_);
    ASSERT_EQ(listens().size(), 1u);

    listening(std::nullopt);
    app_->update(host_);
    // The friend stopped, so the state is cleared along with the toast, and later frames have
    // nothing left to follow.
    EXPECT_FALSE(app_->profiles().follow_ups.listen_along_track);
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_EQ(app_->toasts().back().text, "They stopped listening to Spotify.");

    // A second choice for the same user stops listening along.
    listening("track-a");
    kestrava::app::listen_along(*app_, Id(7));
    // The choice is a switch: made again for the same user, it ends what the line before began.
    kestrava::app::listen_along(*app_, Id(7));
    app_->update(host_);
    EXPECT_EQ(listens().size(), 1u) << "the first starts at once, the second stops without a command";
    EXPECT_FALSE(app_->profiles().follow_ups.listen_along_track);
}

TEST_F(ProfileFollowUps, ListenAlongNeedsATrackAndStartsAtZeroBeforeItsStart) {
    listening(std::nullopt);
    kestrava::app::listen_along(*app_, Id(7));
    EXPECT_TRUE(listens().empty());
    EXPECT_FALSE(app_->profiles().follow_ups.listen_along_track) << "nothing to follow: no state either";

    listening("track-a");
    // Listening, but without a track id: there is nothing to ask the player for, so no command may
    // go out.
    app_->store().presences[Id(7)].activities[0].sync_id.reset();
    kestrava::app::listen_along(*app_, Id(7));
    EXPECT_TRUE(listens().empty());

    listening("track-a");
    // The start lies 400 s after now. Taking it off would give a negative position, which is held
    // at 0 instead of wrapping to a huge unsigned one.
    app_->store().presences[Id(7)].activities[0].timestamps->start = 500'000;  // ahead of the clock
    kestrava::app::listen_along(*app_, Id(7));
    const auto told = listens();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].position_ms, 0u);
}

TEST_F(ProfileFollowUps, BlockingPutsTypeTwoAndUnblockingDeletes) {
    // Nobody's relationship is stored first: both calls work from the user id alone.
    kestrava::app::set_blocked(*app_, Id(7), true);
    kestrava::app::set_blocked(*app_, Id(8), false);
    const auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::put);
    EXPECT_EQ(requests[0].path, "/users/@me/relationships/7");
    ASSERT_TRUE(requests[0].body);
    EXPECT_EQ(boost::json::serialize(*requests[0].body), R"({"type":2})");
    EXPECT_EQ(requests[1].method, backend::HttpMethod::del);
    EXPECT_EQ(requests[1].path, "/users/@me/relationships/8");
    EXPECT_FALSE(requests[1].body);

    // The answer is matched by the key the request was sent with, so it reaches the block and
    // leaves the unblocking of user 8 unanswered.
    answer(requests[0].key, std::unexpected(backend::Error::local("refused")));
    // The refusal is only stored when it arrives; this step reads it and turns it into the toast.
    step(kestrava::app::user_popout_step);
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_EQ(app_->toasts().back().text, "Couldn't block them: refused");
}

}  // namespace
