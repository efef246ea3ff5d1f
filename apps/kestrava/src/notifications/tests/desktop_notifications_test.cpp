// Desktop notifications end to end: arriving messages through the store's
// dispatch, the notification center and the module's D-Bus client, to a fake
// notification server on a private session bus.

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>

#include <condition_variable>
#include <mutex>

#include "support/fake_desktop/notification_server.hpp"
#include "notifications/notification_center.hpp"
#include "store/dispatch.hpp"
#include "util/json_document.hpp"
#include "util/log.hpp"

namespace kestrava::notifications {
namespace {

using fake_desktop::NotificationServer;

// Me (1) in "Crab Harbor" (100) with the role 300; my settings there: only
// mentions, @everyone suppressed, #all (202) on all messages, #muted (201)
// muted, #was-muted (203) muted until a time long past. Ada (2) writes to me
// in 500, Bob (4) in 501; Cy (3) is blocked and writes in 502.
constexpr const char* kReady = R"({
  "user": {"id": "1", "username": "me"},
  "guilds": [{"id": "100", "name": "Crab Harbor",
    "roles": [{"id": "100", "name": "@everyone", "permissions": "1024"}, {"id": "300", "name": "Crew", "permissions": "0"}],
    "channels": [{"id": "200", "type": 0, "name": "general"}, {"id": "201", "type": 0, "name": "muted"},
                 {"id": "202", "type": 0, "name": "all"}, {"id": "203", "type": 0, "name": "was-muted"}]}],
  "merged_members": [[{"user_id": "1", "roles": ["300"]}]],
  "private_channels": [
    {"id": "500", "type": 1, "recipients": [{"id": "2", "username": "ada", "global_name": "Ada"}]},
    {"id": "501", "type": 1, "recipients": [{"id": "4", "username": "bob"}]},
    {"id": "502", "type": 1, "recipients": [{"id": "3", "username": "cy"}]}],
  "user_guild_settings": {"entries": [{"guild_id": "100", "message_notifications": 1, "suppress_everyone": true,
    "channel_overrides": [{"channel_id": "202", "message_notifications": 0},
                          {"channel_id": "201", "muted": true},
                          {"channel_id": "203", "muted": true, "mute_config": {"end_time": "2001-01-01T00:00:00Z"}}]}]},
  "relationships": [{"id": "3", "type": 2}],
  "sessions": [{"status": "online", "session_id": "s"}]
})";

// Every call builds a new store from kReady, so a case that changes its store, such as setting the
// status to dnd, leaves the next case untouched.
Store world() {
    Store store;
    store.apply_ready(*util::json::parse_document(kReady).value());
    return store;
}

// A MESSAGE_CREATE's data: `extra` is spliced into the object.
std::string created(std::uint64_t id, std::uint64_t channel, std::uint64_t author, const std::string& content,
                    const std::string& extra = "") {
    // Indexed by the author's id, so `author` must be 1 to 4; slot 0 only fills the gap. Only Ada
    // (2) also gets a global_name, which is why titles read "Ada" and not "ada".
    const char* names[] = {"", "me", "ada", "cy", "bob"};
    // The content is serialized as a JSON string, so quotes and line breaks in it are escaped.
    // Everything else is pasted in raw.
    std::string json = "{\"id\": \"" + std::to_string(id) + "\", \"channel_id\": \"" + std::to_string(channel) +
                       "\", \"author\": {\"id\": \"" + std::to_string(author) + "\", \"username\": \"" +
                       names[author] + "\"" + (author == 2 ? ", \"global_name\": \"Ada\"" : "") +
                       "}, \"content\": " + boost::json::serialize(boost::json::value(content));
    // 200 to 299 are the server's channels in kReady: a message in 202 carries guild 100, one in
    // 500 carries none and counts as a direct message.
    if (channel >= 200 && channel < 300) json += ", \"guild_id\": \"100\"";
    // `extra` must be complete JSON members without a leading comma, such as "mention_everyone":
    // true.
    if (!extra.empty()) json += ", " + extra;
    return json + "}";
}

// Applies the MESSAGE_CREATE and hands a notifying message to the center, as the App does.
void arrive(Store& store, NotificationCenter& center, const std::string& data, const Situation& situation = {}) {
    const auto document = util::json::parse_document(data).value();
    const auto outcome = store::apply_dispatch(store, "MESSAGE_CREATE", *document);
    // A failing ASSERT leaves only this helper, not the test that called it; the streamed JSON
    // tells which message was not created.
    ASSERT_TRUE(outcome.created) << data;
    // Two gates in a row: the dispatch leaves `notified` empty for a message that should not
    // notify, and only otherwise does the center weigh the situation.
    if (outcome.created->notified) center.message_arrived(store, *outcome.created->notified, situation);
}

