// The shell's steps as App::update runs them, on a clock the test moves and a
// host that records what the frame asked of the window.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "call/call_state.hpp"
#include "settings/settings_state.hpp"
#include "app/panel_slots.hpp"
#include "app/frame_steps.hpp"
#include "app/expression_host.hpp"
#include "app_clock.hpp"
#include "chat/reply_target.hpp"
#include "diagnostics/memory_trim.hpp"
#include "persistence/disk_cache.hpp"
#include "emoji/skin_tone.hpp"
#include "shell/memory_housekeeping.hpp"
#include "util/json_document.hpp"
#include "store/tests/store_fixture.hpp"
#include "discord/http/server_base.hpp"
#include "login/accounts.hpp"
#include "login/tests/memory_store.hpp"

namespace {

namespace fs = std::filesystem;
namespace backend = kestrava::backend;
using namespace std::chrono_literals;
using backend::Event;
using kestrava::App;
using kestrava::shell::InputEvent;
using kestrava::shell::Key;
using std::chrono::milliseconds;

// Stands in for the toolkit's zoom. The app writes through set_zoom_factor, and the tests read the
// plain field.
class FakeZoom final : public kestrava::ui_zoom::ZoomControl {
public:
    float zoom_factor() const override { return zoom; }
    void set_zoom_factor(float value) override { zoom = value; }
    float zoom = 1.0f;
};

// Keeps every title it is given, in order, so the length of the list tells how often the app has
// set one and not just what it says now.
struct TitleWindow final : kestrava::shell::BadgeWindow {
    void set_title(const std::string& title) override { titles.push_back(title); }
    void request_attention() override { ++attention; }
    std::vector<std::string> titles;
    int attention = 0;
};

// Plays the window for App::update: it records what the frame asks for and does nothing about it.
// A close request, for example, only sets a flag, and the test goes on running frames.
class ShellHost final : public kestrava::FrameHost {
public:
    void request_repaint(milliseconds delay) override { repaints.push_back(delay); }
    void lay_out(App& app, const kestrava::StoreView&) override {
        ++layouts;
        // Taken during layout, so it shows what each pass saw and not what was left after the
        // frame.
        toasts_seen.push_back(app.toasts().size());
        // Each discard is used up before it is asked for. With 1 the first pass is thrown away and
        // the second is kept; a number larger than the passes of a frame carries over into the
        // next.
        if (discards_left > 0) {
            --discards_left;
            app.request_discard("a size known only after layout");
        }
    }
    // No frame counts as driven by the user or as hidden, so the repaints asked for come from the
    // app's own timers and state.
    bool had_input() const override { return false; }
    bool minimized() const override { return false; }
    kestrava::ui_zoom::ZoomControl* zoom_control() override { return &zoom; }
    kestrava::shell::BadgeWindow* badge_window() override { return &badge; }
    void close_window() override { closed = true; }

    // The fallback repaint the frame asked for last.
    milliseconds fallback() const { return repaints.back(); }

    // Delays in the order they were asked for. Nothing clears them but the tests themselves, and
    // fallback() reads the last one, so a frame must have run since the list was last emptied.
    std::vector<milliseconds> repaints;
    int layouts = 0;
    int discards_left = 0;
    std::vector<std::size_t> toasts_seen;
    FakeZoom zoom;
    TitleWindow badge;
    bool closed = false;
};

// Shift and whatever else is not named keep their defaults; tests that need Shift write the event
// out in full.
InputEvent ctrl(Key key) { return {.is_key = true, .key = key, .pressed = true, .ctrl = true}; }

// One app on an empty data directory, a clock that stands still unless moved, and both ends of its
// queues: events go in through sink_, commands come out of commands_.
class ShellFrame : public ::testing::Test {
protected:
    ShellFrame() {
        // Clears what an earlier process with the same number may have left, since saved
        // preferences would change how the app starts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink);
        kestrava::AppOptions options;
        // The clock is read through this object at each call, so setting now_ is enough to move
        // the app's time.
        options.now = [this] { return now_; };
        options.data_dir = dir_;
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), std::move(options));
    }
    ~ShellFrame() override { fs::remove_all(dir_); }

    // The time is counted from start_, not from the last frame: frames at 0, 200 and 400 ms lie
    // 200 ms apart.
    void frame_at(milliseconds at) {
        now_ = start_ + at;
        app_->update(host_);
    }
    fs::path prefs_file() const { return dir_ / "prefs.json"; }

    // The process number keeps test programs that run side by side out of each other's files.
    const fs::path dir_ = fs::temp_directory_path() / ("kestrava-shell-" + std::to_string(::getpid()));
    // An hour past the clock's zero leaves room for instants before the start.
    const std::chrono::steady_clock::time_point start_{std::chrono::hours(1)};
    // Must stay below start_, as members are initialised in the order they are declared.
    std::chrono::steady_clock::time_point now_ = start_;
    // Shared with the app's sender, so a test can drain what the app has sent.
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    ShellHost host_;
};

