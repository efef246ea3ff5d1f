// The application's headless core: the demo loop's events taken in by
// App::update and applied to the store, with no window. Time runs on a clock
// the test advances.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "call/call_state.hpp"
#include "media/audio.hpp"
#include "app/event_intake.hpp"
#include "app_harness.hpp"
#include "diagnostics/memory_trim.hpp"
#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "persistence/disk_cache.hpp"
#include "i18n/i18n.hpp"
#include "demo/run.hpp"
#include "support/manual_demo_clock.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::App;
using kestrava::ConnectionState;
using std::chrono::milliseconds;

using test_support::ManualClock;

// Stands in for the window. It answers as a visible window without input, and keeps the delays
// that App::update asks for in the order they came, so `repaints.back()` is the last request of
// the newest frame.
class RecordingHost final : public kestrava::FrameHost {
public:
    void request_repaint(milliseconds delay) override { repaints.push_back(delay); }
    void lay_out(App&, const kestrava::StoreView&) override { ++layouts; }
    bool had_input() const override { return false; }
    bool minimized() const override { return false; }

    std::vector<milliseconds> repaints;
    // Compared with the number of frames a test has run, to show that a frame is laid out once.
    int layouts = 0;
};

// The demo loop on the test's own runtime, feeding one App.
class DemoWorld : public ::testing::Test {
protected:
    // co_spawn only queues the demo loop on `context_`: it takes its first step when a test calls
    // advance(), so a test can still queue commands ahead of it. App and loop share `commands_`,
    // while the events travel from `sink` to the receiver moved into the App.
    DemoWorld() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        kestrava::AppOptions options;
        options.demo = true;
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), std::move(options));
        boost::asio::co_spawn(context_, kestrava::demo::run(commands_, sink, clock_), boost::asio::detached);
    }
    // The App must go before the poll. The fixture still holds `commands_`, so it is the App's end
    // going away that closes the queue, and poll() then lets the waiting loop finish while the
    // clock and the context are alive. poll() runs what is ready and does not block.
    ~DemoWorld() override {
        app_.reset();  // closes the command queue: the loop ends
        context_.poll();
    }

    // Moves the demo loop only. What the loop sends waits in the event queue until frame() runs
    // App::update, so tests call the two in turn.
    void advance(milliseconds by) { clock_->advance(context_, by); }
    void frame() { app_->update(host_); }

    // Takes the first match in the map's own order, not the order a user sees; the test needs just
    // some server text channel. Empty when there is none.
    std::optional<Id> first_text_channel() const {
        for (const auto& [id, channel] : app_->store().channels)
            if (channel.type == discord::model::ChannelType::guild_text && channel.guild_id) return id;
        return std::nullopt;
    }

    // Declared first and so destroyed last, after the queue, clock and App that the loop works
    // with.
    boost::asio::io_context context_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<App> app_;
    RecordingHost host_;
};

TEST_F(DemoWorld, ReadyReachesTheStoreThroughUpdateAndEchoesReplaceTheirPendingMessage) {
    // Zero time still lets the loop start and take the login, but READY is not due yet: the App is
    // connecting and knows no user.
    advance(0ms);
    frame();
    EXPECT_EQ(app_->connection(), ConnectionState::connecting);
    EXPECT_FALSE(app_->store().me);

    advance(300ms);
    frame();
    EXPECT_EQ(app_->connection(), ConnectionState::connected);
    ASSERT_TRUE(app_->store().me);
    EXPECT_FALSE(app_->store().guild_ids.empty());
    // One layout for each of the two frames so far, the connecting one included.
    EXPECT_EQ(host_.layouts, 2);

    const auto channel = first_text_channel();
    ASSERT_TRUE(channel);
    // Pushed straight into the queue, since no chat view is drawn here to ask for history. The
    // answer creates the channel's list, which the lambda below needs because `at` throws for a
    // missing channel.
    commands_->push({Command::LoadMessages{.channel_id = *channel, .before = std::nullopt}});
    advance(200ms);
    frame();
    ASSERT_TRUE(app_->store().messages.contains(*channel));

    // The nonce is what ties the local message to the service's echo, whose id the App cannot know
    // beforehand.
    const auto nonce = app_->send_message(*channel, "hello from the test");
    // Looks the list up again on each call, since a frame may change it. Counting instead of
    // finding also catches a duplicate: the pending and settled counts must go from 1 and 0 to 0
    // and 1, not to 1 and 1.
    const auto pending_with_nonce = [&](bool pending) {
        const auto& list = app_->store().messages.at(*channel).messages;
        return std::count_if(list.begin(), list.end(), [&](const auto& m) {
            return m.nonce_string() == nonce && m.pending == pending && m.content == "hello from the test";
        });
    };
    EXPECT_EQ(pending_with_nonce(true), 1);  // shown at once, before the service answers

    advance(120ms);
    frame();
    EXPECT_EQ(pending_with_nonce(true), 0);
    EXPECT_EQ(pending_with_nonce(false), 1);  // the echo took its place
}

