// The demo loop end to end: commands in, events out, every gateway dispatch
// applied to a Store through the interface's own dispatch code. Time runs on
// a clock the test advances; one test runs the real thread with real timers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json.hpp>
#include <spdlog/sinks/ostream_sink.h>

#include "backend/backend.hpp"
#include "backend/theme_fetch.hpp"
#include "demo/run.hpp"
#include "demo/sample_settings.hpp"
#include "demo/send.hpp"
#include "demo/start.hpp"
#include "store/dispatch.hpp"
#include "store/store.hpp"
#include "support/fake_service/tls_http_server.hpp"
#include "support/manual_demo_clock.hpp"
#include "util/log.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
namespace demo = kestrava::demo;
namespace json = boost::json;
using backend::Command;
using backend::Event;
using discord::model::Id;
using std::chrono::milliseconds;

// Offset between the time kept in an id and Unix time, in milliseconds. An id's bits from 22
// upwards count from this point, so a value of 5 there means 1420070400005.
constexpr std::uint64_t kServiceEpochMs = 1420070400000;

using ManualClock = test_support::ManualClock;

// Counts repaint requests under a lock, because with the real network thread a request can come
// from a different thread than the one that waits. Tests use it in two ways: to check that ignored
// commands ask for no repaint, and to sleep until something may have arrived.
class CountingRepaint final : public backend::RepaintRequester {
public:
    // The delay passed in is ignored: a request counts as one whatever delay it names.
    void request_repaint(milliseconds) override {
        {
            // The inner scope ends the lock before the notify, so a woken waiter does not run
            // straight into a mutex that is still held.
            std::lock_guard lock(mutex_);
            ++requests_;
        }
        changed_.notify_all();
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Returns after the next request or after `bound`, whichever comes first, without saying
    // which. The caller has to look at the event queue again either way.
    void wait_for_change(milliseconds bound) {
        std::unique_lock lock(mutex_);
        // The count is taken inside the call, so a request made before it does not end the wait.
        // The bound covers that case, and comparing with `seen` filters out spurious wakeups.
        const int seen = requests_;
        changed_.wait_for(lock, bound, [&] { return requests_ != seen; });
    }

private:
    // Mutable so that the const `requests()` can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int requests_ = 0;
};

// The gateway dispatch an event carries, if it is one.
const backend::GatewayEvent::Dispatch* dispatch_of(const Event& event) {
    // Each `get_if` gives null when the event holds another alternative, so callers can test the
    // result directly. The pointer leads into `event` itself, which must therefore outlive every
    // use of it. That is why tests keep the event in a local or use the result within one
    // expression.
    const auto* gateway = std::get_if<Event::Gateway>(&event.value);
    return gateway ? std::get_if<backend::GatewayEvent::Dispatch>(&gateway->event.value) : nullptr;
}

// The member names of a JSON object in sorted order, for checking that a payload has exactly the
// expected fields and no extra ones. Expected lists must be written alphabetically, whatever order
// the payload uses.
std::vector<std::string> keys_of(const json::value& data) {
    std::vector<std::string> keys;
    for (const auto& member : data.as_object()) keys.emplace_back(member.key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Ids travel in the payloads as decimal strings, so "1000" becomes 1000. Text that does not start
// with a number makes `stoull` throw, which fails the test.
std::uint64_t id_of(const json::value& value) { return std::stoull(std::string(value.as_string())); }

// The interface's side of one event: dispatches go into the store, pages
// into their message lists.
void apply_to_store(kestrava::store::Store& store, const Event& event) {
    // A page whose load failed, and any event of another kind, leaves the store untouched.
    if (const auto* dispatch = dispatch_of(event)) {
        kestrava::store::apply_dispatch(store, dispatch->name, *dispatch->data);
    } else if (const auto* loaded = std::get_if<Event::Loaded>(&event.value); loaded && loaded->result) {
        // The `before` of the request goes along with the page, so a first page (no `before`) and
        // an older page can be told apart.
        store.apply_message_page(loaded->channel_id, loaded->before, *loaded->result);
    }
}

// Builds a plain message. Tests that need a reference or uploads add them afterwards through
// `std::get<Command::SendMessage>` on the returned command's value.
Command send_command(std::uint64_t channel_id, std::string content, std::string nonce) {
    discord::model::MessageSend message;
    message.channel_id = Id(channel_id);
    message.content = std::move(content);
    message.nonce = std::move(nonce);
    return {Command::SendMessage{std::move(message)}};
}

// The demo loop on a runtime this test drives by hand.
class DemoLoopTest : public ::testing::Test {
protected:
    // Starts the loop as a coroutine on `context`. No thread is involved: the loop moves only
    // while a test polls the context or advances the clock, so every test sees the same order of
    // events.
    DemoLoopTest() {
        auto [sink, receiver] = backend::event_queue(repaint);
        // The queue's two ends are made together here in the constructor body, which is why the
        // receiver member is an optional that is filled later.
        receiver_.emplace(std::move(receiver));
        boost::asio::co_spawn(context, demo::run(commands, std::move(sink), clock),
                              [this](std::exception_ptr failure) {
                                  // Runs when the coroutine ends. An exception that escaped the
                                  // loop arrives as a non-null pointer, so `failed` separates a
                                  // crash from an orderly end.
                                  finished = true;
                                  failed = static_cast<bool>(failure);
                              });
        // Runs what is ready without waiting, so the loop has started before the test body sends
        // its first command.
        context.poll();
    }

    // Pushes a command and lets the loop take it. Answers without a delay are in the event queue
    // on return; delayed ones need `advance` as well.
    void send(Command command) {
        commands->push(std::move(command));
        context.poll();
    }
    // The clock gets the context too, so that the work which falls due can run as time moves.
    void advance(milliseconds by) { clock->advance(context, by); }

    // Every event sent since the last call, after applying it to the store.
    std::vector<Event> drain() {
        // Empties the queue, so an event is seen by one drain and no later one. The session id
        // that comes with each event is dropped here; tests that check it read `receiver_`
        // themselves.
        std::vector<Event> events;
        while (auto tagged = receiver_->try_receive()) {
            // The store has to see the event before the next line moves it away.
            apply_to_store(store, tagged->event);
            events.push_back(std::move(tagged->event));
        }
        return events;
    }

    // The one event of the drain; fails the test when there is not exactly one.
    Event only_event() {
        // A gtest `ASSERT` needs a function returning void, so the count is checked with `EXPECT`
        // and a placeholder notice is returned when the drain was empty. With several events the
        // first is returned and the test has already failed.
        auto events = drain();
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? Event{Event::Notice{"<none>"}} : std::move(events.front());
    }

    // Connect, READY, and drop what came with it.
    void connect_ready() {
        // Leaves the clock exactly at READY, because the wait after connecting is 300 ms. Tests
        // that call this can count their later times from zero at that point. The drain also puts
        // the sample world into the store.
        send({Command::Connect{std::nullopt, "demo", 0}});
        advance(300ms);
        drain();
    }

    // Loads the first page of `channel_id` into the store; its messages.
    std::vector<discord::model::Message> load_page(std::uint64_t channel_id, std::optional<Id> before = {}) {
        // Pages take 150 ms, so each call moves the clock by that much, which tests with exact
        // times must subtract. Other events that arrive meanwhile are applied to the store but are
        // lost to the caller.
        send({Command::LoadMessages{Id(channel_id), before}});
        advance(150ms);
        for (auto& event : drain())
            if (auto* loaded = std::get_if<Event::Loaded>(&event.value); loaded && loaded->result)
                return *loaded->result;
        // Reached when no successful page came at all. An empty page that did load returns from
        // the loop above without a failure, so the two cases stay distinct.
        ADD_FAILURE() << "no page for channel " << channel_id;
        return {};
    }

    // Declared first and so destroyed last, after the other members. The suspended coroutine goes
    // with it, and its own shared pointers keep the clock, the repaint counter and the command
    // queue alive until then.
    boost::asio::io_context context;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<CountingRepaint> repaint = std::make_shared<CountingRepaint>();
    std::shared_ptr<backend::CommandQueue> commands = std::make_shared<backend::CommandQueue>();
    std::optional<backend::EventReceiver> receiver_;
    kestrava::store::Store store;
    // Both flags are set by the completion handler alone; while the loop waits for commands they
    // stay false.
    bool finished = false;
    bool failed = false;
};

// Every command with an empty payload: the loop answers it or ignores it on
// purpose, and nothing in it fails. (FetchTheme would go to the network.)
TEST_F(DemoLoopTest, EveryCommandIsAnsweredOrIgnoredOnPurpose) {
    // Collects the log text so that the end of the test can search it for a command the loop did
    // not recognise.
    std::ostringstream log;
    // The log configuration is global to the process, hence the second `configure` call at the
    // end. The filter keeps warnings and anything more severe.
    util::log::configure({.filter = util::log::Filter::parse("warn"),
                          .sinks = {std::make_shared<spdlog::sinks::ostream_sink_mt>(log)}});
    connect_ready();
    using Variant = decltype(Command::value);
    // Unfolds over every alternative of the command variant at compile time, so a command type
    // added later is covered without a change here.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        auto send_empty = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
            using Payload = std::variant_alternative_t<N, Variant>;
            if constexpr (!std::is_same_v<Payload, Command::FetchTheme>) {
                // A value-initialised payload: empty strings, zero ids, absent optionals. The loop
                // must cope with all of them without ending.
                send({Payload{}});
                // Longer than the 1620 ms that an echo and its reaction take together, so delayed
                // work of one command runs before the next is sent.
                advance(2s);
                drain();
            }
        };
        (send_empty(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<std::variant_size_v<Variant>>{});
    // Detaches the sink before `log` goes out of scope, since the sink writes into that stream by
    // reference.
    util::log::configure({});

    // An exception in any answer would have ended the coroutine and set this flag.
    EXPECT_FALSE(finished);
    EXPECT_EQ(log.str().find("has no answer"), std::string::npos) << log.str();
}

// Two logouts, one answer: the second command's first field is empty and it must add no event. No
// time is advanced, so the answer has to be immediate.
TEST_F(DemoLoopTest, LogoutAskedWithAReplyKeyIsAnswered) {
    send({Command::Logout{"bye"}});
    send({Command::LogoutToken{std::nullopt, "other"}});
    auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    const auto* done = std::get_if<Event::LogoutDone>(&events[0].value);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->reply_key, "bye");
    EXPECT_EQ(done->error, std::nullopt);
}

// Fixes the order of the connect sequence and its 300 ms wait. The order matters to the interface:
// settings come first, then the connected state, then the data.
TEST_F(DemoLoopTest, ConnectGivesConnectingThenSettingsConnectedAndTheSampleWorld) {
    send({Command::Connect{std::nullopt, "ignored", 0}});
    auto first = drain();
    ASSERT_EQ(first.size(), 1u);
    const auto* gateway = std::get_if<Event::Gateway>(&first[0].value);
    ASSERT_TRUE(gateway && std::holds_alternative<backend::GatewayEvent::Connecting>(gateway->event.value));

    // A load sent during the wait is taken only after READY.
    send({Command::LoadMessages{Id(12), std::nullopt}});
    // Stopping 1 ms short and then adding it pins the delay at exactly 300 ms. It also shows that
    // the load is held back: taken at once, its page would have been here after 150 ms.
    advance(299ms);
    EXPECT_TRUE(drain().empty());
    advance(1ms);
    auto events = drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Event::SettingsLoaded>(events[0].value));
    const auto* connected = std::get_if<Event::Gateway>(&events[1].value);
    ASSERT_TRUE(connected && std::holds_alternative<backend::GatewayEvent::Connected>(connected->event.value));
    // Asserted before use, because `dispatch_of` gives null for any other kind of event.
    ASSERT_TRUE(dispatch_of(events[2]));
    EXPECT_EQ(dispatch_of(events[2])->name, "READY");

    // The sample account, both servers with their channels, conversations,
    // presences.
    ASSERT_TRUE(store.me);
    // The drain above applied READY, so these checks read what the store made of it, not the raw
    // payload.
    EXPECT_EQ(store.me->id, Id(1000));
    for (std::uint64_t guild_id : {10u, 20u}) {
        ASSERT_TRUE(store.guilds.contains(Id(guild_id))) << guild_id;
        EXPECT_FALSE(store.guilds.at(Id(guild_id)).name.empty());
    }
    for (std::uint64_t channel_id : {12u, 13u, 14u, 22u, 23u}) {
        ASSERT_TRUE(store.channels.contains(Id(channel_id))) << channel_id;
        // The sample ids carry their server: below 20 belongs to server 10, the rest to server 20.
        // So 14 is expected under 10 and 22 under 20.
        EXPECT_EQ(store.channels.at(Id(channel_id)).guild_id, Id(channel_id < 20 ? 10 : 20));
    }
    for (std::uint64_t conversation : {30u, 31u, 32u, 33u, 34u})
        EXPECT_TRUE(store.channels.contains(Id(conversation))) << conversation;
    EXPECT_FALSE(store.presences.empty());
    EXPECT_FALSE(store.relationships.empty());

    // The held load started at READY, so its page is due 150 ms after that.
    advance(150ms);
    auto page = drain();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Event::Loaded>(page[0].value));
}