// Log lines of the "kestrava::shell" target, waited for with a bound.
class LogLines : public spdlog::sinks::base_sink<std::mutex> {
public:
    // The predicate is checked before the first sleep, so a line logged before the call counts
    // too. Returns false when kWait passes without a match.
    bool wait_for(std::string_view part) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, NotificationServer::kWait, [&] { return count_locked(part) > 0; });
    }
    std::size_t count(std::string_view part) {
        std::lock_guard lock(mutex_);
        return count_locked(part);
    }

protected:
    // base_sink calls this with mutex_ already held, so locking it here would deadlock. The
    // payload is a view that ends with the call, hence the copy into a string.
    void sink_it_(const spdlog::details::log_msg& message) override {
        lines_.emplace_back(message.payload.data(), message.payload.size());
        arrived_.notify_all();
    }
    void flush_() override {}

private:
    // The caller must hold mutex_, as wait_for's predicate and count do.
    std::size_t count_locked(std::string_view part) const {
        return std::ranges::count_if(lines_, [&](const std::string& line) { return line.find(part) != line.npos; });
    }
    std::vector<std::string> lines_;
    std::condition_variable_any arrived_;
};

// Fixture for a center on its own session bus. Members are built in declared order, so the bus
// comes before the queue and the store. The callback given to a center captures the fixture, so a
// center must not outlive it; the tests keep theirs as locals, which are destroyed first.
class DesktopNotifications : public ::testing::Test {
protected:
    fake_desktop::PrivateSessionBus bus;  // before any thread of the test starts
    std::shared_ptr<shell::ShellActionQueue> actions = std::make_shared<shell::ShellActionQueue>();
    Store store = world();

    std::unique_ptr<NotificationCenter> center() {
        return std::make_unique<NotificationCenter>(actions, [this] {
            {
                // The counter changes under the mutex, so a waiter cannot miss it between its
                // check and its sleep; the lock ends before notify_all, so the woken waiter can
                // take it at once.
                std::lock_guard lock(wake_mutex);
                ++wakes;
            }
            woken.notify_all();
        });
    }
    // Waits with a bound for the center to ask for a frame.
    bool wait_for_wake() {
        // `wakes` is never reset: a wake from before the call satisfies the wait, and a second
        // wait in the same test would return at once.
        std::unique_lock lock(wake_mutex);
        return woken.wait_for(lock, NotificationServer::kWait, [this] { return wakes > 0; });
    }

private:
    std::mutex wake_mutex;
    std::condition_variable woken;
    int wakes = 0;
};