TEST_F(ShellFrame, ADiscardedPassIsLaidOutAgainOnTheSameInputAtMostTwice) {
    // Sent before the frame, so the first pass takes the event in and the pass that repeats it
    // must not take it in again: one toast in both, not one and then two.
    sink_->send({Event::Error{"one"}});
    int between = 0;
    host_.discards_left = 1;
    EXPECT_EQ(app_->update_passes(host_, [&] { ++between; }), 2);
    EXPECT_EQ(between, 1);
    // The second pass sees the state the first pass's events made, once.
    EXPECT_EQ(host_.toasts_seen, (std::vector<std::size_t>{1, 1}));

    // Five are asked for and the two passes use up two. The layouts then come to four, two from
    // each of the frames so far.
    host_.discards_left = 5;  // asks every time: the second pass is shown anyway
    EXPECT_EQ(app_->update_passes(host_, [&] { ++between; }), kestrava::kMaxFramePasses);
    EXPECT_EQ(between, 2);
    EXPECT_EQ(host_.layouts, 4);

    // Three discards are still left over from the frame before and would cause a repeat here.
    host_.discards_left = 0;
    EXPECT_EQ(app_->update_passes(host_), 1) << "a frame that asks nothing is laid out once";
}

TEST_F(ShellFrame, ThreeZoomStepsWithinHalfASecondWritePrefsOnceHalfASecondAfterTheLast) {
    frame_at(0ms);
    EXPECT_EQ(host_.zoom.zoom, 1.0f) << "the first frame hands the saved zoom to the toolkit";
    // The key only notes the step; the frame after it changes the zoom. Three steps lead from 1.0
    // to 1.5, while one step down gives 0.9 in the next test, so the steps are not of one size.
    for (const auto at : {0ms, 200ms, 400ms}) {
        EXPECT_TRUE(app_->take_shortcut(ctrl(Key::equals))) << "the panels must not see the key";
        frame_at(at);
    }
    EXPECT_FLOAT_EQ(host_.zoom.zoom, 1.5f);
    // The usual fallback is asked for last, so the 500 ms for the save has to be looked for among
    // the earlier requests.
    EXPECT_EQ(host_.repaints.back(), 4000ms);
    EXPECT_NE(std::find(host_.repaints.begin(), host_.repaints.end(), 500ms), host_.repaints.end())
        << "a frame is asked for when the save is due";

    // The last step came at 400 ms and each step starts the wait afresh, so the save is due at 900
    // ms: nothing at 899, the file at 900. Counted from the first step it would have been written
    // at 500.
    frame_at(899ms);
    EXPECT_FALSE(fs::exists(prefs_file()));
    frame_at(900ms);
    ASSERT_TRUE(fs::exists(prefs_file()));
    EXPECT_FLOAT_EQ(kestrava::LocalPrefs::load(dir_).zoom, 1.5f);

    // With the file gone, a second write by a later frame or by the exit would show.
    fs::remove(prefs_file());
    frame_at(2000ms);
    app_->on_exit();
    EXPECT_FALSE(fs::exists(prefs_file())) << "written once; the exit has nothing pending";
}

TEST_F(ShellFrame, ClosingWithinTheSaveDelayStillWritesPrefs) {
    // The step is applied by a frame at 0 ms and the clock does not move again, so the save is not
    // yet due when the app ends; the exit has to write it.
    EXPECT_TRUE(app_->take_shortcut(ctrl(Key::minus)));
    frame_at(0ms);
    app_->on_exit();
    ASSERT_TRUE(fs::exists(prefs_file()));
    EXPECT_FLOAT_EQ(kestrava::LocalPrefs::load(dir_).zoom, 0.9f);
}

TEST_F(ShellFrame, AStoredToneAboveFiveStartsAtFiveAndAPickedToneIsSaved) {
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the app below reads it.
        std::ofstream(prefs_file()) << R"({"skin_tone": 9})";
    }
    auto [sink, receiver] = backend::event_queue(nullptr);
    kestrava::AppOptions options;
    options.now = [this] { return now_; };
    options.data_dir = dir_;
    // A second app is needed, because the fixture's own was built before this file existed.
    App app(backend::CommandSender(commands_), std::move(receiver), std::move(options));
    EXPECT_EQ(kestrava::emoji::SKIN_TONE, 5);

    // The tone is one variable for the whole program. The app compares it with the preferences
    // during a frame, so setting it here is enough for it to be saved, with no move of the clock.
    kestrava::emoji::SKIN_TONE = 2;
    app.update(host_);
    EXPECT_EQ(kestrava::LocalPrefs::load(dir_).skin_tone, 2);
}

TEST_F(ShellFrame, CtrlWAndTheQuitActionCloseTheWindowOtherKeysReachThePanels) {
    // The letter alone must go through to the text fields; only with Ctrl does it belong to the
    // window.
    EXPECT_FALSE(app_->take_shortcut({.is_key = true, .key = Key::w, .pressed = true}));
    EXPECT_FALSE(app_->take_shortcut(ctrl(Key::other)));
    frame_at(0ms);
    EXPECT_FALSE(host_.closed);
    EXPECT_TRUE(app_->take_shortcut(ctrl(Key::w)));
    frame_at(10ms);
    EXPECT_TRUE(host_.closed);

    // The host does not clear the flag itself, so without this line the quit action would seem to
    // work at any rate.
    host_.closed = false;
    // The queue carries actions as plain bytes, hence the cast. The action waits there until the
    // next frame takes it.
    app_->shell_actions().push(static_cast<std::uint8_t>(kestrava::shell::ShellAction::quit));
    frame_at(20ms);
    EXPECT_TRUE(host_.closed);
}