// The last field of `Connect` is the session id that later events are tagged with. Logging in
// again must repeat READY but not start a second chatter beside the first.
TEST_F(DemoLoopTest, SecondConnectRepeatsTheSequenceButNotTheChatter) {
    send({Command::Connect{std::nullopt, "a", 1}});
    advance(300ms);
    send({Command::Connect{std::nullopt, "b", 2}});
    advance(300ms);
    int readies = 0;
    for (auto& event : drain())
        if (const auto* dispatch = dispatch_of(event); dispatch && dispatch->name == "READY") ++readies;
    EXPECT_EQ(readies, 2);

    // One chatter, sent under the latest login so the interface keeps it.
    advance(8s);
    // The clock now stands 8 s after the second READY and 8.3 s after the first. A chatter started
    // by either login would have typed by now, so a duplicate would show as a second entry.
    std::vector<std::optional<std::uint64_t>> typing_sessions;
    while (auto tagged = receiver_->try_receive())
        if (const auto* dispatch = dispatch_of(tagged->event); dispatch && dispatch->name == "TYPING_START")
            typing_sessions.push_back(tagged->session_id);
    // One entry proves a single chatter, and its value 2 proves the tag follows the latest login
    // and not the one that started it.
    EXPECT_EQ(typing_sessions, (std::vector<std::optional<std::uint64_t>>{2}));
}