TEST_F(DemoWorld, AnOlderLoginsEventsAreDroppedAndUntaggedAnswersKept) {
    // Nothing has advanced the clock yet, so both logins are still queued when the loop first
    // runs.
    app_->connect(std::nullopt, "demo");  // a second login before the first one's READY
    EXPECT_EQ(app_->backend_session(), 2u);
    // Queued behind both logins, so its answer comes after the second READY. It is later found by
    // its reply key.
    commands_->push({Command::Logout{.reply_key = "logout"}});

    // The loop handles the logins in turn, 300 ms each: the first READY is due at 300 ms and the
    // second at 600 ms. By then session 2 is current, so the event tagged 1 is dropped.
    advance(300ms);  // the first login's READY is queued now, tagged 1
    frame();
    EXPECT_FALSE(app_->store().me) << "the first login's READY reached the store";

    advance(300ms);  // the second login's READY, then the untagged logout answer
    frame();
    EXPECT_TRUE(app_->store().me);
    EXPECT_EQ(app_->connection(), ConnectionState::connected);
    const auto logout = app_->take_result("logout");
    ASSERT_TRUE(logout);
    // Two levels: the outer optional says that an answer arrived under the key, the inner value
    // that it was a success and not an error.
    EXPECT_TRUE(logout->has_value());
}

// The same rule on a bare queue: the current login's, untagged, and an older login's.
TEST(EventIntake, KeepsTheCurrentLoginAndUntaggedEventsInArrivalOrder) {
    auto [sink, receiver] = backend::event_queue(nullptr);
    sink.for_session(3).send({Event::Notice{"current"}});
    sink.for_session(2).send({Event::Notice{"older"}});
    sink.send({Event::Notice{"untagged"}});
    // A higher number is dropped too: with 3 as the current session, tags 2 and 4 are both
    // refused, so the test is equality and not "at least".
    sink.for_session(4).send({Event::Notice{"newer"}});

    const auto events = kestrava::app::drain_events(receiver, 3);
    std::vector<std::string> texts;
    // std::get throws if an event of another kind came through, which fails the test.
    for (const auto& item : events) texts.push_back(std::get<Event::Notice>(item.event.value).text);
    EXPECT_EQ(texts, (std::vector<std::string>{"current", "untagged"}));
    // The refused events were taken off the queue as well; they do not wait for a later drain.
    EXPECT_TRUE(kestrava::app::drain_events(receiver, 3).empty());
}

// An App on a bare queue, the test playing the backend.
class BareApp : public kestrava::testing::AppHarness {
protected:
    // User 7 is also the user named in the snapshots and READY payloads below, so these belong to
    // the login in use.
    BareApp() {
        kestrava::AppOptions options;
        options.account = {.user_id = Id(7), .token = "t"};
        start(std::move(options), true, 1);
    }
};

// The account as last seen, from the disk cache, while the gateway connects:
// a READY-shaped snapshot with one server and synced settings that filter all spam.
void deliver_snapshot(kestrava::testing::AppHarness& harness, std::string_view guild_name) {
    namespace proto = discord::settings_proto;
    proto::RawSettings raw;
    const std::string settings = raw.set(proto::SettingPath::spam_filter, {proto::SettingValue::U64{3}}).value_or("");
    // A failed encoding became an empty string above and stops here. An ASSERT in a helper leaves
    // only the helper: the calling test goes on, already marked as failed.
    ASSERT_FALSE(settings.empty());
    // Both strings are pasted into the JSON unescaped, so a server name with a quote or a
    // backslash would break the parse.
    const std::string text = R"({"v": 9, "user": {"id": "7", "username": "me"}, "user_settings_proto": ")" + settings +
                             R"(", "guilds": [{"id": "5", "name": ")" + std::string(guild_name) +
                             R"(", "channels": [], "roles": []}]})";
    harness.deliver({Event::CachedSnapshot{std::make_shared<const kestrava::cache::CachedSnapshot>(
        util::json::JsonDocument(boost::json::parse(text)), std::make_shared<kestrava::cache::SnapshotReturn>())}});
}