// Proving that nothing was shown needs a signal to wait for, so every case is followed by a
// sentinel from Bob. A notifying case adds two notifications on the server, a silent one adds only
// the sentinel.
TEST_F(DesktopNotifications, WhichMessagesNotify) {
    struct Case {
        const char* what;
        std::string message;
        bool notifies;
        Situation situation = {};
        // Changes the case's store before its message arrives; left empty by cases that need no
        // change.
        std::function<void(Store&)> before = {};
    };
    // Silence needs both a focused window and the message's own channel in it; the last three
    // cases break these conditions one at a time.
    const Situation focused_on_ada{.window_focused = true, .shown_channel = Id(500)};
    const Situation focused_elsewhere{.window_focused = true, .shown_channel = Id(200)};
    // Both start from the defaults and change one flag, so the cases using them differ from the
    // plain direct message in one thing.
    Situation switched_off, streaming;
    switched_off.enabled = false;
    streaming.streamer_silenced = true;
    // Silent cases have close twins that notify: 1009 and 1010 carry the same mention and differ
    // in whether the channel's mute has ended, 1015 and 1017 differ only in the window's focus.
    const std::vector<Case> cases = {
        {"a direct message", created(1001, 500, 2, "hi"), true},
        {"my own direct message", created(1002, 500, 1, "hi"), false},
        {"a server message that mentions nobody", created(1003, 200, 2, "hello all"), false},
        {"a mention of me", created(1004, 200, 2, "<@1> look", R"("mentions": [{"id": "1", "username": "me"}])"), true},
        {"a reply that pings me",
         created(1005, 200, 2, "yes", R"("mentions": [{"id": "1", "username": "me"}], "message_reference": {"message_id": "900"})"),
         true},
        {"a mention of my role", created(1006, 200, 2, "<@&300> up", R"("mention_roles": ["300"])"), true},
        {"@everyone where the server suppresses it", created(1007, 200, 2, "@everyone", R"("mention_everyone": true)"),
         false},
        {"a channel on All Messages", created(1008, 202, 2, "chatter"), true},
        {"a mention in a muted channel",
         created(1009, 201, 2, "<@1>", R"("mentions": [{"id": "1", "username": "me"}])"), false},
        {"a channel whose mute ended", created(1010, 203, 2, "<@1>", R"("mentions": [{"id": "1", "username": "me"}])"),
         true},
        {"a blocked author", created(1011, 502, 3, "hey"), false},
        {"Do Not Disturb", created(1012, 500, 2, "hi"), false, {}, [](Store& s) { s.status = "dnd"; }},
        {"the switch off", created(1013, 500, 2, "hi"), false, switched_off},
        {"Streamer Mode without notifications", created(1014, 500, 2, "hi"), false, streaming},
        {"the focused window showing that conversation", created(1015, 500, 2, "hi"), false, focused_on_ada},
        {"the focused window showing another", created(1016, 500, 2, "hi"), true, focused_elsewhere},
        {"an unfocused window showing it", created(1017, 500, 2, "hi"), true, {.shown_channel = Id(500)}},
    };
    NotificationServer server;
    ASSERT_TRUE(server.owns_name());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store world_now = world();
        if (c.before) c.before(world_now);
        // One server serves all cases and its list keeps growing, so counts are relative. The
        // first case goes from 0 to 2, the second, a silent one, from 2 to 3.
        const std::size_t before = server.notified().size();
        // A new center holds no entries from earlier cases, so the sentinel's conversation starts
        // at one message and its body gets no line with a count.
        auto shown = center();
        arrive(world_now, *shown, c.message, c.situation);
        // A message that notifies whatever the case: the module's one thread
        // sends in order, so once it is there the case's own is too.
        world_now = world();
        // The rebuilt store has no Do Not Disturb left from the case and the default situation
        // silences nothing, so the sentinel is due in every case.
        arrive(world_now, *shown, created(2000, 501, 4, "sentinel"));
        ASSERT_TRUE(server.wait_for_notifications(before + (c.notifies ? 2 : 1)));
        const auto notified = server.notified();
        ASSERT_EQ(notified.size(), before + (c.notifies ? 2 : 1));
        // If a silent case did notify, the wait above could end on that message before the
        // sentinel came. The size would then be right, but the last body would be the case's own
        // text.
        EXPECT_EQ(notified.back().body, "sentinel");
    }
}

TEST_F(DesktopNotifications, TextsPictureAndOneEntryPerConversation) {
    // The capabilities announced here steer the texts: with "body-markup" the body must arrive
    // escaped.
    NotificationServer server({"body", "body-markup", "actions"});
    auto shown = center();
    arrive(store, *shown, created(1001, 500, 2, "**bold** <b>&</b> ||secret|| <:crab:77>"));
    arrive(store, *shown, created(1002, 200, 2, "<@1> in <#202>", R"("mentions": [{"id": "1", "username": "me"}])"));
    // Without content the body falls back to the attachment's name. This is the second message in
    // 500, with one from another conversation in between.
    arrive(store, *shown, created(1003, 500, 2, "", R"("attachments": [{"id": "9", "filename": "crab.png", "url": "u", "proxy_url": "p", "size": 1}])"));
    ASSERT_TRUE(server.wait_for_notifications(3));
    const auto notified = server.notified();

    EXPECT_EQ(notified[0].summary, "Ada");
    EXPECT_EQ(notified[0].body, "bold &lt;b&gt;&amp;&lt;/b&gt; [SPOILER] :crab:")
        << "marks removed, a service that reads markup gets the text escaped";
    EXPECT_EQ(notified[0].app_name, "Kestrava");
    EXPECT_EQ(notified[0].category, "im.received");
    EXPECT_EQ(notified[0].actions.at(0), "default");
    EXPECT_EQ(notified[0].image, std::pair(128, 128)) << "the author's avatar (the built-in default here)";
    // A replaces_id of 0 asks for a new entry; any other value names the entry to overwrite.
    EXPECT_EQ(notified[0].replaces_id, 0u);

    EXPECT_EQ(notified[1].summary, "Ada (#general · Crab Harbor)");
    EXPECT_EQ(notified[1].body, "@me in #all");
    EXPECT_EQ(notified[1].replaces_id, 0u) << "another conversation, another entry";

    EXPECT_EQ(notified[2].replaces_id, notified[0].id) << "the conversation's entry is replaced";
    // The count belongs to the conversation: 1001 and 1003 make 2, and 1002 in channel 200 is left
    // out.
    EXPECT_EQ(notified[2].body, "Attachment: crab.png\n2 new messages");
    // Three were sent, but the third took the first one's place, so two stay open.
    EXPECT_EQ(server.open().size(), 2u);
}