TEST_F(DemoLoopTest, HistoryLoadsPageByPageWithIdsThatEncodeTheirTimes) {
    connect_ready();
    send({Command::LoadMessages{Id(14), std::nullopt}});
    // One millisecond short of the page delay, then the last one, so the 150 ms are checked
    // exactly.
    advance(149ms);
    EXPECT_TRUE(drain().empty());
    advance(1ms);
    auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    // `std::get` throws on another alternative, which fails the test without a separate check.
    const auto& loaded = std::get<Event::Loaded>(events[0].value);
    EXPECT_EQ(loaded.channel_id, Id(14));
    EXPECT_FALSE(loaded.before);
    ASSERT_TRUE(loaded.result);
    const auto& first_page = *loaded.result;
    // The loop and `back()` below need at least one message.
    ASSERT_FALSE(first_page.empty());

    // Newest first; each timestamp is the time in its id.
    for (std::size_t i = 0; i < first_page.size(); ++i) {
        const auto& message = first_page[i];
        if (i > 0) {
            EXPECT_LT(message.id, first_page[i - 1].id);
        }
        // Works back from the id to its creation time. The timestamp text must be the formatted
        // form of that same number, so ids and times cannot drift apart.
        const auto ms = (message.id.get() >> 22) + kServiceEpochMs;
        EXPECT_EQ(message.timestamp, demo::format_timestamp(static_cast<std::int64_t>(ms))) << i;
    }
    ASSERT_TRUE(store.messages.contains(Id(14)));
    EXPECT_EQ(store.messages.at(Id(14)).messages.size(), first_page.size());

    // The page before the oldest message is older still, and joins the list
    // (channel 14's script is short enough to page back from).
    const Id oldest = first_page.back().id;
    // Passing the oldest id as `before` asks for what lies strictly under it, so the two pages
    // share no message.
    auto second_page = load_page(14, oldest);
    ASSERT_FALSE(second_page.empty());
    for (const auto& message : second_page) EXPECT_LT(message.id, oldest);
    // The plain sum holds because nothing overlaps and the store joins the pages into one list. A
    // repeated message would make the store's count and this sum disagree.
    EXPECT_EQ(store.messages.at(Id(14)).messages.size(), first_page.size() + second_page.size());

    // A channel without sample history answers an empty page.
    EXPECT_TRUE(load_page(11).empty());
}

TEST_F(DemoLoopTest, SentMessageEchoesAfter120msWithItsNonceThenASampleReaction) {
    // The times below start from READY: the page load takes 150 ms, then the message goes out.
    connect_ready();
    load_page(13);
    send(send_command(13, "hello crabs", "nonce-1"));
    // The echo is due 120 ms after sending, tested on both sides of the boundary.
    advance(119ms);
    EXPECT_TRUE(drain().empty());
    advance(1ms);
    auto echo_events = drain();
    ASSERT_EQ(echo_events.size(), 1u);
    const auto* echo = dispatch_of(echo_events[0]);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->name, "MESSAGE_CREATE");
    // The nonce comes back unchanged, which is how a client matches the echo to the message it has
    // already drawn as pending.
    EXPECT_EQ(echo->data->at("nonce"), "nonce-1");
    EXPECT_EQ(echo->data->at("author").at("id"), "1000");
    // An empty array, not a missing field: `at` would throw if the key were absent.
    EXPECT_EQ(echo->data->at("attachments"), json::array());
    const Id echo_id(id_of(echo->data->at("id")));

    // Finding it by channel and id shows that the store could read the echo as a full message,
    // beyond the fields compared above.
    const auto* stored = store.message(Id(13), echo_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->content, "hello crabs");
    EXPECT_EQ(stored->nonce_string(), "nonce-1");

    // The reaction follows 1500 ms after the echo, which makes 1620 ms after the send. Other tests
    // use that sum in one step.
    advance(1499ms);
    EXPECT_TRUE(drain().empty());
    advance(1ms);
    auto reaction_events = drain();
    ASSERT_EQ(reaction_events.size(), 1u);
    const auto* reaction = dispatch_of(reaction_events[0]);
    ASSERT_TRUE(reaction);
    EXPECT_EQ(reaction->name, "MESSAGE_REACTION_ADD");
    // User 1001 reacts, not the account 1000, so the reaction looks like someone else's.
    EXPECT_EQ(reaction->data->at("user_id"), "1001");
    EXPECT_EQ(reaction->data->at("emoji").at("name"), "\U0001F980");
    // Looked up again instead of through `stored`, because the drain in between has changed the
    // store.
    ASSERT_EQ(store.message(Id(13), echo_id)->reactions.size(), 1u);

    // Nothing more before the chatter begins (8 s after READY).
    advance(5s);
    // The clock stands at 150 + 120 + 1500 + 5000 = 6770 ms after READY, still short of the
    // chatter's 8 s. Anything found here is a stray event, reported by name.
    for (auto& event : drain()) ADD_FAILURE() << "unexpected " << (dispatch_of(event) ? dispatch_of(event)->name : "event");
}

