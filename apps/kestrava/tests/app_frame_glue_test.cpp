// The frame's glue to content and the shell: chat actions carried out, links
// through the guard and its warning, the bot's form, the message tools'
// answers, the account settings and the call's cameras. ImGui runs headless.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/link_warning.hpp"
#include "app/message_tool_steps.hpp"
#include "app/per_frame_layout.hpp"
#include "content/modal_open.hpp"
#include "app_harness.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "persistence/local_prefs.hpp"
#include "support/temp_dir.hpp"
#include "voice/session/camera_feeds.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
namespace settings_proto = discord::settings_proto;
using backend::Command;
using backend::Event;
using kestrava::App;
using kestrava::app::LinkWarningChoice;
using kestrava::content::ChatAction;

// Feeds the App input the way the shell or the backend would, by filling its state or delivering
// events, then runs one layout frame or calls a settle step directly and reads the outcome.
// Outcomes show up as URLs caught by a fake browser, toasts, saved preferences, call and settings
// state, or commands left in the queue. Reading the queue empties it, so a check sees just what
// was sent since the previous one. Steps that depend on drawing go through frame(); the settle
// functions are handed the user's answer instead, with no button to click.
constexpr int kEscape = kestrava::testing::HeadlessGui::kEscape;

class FrameGlue : public kestrava::testing::AppHarness {
public:
    FrameGlue() {
        kestrava::AppOptions options;
        options.data_dir = dir_.path();
        options.browser = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
        // The true keeps the options' own clock, so moving now_ has no effect on this App.
        start(std::move(options), true);
        gui_.emplace();
    }

    // Lays out one frame over a fresh view of the store. The rectangle is left, top, right,
    // bottom, which leaves the top 32 pixels out. Keys are released at the start of each headless
    // frame, so Escape lasts for this one frame and counts as a new press the next time it is
    // passed.
    void frame(bool escape = false) {
        const auto body = [&] {
            const auto view = app_->store().begin_frame();
            kestrava::app::per_frame_layout(*app_, view, {0, 32, 1280, 800});
        };
        if (escape) gui_->frame(body, {kEscape});
        else gui_->frame(body);
    }
    // Lists the toasts in the order the App holds them. Errors get an "error: " prefix, so a
    // single comparison checks both the kind and the text.
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const auto& toast : app_->toasts()) texts.push_back((toast.is_error ? "error: " : "") + toast.text);
        return texts;
    }

    test_support::TempDir dir_;
    std::vector<std::string> opened_;
    std::optional<kestrava::testing::HeadlessGui> gui_;  // made after the App, as the window does
};