// Gives an empty string when server 5 is not in the store, so a comparison fails with a readable
// message instead of an exception.
std::string guild_name(const App& app) {
    const auto found = app.store().guilds.find(Id(5));
    return found == app.store().guilds.end() ? std::string() : found->second.name;
}

TEST_F(BareApp, ACachedSnapshotBeforeReadyShowsItsServersAndSyncedSettings) {
    deliver_snapshot(*this, "Cached Harbor");
    EXPECT_EQ(guild_name(*app_), "Cached Harbor");
    ASSERT_TRUE(app_->store().me);
    const auto& settings = app_->user_settings();
    ASSERT_TRUE(settings) << "the cached synced settings are applied with the servers";
    EXPECT_EQ(settings->raw.uint(discord::settings_proto::SettingPath::spam_filter), std::optional<std::uint64_t>(3));
}

TEST_F(BareApp, ACachedSnapshotChangesNothingOnceTheAccountIsShownOrWhileSignedOut) {
    deliver_snapshot(*this, "First");
    // Same user and same server id, another name: the name alone tells which snapshot was applied.
    deliver_snapshot(*this, "Second");
    EXPECT_EQ(guild_name(*app_), "First") << "the account is already shown";

    app_->login_hooks().log_out();  // as the account menu's Log Out does
    deliver_snapshot(*this, "After log-out");
    // Holds only if logging out cleared the user shown by "First" and the later snapshot was
    // ignored.
    EXPECT_FALSE(app_->store().me) << "no login in use: the snapshot is not shown";
    EXPECT_FALSE(app_->user_settings());
}

TEST_F(BareApp, ConnectsTheSavedLoginWithSessionOne) {
    // sent() hands over the commands queued so far and empties the queue; other tests call it just
    // to discard this first Connect.
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& connect = std::get<Command::Connect>(commands[0].value);
    EXPECT_EQ(connect.session_id, 1u);
    EXPECT_EQ(connect.token, "t");
    EXPECT_EQ(connect.user_id, Id(7));
    EXPECT_TRUE(app_->signed_in_view());
}

TEST_F(BareApp, AFailedSendMarksOnlyItsOwnPendingEcho) {
    const Id channel(50);
    // An empty page gives the channel a message list for the two pending messages to go into.
    app_->store().apply_message_page(channel, std::nullopt, {});
    const auto failing = app_->send_message(channel, "one");
    const auto other = app_->send_message(channel, "two");
    sink_->send({Event::SendFailed{.nonce = failing, .error = backend::Error::local("refused"), .channel_id = channel}});
    app_->update(host_);

    const auto& list = app_->store().messages.at(channel).messages;
    ASSERT_EQ(list.size(), 2u);
    for (const auto& message : list) {
        const bool is_failing = message.nonce_string() == failing;
        // A failure replaces the pending state and does not remove the message: "one" ends failed
        // and not pending, "two" stays pending and not failed, and the list still holds 2.
        EXPECT_EQ(message.failed, is_failing);
        EXPECT_EQ(message.pending, !is_failing);
    }
    EXPECT_NE(failing, other);
    const auto& toasts = app_->toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].is_error);
}

// No saved login: the login screen.
class SignInScreen : public kestrava::testing::AppHarness {
protected:
    SignInScreen() { start(); }
    bool asked_for_a_frame_soon() const {
        // Searches all requests, because one frame may ask for several delays and the short one
        // need not be the last.
        return std::find(host_.repaints.begin(), host_.repaints.end(), 16ms) != host_.repaints.end();
    }
};

// The outcome is taken after the screen was drawn: the frame that shows it must
// be asked for, or it waits for the idle one four seconds on.
TEST_F(SignInScreen, TheFrameThatTakesTheSignInsOutcomeAsksForTheOneThatShowsIt) {
    auto& form = app_->login().form;
    form.server = "http://127.0.0.1:1";
    form.login = "ana";
    form.password = "pw";
    // A worker that ends as it starts: the next poll finds its channel closed.
    form.set_starter([](std::function<void()>) {});
    // The starter drops the job it is given, so no request goes out and the server address above
    // is not contacted.
    form.submit(std::nullopt, {});
    ASSERT_TRUE(form.busy());
    app_->update(host_);
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.error) << "the failure is the form's error";
    EXPECT_TRUE(asked_for_a_frame_soon());
    // Without this the 16 ms request of the frame before would still be found below.
    host_.repaints.clear();
    app_->update(host_);
    EXPECT_FALSE(asked_for_a_frame_soon()) << "then the screen idles";
}