TEST_F(DemoLoopTest, SampleBotAnswersPing) {
    connect_ready();
    load_page(13);
    // The word sits inside "PINGING" in capitals, so this also covers matching in any case and
    // within a longer word.
    send(send_command(13, "is anyone there? PINGING the bot", "n"));
    // 120 ms to the echo plus 1500 ms to the reaction. The bot starts typing at the same moment as
    // the reaction, right after it, which gives three events.
    advance(1620ms);
    auto events = drain();
    ASSERT_EQ(events.size(), 3u);
    const auto echo_id = id_of(dispatch_of(events[0])->data->at("id"));
    const auto* typing = dispatch_of(events[2]);
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->name, "TYPING_START");
    // No other fields: the sample typing event leaves out whatever is not listed here.
    EXPECT_EQ(keys_of(*typing->data), (std::vector<std::string>{"channel_id", "user_id"}));
    EXPECT_EQ(typing->data->at("user_id"), "1004");

    // The reply comes 900 ms after the typing, so 2520 ms after the user's message.
    advance(899ms);
    EXPECT_TRUE(drain().empty());
    advance(1ms);
    auto reply_events = drain();
    ASSERT_EQ(reply_events.size(), 1u);
    const auto* reply = dispatch_of(reply_events[0]);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->name, "MESSAGE_CREATE");
    EXPECT_EQ(reply->data->at("author").at("id"), "1004");
    EXPECT_EQ(reply->data->at("content"), "pong! \U0001F3D3");
    EXPECT_EQ(reply->data->at("type"), 19);
    // The reply embeds the message it answers; its id must be that of the echo, tying the two
    // together.
    EXPECT_EQ(id_of(reply->data->at("referenced_message").at("id")), echo_id);
    // Unlike a reply sent by the user, the bot's carries the embedded message without a separate
    // reference object.
    EXPECT_FALSE(reply->data->as_object().contains("message_reference"));

    const auto* stored = store.message(Id(13), Id(id_of(reply->data->at("id"))));
    ASSERT_TRUE(stored);
    // The store must link the reply to its original from the embedded message alone.
    ASSERT_TRUE(stored->referenced_message);
    EXPECT_EQ(stored->referenced_message->content, "is anyone there? PINGING the bot");
}

// Checks the two text triggers without the loop. The form needs the whole text to be the word
// after trimming; ping matches anywhere in the text.
TEST(DemoSendTextTest, FormOpensOnlyForTheWordItself) {
    struct Case {
        std::string_view text;
        bool form;
    };
    // Case is ignored, and trimming covers the ideographic and the no-break space as well as ASCII
    // blanks. A space inside the word, as in "f orm", still counts as different text.
    for (const auto& [text, form] : std::initializer_list<Case>{
             {"form", true}, {"  Form \n", true}, {"FORM", true}, {"\u3000form\u00A0", true},
             {"forms", false}, {"form now", false}, {"", false}, {"f orm", false}}) {
        EXPECT_EQ(demo::asks_for_form(text), form) << text;
    }
    EXPECT_TRUE(demo::asks_for_ping("Ping?"));
    // True because "TYPING" contains "PING"; the match does not look at word boundaries.
    EXPECT_TRUE(demo::asks_for_ping("TYPING"));
    EXPECT_FALSE(demo::asks_for_ping("pong"));
}

// Sent without connecting first: messages are answered before any login too. The form takes the
// third place, where a ping would have the typing event.
TEST_F(DemoLoopTest, FormTextOpensTheSampleFormAfterTheReaction) {
    send(send_command(12, " Form ", "n"));
    advance(1620ms);
    auto events = drain();
    ASSERT_EQ(events.size(), 3u);
    const auto* form = dispatch_of(events[2]);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->name, "INTERACTION_MODAL_CREATE");
    // The form must name the channel the message was sent in, so that the interface can tell where
    // it belongs.
    EXPECT_EQ(form->data->at("channel_id"), "12");
    EXPECT_EQ(form->data->at("custom_id"), "confession");
    ASSERT_EQ(form->data->at("components").as_array().size(), 3u);
    // The type of the component nested in the third entry. It has nothing to do with the message
    // type 19 that replies carry.
    EXPECT_EQ(form->data->at("components").at(2).at("component").at("type"), 19);
}

TEST(DemoSendTextTest, LiveIdsOfOneMillisecondDifferAndNeverGoBeforeTheEpoch) {
    // Starts the counter at the top of its twelve bits so that the second id wraps. The first id
    // uses 0xFFF itself, the second 0.
    demo::DemoIdCounter ids{0xFFF};
    const auto a = demo::live_message_id(ids, kServiceEpochMs + 5);
    const auto b = demo::live_message_id(ids, kServiceEpochMs + 5);
    // The time part is the distance from the epoch, here 5 ms, and it stays the same when the
    // counter wraps.
    EXPECT_EQ(a >> 22, 5u);
    EXPECT_EQ(a & 0xFFF, 0xFFFu);
    EXPECT_EQ(b & 0xFFF, 0u);  // the counter wraps in the low bits only
    EXPECT_EQ(b >> 22, 5u);
    // A time of 1000 ms lies long before the epoch. Plain unsigned subtraction would wrap to a
    // huge value, so the time part has to be held at 0.
    EXPECT_EQ(demo::live_message_id(ids, 1000) >> 22, 0u);
}

// Covers the three ways a reference can end: a reply with its original, a forward with a copy of
// it, and a forward whose original cannot be found.
TEST_F(DemoLoopTest, ReplyAndForwardCarryTheirReference) {
    load_page(13);
    send(send_command(13, "original", "n0"));
    advance(120ms);
    // The id exists only once the echo has come, so the message has to be sent and echoed before
    // it can be referenced. The number is read out before the temporary drain is destroyed.
    const auto original_id = id_of(dispatch_of(drain().at(0))->data->at("id"));

    auto reply = send_command(13, "a reply", "n1");
    std::get<Command::SendMessage>(reply.value).message.message_reference =
        discord::model::OutgoingReference{discord::model::ReferenceType::reply, Id(original_id), Id(13), std::nullopt};
    send(std::move(reply));
    auto forward = send_command(12, "", "n2");
    // Channel 12 receives the copy while the reference names channel 13 as the source, with its
    // server given this time.
    std::get<Command::SendMessage>(forward.value).message.message_reference =
        discord::model::OutgoingReference{discord::model::ReferenceType::forward, Id(original_id), Id(13), Id(10)};
    send(std::move(forward));
    auto lost_forward = send_command(12, "", "n3");
    // No message has the id 777, so there is nothing to copy from.
    std::get<Command::SendMessage>(lost_forward.value).message.message_reference =
        discord::model::OutgoingReference{discord::model::ReferenceType::forward, Id(777), Id(13), std::nullopt};
    send(std::move(lost_forward));
    // All three were sent at the same clock time, so their echoes fall due together and come in
    // sending order. The reactions, including the one to the original, are still more than a
    // second away.
    advance(120ms);

    auto events = drain();
    ASSERT_EQ(events.size(), 3u);
    const auto& reply_data = *dispatch_of(events[0])->data;
    EXPECT_EQ(reply_data.at("type"), 19);
    EXPECT_EQ(reply_data.at("message_reference").at("type"), 0);
    // The reply gave no server, and the field is present with null instead of being left out.
    EXPECT_EQ(reply_data.at("message_reference").at("guild_id"), nullptr);
    EXPECT_EQ(reply_data.at("referenced_message").at("content"), "original");

    const auto& forward_data = *dispatch_of(events[1])->data;
    EXPECT_EQ(forward_data.at("message_reference").at("guild_id"), "10");
    // A forward carries its original as a snapshot, nested one level down under "message".
    const auto& snapshot = forward_data.at("message_snapshots").at(0).at("message");
    // Exactly these four fields: the snapshot names neither the author nor the id of the original.
    EXPECT_EQ(keys_of(snapshot), (std::vector<std::string>{"attachments", "content", "embeds", "timestamp"}));
    EXPECT_EQ(snapshot.at("content"), "original");

    // A lost original is no error. The message still arrives with its reference, without a
    // snapshot or an embedded message, and the interface has to cope with that.
    const auto& lost = dispatch_of(events[2])->data->as_object();
    EXPECT_TRUE(lost.contains("message_reference"));
    EXPECT_FALSE(lost.contains("message_snapshots"));
    EXPECT_FALSE(lost.contains("referenced_message"));
}