// A link has three possible ends: opened at once, held for the warning, or dropped without either.
// The frame has to take the action out of the queue in all three.
TEST_F(FrameGlue, LinksTheMessagesOpenPassTheGuardAndWaitForTheWarning) {
    struct Case {
        const char* url;
        bool opens_at_once;
        bool asks;
    };
    // The third URL checks that hosts are compared by whole labels: "notdiscord.com" ends in the
    // letters "discord.com" but is not a subdomain of it, so it asks. The last two schemes neither
    // open nor ask.
    const Case cases[] = {
        {"https://discord.com/channels/1/2", true, false},
        {"https://cdn.discordapp.com/a.png", true, false},
        {"https://notdiscord.com/", false, true},
        {"http://example.com/page", false, true},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The cases share one App and one fixture, so URLs recorded in an earlier round must not
        // count in this one.
        opened_.clear();
        app_->chat().chat_actions.push_back({ChatAction::OpenUrl{c.url}});
        frame();
        EXPECT_TRUE(app_->chat().chat_actions.empty()) << "the frame left its actions for later";
        EXPECT_EQ(opened_, c.opens_at_once ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        // An assertion rather than an expectation, because the lines below dereference pending()
        // whenever the case asks.
        ASSERT_EQ(app_->link_guard().pending() != nullptr, c.asks);
        if (!c.asks) continue;
        // The trust box is ticked before Escape to show that closing the warning discards the tick
        // along with the link.
        app_->link_guard().pending()->trust = true;
        frame(true);  // Escape
        EXPECT_EQ(app_->link_guard().pending(), nullptr) << "Escape leaves the warning open";
        EXPECT_TRUE(opened_.empty());
        EXPECT_TRUE(app_->prefs().trusted_domains.empty()) << "a closed warning trusted its host";
    }
}

// The host is normalised before it is stored: "Example.COM." loses its capitals and trailing dot
// and becomes "example.com". The URL passed to the browser keeps its original spelling.
TEST_F(FrameGlue, OpeningFromTheWarningTrustsTheHostOnceAndSavesIt) {
    app_->open_link("https://Example.COM./first");
    ASSERT_NE(app_->link_guard().pending(), nullptr);
    // A frame without input must leave the warning pending, since only an answer may settle it.
    frame();
    ASSERT_NE(app_->link_guard().pending(), nullptr) << "the warning went without an answer";
    app_->link_guard().pending()->trust = true;
    kestrava::app::settle_link_warning(*app_, LinkWarningChoice::open);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://Example.COM./first"});
    EXPECT_EQ(app_->prefs().trusted_domains, std::vector<std::string>{"example.com"});
    // Reads the file again from disk, which proves that settling the warning saved the preference
    // and did not just change it in memory.
    EXPECT_EQ(kestrava::LocalPrefs::load(dir_.path()).trusted_domains, std::vector<std::string>{"example.com"});

    app_->open_link("https://cdn.example.com/second");
    EXPECT_EQ(app_->link_guard().pending(), nullptr) << "a subdomain of a trusted host asked again";
    EXPECT_EQ(opened_.back(), "https://cdn.example.com/second");

    // The same host trusted again (say from a second warning held before) is not listed twice.
    app_->link_guard().cancel();
    // The list is emptied in memory so that the third link is held for the warning again. With the
    // host still trusted it would open at once and pending() would be null below.
    app_->prefs().trusted_domains.clear();
    app_->open_link("https://example.com/third");
    app_->link_guard().pending()->trust = true;
    // The host becomes trusted between the question and its answer, so the settle step must look
    // for an existing entry before adding one.
    app_->prefs().trusted_domains.push_back("example.com");
    kestrava::app::settle_link_warning(*app_, LinkWarningChoice::open);
    EXPECT_EQ(app_->prefs().trusted_domains, std::vector<std::string>{"example.com"});
}

// The tools' answers wait in the App under their request keys until a frame turns them into toasts
// and takes them out. Failures come first, then successes, with the poll form open throughout to
// show which of the two closes it.
TEST_F(FrameGlue, TheMessageToolsAnswersBecomeToasts) {
    app_->conversation_dialogs().poll = kestrava::content::PollForm{};
    // The success toast quotes this text, so it has to be set before the schedule's answer is
    // handled.
    app_->conversation_dialogs().schedule_text = "Tomorrow at 9:00 AM";
    const auto failed = [](const char* text) {
        return kestrava::app::RequestResult(std::unexpected(backend::Error::local(text)));
    };
    deliver({Event::RequestDone{.key = "poll:create", .result = failed("Missing Permissions")}});
    deliver({Event::RequestDone{.key = "cmd:run", .result = failed("Unknown interaction")}});
    deliver({Event::RequestDone{.key = "sched:create", .result = failed("Too many")}});
    deliver({Event::RequestDone{.key = "poll:vote", .result = failed("Poll expired")}});
    frame();
    // The order is the one in which the frame looks at the keys, not the order of arrival: the
    // vote's failure was delivered last but is shown second.
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{"error: Couldn't post the poll: Missing Permissions",
                                                       "error: Couldn't vote: Poll expired",
                                                       "error: Couldn't run the command: Unknown interaction",
                                                       "error: Couldn't schedule the message: Too many"}));
    EXPECT_TRUE(app_->conversation_dialogs().poll) << "a failed post closed the poll";
    for (const char* key : {"poll:create", "cmd:run", "sched:create", "poll:vote"})
        EXPECT_EQ(app_->result(key), nullptr) << key << " stays to be shown again";

    // The four error toasts are still listed, so the successes are counted from here. Just one is
    // added: a posted poll closes its form and a command that ran says nothing, while a scheduled
    // message is confirmed.
    const auto before = app_->toasts().size();
    deliver({Event::RequestDone{.key = "poll:create", .result = boost::json::value()}});
    deliver({Event::RequestDone{.key = "cmd:run", .result = boost::json::value()}});
    deliver({Event::RequestDone{.key = "sched:create", .result = boost::json::value()}});
    frame();
    EXPECT_FALSE(app_->conversation_dialogs().poll) << "a posted poll stays open";
    ASSERT_EQ(app_->toasts().size(), before + 1);
    EXPECT_EQ(toast_texts().back(), "Message scheduled for Tomorrow at 9:00 AM.");
}

