// The voice call on the App: joining and leaving, the voice and call
// dispatches, the engine's reports, rejoining with back-off, the per-frame
// upkeep and the screen-share streams, with the backend's commands recorded
// and the clock and cue player injected.

#include <gtest/gtest.h>

#include "backend/activity_clock.hpp"
#include "voice/video/output.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>


#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/call_hosts.hpp"
#include "app_harness.hpp"
#include "call/call_menu.hpp"
#include "call/call_state.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "i18n/i18n.hpp"
#include "voice/session/camera_feeds.hpp"
#include "voice/session/events.hpp"
#include "voice/stream/stream_task.hpp"

namespace {

namespace backend = kestrava::backend;
namespace call = kestrava::call;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::testing::commands_of;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Takes a voice call on the App from join to hang-up and checks the commands, cues and toasts that
// come out. A join waits for two gateway dispatches, the own voice state and the voice server;
// once both are in, an engine run starts under its own generation number, and a report with
// another number is dropped. advance() moves the injected clock, and the next frame() acts on what
// has become due. sent() empties the recorded commands, so many tests call it just to discard
// earlier ones. Screen-share tests build on a connected call, and table tests cover the helpers.
constexpr std::uint64_t kMe = 42;
constexpr std::uint64_t kGuild = 7;
constexpr std::uint64_t kVoice = 8;
constexpr std::uint64_t kOtherVoice = 11;
constexpr std::uint64_t kPrivate = 9;

// Discord writes ids as JSON strings, so the quotes are part of the text spliced into the payloads
// below.
std::string id_text(std::uint64_t id) { return "\"" + std::to_string(id) + "\""; }

// The shared starting point: user 42 is signed in under session gateway-1, guild 7 has the voice
// channels 8 and 11, and channel 9 is private. The cue players are replaced by lambdas that just
// note the kind, so cues_ is a history of what was played, while loop_ holds the last loop asked
// for.
class VoiceCall : public kestrava::testing::AppHarness {
public:
    VoiceCall() {
        start();
        // Under "xx" the English keys come back as they are, and the toast comparisons rely on
        // that. The setting is not part of the App, so a test that changes the language has to set
        // it back.
        kestrava::i18n::set_language("xx");
        discord::model::User me;
        me.id = Id(kMe);
        me.username = "me";
        app_->store().me = me;
        app_->store().session_id = "gateway-1";
        add_channel(kVoice, kGuild, 64000);
        add_channel(kOtherVoice, kGuild, 64000);
        add_channel(kPrivate, 0, 96000);
        discord::model::Guild guild;
        guild.id = Id(kGuild);
        guild.name = "Guild";
        guild.premium_tier = 2;
        app_->store().guilds.emplace(guild.id, guild);
        app_->voice_call().cues.once = [this](std::uint8_t kind, float) { cues_.push_back(kind); };
        app_->voice_call().cues.loop = [this](std::uint8_t kind, float) { loop_ = kind; };
    }

    void add_channel(std::uint64_t id, std::uint64_t guild, std::uint32_t bitrate) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.name = "channel " + std::to_string(id);
        // A guild of 0 leaves guild_id unset, which makes the channel a private one.
        if (guild) channel.guild_id = Id(guild);
        channel.bitrate = bitrate;
        // Tests call this again for a stored channel to change its bitrate. emplace would keep the
        // old record, so the entry has to be assigned.
        app_->store().channels.insert_or_assign(channel.id, channel);
    }

    void frame() { app_->update(host_); }
    void dispatch(const std::string& name, const std::string& data) {
        deliver({Event::Gateway{{backend::GatewayEvent::Dispatch{name, boost::json::parse(data)}}}});
    }
    void voice_event(voice::VoiceEvent event, std::optional<std::uint64_t> generation = std::nullopt) {
        // Without a number the report belongs to the running call; a test passes one to play a
        // report from another run. value_or evaluates its argument either way, so a call must
        // exist even when a generation is given.
        const auto attempt = generation.value_or(current().generation);
        deliver({Event::VoiceStatus{std::make_shared<voice::VoiceEvent>(std::move(event)), attempt}});
    }
    // Dereferences without a check, so a test has to know that a call exists before using it.
    call::CallState& current() { return *app_->voice_call().current; }

    // Joined with the own state and a voice server in: the engine runs.
    void join_and_start(std::uint64_t channel = kVoice, const char* session = "gateway-1") {
        // The call must exist before the dispatches arrive, as they are matched against it. The
        // server update comes second here, so it is the one that starts the engine.
        call::join_voice(*app_, Id(channel));
        const std::string guild = channel == kPrivate ? "null" : id_text(kGuild);
        dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": ")" + std::string(session) +
                                           R"(", "channel_id": )" + id_text(channel) + R"(, "guild_id": )" + guild + "}");
        dispatch("VOICE_SERVER_UPDATE",
                 R"({"guild_id": )" + guild + R"(, "token": "t", "endpoint": "c-abc-1.discord.media:443"})");
    }
    void connect() { voice_event({voice::VoiceEvent::Connected{}}); }
    // The reason text decides what happens next: a retry with back-off, or an end to the call.
    // Tests therefore pass wording that the classification knows.
    void end(std::string reason) { voice_event({voice::VoiceEvent::Ended{std::move(reason)}}); }
    // Moves the clock and nothing else; a deadline that has passed takes effect in the next
    // frame().
    void advance(milliseconds by) { now_ += by; }
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> out;
        for (const auto& toast : app_->toasts()) out.push_back(toast.text);
        return out;
    }

    std::vector<std::uint8_t> cues_;
    std::uint8_t loop_ = 0;
};

TEST_F(VoiceCall, AServerJoinSubscribesSetsTheSavedVolumesAndTellsTheGateway) {
    auto& prefs = app_->voice_prefs();
    // User 5 has a saved volume and a mute, 6 just a volume and 7 just a mute. That makes three
    // commands, not four: 5 gets 0.0 because the mute wins over 50, 6 gets 120 / 100 = 1.2, and 7
    // gets 0.0.
    prefs.user_volumes = {{5, 50.0f}, {6, 120.0f}};
    prefs.local_mutes = {5, 7};
    app_->prefs().self_deaf = true;
    // Left off on purpose, so the muted state reported below can come only from self_deaf.
    app_->prefs().self_mute = false;
    call::join_voice(*app_, Id(kVoice));

    const auto commands = sent();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(std::get<Command::SubscribeChannels>(commands.front().value).guild_id, Id(kGuild));
    auto volumes = commands_of<Command::SetUserVolume>(commands);
    // The test does not rely on the order of the volumes, so they are sorted by user before being
    // checked by index.
    std::ranges::sort(volumes, {}, [](const auto& v) { return v.user_id; });
    ASSERT_EQ(volumes.size(), 3u) << "one per user, muted and saved at once";
    EXPECT_EQ(volumes[0].user_id, Id(5));
    EXPECT_EQ(volumes[0].factor, 0.0f);
    EXPECT_FLOAT_EQ(volumes[1].factor, 1.2f);
    EXPECT_EQ(volumes[2].factor, 0.0f);
    // front() and back() together pin the order: the subscription goes out first and the voice
    // state last, with the volumes in between.
    const auto& state = std::get<Command::UpdateVoiceState>(commands.back().value);
    EXPECT_EQ(state.guild_id, Id(kGuild));
    EXPECT_EQ(state.channel_id, Id(kVoice));
    EXPECT_TRUE(state.self_mute) << "a deafened user is reported muted";
    EXPECT_TRUE(state.self_deaf);
}