TEST_F(BareApp, AnIdleFrameAsksForItsNextFrameFourSecondsLaterAndANoticeMakesItOne) {
    app_->update(host_);
    // back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(host_.repaints.empty());
    EXPECT_EQ(host_.repaints.back(), 4000ms);
    sink_->send({Event::Error{"something failed"}});
    app_->update(host_);
    // The notice on screen shortens the wait from 4000 ms to 1000 ms.
    EXPECT_EQ(host_.repaints.back(), 1000ms);
}

// A call, the own stream and a watched stream each keep the window at one
// frame a second and tell the idle-memory thread to leave the process alone.
TEST_F(BareApp, ACallOrAStreamKeepsTheFallbackFrameAtOneSecond) {
    auto& hosts = app_->call().hosts;
    auto& call = app_->voice_call().current;
    // Streams run only in a call: each case is a call, with or without a stream.
    const auto in_call = [&](bool on) {
        // Sets the call state directly, with no gateway or voice server involved. Passing false
        // ends the call.
        call = on ? std::optional(kestrava::call::new_call(std::nullopt, Id(9), app_->now(), std::nullopt)) : std::nullopt;
    };
    // Each setter undoes its own state when given false, the call included, so a case starts from
    // an idle App and its result cannot come from the one before.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> cases = {
        {"call", in_call},
        {"own stream", [&](bool on) {
             in_call(on);
             hosts.own_stream = on ? std::optional(kestrava::hosts::OwnStream{.requested_at = app_->now()}) : std::nullopt;
         }},
        {"watched stream", [&](bool on) {
             in_call(on);
             // Cleared in both directions: off leaves no stream, and on leaves exactly one.
             hosts.watched_streams.clear();
             if (on) hosts.watched_streams.push_back({.streamer = 3, .requested_at = app_->now()});
         }}};
    // Shared by the whole process and read from another thread, hence the atomic loads. The last
    // case leaves `in_call` false for the tests that follow.
    auto& signals = kestrava::diagnostics::idle_signals();
    for (const auto& [name, set] : cases) {
        set(true);
        app_->update(host_);
        EXPECT_EQ(host_.repaints.back(), 1000ms) << name;
        EXPECT_TRUE(signals.in_call.load()) << name;
        set(false);
        app_->update(host_);
        EXPECT_EQ(host_.repaints.back(), 4000ms) << name;
        EXPECT_FALSE(signals.in_call.load()) << name;
    }
}

}  // namespace

namespace {

// READY's locale becomes the interface language and goes to the REST client;
// a READY without one changes neither.
TEST_F(BareApp, ReadyHandsTheAccountsLocaleToTheInterfaceAndTheRestClient) {
    // The tests after this one read the language it found.
    const std::string language_before(kestrava::i18n::current_language_code().value_or("en-US"));
    kestrava::i18n::set_language("pt-BR");
    // Discards the login's Connect, so that the next sent() holds only what READY caused.
    sent();
    // `user` is the raw JSON of the user object, so a case can leave the locale out altogether
    // instead of sending it empty.
    const auto ready = [&](const char* user) {
        sink_->send({Event::Gateway{{backend::GatewayEvent::Dispatch{
            "READY", boost::json::parse(std::string(R"({"v": 9, "guilds": [], "user": )") + user + "}")}}}});
        app_->update(host_);
    };
    ready(R"({"id": "7", "username": "me"})");
    EXPECT_EQ(kestrava::i18n::current_language_code(), "pt-BR");
    // Only the voice cues' downloads, the presence refresh of a connected
    // account and the user record for local programs.
    for (const auto& command : sent())
        EXPECT_TRUE(std::holds_alternative<Command::LoadSound>(command.value) ||
                    std::holds_alternative<Command::SpotifyPresence>(command.value) ||
                    std::holds_alternative<Command::SetRpcUser>(command.value));

    ready(R"({"id": "7", "username": "me", "locale": "de"})");
    EXPECT_EQ(kestrava::i18n::current_language_code(), "de");
    auto commands = sent();
    // The user record goes out again with this READY, but the cue downloads do not, which leaves
    // the locale as the single command.
    std::erase_if(commands, [](const Command& c) { return std::holds_alternative<Command::SetRpcUser>(c.value); });
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::SetAccountLocale>(commands[0].value).locale, "de");
    kestrava::i18n::set_language(language_before);
}