// Follows one form through its states: incomplete, complete, on its way, and cancelled. Each call
// to the settle step passes what the user did with the form in that frame.
TEST_F(FrameGlue, TheBotsFormIsSentWhenCompleteAndDroppedOnCancel) {
    auto& store = app_->store();
    store.session_id = "sess";
    // The single field is required and arrives without a value, so the form starts out incomplete
    // and the first submit must send nothing.
    auto modal = kestrava::content::modal_from_dispatch(store, boost::json::parse(R"({
        "id": "1234", "custom_id": "feedback", "title": "Feedback", "channel_id": "10",
        "application": {"id": "800", "name": "Helper"},
        "components": [{"type": 1, "components": [{"type": 4, "custom_id": "name", "label": "Name", "style": 1,
                                                   "required": true}]}]})"));
    ASSERT_TRUE(modal);
    app_->chat().message_actions.modal = *modal;
    kestrava::app::settle_bot_form(*app_, {.submit = true, .cancel = false, .browse = {}});
    EXPECT_TRUE(kestrava::testing::take_sent(*commands_).empty()) << "an incomplete form was sent";

    // Fills in the App's own copy of the form; the local modal was copied from and no longer
    // matters.
    std::get<kestrava::content::TextInputField>(app_->chat().message_actions.modal->fields[0]).value = "Ana";
    kestrava::app::settle_bot_form(*app_, {.submit = true, .cancel = false, .browse = {}});
    const auto sent = kestrava::testing::take_sent(*commands_);
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = std::get<Command::Request>(sent[0].value);
    EXPECT_TRUE(request.key.starts_with("interact:"));
    EXPECT_EQ(request.path, "/interactions");
    ASSERT_TRUE(request.body);
    EXPECT_EQ(request.body->at("type"), 5);
    EXPECT_EQ(request.body->at("data").at("custom_id"), "feedback");
    // Sending does not close the form. It stays with a submission nonce set, and that nonce is
    // what makes the second submit below do nothing.
    ASSERT_TRUE(app_->chat().message_actions.modal);
    EXPECT_TRUE(app_->chat().message_actions.modal->submission_nonce) << "the form is not marked as on its way";

    kestrava::app::settle_bot_form(*app_, {.submit = true, .cancel = false, .browse = {}});
    EXPECT_TRUE(kestrava::testing::take_sent(*commands_).empty()) << "sent twice while on its way";
    // Cancel drops the form even while its submission is on its way.
    kestrava::app::settle_bot_form(*app_, {.submit = false, .cancel = true, .browse = {}});
    EXPECT_FALSE(app_->chat().message_actions.modal);
}

// Leaving out expires_at_ms gives a custom status that has no end.
settings_proto::CustomStatus custom_status(std::string text, std::optional<std::uint64_t> expires_at_ms = {}) {
    settings_proto::CustomStatus custom;
    custom.text = std::move(text);
    custom.expires_at_ms = expires_at_ms;
    return custom;
}

// Builds settings with just the parts these tests look at. The folders are default ones, since
// only their number is compared.
settings_proto::UserSettings settings(std::string status, std::optional<settings_proto::CustomStatus> custom,
                                      std::size_t folders) {
    settings_proto::UserSettings s;
    s.status = std::move(status);
    s.custom_status = std::move(custom);
    s.folders.resize(folders);
    return s;
}

// With apply_status off, an update leaves the status and custom status alone and still replaces
// the rest, here the folders going from 1 to 3. With the flag left at its default the status is
// taken too, and a missing custom status clears the one held.
TEST_F(FrameGlue, SettingsUpdatesKeepTheStatusSetHere) {
    const auto busy = custom_status("busy");
    deliver({Event::SettingsLoaded{.settings = settings("dnd", busy, 1)}});
    ASSERT_TRUE(app_->user_settings());
    EXPECT_EQ(app_->user_settings()->status, "dnd");

    deliver({Event::SettingsLoaded{.settings = settings("online", std::nullopt, 3), .apply_status = false}});
    EXPECT_EQ(app_->user_settings()->status, "dnd");
    EXPECT_EQ(app_->user_settings()->custom_status, busy);
    EXPECT_EQ(app_->user_settings()->folders.size(), 3u) << "the rest of the update was not applied";

    deliver({Event::SettingsLoaded{.settings = settings("idle", std::nullopt, 0)}});
    EXPECT_EQ(app_->user_settings()->status, "idle");
    EXPECT_FALSE(app_->user_settings()->custom_status);
}