TEST(ShellActions, RestartStartsANewInstanceThenClosesTheWindowEvenWhenItCannot) {
    for (const bool starts : {true, false}) {
        int started = 0;
        auto [sink, receiver] = backend::event_queue(nullptr);
        kestrava::AppOptions options;
        // Counts the attempts, also those that fail, so the count of one below shows that a failed
        // start is not tried again in that frame.
        options.start_new_instance = [&]() -> std::expected<void, std::string> {
            ++started;
            if (starts) return {};
            return std::unexpected("no such program");
        };
        App app(backend::CommandSender(std::make_shared<backend::CommandQueue>()), std::move(receiver),
                std::move(options));
        ShellHost host;
        app.shell_actions().push(static_cast<std::uint8_t>(kestrava::shell::ShellAction::restart));
        app.update(host);
        EXPECT_EQ(started, 1);
        // Holds on both turns of the loop: closing does not depend on the new instance having
        // started.
        EXPECT_TRUE(host.closed);
    }
}

// The tray's reset: the window asks first; confirmed, every saved login issued
// by this server is ended there (a token never goes to another server), every
// account is forgotten, and once the service answered or 4 s passed the data
// directory but its log and the cache go, the program starts again and nothing
// is written back as it ends.
TEST(ShellActions, TheResetAsksFirstThenLogsOutClearsTheFilesAndRestartsWithinFourSeconds) {
    const fs::path dir = fs::temp_directory_path() / ("kestrava-reset-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Data and cache lie side by side, so it can be seen that one is cleared but for its log and
    // the other is removed as a whole.
    const fs::path data = dir / "data", cache = dir / "cache";
    fs::create_directories(data / "accounts");
    fs::create_directories(cache / "images");
    // The files stand for what a data directory may hold: the current log, which stays, and an
    // older log, preferences and a file in a folder, which all go.
    for (const char* name : {"kestrava.log", "kestrava-previous.log", "prefs.json", "accounts/notes.txt"})
        std::ofstream(data / name) << "x";
    std::ofstream(cache / "images" / "one") << "x";

    kestrava::accounts::testing::MemoryStore store;
    kestrava::accounts::Accounts accounts(data, store);
    kestrava::accounts::Saved saved;
    // Two logins are saved, one issued by the server in use and one by another. The reset treats
    // them differently: both are forgotten, but only the first is logged out over the network.
    ASSERT_TRUE(accounts.store_login(saved, kestrava::Id(1), "token-here", discord::server::base()));
    ASSERT_TRUE(accounts.store_login(saved, kestrava::Id(2), "token-elsewhere", "https://other.example"));

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    int started = 0;
    auto commands = std::make_shared<backend::CommandQueue>();
    auto [sink, receiver] = backend::event_queue(nullptr);
    kestrava::AppOptions options;
    options.now = [&] { return now; };
    options.data_dir = data;
    options.cache_dir = cache;
    // The app keeps a pointer to the store, so the store is declared above the app and is
    // destroyed after it.
    options.credentials = &store;
    options.saved_accounts = accounts.load();
    options.start_new_instance = [&]() -> std::expected<void, std::string> {
        ++started;
        return {};
    };
    App app(backend::CommandSender(commands), std::move(receiver), std::move(options));
    ShellHost host;

    app.shell_actions().push(static_cast<std::uint8_t>(kestrava::shell::ShellAction::reset));
    app.update(host);
    EXPECT_TRUE(app.reset_asked());
    // Answering no ends the question and leaves files and logins as they were; the action has to
    // be pushed again to ask once more.
    app.answer_reset(false);
    app.update(host);
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "a cancelled reset deletes nothing";
    EXPECT_EQ(store.entries.size(), 2u);

    app.shell_actions().push(static_cast<std::uint8_t>(kestrava::shell::ShellAction::reset));
    app.update(host);
    // Empties the queue just before the answer, so the commands read below are those the
    // confirmation itself has sent.
    commands->drain();
    app.answer_reset(true);
    std::vector<std::string> logged_out;
    // No frame runs between the answer and this loop: the logout is already queued when
    // answer_reset returns.
    for (auto& command : commands->drain().items)
        if (auto* logout = std::get_if<backend::Command::LogoutToken>(&command.value)) logged_out.push_back(logout->token);
    EXPECT_EQ(logged_out, std::vector<std::string>{"token-here"});
    EXPECT_TRUE(store.entries.empty()) << "every account forgotten";

    now += 3s;  // the service has not answered
    app.update(host);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(fs::exists(data / "prefs.json"));

    // Four seconds since the confirmation and still no answer. The wait ends here, so a service
    // that cannot be reached does not stop the reset.
    now += 1s;
    app.update(host);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(host.closed);
    std::vector<std::string> left;
    // Lists the top level only, which is enough: the accounts folder would appear by its own name
    // if it were still there.
    for (const auto& entry : fs::directory_iterator(data)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kestrava.log"});
    EXPECT_FALSE(fs::exists(cache));
    // The normal exit saves state. After a reset it must not, or the cleared directory would be
    // filled again.
    app.on_exit();
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1) << "nothing written back";
    fs::remove_all(dir);
}

TEST_F(ShellFrame, CtrlRConnectsTheSameLoginAgainOnAFreshStoreOnlyWhenSignedIn) {
    // Draining throws away all other commands too, so each call gives only the connects made since
    // the one before.
    const auto connects = [&] {
        std::vector<backend::Command::Connect> out;
        for (auto& command : commands_->drain().items)
            if (auto* connect = std::get_if<backend::Command::Connect>(&command.value)) out.push_back(*connect);
        return out;
    };
    EXPECT_FALSE(app_->take_shortcut(ctrl(Key::r))) << "signed out the key is the panels'";
    frame_at(0ms);
    EXPECT_TRUE(connects().empty()) << "signed out: nothing to reload";

    app_->connect(discord::model::Id(7), "t");
    // Drops the connect made by signing in, so the one found later can come only from the
    // shortcut.
    connects();
    // Gives the store an own user, so that its absence after the reload shows the store was
    // replaced.
    app_->store() = kestrava::testing::store_with_me(7);
    // With Shift held as well the key does the same.
    EXPECT_TRUE(app_->take_shortcut({.is_key = true, .key = Key::r, .pressed = true, .ctrl = true, .shift = true}));
    // Cleared so that front() is the first delay asked for by the frame that reloads.
    host_.repaints.clear();
    frame_at(10ms);
    const auto again = connects();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].token, "t");
    EXPECT_EQ(again[0].user_id, discord::model::Id(7));
    // Signing in was connection 1. Events carry the number of their connection, so a late one from
    // before the reload can be told apart.
    EXPECT_EQ(again[0].session_id, 2u) << "a new connection number: the old one's events are dropped";
    EXPECT_FALSE(app_->store().me) << "a fresh store";
    EXPECT_EQ(host_.repaints.front(), 0ms) << "a frame at once";
}

