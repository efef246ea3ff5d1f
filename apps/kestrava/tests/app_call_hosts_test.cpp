// The call hosts on the App: the stream a chosen source requests, stream
// reports, the camera preview's command, the voice menu's actions and its
// frames in a headless ImGui.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <boost/json/serialize.hpp>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/call_hosts.hpp"
#include "call/voice_call.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"
#include "voice/screen/screen_share.hpp"

namespace {

namespace backend = kestrava::backend;
namespace hosts = kestrava::hosts;
using backend::Command;
using discord::model::Id;
using kestrava::App;
using Action = hosts::VoiceMenuAction;

// The ids are small so that the stream keys the tests expect can be read off them: a share in the
// server call gives "guild:7:8:42" (guild, channel, user), and one in the private call
// "call:9:42".
constexpr std::uint64_t kMe = 42;
constexpr std::uint64_t kGuild = 7;
constexpr std::uint64_t kVoice = 8;    // a server voice channel
constexpr std::uint64_t kPrivate = 9;  // a direct-message call
constexpr std::uint64_t kText = 10;

// Starts the App with three channels in its store and sets counters as the callbacks for saving or
// applying voice preferences and for leaving the call, so a test can tell how often an action
// reached each of them.
class CallHosts : public kestrava::testing::AppHarness {
public:
    CallHosts() {
        start({}, true);
        kestrava::i18n::set_language("xx");  // English keys
        discord::model::User me;
        me.id = Id(kMe);
        me.username = "me";
        app_->store().me = me;
        for (const auto& [id, guild] : {std::pair{kVoice, kGuild}, {kText, kGuild}, {kPrivate, 0ull}}) {
            discord::model::Channel channel;
            channel.id = Id(id);
            if (guild) channel.guild_id = Id(guild);
            app_->store().channels.emplace(channel.id, channel);
        }
        auto& interface = app_->call().interface;
        interface.save_voice_prefs = [this](const kestrava::VoicePrefs&) { ++saves_; };
        interface.apply_voice_prefs = [this](const kestrava::VoicePrefs&) { ++applies_; };
        interface.leave_voice = [this] { ++leaves_; };
    }
    // Puts a new call in place of the current one and publishes it. A call in kPrivate carries no
    // guild, like its channel in the store; with `connected` false the call is still being set up,
    // and no stream can start in it.
    void join(std::uint64_t channel, bool connected = true) {
        const auto guild = channel == kPrivate ? std::nullopt : std::optional(Id(kGuild));
        auto call = kestrava::call::new_call(guild, Id(channel), app_->now(), std::nullopt);
        call.connected = connected;
        app_->voice_call().current = call;
        kestrava::call::publish_call(*app_);
    }
    void act(const hosts::VoiceMenuState& menu, Action action) {
        kestrava::app::carry_out_voice_menu_action(*app_, menu, action, {10, 20, 30, 40});
    }

    int saves_ = 0, applies_ = 0, leaves_ = 0;
};

TEST_F(CallHosts, AChosenSourceRequestsTheStreamOfTheCall) {
    const hosts::StreamSource screen{"screen:0", "Screen 1", false};
    join(kVoice);
    kestrava::app::start_stream(*app_, {.source = screen, .resolution = 1080, .frame_rate = 60, .share_audio = true});
    // sent() hands over the commands queued so far and empties the queue; the second count of one
    // below relies on that.
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& create = std::get<Command::StreamCreate>(commands[0].value);
    EXPECT_TRUE(create.in_guild);
    EXPECT_EQ(create.guild_id, Id(kGuild));
    EXPECT_EQ(create.channel_id, Id(kVoice));
    // A copy is needed here: the second start below overwrites own_stream, and the last check
    // compares its generation with this one.
    const auto first = app_->call().hosts.own_stream;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->stream_key, "guild:7:8:42");
    EXPECT_EQ(first->source, screen);
    EXPECT_EQ(first->resolution, 1080u) << "the request's quality";
    EXPECT_EQ(first->frame_rate, 60u);
    EXPECT_TRUE(first->share_audio);