TEST_F(DesktopNotifications, ReadingTheConversationWithdrawsItsNotification) {
    NotificationServer server;
    auto shown = center();
    arrive(store, *shown, created(1001, 500, 2, "one"));
    arrive(store, *shown, created(1002, 501, 4, "other"));
    ASSERT_TRUE(server.wait_for_notifications(2));
    // Kept now, because the close is checked against this id after the entry is gone.
    const std::uint32_t ada = server.notified()[0].id;

    shown->withdraw_read(store);  // nothing read yet
    store.mark_channel_read(Id(500));
    shown->withdraw_read(store);
    // The close travels over the bus and is not done when withdraw_read returns, hence the bounded
    // wait.
    ASSERT_TRUE(server.wait_until([](const NotificationServer& s) { return s.open().size() == 1; }));
    // The list holds one id, so neither call to withdraw_read closed Bob's entry, whose
    // conversation is still unread.
    EXPECT_EQ(server.closed_by_client(), std::vector<std::uint32_t>{ada});

    arrive(store, *shown, created(1003, 500, 2, "two"));
    ASSERT_TRUE(server.wait_for_notifications(3));
    EXPECT_EQ(server.notified()[2].replaces_id, 0u) << "a new entry after the read";
    EXPECT_EQ(server.notified()[2].body, "two") << "the count starts again";
}

TEST_F(DesktopNotifications, ClickAsksToOpenTheConversationAtTheMessage) {
    NotificationServer server;
    auto shown = center();
    arrive(store, *shown, created(1001, 200, 2, "<@1>", R"("mentions": [{"id": "1", "username": "me"}])"));
    arrive(store, *shown, created(1002, 500, 2, "first"));
    arrive(store, *shown, created(1003, 500, 2, "latest"));
    ASSERT_TRUE(server.wait_for_notifications(3));
    EXPECT_FALSE(shown->take_target()) << "nothing clicked yet";

    // This entry replaced the one for 1002, so the click must lead to the message it shows now,
    // 1003.
    server.click(server.notified()[2].id);
    // The click comes back from the server asynchronously. The checks below do not wait, so the
    // center must have queued the action and set the target before it asks for a frame.
    ASSERT_TRUE(wait_for_wake());
    EXPECT_EQ(shell::drain_shell_actions(actions.get()),
              std::vector<shell::ShellAction>{shell::ShellAction::open_notification});
    EXPECT_EQ(shown->take_target(), (Target{std::nullopt, Id(500), Id(1003)}));
    EXPECT_FALSE(shown->take_target()) << "taken once";

    // The server closed the clicked one: the conversation's next message is a new entry.
    arrive(store, *shown, created(1004, 500, 2, "after"));
    ASSERT_TRUE(server.wait_for_notifications(4));
    EXPECT_EQ(server.notified()[3].replaces_id, 0u);
    EXPECT_EQ(server.notified()[3].body, "after");
}

TEST_F(DesktopNotifications, NoServiceOnTheBusShowsNothingAndSaysSoOnce) {
    auto lines = std::make_shared<LogLines>();
    util::log::configure({.filter = util::log::Filter::parse("info"), .sinks = {lines}});
    auto shown = center();
    arrive(store, *shown, created(1001, 500, 2, "one"));
    // Waiting here makes sure the first send has failed before a server exists; otherwise "one"
    // could still reach it. The result is kept and checked later, because an ASSERT would return
    // before the log is configured back and leave this sink in place for other tests.
    const bool said = lines->wait_for("no notification service on the session bus");

    // A service that comes later is used.
    NotificationServer server;
    arrive(store, *shown, created(1002, 500, 2, "two"));
    arrive(store, *shown, created(1003, 500, 2, "three"));
    const bool shown_later = server.wait_for_notifications(2);
    util::log::configure({});
    EXPECT_TRUE(said);
    EXPECT_EQ(lines->count("no notification service"), 1u);
    ASSERT_TRUE(shown_later);
    // "one" was never shown but still waits unread, so the first notification that gets through
    // already counts 2.
    EXPECT_EQ(server.notified()[0].body, "two\n2 new messages") << "nothing else changed: the count went on";
    EXPECT_EQ(server.notified()[1].replaces_id, server.notified()[0].id);
}

}  // namespace
}  // namespace kestrava::notifications