// The trims READY schedules (300 ms and 1.5 s later) each get a frame, not
// only the first.
TEST_F(ShellFrame, EachTrimAfterReadyGetsAFrame) {
    // The message has just enough in it to sign in: an own user and no servers.
    sink_->send({Event::Gateway{{backend::GatewayEvent::Dispatch{
        "READY", boost::json::parse(R"({"v": 9, "user": {"id": "7", "username": "me"}, "guilds": []})")}}}});
    frame_at(0ms);
    ASSERT_TRUE(app_->store().me);
    const auto asked = [&](milliseconds delay) {
        return std::find(host_.repaints.begin(), host_.repaints.end(), delay) != host_.repaints.end();
    };
    // The frame is asked for 20 ms after the trim is due, at 320 ms for the one at 300 ms, so the
    // trim is surely due when the frame comes.
    EXPECT_TRUE(asked(320ms));
    host_.repaints.clear();
    frame_at(320ms);
    // The second trim is due at 1500 ms, its frame at 1520 ms, and it is now 320 ms: 1200 ms
    // remain.
    EXPECT_TRUE(asked(1200ms)) << "the second trim's frame";
    host_.repaints.clear();
    frame_at(1520ms);
    EXPECT_EQ(host_.repaints, std::vector<milliseconds>{4000ms}) << "then only the fallback";
}

// The cached account, once applied and handed back, gets a trim of its own.
TEST_F(ShellFrame, TheCachedAccountIsFollowedByATrim) {
    // The cached account shows only while a login is in use.
    sink_->send({Event::Gateway{{backend::GatewayEvent::Connecting{}}}});
    auto document = util::json::parse_document(R"({"v": 9, "user": {"id": "7", "username": "me"}, "guilds": []})");
    // The document is moved out further down, which needs a value to be there.
    ASSERT_TRUE(document);
    auto& queue = kestrava::shell::trim_queue();
    // Given as the current time, the largest value makes every entry due, whenever it was
    // scheduled for.
    constexpr auto kEverything = std::numeric_limits<std::uint64_t>::max();
    // The queue is shared by the whole program, so trims left by earlier tests are taken out
    // first; one of them would satisfy the last check.
    queue.take_due(kEverything);
    // The snapshot comes with the object through which it is handed back once applied.
    sink_->send({Event::CachedSnapshot{std::make_shared<const kestrava::cache::CachedSnapshot>(
        std::move(*document), std::make_shared<kestrava::cache::SnapshotReturn>())}});
    frame_at(0ms);
    ASSERT_TRUE(app_->store().me);
    // This trim is due 500 ms on, and its frame again comes 20 ms later.
    EXPECT_NE(std::find(host_.repaints.begin(), host_.repaints.end(), 520ms), host_.repaints.end())
        << "a frame for the trim";
    // Something is taken only if a trim was waiting, and the queue was emptied above, so it is the
    // one this snapshot brought.
    EXPECT_TRUE(queue.take_due(kEverything)) << "the trim is scheduled";
}

