#include "demo/run.hpp"

#include <atomic>
#include <string>
#include <type_traits>
#include <variant>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "backend/task_frame.hpp"
#include "backend/theme_fetch.hpp"
#include "demo/arrivals.hpp"
#include "demo/background.hpp"
#include "demo/message_answers.hpp"
#include "demo/people_answers.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/service_answers.hpp"
#include "demo/state.hpp"
#include "util/log.hpp"
#include "util/queue_wait.hpp"

namespace kestrava::demo {
namespace {

using backend::Command;
using backend::Event;
using backend::GatewayEvent;
using boost::asio::awaitable;

spdlog::logger& logger() {
    static auto instance = util::log::logger("kestrava::demo");
    return *instance;
}

constexpr std::chrono::milliseconds kConnectDelay{300};

std::atomic<CommandWatcher> g_command_watcher{nullptr};

class SteadyClockWaits final : public DemoClock {
public:
    awaitable<void> wait(std::chrono::milliseconds delay) override {
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, delay);
        boost::system::error_code ignored;
        co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
};

// Looks at the followed clock every few milliseconds of real time.
class FollowingClock final : public DemoClock {
public:
    explicit FollowingClock(std::function<std::chrono::steady_clock::time_point()> now) : now_(std::move(now)) {}
    awaitable<void> wait(std::chrono::milliseconds delay) override {
        const auto until = now_() + delay;
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
        while (now_() < until) {
            timer.expires_after(std::chrono::milliseconds(5));
            boost::system::error_code ignored;
            co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
        }
    }

private:
    std::function<std::chrono::steady_clock::time_point()> now_;
};

// Commands demo mode drops without an answer: logins and the account locale, typing, read marks,
// presence, voice and stream sessions, and the lookups the sample world has
// no data for.
template <class T>
constexpr bool kIgnored =
    std::is_same_v<T, Command::SetToken> || std::is_same_v<T, Command::SetAccountLocale> ||
    std::is_same_v<T, Command::Typing> ||
    std::is_same_v<T, Command::UpdatePresence> || std::is_same_v<T, Command::AckMessage> ||
    std::is_same_v<T, Command::MarkUnread> || std::is_same_v<T, Command::RetryFriendChange> ||
    std::is_same_v<T, Command::SubscribeChannels> || std::is_same_v<T, Command::LoadMessageRequests> ||
    std::is_same_v<T, Command::RequestGuildMembers> ||
    std::is_same_v<T, Command::JoinVoice> || std::is_same_v<T, Command::LeaveVoice> ||
    std::is_same_v<T, Command::SetSelfMuteDeaf> || std::is_same_v<T, Command::SpotifyPresence> ||
    std::is_same_v<T, Command::SetCamera> || std::is_same_v<T, Command::GatewaySend> ||
    std::is_same_v<T, Command::SetRpcUser> || std::is_same_v<T, Command::SetActivity> ||
    std::is_same_v<T, Command::SetUserVolume> || std::is_same_v<T, Command::SetBitrate> ||
    std::is_same_v<T, Command::SearchGuildMembers> || std::is_same_v<T, Command::StreamCreate> ||
    std::is_same_v<T, Command::StreamWatch> || std::is_same_v<T, Command::StreamDelete> ||
    std::is_same_v<T, Command::StreamSetPaused> || std::is_same_v<T, Command::StartStreamSession> ||
    std::is_same_v<T, Command::StartWatchSession>;

bool is_ignored(const Command& command) {
    return std::visit([](const auto& held) { return kIgnored<std::remove_cvref_t<decltype(held)>>; },
                      command.value);
}

void send_gateway(const backend::EventSink& sink, GatewayEvent event) {
    sink.send({Event::Gateway{std::move(event)}});
}

// Connecting, 300 ms, then the account's settings, Connected and READY; the
// chatter and the arriving messages start after the first READY of the run
// and follow the latest login. The login is not looked
// at, but the events carry the connect's backend session id as the ordinary
// backend's do, so the interface's session filter keeps them.
awaitable<void> connect(DemoRun& run, const Command::Connect& login) {
    run.sink = run.sink.for_session(login.session_id);
    send_gateway(run.sink, {GatewayEvent::Connecting{}});
    co_await run.clock->wait(kConnectDelay);
    run.sink.send({Event::SettingsLoaded{my_activities()}});
    send_gateway(run.sink, {GatewayEvent::Connected{}});
    dispatch(run.sink, "READY", guild());
    if (run.chatter_sink) {
        *run.chatter_sink = run.sink;
    } else {
        run.chatter_sink = std::make_shared<backend::EventSink>(run.sink);
        auto handles = run.task_handles();
        handles.clock = run.chatter_clock;
        run.spawn(chatter_task(handles, run.chatter_sink), "demo chatter");
        run.spawn(arrivals_task(std::move(handles), run.chatter_sink), "demo arrivals");
    }
}

// A logout ends nothing here; one asked with a reply key is answered at once.
bool answer_logout(const DemoRun& run, Command& command) {
    std::optional<std::string>* reply_key = nullptr;
    if (auto* logout = std::get_if<Command::Logout>(&command.value)) reply_key = &logout->reply_key;
    if (auto* other = std::get_if<Command::LogoutToken>(&command.value)) reply_key = &other->reply_key;
    if (!reply_key) return false;
    if (*reply_key)
        run.sink.for_session(std::nullopt).send({Event::LogoutDone{std::move(**reply_key), std::nullopt}});
    return true;
}

awaitable<void> handle(DemoRun& run, Command& command) {
    if (const auto watcher = g_command_watcher.load(std::memory_order_relaxed)) watcher(command);
    if (const auto* login = std::get_if<Command::Connect>(&command.value)) {
        co_await connect(run, *login);
        co_return;
    }
    if (is_ignored(command)) co_return;
    if (answer_logout(run, command)) co_return;
    if (auto* theme = std::get_if<Command::FetchTheme>(&command.value)) {
        run.spawn(backend::fetch_theme_task(run.theme_client, run.sink, std::move(*theme)), "demo theme");
        co_return;
    }
    if (answer_message_command(run, command)) co_return;
    if (answer_people_command(run, command)) co_return;
    if (answer_service_command(run, command)) co_return;
    // Every command has an answer above; one that slips through is a fault here.
    logger().warn("demo: command tag {} has no answer", backend::tag(command));
}

}  // namespace

void set_command_watcher(CommandWatcher watcher) { g_command_watcher.store(watcher); }

std::shared_ptr<DemoClock> steady_clock_waits() { return std::make_shared<SteadyClockWaits>(); }

std::shared_ptr<DemoClock> following_clock(std::function<std::chrono::steady_clock::time_point()> now) {
    return std::make_shared<FollowingClock>(std::move(now));
}

void DemoRun::spawn(awaitable<void> task, std::string_view name) const {
    backend::spawn_task(executor, std::move(task), name);
}

awaitable<void> run(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink,
                    std::shared_ptr<DemoClock> clock, std::shared_ptr<DemoClock> chatter_clock,
                    std::shared_ptr<const discord::http::ClientConfig> theme_client) {
    // Built step by step: GCC 12 mishandles a co_await inside a braced initializer.
    auto executor = co_await boost::asio::this_coro::executor;
    DemoRun run{.sink = std::move(sink), .state = nullptr, .ids = nullptr, .theme_client = nullptr,
                .executor = std::move(executor), .clock = std::move(clock), .chatter_sink = nullptr, .chatter_clock = nullptr};
    run.chatter_clock = chatter_clock ? std::move(chatter_clock) : run.clock;
    run.ids = std::make_shared<DemoIdCounter>(0);
    run.state = std::make_shared<DemoState>();
    run.theme_client = theme_client ? std::move(theme_client) : backend::theme_client();

    while (auto command = co_await util::receive(*commands)) {
        co_await handle(run, *command);
        command.reset();
    }
    logger().info("demo: command queue closed");
}

awaitable<void> run(std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink) {
    return run(std::move(commands), std::move(sink), steady_clock_waits());
}

}  // namespace kestrava::demo