    join(kPrivate);
    kestrava::app::start_stream(*app_, {.source = screen});
    commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_FALSE(std::get<Command::StreamCreate>(commands[0].value).in_guild);
    EXPECT_EQ(app_->call().hosts.own_stream->stream_key, "call:9:42") << "a new request replaces the old stream";
    // StreamStatus events name a stream by its generation, so a replacement with the same number
    // would be handed the old stream's reports.
    EXPECT_NE(app_->call().hosts.own_stream->generation, first->generation);
}

// There are two ways to have no usable call: none at all, then one that has not connected. Each
// start adds its own toast and leaves own_stream empty, hence two toasts and no command.
TEST_F(CallHosts, NoCallNoStreamButAToast) {
    kestrava::app::start_stream(*app_, {.source = {"screen:0", "Screen 1", false}});
    join(kVoice, false);
    kestrava::app::start_stream(*app_, {.source = {"screen:0", "Screen 1", false}});
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(app_->call().hosts.own_stream);
    ASSERT_EQ(app_->toasts().size(), 2u);
    EXPECT_EQ(app_->toasts()[0].text, "Join a voice channel to stream.");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

TEST_F(CallHosts, AStreamEndedWithAReasonIsEndedAtTheServiceWithAToast) {
    join(kVoice);
    kestrava::app::start_stream(*app_, {.source = {"screen:0", "Screen 1", false}});
    sent();
    // Reports are matched to streams by generation. The own stream's number comes from
    // start_stream and the watched one gets 900 by hand, so each of the three events below can be
    // addressed to one or the other.
    const auto generation = app_->call().hosts.own_stream->generation;
    app_->call().hosts.watched_streams.push_back({.streamer = 5, .stream_key = "guild:7:8:5", .generation = 900});

    sink_->send({backend::Event::StreamStatus{.report = backend::Event::StreamStatus::Connected{}, .generation = generation}});
    sink_->send({backend::Event::StreamStatus{.report = std::string("the server went away"), .generation = 900}});
    // An end without a reason removes nothing here: own_stream is still there and live after the
    // update, and the single toast belongs to the watched stream.
    sink_->send({backend::Event::StreamStatus{.report = backend::Event::StreamStatus::EndedWithoutReason{},
                                             .generation = generation}});
    kestrava::login::testing::RecordingHost host;
    app_->update(host);

    EXPECT_TRUE(app_->call().hosts.own_stream->live);
    EXPECT_TRUE(app_->call().hosts.watched_streams.empty());
    const auto deletes = kestrava::testing::commands_of<Command::StreamDelete>(sent());
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].stream_key, "guild:7:8:5");
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Stopped watching: the server went away");
}

// The reason a share ended is worded in the window's language, as is the toast around it.
TEST_F(CallHosts, AShareThatEndsToastsItsReasonInTheWindowLanguage) {
    // Restores the key language when the test leaves, also when ASSERT_EQ returns early; the
    // language is shared by the whole process, and other tests compare English keys.
    struct Keys {
        ~Keys() { kestrava::i18n::set_language("xx"); }
    } back_to_keys;
    kestrava::i18n::set_language("pt-BR");
    join(kVoice);
    kestrava::app::start_stream(*app_, {.source = {"screen:0", "Screen 1", false}});
    sent();
    // The report carries a known constant rather than free text, so both halves of the toast can
    // appear in Portuguese: the sentence about the share and the reason after the colon. Unlike
    // the end without a reason in the test above, this one also clears own_stream.
    sink_->send({backend::Event::StreamStatus{.report = std::string(voice::screen::kSourceStopped),
                                             .generation = app_->call().hosts.own_stream->generation}});
    kestrava::login::testing::RecordingHost host;
    app_->update(host);
    EXPECT_FALSE(app_->call().hosts.own_stream);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Sua transmissão parou: a tela ou janela selecionada deixou de ser compartilhada");
}