TEST_F(ShellFrame, AToastLivesItsSecondsAndKeepsTheWindowDrawingEverySecond) {
    frame_at(0ms);
    EXPECT_EQ(host_.fallback(), 4000ms);
    sink_->send({Event::Error{"something failed"}});
    // The toast is made by the frame that takes the event in, so its five seconds run from 1000
    // ms: still there at 5999, gone at 6000. While it shows, the fallback drops from 4 s to 1 s.
    frame_at(1000ms);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(host_.fallback(), 1000ms);
    frame_at(5999ms);
    EXPECT_EQ(app_->toasts().size(), 1u);
    frame_at(6000ms);
    EXPECT_TRUE(app_->toasts().empty()) << "5 s, the shortest lifetime";
    EXPECT_EQ(host_.fallback(), 4000ms);
}

TEST_F(ShellFrame, TheUnreadLabelGoesIntoTheWindowTitleWithTheUrgencyHintWhenItRises) {
    using discord::model::Id;
    frame_at(0ms);
    EXPECT_EQ(host_.badge.titles, (std::vector<std::string>{"Kestrava"})) << "signed out: no label";

    app_->connect(Id(1), "t");
    auto& store = app_->store();
    store = kestrava::testing::store_with_me(1);
    // The role with the server's own id applies to every member, and 1024 is the permission to
    // view channels. Without it the channel would be hidden from this user and its unread count
    // would not matter.
    store.apply_guild_create(kestrava::testing::js(
        R"({"id": "5", "name": "A", "roles": [{"id": "5", "permissions": "1024"}],
            "channels": [{"id": "51", "type": 0, "last_message_id": "100"}]})"));
    // No further roles, so what the user may see rests on the server's common role alone.
    store.my_roles[Id(5)] = {};
    // Read up to message 90 while the newest is 100, with 3 mentions; this is the 3 in the title.
    store.read_states[Id(51)] = {Id(90), 3};
    frame_at(500ms);
    // The label was last worked out at 0 ms, so half a second later the new count is not looked at
    // yet.
    EXPECT_EQ(host_.badge.titles.size(), 1u) << "evaluated at most once a second";
    frame_at(1000ms);
    EXPECT_EQ(host_.badge.titles.back(), "(3) Kestrava");
    EXPECT_EQ(host_.badge.attention, 1);

    // Read up to the newest message with no mentions left.
    store.read_states[Id(51)] = {Id(100), 0};
    // The field was written directly, past the store's own methods, so the change has to be
    // reported by hand for the label to be worked out again.
    store.note_change(kestrava::Domains::all());
    frame_at(2000ms);
    EXPECT_EQ(host_.badge.titles.back(), "Kestrava");
    EXPECT_EQ(host_.badge.attention, 1) << "a falling label asks for nothing";
}


// The taskbar's picture: a full-size square, opaque inside, with rounded,
// transparent corners and the light mark in the middle.
// The uptime of log lines: whole milliseconds, none before the start instant
// is known or while it lies ahead (a clock that went back).
TEST(Uptime, WholeMillisecondsSinceAKnownStartInThePast) {
    // Two hours past zero, so that the instant just before it is an ordinary one as well.
    const std::chrono::steady_clock::time_point start{std::chrono::hours(2)};
    EXPECT_EQ(kestrava::app::ms_between(std::nullopt, start), 0u);
    // A negative difference is held at 0; as an unsigned number it would turn into a huge uptime.
    EXPECT_EQ(kestrava::app::ms_between(start, start - 1ms), 0u);
    EXPECT_EQ(kestrava::app::ms_between(start, start), 0u);
    // The 999 microseconds are cut off, not rounded up to 1501.
    EXPECT_EQ(kestrava::app::ms_between(start, start + 1500ms + std::chrono::microseconds(999)), 1500u);
    EXPECT_EQ(kestrava::app::ms_between(start, start + 3h), 10'800'000u);
}

// A server with a text channel (10) and a voice channel (11), and a signed-in login.
kestrava::Store server_with_channels() {
    auto store = kestrava::testing::store_with_me(7);
    using discord::model::ChannelType;
    // Both channels name server 1, but no entry for the server itself is added here.
    for (const auto& [id, type] : {std::pair{10u, ChannelType::guild_text}, std::pair{11u, ChannelType::guild_voice}})
    {
        // The lookup creates the channel in the store, and the lines below fill it in place.
        discord::model::Channel& channel = store.channels[discord::model::Id(id)];
        channel.id = discord::model::Id(id);
        channel.type = type;
        channel.guild_id = discord::model::Id(1);
    }
    return store;
}