// A PNG of 3 × 2 and a JPEG of 5 × 4, as far as their headers go.
std::vector<std::uint8_t> png_header() {
    // 29 bytes in all. The upload test expects this number as the attachment's size, so a change
    // in length here must be made there too.
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 3, 0, 0, 0, 2,
            8, 6, 0, 0, 0};
}
std::vector<std::uint8_t> jpeg_header() {
    // 21 bytes, also repeated as an expected size in the upload test.
    return {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 11, 8, 0, 4, 0, 5, 1, 1, 0x11, 0};
}

// Puts the bytes into a shared, constant buffer, so copies of the upload share one block instead
// of duplicating it.
discord::model::Upload in_memory(std::string name, std::vector<std::uint8_t> bytes) {
    return {std::move(name),
            {discord::model::UploadSource::Bytes{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))}}};
}

// Sends four kinds of upload in one message: two images whose size can be read from the header, a
// file that is no image, and a path that cannot be opened.
TEST_F(DemoLoopTest, UploadsBecomeAttachmentsServedFromMemory) {
    auto command = send_command(14, "files", "up");
    auto& uploads = std::get<Command::SendMessage>(command.value).message.uploads;
    uploads.push_back(in_memory("a.png", png_header()));
    uploads.push_back(in_memory("b.jpg", jpeg_header()));
    uploads.push_back(in_memory("notes.txt", {'h', 'i'}));
    // The file does not exist. The message must still go out, with this attachment listed at size
    // 0.
    uploads.push_back({"gone.bin", {discord::model::UploadSource::Path{"/nonexistent/kestrava/gone.bin"}}});
    send(std::move(command));
    advance(120ms);
    // Copied into a local array, because the drained event is a temporary that is gone after this
    // statement.
    const auto attachments = dispatch_of(drain().at(0))->data->at("attachments").as_array();
    ASSERT_EQ(attachments.size(), 4u);

    // Type, width and height are JSON values so that one table can hold both real values and null.
    struct Expected {
        const char* id;
        const char* url;
        std::uint64_t size;
        json::value type, width, height;
    };
    const Expected expected[] = {
        {"0", "bytes://demo-upload/up/a.png", 29, "image/png", 3, 2},
        {"1", "bytes://demo-upload/up/b.jpg", 21, "image/png", 5, 4},
        {"2", "bytes://demo-upload/up/notes.txt", 2, nullptr, nullptr, nullptr},
        {"3", "bytes://demo-upload/up/gone.bin", 0, nullptr, nullptr, nullptr},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& attachment = attachments[i];
        EXPECT_EQ(attachment.at("id"), expected[i].id) << i;
        EXPECT_EQ(attachment.at("url"), expected[i].url) << i;
        EXPECT_EQ(attachment.at("proxy_url"), expected[i].url) << i;
        EXPECT_EQ(attachment.at("size"), expected[i].size) << i;
        EXPECT_EQ(attachment.at("content_type"), expected[i].type) << i;
        EXPECT_EQ(attachment.at("width"), expected[i].width) << i;
        EXPECT_EQ(attachment.at("height"), expected[i].height) << i;
    }

    // The bytes come back by their address, and only by it exactly.
    send({Command::LoadSound{"bytes://demo-upload/up/notes.txt"}});
    // Differs from the stored address in the case of one letter, which is enough to miss. Both
    // loads are answered without any advance of the clock.
    send({Command::LoadSound{"bytes://demo-upload/up/notes.txT"}});
    auto fetched = drain();
    ASSERT_EQ(fetched.size(), 2u);
    const auto& found = std::get<Event::SoundLoaded>(fetched[0].value);
    ASSERT_TRUE(found.result);
    // The first dereference opens the result, the second follows the pointer to the bytes.
    EXPECT_EQ(**found.result, (std::vector<std::uint8_t>{'h', 'i'}));
    const auto& missing = std::get<Event::SoundLoaded>(fetched[1].value);
    // A failed load still names the address asked for, so the interface can match the failure to
    // its request.
    EXPECT_EQ(missing.url, "bytes://demo-upload/up/notes.txT");
    EXPECT_EQ(missing.result, std::unexpected(backend::Error::local("file not found")));
}