TEST_F(VoiceCall, JoiningCountsAsActivityForAutomaticIdle) {
    const auto before = kestrava::backend::wall_clock_ms();
    call::join_voice(*app_, Id(kVoice));
    // The join stamps the real wall clock, which the test can't set, so it can only ask for a time
    // no earlier than the one read before the join.
    EXPECT_GE(kestrava::backend::activity_clock().last_active(0, before + 60'000), before);
}

TEST_F(VoiceCall, JoiningTheSameChannelOnlyOpensItAndAnotherReplacesTheEngine) {
    call::join_voice(*app_, Id(kVoice));
    sent();
    call::join_voice(*app_, Id(kVoice));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(app_->place().channel, Id(kVoice));

    call::join_voice(*app_, Id(kOtherVoice));
    const auto commands = sent();
    ASSERT_GE(commands.size(), 3u);
    // LeaveVoice stops the old engine, while the gateway hears just the new channel: one voice
    // state naming channel 11 and none with an empty channel before it.
    EXPECT_TRUE(std::holds_alternative<Command::LeaveVoice>(commands.front().value));
    const auto states = commands_of<Command::UpdateVoiceState>(commands);
    ASSERT_EQ(states.size(), 1u) << "no leave at the gateway: the join replaces the channel";
    EXPECT_EQ(states[0].channel_id, Id(kOtherVoice));
}

TEST_F(VoiceCall, LeavingOutsideACallSendsNothingAndPlaysNothing) {
    // A ring left waiting with no call running. Leaving has to clear it even though there is
    // nothing to leave, or it could go out in a later call.
    app_->voice_call().ring_after_connect = Id(kPrivate);
    call::leave_voice(*app_);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(cues_.empty());
    EXPECT_FALSE(app_->voice_call().ring_after_connect);

    call::join_voice(*app_, Id(kVoice));
    sent();
    call::leave_voice(*app_);
    const auto commands = sent();
    // The engine is stopped first, then the gateway gets a voice state without a channel.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Command::LeaveVoice>(commands[0].value));
    EXPECT_FALSE(std::get<Command::UpdateVoiceState>(commands[1].value).channel_id);
    // The single entry belongs to the second leave; the leave outside a call added nothing.
    EXPECT_EQ(cues_, std::vector<std::uint8_t>{5});
}

TEST_F(VoiceCall, DemoModeRefusesJoins) {
    kestrava::AppOptions demo;
    demo.demo = true;
    start(std::move(demo));
    // The refusal comes before any call is set up, so current stays empty and the toast tells the
    // user why.
    call::join_voice(*app_, Id(kVoice));
    EXPECT_FALSE(app_->voice_call().current);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Voice needs a real account (this is the demo)."});
}

TEST(CallBitrate, ChannelRateWithinTheServersCap) {
    struct Case {
        const char* what;
        call::BitrateInputs in;
        std::uint32_t rate;
    };
    // The channel's rate is held between a floor of 8000 and a cap that depends on the server's
    // tier. So 6000 is raised to 8000 while 8001 passes, and 128000 at tier 0 drops to 96000.
    // 384000 at tier 1 drops to 128000, but stays 384000 with the VIP flag set. A private call has
    // no tier and keeps its 96000, and an unknown rate counts as 64000.
    const Case cases[] = {
        {"tier 2, a tiny channel rate", {6000, true, 2, false}, 8000},
        {"tier 1 caps", {384000, true, 1, false}, 128000},
        {"a private call has no cap", {96000, false, std::nullopt, false}, 96000},
        {"unknown channel rate", {std::nullopt, false, std::nullopt, false}, 64000},
        {"VIP regions beat the tier", {384000, true, 1, true}, 384000},
        {"tier 0", {128000, true, 0, false}, 96000},
        {"tier 3", {500000, true, 3, false}, 384000},
        {"8001 stays", {8001, true, 2, false}, 8001},
    };
    for (const auto& c : cases) EXPECT_EQ(call::call_bitrate(c.in), c.rate) << c.what;
}

TEST_F(VoiceCall, TheBitrateIsSentOncePerRate) {
    // Replaces the stored channel before the join. 6000 lies below the floor, so the command has
    // to carry 8000.
    add_channel(kVoice, kGuild, 6000);
    call::join_voice(*app_, Id(kVoice));
    sent();
    // Two frames with an unchanged rate must give one command, so the rate sent last has to be
    // remembered between frames.
    frame();
    frame();
    auto rates = commands_of<Command::SetBitrate>(sent());
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].bitrate, 8000u);
    // The rate changes during the call. 200000 fits under the tier 2 cap, so it goes out as it is,
    // on the next frame.
    add_channel(kVoice, kGuild, 200000);
    frame();
    rates = commands_of<Command::SetBitrate>(sent());
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].bitrate, 200000u);
}

TEST_F(VoiceCall, TheEngineStartsOnTheSecondOfTheTwoDispatches) {
    call::join_voice(*app_, Id(kVoice));
    // A null endpoint means that Discord has no voice server to offer yet. This dispatch can't
    // count as one of the two; the next one brings the address.
    dispatch("VOICE_SERVER_UPDATE", R"({"guild_id": "7", "token": "t", "endpoint": null})");
    dispatch("VOICE_SERVER_UPDATE", R"({"guild_id": "7", "token": "t", "endpoint": "c-1.discord.media:443"})");
    EXPECT_TRUE(commands_of<Command::JoinVoice>(sent()).empty()) << "no own voice state yet";
    // The own voice state is the missing half. The server's details have to be kept from the
    // earlier dispatch, since the join sent now carries that endpoint.
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "gateway-1", "channel_id": "8", "guild_id": "7"})");
    auto joins = commands_of<Command::JoinVoice>(sent());
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].connection.session_id, "gateway-1");
    EXPECT_EQ(joins[0].connection.endpoint, "c-1.discord.media:443");
    EXPECT_EQ(joins[0].connection.guild_id, Id(kGuild));
    const auto first = joins[0].connection.generation;
    EXPECT_EQ(first, current().generation);

    dispatch("VOICE_SERVER_UPDATE", R"({"guild_id": "9", "token": "x", "endpoint": "c-2.discord.media"})");
    EXPECT_TRUE(commands_of<Command::JoinVoice>(sent()).empty()) << "another guild's server";
    // Same guild, new token and endpoint: the engine starts again on the new server. The higher
    // generation lets late reports from the first run be told apart.
    dispatch("VOICE_SERVER_UPDATE", R"({"guild_id": "7", "token": "u", "endpoint": "c-2.discord.media"})");
    joins = commands_of<Command::JoinVoice>(sent());
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_GT(joins[0].connection.generation, first);
}

TEST_F(VoiceCall, OwnVoiceStatesFromElsewhere) {
    join_and_start();
    sent();
    // Another device leaves, or joins while this one is still connecting: nothing changes.
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "other", "channel_id": null})");
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "other", "channel_id": "8", "guild_id": "7"})");
    EXPECT_TRUE(app_->voice_call().current);
    // Someone else's state, and a leave of another guild, are not ours.
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "43", "session_id": "gateway-1", "channel_id": null, "guild_id": "7"})");
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "gateway-1", "channel_id": null, "guild_id": "3"})");
    EXPECT_TRUE(app_->voice_call().current);
    EXPECT_TRUE(sent().empty());

    connect();
    // This payload was ignored above while the call was still connecting. Now that it is
    // connected, the same words mean that another device has taken over.
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "other", "channel_id": "8", "guild_id": "7"})");
    EXPECT_FALSE(app_->voice_call().current);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    // The engine is stopped, but no voice state is sent: the gateway's state for this user already
    // belongs to the other device.
    EXPECT_TRUE(std::holds_alternative<Command::LeaveVoice>(commands[0].value));
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"You joined voice on another device."});
}

TEST_F(VoiceCall, TheServerEndingTheCallLeavesWithoutAGatewayLeave) {
    join_and_start();
    sent();
    // Own user, own session, own guild and no channel: the four together mean that the server has
    // ended this call. The test above changes the session, the user or the guild, and the call
    // stays.
    dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "gateway-1", "channel_id": null, "guild_id": "7"})");
    EXPECT_FALSE(app_->voice_call().current);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::LeaveVoice>(commands[0].value));
    // Being removed by the server is silent, unlike leave_voice, which plays a cue.
    EXPECT_TRUE(cues_.empty());
}

TEST_F(VoiceCall, EngineReports) {
    join_and_start();
    const auto generation = current().generation;
    voice_event({voice::VoiceEvent::Connected{}}, generation + 1000);
    EXPECT_FALSE(current().connected) << "a stale generation is dropped";
    connect();
    EXPECT_TRUE(current().connected);
    // Exactly one cue: the dropped report has played none.
    EXPECT_EQ(cues_, std::vector<std::uint8_t>{4});

    auto& users = app_->store().voice_channel_users[Id(kVoice)];
    // The list is filled by hand to sit at the limit. The join is heard with 25 users listed and
    // the leave is silent with 26, so the two events add one entry.
    users.assign(25, Id(1));
    voice_event({voice::VoiceEvent::Joined{5}});
    users.assign(26, Id(1));
    voice_event({voice::VoiceEvent::Left{5}});
    EXPECT_EQ(cues_, (std::vector<std::uint8_t>{4, 6})) << "26 listed users: no cue";

    // The history keeps 60 samples. After 61 pings the first one has dropped off the front, so the
    // oldest left is 2, while last_ping holds the newest, 61.
    for (std::uint32_t ms = 1; ms <= 61; ++ms) voice_event({voice::VoiceEvent::Ping{ms}});
    ASSERT_EQ(current().pings.size(), 60u);
    EXPECT_EQ(current().pings.front().ms, 2u);
    EXPECT_EQ(current().last_ping, 61u);

    voice_event({voice::VoiceEvent::Speaking{5, true}});
    EXPECT_TRUE(current().speaking.contains(5));
    voice_event({voice::VoiceEvent::Speaking{5, false}});
    EXPECT_FALSE(current().speaking.contains(5));
    voice_event({voice::VoiceEvent::Status{"securing"}});
    EXPECT_EQ(current().stage, "securing");
}