TEST_F(ShellFrame, CtrlRKeepsEveryUnsentTextLeavesTheCallAndClosesTheSwitcher) {
    app_->connect(discord::model::Id(7), "t");
    app_->store() = server_with_channels();
    app_->select_channel(discord::model::Id(1), discord::model::Id(10));
    // Channel 12 is not in the store, so its draft must be kept by id alone and not be dropped as
    // belonging to nothing known.
    app_->chat().message_actions.drafts = {{discord::model::Id(10), "half a sentence"}, {discord::model::Id(12), "another"}};
    // The call is put in place by hand, without a connection; the reload has to end it all the
    // same.
    app_->voice_call().current = kestrava::call::new_call(discord::model::Id(1), discord::model::Id(11), app_->now(), std::nullopt);
    app_->switcher().query.emplace("gen");
    // Clears the commands from signing in, as its Connect would pass for the one from the reload.
    commands_->drain();

    ASSERT_TRUE(app_->take_shortcut(ctrl(Key::r)));
    frame_at(0ms);
    const std::map<discord::model::Id, std::string> kept{{discord::model::Id(10), "half a sentence"},
                                                         {discord::model::Id(12), "another"}};
    EXPECT_EQ(app_->chat().message_actions.drafts, kept);
    // The store is new and has no channels at this point, so the place is carried over and not
    // looked up.
    EXPECT_EQ(app_->place().channel, discord::model::Id(10)) << "back at the same place";
    EXPECT_FALSE(app_->shell_layout().call);
    EXPECT_FALSE(app_->switcher().query);
    bool left = false, connected = false;
    // Looks for both commands without regard to their order.
    for (auto& command : commands_->drain().items) {
        left = left || std::holds_alternative<backend::Command::LeaveVoice>(command.value);
        connected = connected || std::holds_alternative<backend::Command::Connect>(command.value);
    }
    EXPECT_TRUE(left) << "the call is left";
    EXPECT_TRUE(connected);
}

// Ctrl+/ (or Ctrl+?) opens the shortcuts sheet, which takes the arrow keys
// while it is open; the same keys close it and hand the arrows back.
TEST_F(ShellFrame, CtrlSlashTogglesTheShortcutsSheetWhichHoldsTheArrowKeysWhileOpen) {
    app_->connect(discord::model::Id(7), "t");
    // A bare arrow key with no Ctrl, which the app takes only while the sheet is open.
    const InputEvent arrow{.is_key = true, .key = Key::arrow_up, .pressed = true};
    // Either key has to do both halves, opening and closing, so the second turn starts from a
    // closed sheet again.
    for (auto key : {ctrl(Key::slash), ctrl(Key::question)}) {
        SCOPED_TRACE(static_cast<int>(key.key));
        EXPECT_TRUE(app_->take_shortcut(key));
        // The key press is only noted when it is taken; the sheet opens or closes in the frame
        // that follows.
        frame_at(0ms);
        EXPECT_TRUE(app_->shortcuts_open());
        EXPECT_TRUE(app_->take_shortcut(arrow)) << "the sheet's pads light with the arrows";
        EXPECT_TRUE(app_->take_shortcut(key));
        frame_at(0ms);
        EXPECT_FALSE(app_->shortcuts_open());
        EXPECT_FALSE(app_->take_shortcut(arrow)) << "closed, the arrows reach the widgets";
    }
}

TEST_F(ShellFrame, CtrlCommaOpensTheSettingsWindowOnItsLastPage) {
    app_->connect(discord::model::Id(7), "t");
    // Set while the window is still closed, to show that opening does not go back to a first page.
    app_->settings_window().settings_page = kestrava::settings::UserSettingsPage::language;
    EXPECT_TRUE(app_->take_shortcut(ctrl(Key::comma)));
    frame_at(0ms);
    EXPECT_TRUE(app_->settings_window().settings_open);
    EXPECT_EQ(app_->settings_window().settings_page, kestrava::settings::UserSettingsPage::language);
}

// Ctrl+Shift+M and Ctrl+Shift+D flip the own mute and deafen, kept in the
// preferences; in a call the voice state follows.
TEST_F(ShellFrame, CtrlShiftMAndDToggleSelfMuteAndDeafenAndTellTheCall) {
    app_->connect(discord::model::Id(7), "t");
    app_->store() = server_with_channels();
    const InputEvent mute{.is_key = true, .key = Key::m, .pressed = true, .ctrl = true, .shift = true};
    const InputEvent deafen{.is_key = true, .key = Key::d, .pressed = true, .ctrl = true, .shift = true};
    ASSERT_TRUE(app_->take_shortcut(mute));
    frame_at(0ms);
    EXPECT_TRUE(app_->prefs().self_mute);
    EXPECT_FALSE(app_->prefs().self_deaf);

    // The call starts after the mute was set, so the app has to pass on a flag it had before the
    // call.
    app_->voice_call().current =
        kestrava::call::new_call(discord::model::Id(1), discord::model::Id(11), app_->now(), std::nullopt);
    commands_->drain();
    ASSERT_TRUE(app_->take_shortcut(deafen));
    frame_at(10ms);
    EXPECT_TRUE(app_->prefs().self_deaf);
    // Keeps the last such command. It must hold both flags: the deafen just pressed and the mute
    // from before the call.
    std::optional<backend::Command::SetSelfMuteDeaf> told;
    for (auto& command : commands_->drain().items)
        if (const auto* set = std::get_if<backend::Command::SetSelfMuteDeaf>(&command.value)) told = *set;
    ASSERT_TRUE(told) << "the call is told";
    EXPECT_TRUE(told->self_mute && told->self_deaf);

    // Both flags are set at this point, and a single press of the mute key clears the two
    // together.
    ASSERT_TRUE(app_->take_shortcut(mute));  // unmuting a deafened user undeafens too
    frame_at(20ms);
    EXPECT_FALSE(app_->prefs().self_mute);
    EXPECT_FALSE(app_->prefs().self_deaf);
    // The release is kept from the panels like the press, since a panel would otherwise see a key
    // go up that it never saw go down.
    auto release = mute;
    release.pressed = false;
    EXPECT_TRUE(app_->take_shortcut(release)) << "the release is the shortcut's too";
    frame_at(30ms);
    EXPECT_FALSE(app_->prefs().self_mute) << "and does nothing";
}