TEST_F(DemoLoopTest, EditDeleteReactionAndPinComeBackAsTheServiceWouldSendThem) {
    connect_ready();
    const auto page = load_page(12);
    // Three are needed so that the newest is not one of the two oldest, which the first pin
    // listing seeds. With two messages, pinning the newest could not bring the list to three.
    ASSERT_GE(page.size(), 3u);
    const Id newest = page.front().id;

    send({Command::EditMessage{Id(12), newest, "edited text"}});
    // Kept in a local because `update` points into it.
    const auto edit = only_event();
    const auto* update = dispatch_of(edit);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->name, "MESSAGE_UPDATE");
    // An edit sends the changed fields, not the whole message. The store has to merge them into
    // the one it already holds.
    EXPECT_EQ(keys_of(*update->data),
              (std::vector<std::string>{"channel_id", "content", "edited_timestamp", "guild_id", "id"}));
    EXPECT_EQ(update->data->at("guild_id"), "10");
    EXPECT_EQ(store.message(Id(12), newest)->content, "edited text");
    EXPECT_TRUE(store.message(Id(12), newest)->edited_timestamp);

    // A custom emoji with an id, unlike the plain character of the sample reaction; its id and its
    // animated flag must both survive the trip.
    discord::model::ReactionEmoji custom{Id(55), std::string("kestrel"), true};
    send({Command::SetReaction{Id(12), newest, custom, true}});
    const auto reaction = only_event();
    ASSERT_TRUE(dispatch_of(reaction));
    EXPECT_EQ(dispatch_of(reaction)->name, "MESSAGE_REACTION_ADD");
    // The account itself this time, which is what makes the store mark the reaction as its own
    // further down.
    EXPECT_EQ(dispatch_of(reaction)->data->at("user_id"), "1000");
    EXPECT_EQ(dispatch_of(reaction)->data->at("emoji").at("id"), "55");
    EXPECT_EQ(dispatch_of(reaction)->data->at("emoji").at("animated"), true);
    const auto& reactions = store.message(Id(12), newest)->reactions;
    const auto mine = std::find_if(reactions.begin(), reactions.end(),
                                   [](const auto& r) { return r.emoji.id == Id(55); });
    ASSERT_NE(mine, reactions.end());
    EXPECT_TRUE(mine->me);

    // The last field false takes the reaction away again.
    send({Command::SetReaction{Id(12), newest, custom, false}});
    EXPECT_EQ(dispatch_of(only_event())->name, "MESSAGE_REACTION_REMOVE");

    // The first listing seeds the two oldest sample messages, oldest first.
    send({Command::LoadPins{Id(12)}});
    const auto seeded_event = only_event();
    const auto& seeded = std::get<Event::PinsLoaded>(seeded_event.value);
    ASSERT_TRUE(seeded.result);
    ASSERT_EQ(seeded.result->size(), 2u);
    EXPECT_LT((*seeded.result)[0].id, (*seeded.result)[1].id);

    send({Command::SetPinned{Id(12), newest, true}});
    // Pinning gives two dispatches in this order: the message's new state, then the notice that
    // the channel's pins changed.
    auto pin_events = drain();
    ASSERT_EQ(pin_events.size(), 2u);
    EXPECT_EQ(dispatch_of(pin_events[0])->name, "MESSAGE_UPDATE");
    EXPECT_EQ(keys_of(*dispatch_of(pin_events[0])->data), (std::vector<std::string>{"channel_id", "id", "pinned"}));
    EXPECT_EQ(dispatch_of(pin_events[1])->name, "CHANNEL_PINS_UPDATE");
    EXPECT_EQ(keys_of(*dispatch_of(pin_events[1])->data),
              (std::vector<std::string>{"channel_id", "last_pin_timestamp"}));
    EXPECT_TRUE(store.message(Id(12), newest)->pinned);

    send({Command::LoadPins{Id(12)}});
    const auto pins_event = only_event();
    const auto& pins = std::get<Event::PinsLoaded>(pins_event.value);
    ASSERT_TRUE(pins.result);
    // The two seeded pins plus the new one, with the newly pinned message in front. The seeding
    // happens once; it does not repeat or reset the list.
    ASSERT_EQ(pins.result->size(), 3u);
    EXPECT_EQ(pins.result->front().id, newest);

    // The message is still pinned when it is deleted.
    send({Command::DeleteMessage{Id(12), newest}});
    const auto deleted = only_event();
    EXPECT_EQ(dispatch_of(deleted)->name, "MESSAGE_DELETE");
    EXPECT_EQ(keys_of(*dispatch_of(deleted)->data), (std::vector<std::string>{"channel_id", "id"}));
    EXPECT_FALSE(store.message(Id(12), newest));
}

TEST_F(DemoLoopTest, EditNamesTheServerOfSampleChannelsOnly) {
    // The server comes from the channel alone: message 1 need not exist, and an unlisted channel
    // gives null instead of leaving the field out.
    const std::pair<std::uint64_t, json::value> cases[] = {{12, "10"}, {22, "20"}, {17, nullptr}, {4001, nullptr}};
    for (const auto& [channel_id, guild_id] : cases) {
        send({Command::EditMessage{Id(channel_id), Id(1), "x"}});
        EXPECT_EQ(dispatch_of(only_event())->data->at("guild_id"), guild_id) << channel_id;
    }
}

TEST_F(DemoLoopTest, DirectMessagesStatusFriendsAndMemberLists) {
    connect_ready();

    send({Command::OpenDm{Id(1002)}});
    const auto dm_event = only_event();
    const auto& dm = std::get<Event::DmOpened>(dm_event.value).channel;
    // The assertion fixes the conversation's id for user 1002, so the interface can rely on the
    // same one on each opening.
    EXPECT_EQ(dm.id, Id(4002));
    EXPECT_EQ(dm.type, discord::model::ChannelType::dm);
    ASSERT_EQ(dm.recipients.size(), 1u);
    EXPECT_EQ(dm.recipients[0].id, Id(1002));

    send({Command::SaveStatus{"idle", std::nullopt}});
    const auto status = only_event();
    EXPECT_EQ(dispatch_of(status)->name, "SESSIONS_REPLACE");
    // This payload is an array, not an object, so it is compared whole instead of by its keys.
    EXPECT_EQ(*dispatch_of(status)->data, json::parse(R"([{"session_id":"all","status":"idle"}])"));

    send({Command::FriendChange{Id(1003), std::string("User Profile"), false}});
    auto removed = drain();
    // The dispatch comes before the completion event, so the store no longer has the friend when
    // the interface hears that the change is done.
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(dispatch_of(removed[0])->name, "RELATIONSHIP_REMOVE");
    EXPECT_EQ(keys_of(*dispatch_of(removed[0])->data), (std::vector<std::string>{"id", "type"}));
    EXPECT_EQ(std::get<Event::FriendChangeDone>(removed[1].value).user_id, Id(1003));
    EXPECT_FALSE(store.relationships.contains(Id(1003)));

    // The same user that was just removed, so finding them in the store again can come only from
    // this event.
    send({Command::AcceptStrangerRequest{Id(1003)}});
    const auto accepted = only_event();
    EXPECT_EQ(dispatch_of(accepted)->name, "RELATIONSHIP_ADD");
    EXPECT_EQ(dispatch_of(accepted)->data->at("type"), 1);
    EXPECT_TRUE(store.relationships.contains(Id(1003)));

    send({Command::SubscribeGuild{Id(10), json::object()}});
    // The repeat is deliberate: subscribing twice must send the list twice, and the store must end
    // up with one usable list.
    send({Command::SubscribeGuild{Id(10), json::object()}});
    auto lists = drain();
    ASSERT_EQ(lists.size(), 2u);
    for (const auto& event : lists) EXPECT_EQ(dispatch_of(event)->name, "GUILD_MEMBER_LIST_UPDATE");
    // Lists are kept per server and list name, here server 10 and "everyone".
    const auto list = store.member_lists.find({Id(10), "everyone"});
    ASSERT_NE(list, store.member_lists.end());
    EXPECT_FALSE(list->second.items.empty());
    EXPECT_GT(list->second.online_count, 0u);
}