TEST_F(CallHosts, ConfirmingThePreviewInAConnectedCallTurnsTheDefaultCameraOn) {
    int stops = 0;
    app_->call().interface.stop_camera_preview = [&] { ++stops; };
    join(kVoice);
    app_->call().hosts.camera_preview_open = true;
    kestrava::app::answer_camera_preview(*app_, {.confirm = true});
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::SetCamera>(commands[0].value).device, std::optional<std::string>(""));
    // No update runs in this test, so the flags change within answer_camera_preview itself,
    // without waiting for a report that the camera started.
    EXPECT_TRUE(app_->call().hosts.self_video);
    EXPECT_FALSE(app_->call().hosts.camera_preview_open);
    EXPECT_EQ(stops, 1);
}

TEST_F(CallHosts, VolumesAreSentAtOnceAndSavedWhenTheDragEnds) {
    const hosts::VoiceMenuState menu{.kind = hosts::VoiceMenuKind::participant, .target = 5, .scope = kVoice};
    act(menu, {.kind = Action::Kind::user_volume, .value = 150, .user = 5});
    act(menu, {.kind = Action::Kind::user_volume, .value = 250, .user = 5});
    EXPECT_EQ(saves_, 0) << "voice.json waits for the end of the drag";
    act(menu, {.kind = Action::Kind::user_volume, .value = 100.3f, .drag_finished = true, .user = 5});
    EXPECT_EQ(saves_, 1);
    // The sent factor is the percentage over 100, held to at most 2 and rounded: 150 gives 1.5,
    // 250 gives 2.0 and 100.3 gives exactly 1.0. A volume back at 100 percent leaves no entry in
    // user_volumes.
    std::vector<float> factors;
    for (auto& command : sent()) factors.push_back(std::get<Command::SetUserVolume>(command.value).factor);
    EXPECT_EQ(factors, (std::vector<float>{1.5f, 2.0f, 1.0f}));
    EXPECT_FALSE(app_->voice_prefs().user_volumes.contains(5));

    act(menu, {.kind = Action::Kind::input_volume, .value = 80});
    EXPECT_EQ(applies_, 1);
    EXPECT_EQ(saves_, 1);
    act(menu, {.kind = Action::Kind::input_volume, .value = 70, .drag_finished = true});
    EXPECT_EQ(saves_, 2);
    EXPECT_EQ(app_->voice_prefs().input_volume, 70);
}

TEST_F(CallHosts, ModerationGoesToTheServerAndDisconnectingOneselfLeavesTheCall) {
    join(kVoice);
    const hosts::VoiceMenuState menu{.kind = hosts::VoiceMenuKind::participant, .target = 5, .scope = kVoice};
    act(menu, {.kind = Action::Kind::server_mute, .flag = true, .user = 5});
    act({.kind = hosts::VoiceMenuKind::participant, .target = kMe, .scope = kVoice},
        {.kind = Action::Kind::disconnect, .user = kMe});
    // Both actions have run by now, so one command in the queue means that disconnecting oneself
    // went to the leave_voice callback alone. The path is made of the call's server, 7, and the
    // member, 5.
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "voice-mod");
    EXPECT_EQ(request.method, backend::HttpMethod::patch);
    EXPECT_EQ(request.path, "/guilds/7/members/5");
    EXPECT_EQ(boost::json::serialize(*request.body), R"({"mute":true})");
    EXPECT_EQ(leaves_, 1) << "no request for oneself";

    join(kPrivate);
    act({.kind = hosts::VoiceMenuKind::participant, .target = 5, .scope = kPrivate},
        {.kind = Action::Kind::server_deafen, .flag = true, .user = 5});
    EXPECT_TRUE(sent().empty()) << "a direct-message call has no server";
}