TEST_F(VoiceCall, CallDispatchesKeepThePrivateCalls) {
    // The list mixes a string id, unreadable text and a bare number. The text is skipped and the
    // other two are kept in order. As 42 is among them, the call counts as incoming for this user.
    dispatch("CALL_CREATE", R"({"channel_id": "9", "voice_states": [], "ringing": ["42", "x", 43]})");
    ASSERT_TRUE(app_->voice_call().dm_calls.contains(Id(kPrivate)));
    EXPECT_EQ(app_->voice_call().dm_calls[Id(kPrivate)], (std::vector<Id>{Id(42), Id(43)}));
    EXPECT_EQ(call::incoming_call_channel(*app_), Id(kPrivate));
    // The decline is remembered in declined_calls, apart from the call itself. CALL_DELETE has to
    // clear both, or the next call in this channel would count as declined from the start.
    call::stop_ringing(*app_, Id(kPrivate));
    EXPECT_FALSE(call::incoming_call_channel(*app_)) << "declined here";
    dispatch("CALL_UPDATE", R"({"channel_id": "9", "ringing": []})");
    EXPECT_TRUE(app_->voice_call().dm_calls.contains(Id(kPrivate))) << "an empty list keeps the call";
    dispatch("CALL_DELETE", R"({"channel_id": "9"})");
    EXPECT_FALSE(app_->voice_call().dm_calls.contains(Id(kPrivate)));
    EXPECT_FALSE(app_->voice_call().declined_calls.contains(Id(kPrivate))) << "the decline is forgotten";
    // -1 can't be read as a channel id, so the whole dispatch is ignored although its ringing list
    // is fine.
    dispatch("CALL_CREATE", R"({"channel_id": "-1", "ringing": ["42"]})");
    EXPECT_TRUE(app_->voice_call().dm_calls.empty());
}

TEST_F(VoiceCall, TheRingingListsAreBounded) {
    std::string many = "[";
    // 500 different ids, so the size found below comes from the limit and not from repeated
    // entries.
    for (int i = 0; i < 500; ++i) many += (i ? "," : "") + id_text(1000 + i);
    many += "]";
    dispatch("CALL_CREATE", R"({"channel_id": "9", "ringing": )" + many + "}");
    EXPECT_EQ(app_->voice_call().dm_calls[Id(kPrivate)].size(), call::kMaxRinging);
    // Adds ten channels more than the limit, on top of channel 9 which is already there. The map
    // must stop growing at kMaxDmCalls.
    for (std::uint64_t channel = 100; channel < 100 + call::kMaxDmCalls + 10; ++channel)
        app_->voice_call().set_dm_call(Id(channel), {});
    EXPECT_EQ(app_->voice_call().dm_calls.size(), call::kMaxDmCalls);
}