// READY's sessions may say offline where a compatible server knows no status
// yet; the account's settings then give my status, "online" when they hold
// none ("CgA=": one empty field 1). A later update from the gateway leaves it.
TEST_F(FrameGlue, MyStatusIsTheSettingsOnesOnlineWhenTheyHoldNone) {
    deliver({Event::Gateway{{backend::GatewayEvent::Dispatch{"READY", boost::json::parse(R"({"v": 9,
        "user": {"id": "7", "username": "me"}, "guilds": [], "sessions": [{"session_id": "s1", "status": "offline"}]})")}}}});
    ASSERT_EQ(app_->store().status, "offline");
    deliver({Event::SettingsLoaded{.settings = settings_proto::decode("CgA=").value()}});
    EXPECT_EQ(app_->store().status, "online");
    deliver({Event::SettingsLoaded{.settings = settings("dnd", std::nullopt, 0), .apply_status = false}});
    EXPECT_EQ(app_->store().status, "online") << "an update from the gateway leaves my status";
    deliver({Event::SettingsLoaded{.settings = settings("idle", std::nullopt, 0)}});
    EXPECT_EQ(app_->store().status, "idle");
}

TEST_F(FrameGlue, AnEndedCustomStatusGoesWhenTheBackendSaysSo) {
    const auto now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 18};
    // Fixes the store's UTC clock, so that an expiry can be placed exactly at, before or after the
    // present.
    app_->store().clocks.utc = [now] { return std::chrono::system_clock::time_point(now); };
    const auto now_ms = static_cast<std::uint64_t>(std::chrono::milliseconds(now.time_since_epoch()).count());
    struct Case {
        std::optional<std::uint64_t> expires_at_ms;
        bool kept;
    };
    // The end itself counts as over: a status that expires at now_ms is dropped just like one a
    // millisecond earlier. One with a second left stays, and so does one without an expiry.
    for (const auto& c : {Case{now_ms, false}, Case{now_ms - 1, false}, Case{now_ms + 1000, true},
                          Case{std::nullopt, true}}) {
        deliver({Event::SettingsLoaded{
            .settings = settings("online", custom_status("away", c.expires_at_ms), 0)}});
        // The status is checked after this event, which makes the App compare the expiry with the
        // clock again.
        deliver({Event::ReapplyStatus{}});
        EXPECT_EQ(app_->user_settings()->custom_status.has_value(), c.kept);
    }
}

// The call keeps the others' feeds and the own camera apart, so a change to one must not disturb
// the other. Whether a camera result is wanted depends on camera_pending, which the first result
// clears.
TEST_F(FrameGlue, TheLastCameraReportsAreKeptForTheCall) {
    auto feeds = std::make_shared<voice::CameraFeeds>();
    auto own = std::make_shared<voice::CameraFeeds>();
    deliver({Event::CameraFeeds{feeds, nullptr}});
    app_->voice_call().camera_pending = true;  // the camera was asked for
    deliver({Event::CameraResult{own}});
    EXPECT_EQ(app_->call().video.feeds, feeds);
    EXPECT_EQ(app_->call().video.own_camera, own);
    EXPECT_FALSE(app_->voice_call().camera_pending);

    // A failure takes away the camera that was showing, keeps the reason with the call and also
    // raises a toast.
    deliver({Event::CameraResult{std::unexpected(backend::Error::local("The camera could not be started"))}});
    EXPECT_EQ(app_->call().video.own_camera, nullptr);
    EXPECT_EQ(app_->call().video.camera_error, "The camera could not be started");
    EXPECT_EQ(toast_texts().back(), "error: Couldn't turn on your camera: The camera could not be started");

    // A camera that starts after it was turned off again is stopped, not shown.
    sent();
    // No request is pending any more, so this camera is unwanted. The App answers with a SetCamera
    // that names no device, which turns it off.
    deliver({Event::CameraResult{own}});
    EXPECT_EQ(app_->call().video.own_camera, nullptr);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_FALSE(std::get<Command::SetCamera>(commands[0].value).device);

    // A null camera is a successful result, not a failure, so it also clears the error left from
    // before.
    deliver({Event::CameraResult{std::shared_ptr<voice::CameraFeeds>()}});  // turned off
    EXPECT_FALSE(app_->call().video.camera_error);
    EXPECT_EQ(app_->call().video.feeds, feeds) << "the call's feeds went with the own camera";
}

}  // namespace