// A second Ctrl+, closes the window and drops its unsaved edits; opening it
// closes the quick switcher.
TEST_F(ShellFrame, CtrlCommaClosesTheOpenSettingsWindowAndOpeningItClosesTheSwitcher) {
    app_->connect(discord::model::Id(7), "t");
    // A switcher is open when it holds a query, so filling the query is enough to open it.
    app_->switcher().query.emplace("gen");
    ASSERT_TRUE(app_->take_shortcut(ctrl(Key::comma)));
    frame_at(0ms);
    EXPECT_TRUE(app_->settings_window().settings_open);
    EXPECT_FALSE(app_->switcher().query);
    // Stands for text typed on the profile page and not yet saved.
    app_->settings_window().profile_edit = kestrava::settings::ProfileEdit{
        .global_name = "typed", .pronouns = {}, .bio = {}, .theme_colors = std::nullopt, .two_colours = false};
    ASSERT_TRUE(app_->take_shortcut(ctrl(Key::comma)));
    frame_at(10ms);
    EXPECT_FALSE(app_->settings_window().settings_open);
    EXPECT_FALSE(app_->settings_window().profile_edit) << "the window's edits go with it";
}

TEST_F(ShellFrame, CtrlFGivesTheComposerTheKeyboardInATextChannelOnly) {
    app_->connect(discord::model::Id(7), "t");
    app_->store() = server_with_channels();
    struct Case {
        std::optional<std::uint64_t> channel;
        bool focused;
    };
    // The text channel comes first on purpose for the flag: it is true after that turn, so the
    // reset below matters for the two that follow.
    for (const auto c : {Case{10, true}, Case{11, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.channel.value_or(0));
        if (c.channel) app_->select_channel(discord::model::Id(1), discord::model::Id(*c.channel));
        else app_->select_guild(discord::model::Id(2));  // a server without channels
        app_->chat().message_actions.composer_focus = false;
        // The shortcut is taken in all three places, also where there is no composer to give the
        // keyboard to.
        ASSERT_TRUE(app_->take_shortcut(ctrl(Key::f)));
        frame_at(0ms);
        EXPECT_EQ(app_->chat().message_actions.composer_focus, c.focused);
    }
}

// Back and forward select the place as a click does: the reply waiting in
// the channel left goes, and the remembered channel follows.
TEST_F(ShellFrame, BackAndForwardSelectThePlaceThroughTheNormalSelection) {
    app_->connect(discord::model::Id(7), "t");
    app_->store() = server_with_channels();
    app_->select_channel(discord::model::Id(1), discord::model::Id(10));
    // A frame follows each selection, so the app has seen channel 10 and then 11 as separate
    // places before it is told to go back.
    frame_at(0ms);
    app_->select_channel(discord::model::Id(1), discord::model::Id(11));
    frame_at(10ms);
    // Set after the last selection, so only going back can have cleared it.
    app_->chat().reply_to = kestrava::chat::ReplyTarget{};

    ASSERT_TRUE(app_->take_shortcut(ctrl(Key::open_bracket)));
    frame_at(20ms);
    EXPECT_EQ(app_->place().channel, discord::model::Id(10));
    EXPECT_EQ(app_->nav_state().channel, discord::model::Id(10)) << "the navigation state follows";
    EXPECT_FALSE(app_->chat().reply_to) << "a reply belongs to the channel left";

    ASSERT_TRUE(app_->take_shortcut(ctrl(Key::close_bracket)));
    frame_at(30ms);
    EXPECT_EQ(app_->place().channel, discord::model::Id(11));
    // The key is still taken at the end of the history; the place simply does not change.
    ASSERT_TRUE(app_->take_shortcut(ctrl(Key::close_bracket)));
    frame_at(40ms);
    EXPECT_EQ(app_->place().channel, discord::model::Id(11)) << "nothing further forward";
}

// A scheduled trim waits while a call goes on and runs in the first frame after it.
TEST_F(ShellFrame, ACallInProgressHoldsTheScheduledTrimBack) {
    // A call without a server, as in a direct message, counts just as well.
    app_->voice_call().current = kestrava::call::new_call(std::nullopt, discord::model::Id(11), app_->now(), std::nullopt);
    // The trim is scheduled on the program's own running time, not on now_, so it is the call and
    // not the test's clock that holds it back.
    kestrava::shell::schedule_trim(kestrava::shell::trim_queue(), kestrava::app::ms_since_start(), 0);
    frame_at(0ms);
    frame_at(100ms);
    // Zero means no trim has run in this app yet.
    EXPECT_EQ(app_->memory_state().last_trim_secs, 0u) << "no trim during the call";
    EXPECT_TRUE(kestrava::diagnostics::idle_signals().in_call);

    // Ending the call is enough. The trim stayed in the queue and does not have to be scheduled
    // again.
    app_->voice_call().current.reset();
    frame_at(200ms);
    EXPECT_NE(app_->memory_state().last_trim_secs, 0u) << "the trim after the call";
    EXPECT_FALSE(kestrava::diagnostics::idle_signals().in_call);
}

// The signals are shared by the whole program and written anew in each frame, so every change here
// needs a frame before it can be read.
TEST_F(ShellFrame, AnOpenPopUpOrLoadedGifsMakeTheWindowBusyForTheIdleWatcher) {
    frame_at(0ms);
    EXPECT_FALSE(kestrava::diagnostics::idle_signals().busy);
    // An empty picker will do: that it exists is what counts, not what is in it.
    app_->chat().message_actions.reaction_picker.emplace();
    frame_at(10ms);
    EXPECT_TRUE(kestrava::diagnostics::idle_signals().busy) << "a pop-up";
    // Closed before the GIFs are added, so that each cause is shown to be enough without the
    // other.
    app_->chat().message_actions.reaction_picker.reset();
    app_->expressions().pickers().gifs.emplace();
    frame_at(20ms);
    EXPECT_TRUE(kestrava::diagnostics::idle_signals().busy) << "the picker's GIF results";
    app_->expressions().pickers().gifs.reset();
    frame_at(30ms);
    EXPECT_FALSE(kestrava::diagnostics::idle_signals().busy);
}

}  // namespace