TEST(CallLoopCue, RingingBeatsCallingAndTheSwitchesSilence) {
    struct Case {
        const char* what;
        call::LoopInputs in;
        std::uint8_t cue;
    };
    // The state in which the user's own call plays the calling loop: in a call, others have been
    // rung, and nobody else is in the channel yet.
    const call::LoopInputs alone_calling{.in_call = true, .others_rung = true, .users_in_voice = 1};
    // Takes the inputs by value, so each row changes its own copy and alone_calling stays as it
    // is.
    auto with = [](call::LoopInputs in, auto change) {
        change(in);
        return in;
    };
    // 13 is the calling loop, 14 the incoming ring and 255 silence. The Incoming Ring switch stops
    // just the ring: turned off during an outgoing call, the result is still 13. Muting goes by
    // cue name, so "call_calling" silences 13 and leaves 14 alone.
    const Case cases[] = {
        {"alone, others rung", alone_calling, 13},
        {"a second user in the channel", with(alone_calling, [](auto& in) { in.users_in_voice = 2; }), 255},
        {"a server call never calls out", with(alone_calling, [](auto& in) { in.call_has_guild = true; }), 255},
        {"ringing beats calling", with(alone_calling, [](auto& in) { in.ringing_for_me = true; }), 14},
        {"ringing with no call", {.ringing_for_me = true}, 14},
        {"Incoming Ring off", {.ringing_for_me = true, .sound_ring = false}, 255},
        {"Incoming Ring off keeps calling", with(alone_calling, [](auto& in) { in.sound_ring = false; }), 13},
        {"calling muted", with(alone_calling, [](auto& in) { in.muted_cues = {"call_calling"}; }), 255},
        {"ringing not muted by calling's entry", {.ringing_for_me = true, .muted_cues = {"call_calling"}}, 14},
        {"UI sounds off", with(alone_calling, [](auto& in) { in.sounds = false; }), 255},
        {"every sound off", {.ringing_for_me = true, .silenced = true}, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(call::call_loop_cue(c.in), c.cue) << c.what;
}

TEST_F(VoiceCall, TheLoopFollowsTheFrame) {
    dispatch("CALL_CREATE", R"({"channel_id": "9", "ringing": ["42"]})");
    // The dispatch is taken in by a frame of its own, so the loop is set without calling frame().
    // stop_ringing runs outside a frame, and the loop follows it on the next one.
    EXPECT_EQ(loop_, 14);
    call::stop_ringing(*app_, Id(kPrivate));
    frame();
    EXPECT_EQ(loop_, 255);
}

// Rejoining.

TEST_F(VoiceCall, FailuresBackOffThenGiveUp) {
    join_and_start();
    connect();
    // The wait doubles from 1 s and is capped at 15 s, where doubling would give 16. The clock
    // stands still, so the distance to now_ is the wait itself. Each end() after the first meets a
    // call that is already waiting to rejoin and still counts as one more failure.
    for (const int delay : {1, 2, 4, 8, 15}) {
        end("voice server closed the connection (4006)");
        ASSERT_TRUE(current().pending_rejoin);
        EXPECT_EQ(current().pending_rejoin->due - now_, seconds(delay));
        // Both are dropped as soon as the connection fails, not when the rejoin runs, so the dead
        // connection doesn't pass for a live one during the wait.
        EXPECT_FALSE(current().connected);
        EXPECT_FALSE(current().voice_session);
    }
    // The sixth failure in a row: the call is given up instead of getting another wait.
    end("voice server closed the connection (4006)");
    EXPECT_FALSE(app_->voice_call().current);
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_EQ(app_->toasts().back().text, "Couldn't reconnect to voice: voice server closed the connection (4006)");
}

// The voice session's end texts are catalogue keys: a call that gives up, or
// one the server took off this device, says why in the interface language.
TEST_F(VoiceCall, TheEndingsToastTheReasonInTheInterfaceLanguage) {
    kestrava::i18n::set_language("pt-BR");
    const std::string timed_out = "Discord voice session timed out; rejoin the call (4009)";
    const std::string this_device = "Discord disconnected this device from the call";
    // Both reasons are first shown to have a translation. Without that, a missing entry would give
    // the English text on both sides and the checks below would pass without proving anything.
    ASSERT_NE(std::string(kestrava::i18n::tr(timed_out)), timed_out) << "the reason has a Portuguese text";
    ASSERT_NE(std::string(kestrava::i18n::tr(this_device)), this_device);
    join_and_start();
    connect();
    for (int i = 0; i < 6; ++i) end(timed_out);
    ASSERT_FALSE(app_->voice_call().current) << "the sixth failure gave up";
    ASSERT_FALSE(app_->toasts().empty());
    // Only the end is compared, because a translated lead-in stands before the reason.
    EXPECT_TRUE(app_->toasts().back().text.ends_with(kestrava::i18n::tr(timed_out))) << app_->toasts().back().text;
    join_and_start();
    connect();
    // One report is enough here: a reason that names this device ends the call at once, without
    // back-off.
    end(this_device);
    ASSERT_FALSE(app_->voice_call().current);
    EXPECT_TRUE(app_->toasts().back().text.ends_with(kestrava::i18n::tr(this_device))) << app_->toasts().back().text;
    // Table tests further down compare English text without the fixture that sets the language, so
    // it must not stay Portuguese.
    kestrava::i18n::set_language("xx");
}

TEST_F(VoiceCall, AStableConnectionStartsTheBackOffOver) {
    // Three failures have used up the waits of 1, 2 and 4 s, so the next would be 8 s. A
    // connection held for 30 s starts over at 1 s; one held for 29 s does not.
    for (const auto& [held, next] : {std::pair{seconds(30), seconds(1)}, {seconds(29), seconds(8)}}) {
        // Each round needs an App with no failures counted, so the user, session and channel from
        // the fixture are put in again.
        start();
        discord::model::User me;
        me.id = Id(kMe);
        app_->store().me = me;
        app_->store().session_id = "gateway-1";
        add_channel(kVoice, kGuild, 64000);
        join_and_start();
        connect();
        for (int i = 0; i < 3; ++i) {
            end("lost (4006)");
            current().pending_rejoin.reset();  // the rejoin went through
        }
        connect();
        advance(held);
        // Lets the per-frame upkeep see how long the connection has held before the next failure
        // comes in.
        frame();
        end("lost (4006)");
        ASSERT_TRUE(current().pending_rejoin);
        EXPECT_EQ(current().pending_rejoin->due - now_, next) << held.count() << " s connected";
    }
}

TEST(CallReasons, FatalOrRetried) {
    // The same sentence is fatal with 4004 and retried with 4006, so the code inside the text
    // decides. Texts without a code are judged by their wording.
    struct Case {
        const char* reason;
        bool fatal;
    };
    // The end texts of the voice session and of its encryption layer.
    const Case cases[] = {
        {"voice server closed the connection (4004)", true},
        {"voice server closed the connection (4006)", false},
        {"voice server closed the connection (4014)", false},
        {"voice server closed the connection (4015)", false},
        {"voice server closed the connection (4001)", true},
        {"voice server closed the connection (4016)", true},
        {"encryption was not negotiated", true},
        {"DAVE encryption downgrade refused", true},
        {"Unsupported DAVE protocol version 2", true},
        {"Invalid Discord voice endpoint", true},
        {"endpoint outside Discord media", true},
        {"transport encryption is unavailable", true},
        {"UDP keepalive timed out", false},
        {"the voice server didn't answer", false},
    };
    for (const auto& c : cases) EXPECT_EQ(call::is_fatal_reason(c.reason), c.fatal) << c.reason;
    // A reason without an explanation comes back unchanged, while a known one is replaced by a
    // sentence for the user.
    EXPECT_EQ(call::explain_reason("lost"), "lost");
    EXPECT_TRUE(call::explain_reason("DAVE encryption downgrade").starts_with("this channel isn't running end-to-end"));
}

// Every end text of the voice session and its encryption layer lands in one of three outcomes.
TEST(CallReasons, TheEngineEndTextsAreClassified) {
    enum class Outcome { retried, fatal, this_device };
    const auto outcome = [](std::string_view reason) {
        // The device check has to come first. The rate-limit text with 4021 also carries a code,
        // and it belongs here whatever is_fatal_reason makes of it.
        if (reason.contains("disconnected this device")) return Outcome::this_device;
        return call::is_fatal_reason(reason) ? Outcome::fatal : Outcome::retried;
    };
    // The voice session's texts for the closes it does not resume.
    const std::pair<const char*, Outcome> closes[] = {
        {"Discord voice rejected an unknown opcode (4001)", Outcome::fatal},
        {"Discord voice failed to decode a payload (4002)", Outcome::fatal},
        {"Discord voice: not authenticated (4003)", Outcome::retried},
        {"Discord voice authentication failed; the voice token is invalid (4004)", Outcome::fatal},
        {"Discord voice: already authenticated (4005)", Outcome::retried},
        {"Discord voice session is no longer valid; rejoin the call (4006)", Outcome::retried},
        {"Discord voice session timed out; rejoin the call (4009)", Outcome::retried},
        {"Discord voice server not found; rejoin the call (4011)", Outcome::retried},
        {"Discord voice: unknown protocol (4012)", Outcome::fatal},
        {"Discord disconnected this device from the call", Outcome::this_device},
        {"Discord voice: unknown encryption mode (4016)", Outcome::fatal},
        {"Discord voice requires DAVE end-to-end encryption (4017)", Outcome::fatal},
        {"Discord voice rejected a malformed request (4020)", Outcome::fatal},
        {"Discord voice disconnected this device: rate limited (4021)", Outcome::this_device},
        {"Discord voice call was terminated (4022)", Outcome::retried},
        {"Discord voice connection closed; rejoin the call", Outcome::retried},
    };
    for (const auto& [reason, expected] : closes) EXPECT_EQ(outcome(reason), expected) << reason;
    // None of these carries a close code, so the wording decides alone. The last two name DAVE and
    // are still retried, because a cut-off message or a timeout may not happen again; the word by
    // itself must not make a reason fatal.
    const std::pair<const char*, Outcome> encryption[] = {
        {"Required DAVE version 1 encryption was not negotiated", Outcome::fatal},
        {"Discord requested a voice encryption downgrade; call stopped", Outcome::fatal},
        {"Unsupported DAVE protocol version; call stopped", Outcome::fatal},
        {"Truncated DAVE transition", Outcome::retried},
        {"Discord DAVE group negotiation timed out; no accepted commit or welcome was received", Outcome::retried},
    };
    for (const auto& [reason, expected] : encryption) EXPECT_EQ(outcome(reason), expected) << reason;
}

TEST_F(VoiceCall, AFatalEndLeavesWithTheReason) {
    join_and_start();
    connect();
    sent();
    end("voice server closed the connection (4004)");
    EXPECT_FALSE(app_->voice_call().current);
    // The first failure is also the last: 4004 is fatal, so there is a single toast and no wait
    // for a rejoin.
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Couldn't join voice: voice server closed the connection (4004)"});
    // The gateway is told as well: the first voice state sent after the failure names no channel.
    EXPECT_FALSE(commands_of<Command::UpdateVoiceState>(sent()).front().channel_id);
}

TEST_F(VoiceCall, AnotherDeviceTakingTheCallEndsItOnce) {
    join_and_start();
    connect();
    sent();
    end("the server disconnected this device");
    EXPECT_FALSE(app_->voice_call().current);
    const auto commands = sent();
    // The engine has ended by itself, so there is none to stop, but the gateway still gets one
    // leave. It is the reverse of the own voice state from another session, where the engine is
    // stopped and the gateway hears nothing.
    EXPECT_TRUE(commands_of<Command::LeaveVoice>(commands).empty());
    ASSERT_EQ(commands_of<Command::UpdateVoiceState>(commands).size(), 1u);
    EXPECT_EQ(app_->toasts().size(), 1u);
}

TEST_F(VoiceCall, AnUnansweredJoinIsRetriedAfterTwentySecondsWithWhereItStopped) {
    struct Case {
        bool own_state;
        bool server;
        const char* reason;
    };
    // The reason names the step that the join got stuck on. A missing own voice state is reported
    // even if a server was assigned; after that comes a missing server; with both in, it is the
    // voice server itself that stayed silent.
    const Case cases[] = {
        {false, true, "Discord didn't answer the join (no permission, or the channel is full?)"},
        {true, false, "Discord didn't assign a voice server"},
        {true, true, "the voice server didn't answer"},
    };
    for (const auto& c : cases) {
        call::join_voice(*app_, Id(kVoice));
        if (c.own_state)
            dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "gateway-1", "channel_id": "8", "guild_id": "7"})");
        if (c.server)
            dispatch("VOICE_SERVER_UPDATE", R"({"guild_id": "7", "token": "t", "endpoint": "c.discord.media"})");
        // 19 s is still within the wait, and one second more reaches 20 s exactly. The limit
        // itself already counts as too late.
        advance(seconds(19));
        frame();
        EXPECT_FALSE(current().pending_rejoin);
        advance(seconds(1));
        frame();
        ASSERT_TRUE(current().pending_rejoin);
        EXPECT_EQ(current().pending_rejoin->reason, c.reason);
        // Without leaving, the join of the next round would only open the channel it is already
        // in, and no new wait would start.
        call::leave_voice(*app_);
    }
}

