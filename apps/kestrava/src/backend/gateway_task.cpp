#include "backend/gateway_task.hpp"

#include <algorithm>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "backend/account_tasks.hpp"
#include "discord/http/server_base.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "util/log.hpp"
#include "util/queue_wait.hpp"

namespace kestrava::backend {
namespace {

namespace gw = discord::gateway;
using boost::asio::awaitable;

enum class Served { go_on, stop };

// What arrived between sessions: payloads wait for the next session, the
// latest presence wins, a stop or a closed queue ends the task.
Served serve_between_sessions(GatewayQueue& queue, gw::SessionState& state) {
    for (;;) {
        auto taken = queue.try_pop();
        if (!taken.item) return taken.closed ? Served::stop : Served::go_on;
        auto& command = *taken.item;
        if (auto* send = std::get_if<gw::Command::Send>(&command.value)) {
            state.queue(std::move(send->payload));
        } else if (auto* presence = std::get_if<gw::Command::Presence>(&command.value)) {
            state.presence_sender.update(std::move(presence->presence), false, gw::Clock::now());
        } else {
            return Served::stop;
        }
    }
}

// Waits `backoff` seconds while serving the queue; false when told to stop.
awaitable<bool> wait_backoff(GatewayQueue& queue, gw::SessionState& state, std::uint64_t backoff) {
    using namespace boost::asio::experimental::awaitable_operators;
    auto clock = discord::http::clock();
    const auto deadline = clock->now() + std::chrono::seconds(backoff);
    for (;;) {
        if (serve_between_sessions(queue, state) == Served::stop) co_return false;
        const auto now = clock->now();
        if (now >= deadline) co_return true;
        co_await (clock->sleep(deadline - now) || util::wait_ready(queue));
    }
}

}  // namespace

void GatewayLink::apply_user_settings_proto(const boost::json::value& settings) {
    if (const auto* text = settings.if_string()) {
        if (auto decoded = discord::settings_proto::decode(std::string_view(*text))) {
            if (presence_) apply_settings_presence(*presence_, *decoded);
            context_.sink.send({Event::SettingsLoaded{std::move(*decoded)}});
            return;
        }
    }
    // Read from the service instead.
    if (executor_) spawn_task(executor_, settings_read_task(context_, presence_), "settings");
}

awaitable<void> gateway_task(TaskContext context, std::shared_ptr<GatewayQueue> queue,
                             std::shared_ptr<std::atomic<bool>> connected, gw::SessionOptions options,
                             std::shared_ptr<PresenceState> presence) {
    static auto logger = util::log::logger("kestrava::backend");
    static auto gateway_logger = util::log::logger("discord::gateway");
    logger->info("gateway: connecting");
    GatewayLink link(context, std::move(connected), std::move(presence));
    link.set_executor(co_await boost::asio::this_coro::executor);
    const gw::SessionSink sink = session_sink(link);
    gw::SessionState state(context.http.token().value_or(std::string()));
    for (;;) {
        gateway_event_sink(link, {GatewayEvent::Connecting{}});
        const auto address = gw::session_address(state, discord::server::gateway_url());
        auto end = co_await gw::run_session(address, state, *queue, sink, options);
        if (auto* reconnect = std::get_if<gw::SessionEnd::Reconnect>(&end.value)) {
            gateway_logger->info("gateway disconnected: {}", reconnect->reason);
            gateway_event_sink(link, {GatewayEvent::Reconnecting{reconnect->reason}});
        } else if (std::holds_alternative<gw::SessionEnd::LoginEnded>(end.value)) {
            gateway_event_sink(link, {GatewayEvent::LoginEnded{}});
            co_return;
        } else if (auto* fatal = std::get_if<gw::SessionEnd::Fatal>(&end.value)) {
            gateway_event_sink(link, {GatewayEvent::Failed{fatal->reason}});
            co_return;
        } else {
            co_return;  // stopped
        }
        if (!co_await wait_backoff(*queue, state, state.backoff_secs)) co_return;
        state.backoff_secs = std::min(2 * state.backoff_secs, kMaxBackoffSecs);
    }
}

}  // namespace kestrava::backend