namespace {

// The account's navigation state on closing: written by a normal signed-in
// run, not in demo mode nor by a test instance. (The window tests show the
// placement file: written by a normal run, not in demo mode.)
TEST(ExitHook, ANormalSignedInRunWritesTheNavigationStateDemoModeDoesNot) {
    // Demo mode and a test instance are tried one at a time, as either alone has to prevent the
    // write.
    struct Case {
        bool demo;
        bool keep_others;
        bool writes;
    };
    for (const auto c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        const auto dir = fs::temp_directory_path() / ("kestrava-exit-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        {
            // The block ends the app's life before its files are looked at and the directory is
            // removed.
            auto [sink, receiver] = backend::event_queue(nullptr);
            kestrava::AppOptions options;
            options.demo = c.demo;
            options.keep_others = c.keep_others;
            options.data_dir = dir;
            // The account makes this a signed-in run, and its id is the folder name in the path
            // checked below.
            options.account = {.user_id = discord::model::Id(7), .token = "t"};
            App app(backend::CommandSender(std::make_shared<backend::CommandQueue>()), std::move(receiver),
                    std::move(options));
            // No frame has run, so what is written comes from the exit alone.
            app.on_exit();
        }
        SCOPED_TRACE(::testing::Message() << "demo " << c.demo << ", test instance " << c.keep_others);
        EXPECT_EQ(fs::exists(dir / "accounts" / "7" / "nav.json"), c.writes);
        fs::remove_all(dir);
    }
}

// The rejoin record follows a call over normal frames; demo mode writes none,
// also when a file from an earlier run is there, which it leaves alone.
TEST(LastCallFrames, ANormalRunNamesTheCallDemoModeWritesNothing) {
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "demo " << demo);
        const auto dir = fs::temp_directory_path() / ("kestrava-last-call-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto file = dir / "last-call.json";
        // Names channel 5, while the call below is in channel 11, so a record that was not
        // rewritten can be told from a new one.
        const std::string left_over = R"({"channel":"5","user":"7"})";
        std::ofstream(file) << left_over;
        auto [sink, receiver] = backend::event_queue(nullptr);
        kestrava::AppOptions options;
        options.demo = demo;
        options.data_dir = dir;
        App app(backend::CommandSender(std::make_shared<backend::CommandQueue>()), std::move(receiver),
                std::move(options));
        app.store() = kestrava::testing::store_with_me(7);
        const auto theme = kestrava::style::Theme::from_name("dark");
        // Runs this one step and not a whole update, with a view taken from the store anew each
        // time.
        const auto frame = [&] {
            const auto view = app.store().begin_frame();
            kestrava::app::last_call_step(app, {.theme = theme, .view = view});
        };
        // The step reads the call from the layout, so setting it there is enough and no real voice
        // connection is needed.
        app.shell_layout().call =
            kestrava::app::CallFrame{.channel = discord::model::Id(11), .connected = true, .started = std::nullopt, .stage = {}};
        // The second frame repeats the same call, and the record must still be whole and name
        // channel 11 after it.
        frame();
        frame();
        // Opens the file again at each call, so it gives what is on disk now.
        const auto read = [&] {
            std::ifstream in(file);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        if (demo) {
            // Compared as text, so even a rewrite with the same meaning but other spacing would
            // fail.
            EXPECT_EQ(read(), left_over) << "untouched in demo mode";
        } else {
            const auto written = kestrava::LastCall::deserialize(read());
            ASSERT_TRUE(written);
            EXPECT_EQ(written->channel, 11u);
        }
        app.shell_layout().call.reset();
        frame();
        // In the normal run the record goes with the call, so the next start has nothing to
        // rejoin. In demo mode the earlier run's file outlives the call, as that step neither
        // writes nor deletes it.
        EXPECT_EQ(fs::exists(file), demo) << "removed on leaving, in a normal run only";
        fs::remove_all(dir);
    }
}

}  // namespace