TEST_F(BareApp, ANewlyRegisteredAccountWithoutServersIsOfferedToAddOne) {
    const auto ready = [&](const char* guilds) {
        sink_->send({Event::Gateway{{backend::GatewayEvent::Dispatch{
            "READY", boost::json::parse(std::string(R"({"v": 9, "user": {"id": "7", "username": "me"}, "guilds": )") +
                                        guilds + "}")}}}});
        app_->update(host_);
    };
    // Set by hand in place of a registration through the form.
    app_->login().form.registered = true;
    ready(R"([{"id": "5", "name": "Mine", "channels": [], "roles": []}])");
    EXPECT_FALSE(app_->overlays().add_server) << "an account that already has a server";
    EXPECT_FALSE(app_->login().form.registered) << "the flag is read once";

    // Set again because the READY above used it up, even though it opened nothing.
    app_->login().form.registered = true;
    ready("[]");
    ASSERT_TRUE(app_->overlays().add_server);
    EXPECT_EQ(app_->overlays().add_server->step, kestrava::overlays::AddServerStep::start);
    // Closes the dialog, so that one found after the next READY could only be newly opened.
    app_->overlays().add_server.reset();
    ready("[]");
    EXPECT_FALSE(app_->overlays().add_server) << "a later READY of the same login offers nothing";
}

TEST_F(BareApp, ReadyAsksForTheVoiceCuesOnceAndAFailedAttachmentDownloadIsAToast) {
    sent();
    const auto ready = [&] {
        sink_->send({Event::Gateway{{backend::GatewayEvent::Dispatch{
            "READY", boost::json::parse(R"({"v": 9, "guilds": [], "user": {"id": "7", "username": "me"}})")}}}});
        app_->update(host_);
    };
    ready();
    auto cues = sent();
    const auto not_a_cue = [](const Command& c) {
        return std::holds_alternative<Command::SpotifyPresence>(c.value) ||
               std::holds_alternative<Command::SetRpcUser>(c.value);
    };
    // These follow a READY as well and would upset the count of downloads.
    std::erase_if(cues, not_a_cue);
    EXPECT_EQ(cues.size(), 15u);
    for (const auto& command : cues)
        EXPECT_TRUE(kestrava::audio::cue_for_url(std::get<Command::LoadSound>(command.value).url));
    ready();  // a reconnection: they are on their way already
    auto again = sent();
    std::erase_if(again, not_a_cue);
    EXPECT_TRUE(again.empty());

    const std::string clip = "https://cdn.example/attachments/1/2/a.mp3";
    app_->toggle_audio_file(clip);
    const auto asked = sent();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::get<Command::LoadSound>(asked[0].value).url, clip);
    // The answer names its file by URL, the same one the download was asked with.
    sink_->send({Event::SoundLoaded{clip, std::unexpected(backend::Error::local("the address answered 404"))}});
    app_->update(host_);
    ASSERT_FALSE(app_->toasts().empty());
    // The expected text goes through the same translation call, so the check holds in whichever
    // interface language is set.
    EXPECT_EQ(app_->toasts().back().text,
              kestrava::i18n::tr_args("Couldn't download the file: {e}", {{"e", "the address answered 404"}}));
}

TEST_F(BareApp, ALoginTheServiceRefusedIsLoggedOutAndSaysSo) {
    sent();
    sink_->send({Event::Gateway{{backend::GatewayEvent::Connected{}}}});
    app_->update(host_);
    ASSERT_TRUE(app_->signed_in_view());

    sink_->send({Event::LoginRefused{}});
    app_->update(host_);
    const auto commands = sent();
    // Exactly one command: the App logs out and does not try to connect again with the refused
    // token.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::Logout>(commands[0].value));
    EXPECT_FALSE(app_->signed_in_view()) << "the login screen takes the window";
    EXPECT_EQ(app_->connection(), ConnectionState::signed_out);
    const auto& toasts = app_->toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Discord ended this session. Log in again.");
    EXPECT_TRUE(toasts[0].is_error);

    // Refused again while signed out: the login screen says it.
    sink_->send({Event::LoginRefused{}});
    app_->update(host_);
    // Still the one toast from the first refusal; the second goes to the login screen's notice
    // instead.
    EXPECT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->login_notice(), "Discord ended this session. Log in again.");
}

}  // namespace