TEST_F(VoiceCall, ARejoinLeavesWaitsForTheEchoOrThreeSecondsThenJoins) {
    // The two rounds differ in whether the gateway confirms our leave. If it does, the join
    // follows on the next frame; if not, three seconds of waiting take its place.
    for (const bool echoed : {true, false}) {
        join_and_start();
        connect();
        end("lost (4006)");
        sent();
        // The first wait is 1 s: nothing may go out at 999 ms, and the leave goes out at 1000 ms.
        advance(milliseconds(999));
        frame();
        EXPECT_TRUE(commands_of<Command::UpdateVoiceState>(sent()).empty());
        advance(milliseconds(1));
        frame();
        auto states = commands_of<Command::UpdateVoiceState>(sent());
        ASSERT_EQ(states.size(), 1u);
        EXPECT_FALSE(states[0].channel_id) << "the gateway leave";
        // The same payload ends the call when the server sends it unasked. Here the call is in the
        // middle of a rejoin, so the dispatch just confirms the leave sent a moment ago.
        if (echoed)
            dispatch("VOICE_STATE_UPDATE",
                     R"({"user_id": "42", "session_id": "gateway-1", "channel_id": null, "guild_id": "7"})");
        ASSERT_TRUE(app_->voice_call().current) << "the echo of our own leave does not end the call";
        // After the echo a short step of 16 ms is enough. Without it, 2999 ms is one short of the
        // three seconds, so the join must still be held back.
        advance(milliseconds(echoed ? 16 : 2999));
        frame();
        states = commands_of<Command::UpdateVoiceState>(sent());
        EXPECT_EQ(states.size(), echoed ? 1u : 0u);
        if (!echoed) {
            advance(milliseconds(1));
            frame();
            states = commands_of<Command::UpdateVoiceState>(sent());
        }
        // Holds the voice states of the frame in which the join was due: the 16 ms one with the
        // echo, the 3000 ms one without it.
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].channel_id, Id(kVoice));
        EXPECT_FALSE(current().pending_rejoin);
        // The gateway's answers start a new engine run.
        dispatch("VOICE_STATE_UPDATE", R"({"user_id": "42", "session_id": "gateway-1", "channel_id": "8", "guild_id": "7"})");
        dispatch("VOICE_SERVER_UPDATE", R"({"guild_id": "7", "token": "t", "endpoint": "c.discord.media"})");
        EXPECT_EQ(commands_of<Command::JoinVoice>(sent()).size(), 1u);
        // The first connection has played its cue, so the list is emptied to show that the second
        // one adds none.
        cues_.clear();
        connect();
        EXPECT_TRUE(cues_.empty()) << "no cue after a rejoin";
        // Ends the call so that the next round starts with no call and no failures counted.
        call::leave_voice(*app_);
        sent();
    }
}

TEST_F(VoiceCall, ANewGatewaySessionRejoins) {
    join_and_start();
    connect();
    const auto ready = [&](const char* session) {
        dispatch("READY", std::string(R"({"v": 9, "guilds": [], "user": {"id": "42", "username": "me"}, "session_id": ")") +
                              session + R"("})");
    };
    ready("gateway-1");
    EXPECT_FALSE(current().pending_rejoin) << "the same session keeps the call";
    // The call was joined under gateway-1, so a new session id calls for a rejoin. It takes the
    // normal back-off path: it counts as attempt 1 and waits 1 s.
    ready("gateway-2");
    ASSERT_TRUE(current().pending_rejoin);
    EXPECT_EQ(current().pending_rejoin->due - now_, seconds(1));
    EXPECT_EQ(current().rejoin_attempts, 1u);
    EXPECT_EQ(current().pending_rejoin->reason, "the connection to Discord was renewed");
}

TEST_F(VoiceCall, AFailureWhileStreamingStopsTheStreamWithOneNotice) {
    join_and_start();
    connect();
    // Placed straight into the list, so there is a stream to lose without going through a whole
    // watch.
    app_->call().hosts.watched_streams.push_back({.streamer = 5, .stream_key = "guild:7:8:5", .generation = 900});
    end("lost (4006)");
    EXPECT_TRUE(app_->call().hosts.watched_streams.empty());
    // 4006 is a retried reason, so the call lives on while its stream does not. One toast tells of
    // both.
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Voice reconnecting: the stream stopped."});
}

TEST(CallServerLabel, HostWithoutSchemePortAndMediaDomain) {
    // A Discord host is cut down to its first part, and other hosts keep their full name or
    // address. The path goes along with the port, and a doubled scheme is removed twice.
    EXPECT_EQ(call::server_label("wss://c-xyz12-3456.discord.media:443"), "c-xyz12-3456");
    EXPECT_EQ(call::server_label("ws://10.0.0.5:9000/voice"), "10.0.0.5");
    EXPECT_EQ(call::server_label("  wss://wss://host.example  "), "host.example");
    EXPECT_EQ(call::server_label(".discord.media"), "") << "the suffix alone";
}

// Follow-ups of private calls.

// The plot is 300 points wide: one point per second of the chart's five minutes.
TEST(CallPingChart, TheTimeMarksAreTheEvenMinutesThatFitOnTheChosenClock) {
    using namespace std::chrono;
    const auto at = [](hours h, minutes m, seconds s) {
        return (sys_days{year{2026} / December / 18} + h + m + s).time_since_epoch();
    };
    using Marks = std::vector<std::pair<float, std::string>>;
    struct Case {
        seconds local_now;
        bool hour24;
        Marks marks;
    };
    // A mark sits at 300 minus the seconds since its minute. At 14:06:30, 2:06 PM is 30 s back and
    // lands on 270, 2:04 on 150 and 2:02 on 30; 2:00 would fall at -90. At 9:04:10 the 9:04 mark
    // would be at 290 and is left out, while 280 is still drawn. At 14:06:55 the 2:02 mark would
    // be at 5 and is left out, while 30 is kept.
    const Case cases[] = {
        {at(hours(14), minutes(6), seconds(30)), false, {{270, "2:06 PM"}, {150, "2:04 PM"}, {30, "2:02 PM"}}},
        {at(hours(9), minutes(4), seconds(30)), true, {{270, "9:04"}, {150, "9:02"}, {30, "9:00"}}},
        {at(hours(14), minutes(6), seconds(30)), true, {{270, "14:06"}, {150, "14:04"}, {30, "14:02"}}},
        {at(hours(0), minutes(10), seconds(20)), false, {{280, "12:10 AM"}, {160, "12:08 AM"}, {40, "12:06 AM"}}},
        // The newest boundary too near the right edge, the oldest too near the left one.
        {at(hours(9), minutes(4), seconds(10)), true, {{170, "9:02"}, {50, "9:00"}}},
        {at(hours(14), minutes(6), seconds(55)), false, {{245, "2:06 PM"}, {125, "2:04 PM"}}},
        // An odd minute now: the marks are the ones before it.
        {at(hours(14), minutes(7), seconds(30)), false, {{210, "2:06 PM"}, {90, "2:04 PM"}}},
    };
    for (const auto& c : cases) {
        Marks got;
        for (const auto& mark : call::chart_time_marks(c.local_now, {0, 0, 300, 80}, c.hour24))
            got.emplace_back(mark.x, mark.label);
        EXPECT_EQ(got, c.marks) << c.local_now.count() << (c.hour24 ? " on the 24-hour clock" : " on the 12-hour clock");
    }
}

TEST(CallPingChart, TheScaleIsTheFirstStepAboveTheLargestSample) {
    struct Case {
        std::vector<std::uint32_t> ms;
        std::uint32_t scale;
    };
    // A sample equal to a step still fits it, so 20 gives 20, while 35 goes up to 40 and 250 to
    // 300. No samples give the smallest step, and 7000, beyond the steps, becomes the scale
    // itself.
    const Case cases[] = {{{}, 20}, {{18, 35}, 40}, {{20}, 20}, {{250}, 300}, {{5000}, 5000}, {{7000}, 7000}};
    for (const auto& c : cases) {
        std::deque<call::PingSample> samples;
        for (const auto ms : c.ms) samples.push_back({{}, ms});
        EXPECT_EQ(call::chart_scale(samples), c.scale) << testing::PrintToString(c.ms);
    }
}