TEST_F(CallHosts, AMentionIsAppendedToTheShownChannelsDraft) {
    app_->select_channel(Id(kText));
    app_->chat().message_actions.drafts[Id(kText)] = "hi";
    act({.kind = hosts::VoiceMenuKind::participant, .target = 5}, {.kind = Action::Kind::mention, .user = 5});
    // The mention is set off by a space on both sides, so typing can go on right after it. The
    // menu names no channel here; the draft is found through the selected one.
    EXPECT_EQ(app_->chat().message_actions.drafts[Id(kText)], "hi <@5> ");
    EXPECT_TRUE(app_->chat().message_actions.composer_focus);
}

// The voice menu step in a headless ImGui, with a content that records where it stands.
class VoiceMenuFrames : public CallHosts {
public:
    // Stands in for the menu's content. The 200 × 100 dummy gives the window a size, and
    // std::exchange hands out next_ for one frame only, so an action set by a test runs once and
    // has to be set again for another frame.
    VoiceMenuFrames() {
        app_->call().interface.voice_menu = [this](const hosts::VoiceMenuView&) {
            positions_.push_back(ImGui::GetWindowPos());
            ImGui::Dummy({200, 100});
            return std::exchange(next_, {});
        };
    }
    void frame() {
        gui_.frame([&] { step(kestrava::app::voice_menu_step); });
    }
    std::uint64_t pass() const { return static_cast<std::uint64_t>(ImGui::GetFrameCount()); }

    kestrava::testing::HeadlessGui gui_;
    std::vector<ImVec2> positions_;
    hosts::VoiceMenuBody next_;
};

TEST_F(VoiceMenuFrames, TheFirstFrameLaysTheMenuOutOffScreenTheSecondAtItsAnchor) {
    app_->call().hosts.voice_menu =
        hosts::VoiceMenuState{.kind = hosts::VoiceMenuKind::participant, .target = 5, .anchor = {300, 200, 340, 230}};
    // The menu's size is known only after it has been laid out once, so the first frame draws it
    // far to the left, out of sight, and the second at the anchor's top left corner, 300, 200. The
    // menu must stay open in between.
    frame();
    frame();
    ASSERT_EQ(positions_.size(), 2u);
    EXPECT_LT(positions_[0].x, -10000);
    EXPECT_FLOAT_EQ(positions_[1].x, 300);
    EXPECT_FLOAT_EQ(positions_[1].y, 200);
    EXPECT_TRUE(app_->call().hosts.voice_menu);
}

TEST_F(VoiceMenuFrames, ABarMenuClosesOnceTheCallViewNoLongerDrawsItsBar) {
    join(kVoice);
    frame();
    // Stamps the bar as drawn in the frame just finished, number n. The menu survives frame n + 1,
    // since the bar was there one pass before, and closes in n + 2, as nothing has renewed the
    // stamp.
    app_->call().hosts.control_bar_pass = pass();
    app_->call().hosts.voice_menu = hosts::VoiceMenuState{.kind = hosts::VoiceMenuKind::bar_settings};
    frame();  // the bar was drawn in the pass before
    EXPECT_TRUE(app_->call().hosts.voice_menu);
    frame();
    EXPECT_FALSE(app_->call().hosts.voice_menu);
}

TEST_F(VoiceMenuFrames, AClosingActionClosesTheMenuAfterItRuns) {
    app_->call().hosts.voice_menu = hosts::VoiceMenuState{.kind = hosts::VoiceMenuKind::participant, .target = 5};
    next_.actions = {{.kind = Action::Kind::local_mute, .user = 5}};
    frame();
    EXPECT_TRUE(app_->call().hosts.voice_menu) << "muting for me keeps the menu";
    EXPECT_TRUE(app_->voice_prefs().local_mutes.contains(5));
    next_.actions = {{.kind = Action::Kind::copy_id, .user = 5}};
    frame();
    EXPECT_FALSE(app_->call().hosts.voice_menu);
}

}  // namespace