TEST_F(DemoLoopTest, ProfileArrivesAfter200msWithTheServerItWasAskedIn) {
    send({Command::LoadUserProfile{Id(10), Id(1001)}});
    advance(199ms);
    EXPECT_TRUE(drain().empty());
    advance(1ms);
    const auto event = only_event();
    const auto& profile = std::get<Event::UserProfileLoaded>(event.value);
    // The server is echoed from the request, since a profile can look different from one server to
    // another.
    EXPECT_EQ(profile.guild_id, Id(10));
    EXPECT_EQ(profile.user_id, Id(1001));
    ASSERT_TRUE(profile.result) << profile.result.error();
    EXPECT_EQ(profile.result->user.id, Id(1001));
}

// Neither refusal waits for the clock, and each refused command gives its own notice.
TEST_F(DemoLoopTest, ServerChangesAndVoiceAreRefusedWithTheirNotices) {
    send({Command::ChangeRole{Id(10), Id(1001), Id(17), true}});
    send({Command::LeaveGuild{Id(10)}});
    auto notices = drain();
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& event : notices)
        EXPECT_EQ(std::get<Event::Notice>(event.value).text, "Demo mode: nothing is changed on Discord.");

    send({Command::UpdateVoiceState{Id(10), Id(15), false, false}});
    const auto voice = only_event();
    // Voice is refused as an error event, where the server changes above gave a notice.
    EXPECT_EQ(std::get<Event::Error>(voice.value).text, "Voice needs a real account (this is the demo).");
}

TEST_F(DemoLoopTest, IgnoredCommandsSendNothing) {
    // A sent event asks for a repaint, so an unchanged count shows that these commands cause no
    // work for the interface either.
    const int repaints_before = repaint->requests();
    send({Command::Typing{Id(12)}});
    send({Command::AckMessage{Id(12), Id(5)}});
    send({Command::UpdatePresence{json::object()}});
    send({Command::RetryFriendChange{Id(1002), {}, false}});
    send({Command::SubscribeChannels{Id(10)}});
    send({Command::JoinVoice{}});
    send({Command::LeaveVoice{}});
    send({Command::SetCamera{std::nullopt}});
    send({Command::StreamWatch{"key"}});
    send({Command::StartWatchSession{}});
    send({Command::SetToken{"t"}});
    // Lets time pass so that a delayed answer would show up as well.
    advance(1s);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(repaint->requests(), repaints_before);
}

TEST_F(DemoLoopTest, ClosingTheQueueAnswersWhatWasQueuedThenEnds) {
    // Pushed straight to the queue without `send`, so the loop does not run until both commands
    // and the close are in place.
    commands->push({Command::OpenDm{Id(1001)}});
    commands->push({Command::SaveStatus{"dnd", std::nullopt}});
    commands->close();
    context.poll();
    // Closing lets the loop drain the queue first and then return; the two answers below prove
    // that nothing queued was dropped.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(failed);
    EXPECT_EQ(drain().size(), 2u);
}

TEST_F(DemoLoopTest, ChatterPostsEditsAndDeletesInChannel12) {
    connect_ready();
    load_page(12);
    const auto listed_before = store.messages.at(Id(12)).messages.size();
    // `load_page` already used 150 ms, so this brings the clock to exactly 32 s after READY.
    advance(32s - 150ms);
    std::vector<std::string> names;
    std::vector<std::uint64_t> authors;
    for (const auto& event : drain()) {
        const auto* dispatch = dispatch_of(event);
        ASSERT_TRUE(dispatch);
        // In this window a direct message at 12 s and a mention at 20 s arrive in other channels;
        // both carry a channel id, so they can be skipped by it.
        if (dispatch->data->at("channel_id") != "12") continue;  // the messages that arrive for the account
        names.push_back(dispatch->name);
        if (dispatch->name == "MESSAGE_CREATE") authors.push_back(id_of(dispatch->data->at("author").at("id")));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TYPING_START", "MESSAGE_CREATE", "MESSAGE_UPDATE", "TYPING_START",
                                               "MESSAGE_CREATE", "MESSAGE_DELETE"}));
    EXPECT_EQ(authors, (std::vector<std::uint64_t>{1001, 1003}));
    // The first is edited in place, the second gone again.
    const auto& list = store.messages.at(Id(12)).messages;
    // Two messages were created and one of them deleted, so the list grows by one.
    EXPECT_EQ(list.size(), listed_before + 1);
    // The author and the edit mark together pick out the chatter's first message among the sample
    // history.
    const auto edited = std::find_if(list.begin(), list.end(), [](const auto& m) { return m.author.id == Id(1001) && m.edited_timestamp; });
    ASSERT_NE(edited, list.end());
    EXPECT_NE(edited->content.find("45 MB"), std::string::npos);
}

// A friend's direct message 12 s after the first READY and a mention in the
// second server's chat 8 s later, each once per run and under the latest
// login, counted by the store as a real one would be.
TEST_F(DemoLoopTest, ADirectMessageAndAMentionArriveOnceWhileTheUserWaits) {
    // Two logins 300 ms apart, so that the timing can be told from the session tag: the first
    // counts from the earlier login, the second follows the later one.
    send({Command::Connect{std::nullopt, "a", 1}});
    advance(300ms);
    send({Command::Connect{std::nullopt, "b", 2}});
    advance(300ms);
    drain();
    // Starting values, so that the changes checked below come from the arriving messages.
    ASSERT_FALSE(store.channel_unread(Id(30)));
    ASSERT_EQ(store.guild_mention_count(Id(20)), 0u);

    // Everything outside the chatter's channel, with its outcome in the store.
    struct Arrived {
        std::optional<std::uint64_t> session;
        std::string channel;
        std::uint64_t author;
        kestrava::store::DispatchOutcome::CreatedMessage created;
    };
    // Reads the receiver itself because it needs the session id and the store's outcome, both of
    // which `drain` throws away. The chatter's events in channel 12 are taken from the queue but
    // not applied.
    auto arrivals = [&] {
        std::vector<Arrived> arrived;
        while (auto tagged = receiver_->try_receive()) {
            const auto* dispatch = dispatch_of(tagged->event);
            if (!dispatch || dispatch->data->at("channel_id") == "12") continue;
            EXPECT_EQ(dispatch->name, "MESSAGE_CREATE");
            auto outcome = kestrava::store::apply_dispatch(store, dispatch->name, *dispatch->data);
            EXPECT_TRUE(outcome.created);
            if (outcome.created)
                arrived.push_back({tagged->session_id, std::string(dispatch->data->at("channel_id").as_string()),
                                   id_of(dispatch->data->at("author").at("id")), *outcome.created});
        }
        return arrived;
    };

    // The first READY is already 300 ms back because of the second login, so this stops 1 ms
    // before its twelfth second, at 11999 ms.
    advance(12s - 300ms - 1ms);
    EXPECT_TRUE(arrivals().empty());
    advance(1ms);
    auto direct = arrivals();
    ASSERT_EQ(direct.size(), 1u);
    // Tagged with login 2 although the time ran from login 1; under the old tag the interface
    // would drop it.
    EXPECT_EQ(direct[0].session, 2u);
    EXPECT_EQ(direct[0].channel, "30");
    EXPECT_TRUE(direct[0].created.notify);
    EXPECT_TRUE(store.channel_unread(Id(30)));
    EXPECT_EQ(direct[0].author, 1001u);

    // Brings the clock to 20 s after the first READY.
    advance(8s);
    auto mention = arrivals();
    ASSERT_EQ(mention.size(), 1u);
    EXPECT_EQ(mention[0].channel, "22");
    EXPECT_EQ(mention[0].author, 1002u);
    EXPECT_TRUE(mention[0].created.mentions_me);
    EXPECT_TRUE(mention[0].created.notify);
    EXPECT_EQ(store.guild_mention_count(Id(20)), 1u);
    EXPECT_TRUE(store.guild_has_unread(Id(20)));

    // The mentions inbox lists it, as the service's would.
    send({Command::LoadMentions{}});
    // The inbox answers at once, in contrast to a message page.
    const auto inbox = only_event();
    const auto& answer = std::get<Event::MentionsLoaded>(inbox.value).result;
    ASSERT_TRUE(answer);
    const auto& listed = *answer;
    // Searched anywhere in the list, since the inbox may hold other mentions too.
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const auto& m) { return m.id == mention[0].created.message_id; }));

    // Long enough to show that neither message comes a second time, while the chatter itself may
    // go on.
    advance(5min);
    EXPECT_TRUE(arrivals().empty());

    // Opening the channels afterwards shows what arrived, newest first.
    for (const auto& arrived : {direct[0], mention[0]}) {
        const auto page = load_page(std::stoull(arrived.channel));
        ASSERT_FALSE(page.empty());
        // Messages that arrived live must be part of the history as well, or opening the channel
        // would lose them.
        EXPECT_EQ(page.front().id, arrived.created.message_id) << arrived.channel;
        EXPECT_TRUE(std::ranges::is_sorted(page, std::ranges::greater{}, &discord::model::Message::id));
    }
}