TEST(CallPanelStatus, PingColoursAndReconnectingOverSecuring) {
    using Colour = call::StatusColour;
    struct Case {
        bool connected;
        std::optional<std::uint32_t> ping;
        std::uint64_t rejoin_attempts;
        std::string stage;
        std::string text;
        Colour colour;
    };
    // The limits belong to the worse colour: 149 is green and 150 yellow, 299 is yellow and 300
    // red. A connected call without a ping yet is green. While not connected, a counted rejoin
    // attempt hides the stage, so "securing" shows just on a first connection.
    const Case cases[] = {
        {true, std::nullopt, 0, "", "Voice Connected", Colour::green},
        {true, 149, 0, "", "Voice Connected", Colour::green},
        {true, 150, 0, "", "Voice Connected", Colour::yellow},
        {true, 299, 0, "", "Voice Connected", Colour::yellow},
        {true, 300, 0, "", "Voice Connected", Colour::red},
        {false, std::nullopt, 1, "securing", "Reconnecting…", Colour::yellow},
        {false, std::nullopt, 0, "securing", "Securing…", Colour::yellow},
        {false, std::nullopt, 0, "", "RTC Connecting…", Colour::yellow},
    };
    for (const auto& c : cases) {
        call::CallState state;
        state.connected = c.connected;
        state.last_ping = c.ping;
        state.rejoin_attempts = c.rejoin_attempts;
        state.stage = c.stage;
        const auto line = call::status_line(state);
        EXPECT_EQ(line.text, c.text) << c.ping.value_or(0);
        EXPECT_EQ(line.colour, c.colour) << c.ping.value_or(0);
    }
}

TEST_F(VoiceCall, ACallCheckJoinsAndRingsOnceConnected) {
    // At first this only asks whether the person can be called; the channel is joined when the
    // answer comes.
    call::start_call(*app_, Id(kPrivate));
    auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/channels/9/call");
    answer("call-check", boost::json::parse(R"({"ringable": true})"));
    ASSERT_TRUE(app_->voice_call().current);
    // Ringing is put off until the call is connected, and the channel is remembered here in the
    // meantime.
    EXPECT_EQ(app_->voice_call().ring_after_connect, Id(kPrivate));
    frame();
    EXPECT_TRUE(sent_requests().empty()) << "not connected yet";
    // Joins the channel a second time, which only opens it. What counts are the two dispatches
    // that start the engine.
    join_and_start(kPrivate);
    connect();
    frame();
    requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/channels/9/call/ring");
    EXPECT_EQ(boost::json::serialize(*requests[0].body), R"({"recipients":null})");

    answer("call-check", boost::json::parse(R"({"ringable": true})"));
    EXPECT_TRUE(app_->toasts().empty()) << "an answer nobody waits for is dropped";
}

TEST_F(VoiceCall, ACheckThatIsNotABoolRingsNobody) {
    call::start_call(*app_, Id(kPrivate));
    // A text where a bool is expected doesn't count as ringable. The call is joined all the same,
    // and just the ringing is left out.
    answer("call-check", boost::json::parse(R"({"ringable": "yes"})"));
    EXPECT_TRUE(app_->voice_call().current);
    EXPECT_FALSE(app_->voice_call().ring_after_connect);
}

// The video-call button: the camera waits through the check and the
// connection, then turns on once; in the connected call there it turns on
// at once, and not again while it starts.
TEST_F(VoiceCall, AVideoCallTurnsTheCameraOnOnceItsCallConnects) {
    // Counting also empties the recorded commands, so each count covers what was sent since the
    // one before.
    const auto cameras = [&] { return commands_of<Command::SetCamera>(sent()).size(); };
    call::start_video_call(*app_, Id(kPrivate));
    const auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/channels/9/call");
    frame();
    EXPECT_EQ(app_->voice_call().camera_after_connect, Id(kPrivate)) << "kept while the check is answered";
    // The call goes ahead without ringing, which shows that the camera doesn't depend on the
    // person being ringable.
    answer("call-check", boost::json::parse(R"({"ringable": false})"));
    ASSERT_TRUE(app_->voice_call().current);
    frame();
    EXPECT_EQ(cameras(), 0u) << "not connected yet";
    join_and_start(kPrivate);
    connect();
    frame();
    EXPECT_EQ(cameras(), 1u);
    // Marks a start that has not been answered yet. It is what keeps the next frame and a second
    // press from asking for the camera again.
    EXPECT_TRUE(app_->voice_call().camera_pending);
    EXPECT_FALSE(app_->voice_call().camera_after_connect);
    frame();
    call::start_video_call(*app_, Id(kPrivate));
    EXPECT_EQ(cameras(), 0u) << "the camera is starting";

    call::toggle_camera(*app_);  // off again
    sent();
    call::start_video_call(*app_, Id(kPrivate));
    EXPECT_EQ(cameras(), 1u) << "connected here: on at once";
    EXPECT_TRUE(sent_requests().empty()) << "no second check";
}

// A refused check joins nothing, and the camera asked for goes with it.
TEST_F(VoiceCall, ARefusedVideoCallTurnsNoCameraOn) {
    call::start_video_call(*app_, Id(kPrivate));
    answer("call-check", std::unexpected(backend::Error::local("Missing Access")));
    frame();
    EXPECT_FALSE(app_->voice_call().current);
    // If this stayed set, a later call in channel 9 would turn the camera on without being asked.
    EXPECT_FALSE(app_->voice_call().camera_after_connect);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"You can't call this person: Missing Access"});
}

TEST_F(VoiceCall, TheCallMenuSlotTogglesByKindAndTargets) {
    using Kind = kestrava::hosts::VoiceMenuKind;
    const kestrava::hosts::HoverRect at{10, 20, 11, 21};
    // A reference to the slot and not a copy, so each check sees it as the latest toggle left it.
    const auto& menu = app_->call().hosts.voice_menu;
    call::toggle_call_menu(*app_, Kind::participant, 5, kPrivate, at);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->target, 5u) << "a private call's participant gets the call's own menu";
    call::toggle_call_menu(*app_, Kind::participant, 6, kPrivate, at);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->target, 6u) << "another participant switches at once";
    call::toggle_call_menu(*app_, Kind::participant, 6, kPrivate, at);
    EXPECT_FALSE(menu) << "the same participant again closes it";
    call::toggle_call_menu(*app_, Kind::bar_settings, 0, 0, at);
    call::toggle_call_menu(*app_, Kind::bar_microphone, 0, 0, at);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->kind, Kind::bar_microphone) << "another kind replaces the open menu";

    // Channel 8 belongs to a guild, so its participants get the member menu, which needs a stored
    // user. Without one nothing opens, and the microphone menu from above stays.
    call::toggle_call_menu(*app_, Kind::participant, 5, kVoice, at);
    EXPECT_TRUE(menu) << "no record of user 5: the call's menu stays in charge";
    discord::model::User known;
    known.id = Id(5);
    known.username = "five";
    app_->store().users.insert_or_assign(known.id, known);
    call::toggle_call_menu(*app_, Kind::participant, 5, kVoice, at);
    EXPECT_FALSE(menu) << "the member menu closes any call menu";
    ASSERT_TRUE(app_->member_menu().open);
    // The caller passes only the channel; the guild is looked up from the channel's record.
    EXPECT_EQ(app_->member_menu().open->guild, Id(kGuild));
}

TEST_F(VoiceCall, VideoInAChannel) {
    EXPECT_FALSE(call::channel_has_video(*app_, Id(kVoice)));
    // No call is running yet: another user's camera is found from the store alone, in whichever
    // channel it is.
    app_->store().voice_channel_users[Id(kOtherVoice)] = {Id(5)};
    app_->store().voice_states[{Id(kOtherVoice), Id(5)}] = kestrava::VoiceFlags{.self_video = true};
    EXPECT_TRUE(call::channel_has_video(*app_, Id(kOtherVoice))) << "someone's camera there";
    join_and_start();
    connect();
    EXPECT_FALSE(call::channel_has_video(*app_, Id(kVoice)));
    app_->call().hosts.watched_streams.push_back({.streamer = 5, .channel_id = kVoice});
    EXPECT_TRUE(call::channel_has_video(*app_, Id(kVoice))) << "a stream watched in the call";
    // Takes the stream away again, so that the own camera is the only video left for the next
    // check.
    app_->call().hosts.watched_streams.clear();
    app_->call().video.own_camera = std::make_shared<voice::CameraFeeds>();
    EXPECT_TRUE(call::channel_has_video(*app_, Id(kVoice))) << "the own camera";
    EXPECT_FALSE(call::channel_has_video(*app_, Id(kPrivate))) << "the own camera belongs to the call's channel";
}

// Streams.

class CallStreams : public VoiceCall {
public:
    // Stream tests begin in a connected call in channel 8. The join's commands and the connect cue
    // are thrown away, so later counts hold just what the streams cause.
    CallStreams() {
        join_and_start();
        connect();
        sent();
        cues_.clear();
    }
    void stream_dispatch(const std::string& name, const std::string& key, const std::string& body) {
        // The comma is written only when more fields follow, so a dispatch without a body is still
        // valid JSON.
        dispatch(name, R"({"stream_key": ")" + key + "\"" + (body.empty() ? "" : ", ") + body + "}");
    }
    // Leaves the own stream requested but not live. It goes live with a Connected report that
    // carries the stream's present generation.
    void go_live() {
        kestrava::app::start_stream(*app_, {.source = {"screen:0", "Screen 1", false}, .share_audio = true});
        sent();
    }
    // Users streaming in the call's channel.
    void streaming(std::initializer_list<std::uint64_t> users) {
        // Calls add up: streamers from an earlier call stay listed and keep their flag until a
        // test clears it.
        auto& listed = app_->store().voice_channel_users[Id(kVoice)];
        for (const auto user : users) {
            listed.push_back(Id(user));
            app_->store().voice_states[{Id(kVoice), Id(user)}] = kestrava::VoiceFlags{.self_stream = true};
        }
    }
    const kestrava::hosts::OwnStream& own() { return *app_->call().hosts.own_stream; }
};

// A stream key joins the guild, the channel and the streamer with colons: user 42 in channel 8 of
// guild 7.
constexpr const char* kOwnKey = "guild:7:8:42";

TEST_F(CallStreams, CreateAndServerUpdateStartTheSessionAndALaterServerReplacesIt) {
    go_live();
    // This dispatch brings the ids and the next one the token and endpoint. A session needs both,
    // so only the second starts it.
    stream_dispatch("STREAM_CREATE", kOwnKey, R"("rtc_server_id": "555", "viewer_ids": [])");
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_FALSE(std::get<Command::StreamSetPaused>(commands[0].value).paused);
    EXPECT_EQ(own().rtc_channel_id, 555u) << "a missing channel id takes the server's";
    stream_dispatch("STREAM_SERVER_UPDATE", kOwnKey, R"("token": "st", "endpoint": "s.discord.media")");
    auto starts = commands_of<Command::StartStreamSession>(sent());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].server_id, 555u);
    EXPECT_EQ(starts[0].connection.session_id, "gateway-1") << "the call's voice session";
    EXPECT_EQ(starts[0].connection.token, "st");
    EXPECT_EQ(starts[0].source_id, "screen:0");
    EXPECT_EQ(starts[0].connection.generation, own().generation);
    const auto first = own().generation;

    // A second server for the same stream replaces the session. The ids from STREAM_CREATE are
    // still known, so no new create is needed.
    stream_dispatch("STREAM_SERVER_UPDATE", kOwnKey, R"("token": "st2", "endpoint": "s2.discord.media")");
    starts = commands_of<Command::StartStreamSession>(sent());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_GT(starts[0].connection.generation, first);
    // The old session's late report belongs to nothing.
    deliver({Event::StreamStatus{.report = Event::StreamStatus::Connected{}, .generation = first}});
    EXPECT_FALSE(own().live);
    deliver({Event::StreamStatus{.report = Event::StreamStatus::Connected{}, .generation = own().generation}});
    EXPECT_TRUE(own().live);

    stream_dispatch("STREAM_CREATE", "guild:7:8:1", R"("rtc_server_id": "1")");
    stream_dispatch("STREAM_CREATE", kOwnKey, R"("rtc_server_id": "+-1")");
    EXPECT_TRUE(sent().empty()) << "unknown keys and unreadable ids are ignored";
}

TEST_F(CallStreams, WatchingReplacesOrAddsUpToFour) {
    streaming({5});
    call::watch_stream(*app_, 5);
    auto commands = sent();
    ASSERT_EQ(commands_of<Command::StreamWatch>(commands).size(), 1u);
    EXPECT_EQ(commands_of<Command::StreamWatch>(commands)[0].stream_key, "guild:7:8:5");
    EXPECT_EQ(app_->voice_call().focus.stream, 5u);
    // User 5 is still streaming too, so the new watch is added beside the first instead of taking
    // its place.
    streaming({6});
    call::watch_stream(*app_, 6);
    EXPECT_EQ(app_->call().hosts.watched_streams.size(), 2u) << "two streaming: both kept";
    call::watch_stream(*app_, 6);
    EXPECT_EQ(app_->voice_call().focus.stream, 6u) << "watching again only focuses";
    // The streams of 5, 6, 7 and 8 fill the four places. The fifth, from 9, is refused with a
    // toast before any command goes out, and no older one is dropped for it.
    streaming({7, 8, 9});
    call::watch_stream(*app_, 7);
    call::watch_stream(*app_, 8);
    sent();
    call::watch_stream(*app_, 9);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(app_->call().hosts.watched_streams.size(), 4u);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"You can watch up to 4 streams at once. Stop one first."});
}

TEST_F(CallStreams, OneStreamerWatchedReplacesTheStreamBefore) {
    streaming({5});
    call::watch_stream(*app_, 5);
    // User 5 no longer streams, though the watch is still in the list. That leaves 6 as the only
    // streamer, so the new watch replaces the old one and the old key is deleted.
    app_->store().voice_states[{Id(kVoice), Id(5)}] = {};
    streaming({6});
    sent();
    call::watch_stream(*app_, 6);
    const auto deletes = commands_of<Command::StreamDelete>(sent());
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].stream_key, "guild:7:8:5");
    ASSERT_EQ(app_->call().hosts.watched_streams.size(), 1u);
}

TEST_F(CallStreams, StreamsThatNeverConnectStopWithOneToast) {
    streaming({5, 6, 7});
    for (const std::uint64_t user : {5, 6, 7}) call::watch_stream(*app_, user);
    sent();
    // The three were requested at the same moment. At 24 s they are all kept, and one second later
    // they all go in the same frame, which is why one toast can speak for them.
    advance(seconds(24));
    frame();
    EXPECT_EQ(app_->call().hosts.watched_streams.size(), 3u);
    advance(seconds(1));
    frame();
    EXPECT_TRUE(app_->call().hosts.watched_streams.empty()) << "exactly 25 s is stalled";
    EXPECT_EQ(commands_of<Command::StreamDelete>(sent()).size(), 3u);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Couldn't connect to the stream. Try again."});
}

TEST(StalledStreams, TheUnconnectedOnes25SecondsAfterTheirRequestInListOrder) {
    const kestrava::call::Instant start{};
    std::vector<kestrava::hosts::WatchedStream> streams{
        {.streamer = 7, .requested_at = start + seconds(1)},
        {.streamer = 5, .requested_at = start, .connected = true},
        {.streamer = 6, .requested_at = start},
        {.streamer = 8, .requested_at = start + seconds(2)},
    };
    // At 26 s, streamer 7 has waited 25 s and 6 has waited 26 s, so both are stalled; the result
    // keeps the list's order and not the order of waiting. 8 has waited 24 s and stays, and 5 is
    // connected, so its age doesn't matter.
    EXPECT_EQ(call::stalled_streams(streams, start + seconds(26)), (std::vector<std::uint64_t>{7, 6}));
    EXPECT_TRUE(call::stalled_streams(streams, start + seconds(24)).empty());
}