// The real network thread with real timers, waited on with a bound.
// The demo downloads a theme with the live backend's task: its imports are
// fetched and joined before the main file, and no request carries the token
// or the client's identity.
TEST(DemoThemeTest, AThemesImportsAreFetchedAsInTheLiveBackend) {
    test_support::TlsHttpServer server;
    // The handler keeps its own copy of the text, because it is called long after this function
    // has returned.
    const auto serve = [&server](std::string path, std::string text) {
        server.on(std::move(path), [text](const auto&) {
            auto reply = test_support::HttpReply::empty(200);
            reply.headers.emplace_back("Content-Type", "text/css");
            reply.body = text;
            return reply;
        });
    };
    // The import uses the server's own base address, so both files come from the same local
    // server.
    const std::string main_text = "@import url('" + server.base_url() + "/base.css');\n.main{}";
    serve("/main.css", main_text);
    serve("/base.css", ".base{}");
    // Copies the shared client settings before changing them, so that the test's certificate is
    // trusted by this one client alone.
    auto client = std::make_shared<discord::http::ClientConfig>(*backend::theme_client());
    client->trusted_certificates = server.certificate();

    boost::asio::io_context context;
    auto [sink, receiver] = backend::event_queue(std::make_shared<CountingRepaint>());
    auto commands = std::make_shared<backend::CommandQueue>();
    // The manual clock is never advanced here: the download does real network work and depends on
    // `run_for` below, not on demo time.
    boost::asio::co_spawn(context, demo::run(commands, std::move(sink), std::make_shared<ManualClock>(), nullptr, client),
                          boost::asio::detached);
    const std::string link = server.base_url() + "/main.css";
    commands->push({Command::FetchTheme{link}});
    std::optional<Event::ThemeLoaded> loaded;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!loaded && std::chrono::steady_clock::now() < deadline) {
        // The loop and the check share one thread, so the network gets short turns of 20 ms with a
        // look at the queue after each. The deadline keeps a stuck download from hanging the test.
        context.run_for(20ms);
        while (auto tagged = receiver.try_receive())
            if (auto* theme = std::get_if<Event::ThemeLoaded>(&tagged->event.value)) loaded = std::move(*theme);
    }
    // Ends the loop before the assertions, so that the coroutine can finish in the next second
    // even when no theme arrived.
    commands->close();
    context.run_for(1s);
    ASSERT_TRUE(loaded) << "no answer to the theme download";
    EXPECT_EQ(loaded->url, link);
    ASSERT_TRUE(loaded->result) << loaded->result.error().text;
    // The imported sheet comes first, then a line break, then the main file with its import line
    // still in it.
    EXPECT_EQ(*loaded->result, ".base{}\n" + main_text);
    const auto requests = server.requests();
    // One request per file: the import is not fetched twice.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_FALSE(request.header("Authorization"));
        EXPECT_FALSE(request.header("X-Super-Properties"));
    }
}

TEST(DemoStartTest, RunsTheSampleWorldOnTheNetworkThread) {
    auto repaint = std::make_shared<CountingRepaint>();
    // Held in an optional so that the test can destroy the command sender on purpose at the end.
    auto ends = std::make_optional(demo::start(repaint));
    kestrava::store::Store store;
    // Waits for the first event that matches, applying and discarding those before it. Calls must
    // therefore ask for events in the order they arrive; one that was passed over cannot be found
    // again.
    auto next = [&](auto matches) -> std::optional<Event> {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            while (auto tagged = ends->events.try_receive()) {
                apply_to_store(store, tagged->event);
                if (matches(tagged->event)) return std::move(tagged->event);
            }
            // A request made between the empty queue and this call would go unnoticed, so the wait
            // is cut to 50 ms and the queue is checked again.
            repaint->wait_for_change(50ms);
        }
        return std::nullopt;
    };
    // The name is kept as a view, which is enough for the literals passed here.
    auto named = [](std::string_view name) {
        return [name](const Event& event) { return dispatch_of(event) && dispatch_of(event)->name == name; };
    };

    ends->commands.send({Command::Connect{std::nullopt, "demo", 0}});
    ASSERT_TRUE(next(named("READY")));
    // Already filled in, because `next` applies READY to the store before it returns the event.
    EXPECT_EQ(store.me->id, Id(1000));

    ends->commands.send(send_command(12, "hi", "live-nonce"));
    const auto echo = next(named("MESSAGE_CREATE"));
    ASSERT_TRUE(echo);
    EXPECT_EQ(dispatch_of(*echo)->data->at("nonce"), "live-nonce");

    // Taken out before the reset, since `ends` and its own copy are gone afterwards.
    auto finished = ends->finished;
    ends.reset();  // drops the command sender: the loop ends
    // The bound turns a thread that does not stop into a failure instead of a hang.
    EXPECT_EQ(finished.wait_for(10s), std::future_status::ready);
}

}  // namespace