TEST(StreamStats, TheLineShowsTheSessionsSnapshot) {
    // The frame rate is rounded for display: 29.6 is shown as 30. A snapshot with nothing counted
    // still gives a whole line, zeros included.
    const struct {
        voice::stats::Snapshot stats;
        const char* line;
    } cases[] = {
        {{"H264", "OpenH264", 3, 2, 1920, 1080, 29.6f, 4500},
         "H264 1920x1080 30fps 4500kbps via OpenH264 (dropped 3, keyframe requests 2)"},
        {{"H264", "", 0, 0, 0, 0, 0, 0}, "H264 0x0 0fps 0kbps via  (dropped 0, keyframe requests 0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(call::stream_stats_text(c.stats), c.line);
}

TEST_F(CallStreams, StatisticsLinesEveryTenSecondsFromEachSessionsCounters) {
    auto& hosts = app_->call().hosts;
    // The test keeps its own pointer to the session, because it raises the counters after handing
    // the session over.
    auto watched = std::make_shared<voice::WatchSession>(nullptr, std::make_shared<voice::video_receive::Output>());
    hosts.watched_streams.push_back({.streamer = 9});  // no session yet: no line
    hosts.watched_streams.push_back({.streamer = 7});
    hosts.watched_streams.back().handle = watched;
    go_live();
    auto own = std::make_shared<voice::StreamInner>(nullptr, std::make_shared<voice::video_receive::Output>());
    hosts.own_stream->handle = own;
    // Clears the time of the last line, so the first call below is due whatever was logged before.
    app_->voice_call().stream_stats_logged_at.reset();

    const auto start = now_;
    EXPECT_EQ(call::stream_stats_lines(*app_, start),
              (std::vector<std::string>{"watch stats (7): H264 0x0 0fps 0kbps via  (dropped 0, keyframe requests 0)",
                                        "re vizo stats: H264 0x0 0fps 0kbps via  (dropped 0, keyframe requests 0)"}))
        << "the rates need a second snapshot";
    // Ten seconds of counting: 300 frames and 3.75 MB received, 600 frames and 7.5 MB sent.
    auto& in = *watched->counters();
    // Rates are taken over the 10 s since the first snapshot. Received: 300 / 10 = 30 fps, and
    // 3,750,000 bytes x 8 / 10 s = 3000 kbps. Sent: 600 / 10 = 60 fps, and 7,500,000 bytes give
    // 6000 kbps.
    in.frames += 300, in.bytes += 3'750'000, in.dropped = 1, in.keyframe_requests = 2;
    in.width = 1280, in.height = 720, in.implementation = voice::stats::kOpenH264Implementation;
    auto& out = *own->counters();
    out.frames += 600, out.bytes += 7'500'000, out.width = 1920, out.height = 1080;
    out.implementation = voice::stats::kOpenH264Implementation;
    // This early call must not take a snapshot either. All the counting is already done, so a
    // snapshot at 5 s would leave nothing to measure at 10 s.
    EXPECT_TRUE(call::stream_stats_lines(*app_, start + seconds(5)).empty()) << "at most every 10 s";
    EXPECT_EQ(call::stream_stats_lines(*app_, start + seconds(10)),
              (std::vector<std::string>{
                  "watch stats (7): H264 1280x720 30fps 3000kbps via OpenH264 (dropped 1, keyframe requests 2)",
                  "re vizo stats: H264 1920x1080 60fps 6000kbps via OpenH264 (dropped 0, keyframe requests 0)"}));
}

TEST_F(CallStreams, TheOwnStreamGivesUpWhenNeverLive) {
    go_live();
    // The own stream has the same limit of 25 s as a watched one, but a toast of its own.
    advance(seconds(25));
    frame();
    EXPECT_FALSE(app_->call().hosts.own_stream);
    // Discord is told as well, so the request doesn't stay open on its side after the App has
    // given up.
    EXPECT_EQ(commands_of<Command::StreamDelete>(sent()).size(), 1u);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Discord didn't set up the stream in time. Try again."});
}

TEST(StreamEndReasons, ToastTexts) {
    struct Case {
        std::optional<std::string_view> reason;
        std::optional<std::string_view> text;
    };
    // Being moved, disconnected or stopping by choice gives no text, and neither does a missing
    // reason. A reason that isn't known falls back to the general sentence, so a new one from
    // Discord still shows something.
    const Case cases[] = {
        {"stream_full", "The stream is full."},
        {"unauthorized", "You don't have permission to stream here."},
        {"user_moved", std::nullopt},
        {"user_requested", std::nullopt},
        {"user_disconnected", std::nullopt},
        {std::nullopt, std::nullopt},
        {"stream_ended", "The stream ended."},
        {"anything", "The stream ended."},
    };
    for (const auto& c : cases) {
        const auto text = call::end_reason_text(c.reason);
        EXPECT_EQ(text ? std::optional<std::string_view>(*text) : std::nullopt, c.text) << c.reason.value_or("none");
    }
}

TEST_F(CallStreams, ADeletedStreamEndsWithoutADeleteCommand) {
    go_live();
    streaming({5});
    call::watch_stream(*app_, 5);
    sent();
    stream_dispatch("STREAM_DELETE", kOwnKey, R"("reason": "user_requested")");
    EXPECT_FALSE(app_->call().hosts.own_stream);
    EXPECT_TRUE(app_->toasts().empty()) << "the user's own stop";
    // The same reason as for the own stream, but this time the streamer asked for the stop and not
    // this user, so the general text is shown.
    stream_dispatch("STREAM_DELETE", "guild:7:8:5", R"("reason": "user_requested")");
    EXPECT_TRUE(app_->call().hosts.watched_streams.empty());
    EXPECT_FALSE(app_->voice_call().focus.stream);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"The stream ended."});
    EXPECT_TRUE(commands_of<Command::StreamDelete>(sent()).empty());
}

TEST(StreamViewers, DecimalTextsOnlyBoundedWithTheTrueCount) {
    // Only texts count here: the bare number 2 is skipped, unlike in the ringing list of a call,
    // and "+3" is read as 3. The count covers the readable ids, so it is 2 and not 4.
    const auto value = boost::json::parse(R"(["1", 2, "x", "+3"])");
    const auto viewers = call::read_viewer_ids(&value);
    EXPECT_EQ(viewers.ids, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(viewers.count, 2u);
    boost::json::array many;
    for (int i = 1; i <= 300; ++i) many.push_back(boost::json::value(std::to_string(i)));
    const boost::json::value all(many);
    // The kept ids are cut off at kMaxViewerIds while the count still says 300, so the number of
    // viewers stays right for a large audience.
    const auto bounded = call::read_viewer_ids(&all);
    EXPECT_EQ(bounded.ids.size(), call::kMaxViewerIds);
    EXPECT_EQ(bounded.count, 300u);
    EXPECT_TRUE(call::read_viewer_ids(nullptr).ids.empty());
}

TEST_F(CallStreams, ViewerSoundsOnlyWhileLiveAndSmall) {
    go_live();
    const auto viewers = [](int n) {
        std::string list = "[";
        for (int i = 0; i < n; ++i) list += (i ? "," : "") + id_text(100 + i);
        return R"("viewer_ids": )" + list + "]";
    };
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(3));
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(4));
    EXPECT_TRUE(cues_.empty()) << "not live yet";
    deliver({Event::StreamStatus{.report = Event::StreamStatus::Connected{}, .generation = own().generation}});
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(5));
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(4));
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(25));
    // The steps so far may have played cues of their own, so the list is emptied before the large
    // audience is checked.
    cues_.clear();
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(26));
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(25));
    EXPECT_TRUE(cues_.empty()) << "25 and 26 are silent";
    // From 25 down to 24 the leaving viewer is heard again, as cue 12. For a leave, the limit
    // therefore lies between 24 and 25 remaining viewers.
    stream_dispatch("STREAM_UPDATE", kOwnKey, viewers(24));
    EXPECT_EQ(cues_, std::vector<std::uint8_t>{12});
}

TEST_F(CallStreams, LeavingTheCallEndsEveryStreamAndAWaitingWatchFollowsTheCall) {
    go_live();
    streaming({5});
    call::watch_stream(*app_, 5);
    sent();
    call::leave_voice(*app_);
    EXPECT_FALSE(app_->call().hosts.own_stream);
    EXPECT_TRUE(app_->call().hosts.watched_streams.empty());
    // One delete for the own stream and one for the watched stream; both have to be told to
    // Discord when the call goes.
    EXPECT_EQ(commands_of<Command::StreamDelete>(sent()).size(), 2u);

    // There is no call any more, so the wish is kept in pending_watch while the channel is joined.
    call::watch_stream_in_channel(*app_, 5, kVoice);
    ASSERT_TRUE(app_->voice_call().current) << "the channel is joined first";
    // A frame without a connection must leave the waiting watch alone, or it would be lost before
    // the call is ready.
    frame();
    EXPECT_TRUE(app_->voice_call().pending_watch);
    join_and_start();
    connect();  // the frame that takes the report in watches
    EXPECT_FALSE(app_->voice_call().pending_watch);
    EXPECT_EQ(commands_of<Command::StreamWatch>(sent()).size(), 1u);
}

}  // namespace
