/*
 * Keeps a login connected to the gateway, reconnecting until the login ends, a fatal error comes
 * or a stop is asked for. gateway_task runs one session after another on a shared SessionState,
 * and between them wait_backoff goes on serving the command queue. Session reports pass through
 * session_sink to the GatewayLink, which applies account settings from READY and later updates.
 * Link and state live in the task's frame, so they outlast the sessions that refer to them.
 */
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
        // The closed flag counts only when no item was taken, so commands still in the queue are
        // served first.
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
    // Fixed once, so commands that wake the loop don't lengthen the wait: with a backoff of 4 s
    // and a command after 1 s, the next sleep is 3 s.
    const auto deadline = clock->now() + std::chrono::seconds(backoff);
    for (;;) {
        // Comes before the deadline check so that a waiting stop wins over reconnecting, even when
        // the time is up.
        if (serve_between_sessions(queue, state) == Served::stop) co_return false;
        const auto now = clock->now();
        if (now >= deadline) co_return true;
        // Whichever finishes first cancels the other. The queue wait only signals; the command is
        // popped at the top of the loop.
        co_await (clock->sleep(deadline - now) || util::wait_ready(queue));
    }
}

}  // namespace

void GatewayLink::apply_ready_settings(const boost::json::value& ready) {
    // Set whether or not the settings below can be read.
    account_->emoji = ready_custom_emoji(ready);
    const auto* object = ready.if_object();
    const auto* settings = object ? object->if_contains("user_settings_proto") : nullptr;
    // A member that is missing, isn't text or doesn't decode falls through to the read at the end.
    if (const auto* text = settings ? settings->if_string() : nullptr) {
        if (auto decoded = discord::settings_proto::decode(std::string_view(*text))) {
            apply_account_settings(context_.sink, presence_.get(), *account_, std::move(*decoded));
            return;
        }
    }
    // Read from the service instead.
    if (executor_) spawn_task(executor_, settings_read_task(context_, presence_, account_), "settings");
}

// Only settings of type 1 with a "proto" text; "partial": false replaces the
// settings, anything else patches them field by field. A proto that doesn't
// decode, or a result that doesn't, changes nothing.
void GatewayLink::apply_settings_update(const boost::json::value& data) {
    namespace proto = discord::settings_proto;
    const auto* object = data.if_object();
    const auto* settings = object ? object->if_contains("settings") : nullptr;
    const auto* fields = settings ? settings->if_object() : nullptr;
    const auto* type = fields ? fields->if_contains("type") : nullptr;
    const auto* text = fields ? fields->if_contains("proto") : nullptr;
    // A JSON number may be held as signed, unsigned or double, so all three are compared.
    const bool type_one = type && ((type->is_int64() && type->get_int64() == 1) ||
                                   (type->is_uint64() && type->get_uint64() == 1) ||
                                   (type->is_double() && type->get_double() == 1.0));
    if (!type_one || !text || !text->is_string()) return;
    auto received = proto::RawSettings::from_base64(std::string_view(text->get_string()));
    if (!received) {
        task_logger().debug("settings: an update that doesn't decode was ignored");
        return;
    }
    const auto* partial = object->if_contains("partial");
    const bool whole = partial && partial->is_bool() && !partial->get_bool();
    // A patch starts from a copy of the stored raw settings, or from empty ones when there are
    // none, so account_->raw stays untouched if the result fails to decode.
    proto::RawSettings merged = whole ? std::move(*received) : account_->raw.value_or(proto::RawSettings{});
    if (!whole) merged.merge(*received);
    auto decoded = proto::decode_wire(merged.to_wire());
    if (!decoded) {
        task_logger().debug("settings: an update that doesn't decode was ignored");
        return;
    }
    apply_account_settings(context_.sink, presence_.get(), *account_, std::move(*decoded), false);
}

awaitable<void> gateway_task(TaskContext context, std::shared_ptr<GatewayQueue> queue,
                             std::shared_ptr<std::atomic<bool>> connected, gw::SessionOptions options,
                             std::shared_ptr<PresenceState> presence) {
    static auto logger = util::log::logger("kestrava::backend");
    static auto gateway_logger = util::log::logger("discord::gateway");
    logger->info("gateway: connecting");
    GatewayLink link(context, std::move(connected), std::move(presence));
    // Needed before the first session, since READY may have to spawn the settings read.
    link.set_executor(co_await boost::asio::this_coro::executor);
    const gw::SessionSink sink = session_sink(link);
    // Kept outside the loop so that queued payloads, the presence and the backoff carry over to
    // the next session.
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
            // The interface gets no event from here for this ending.
            co_return;  // stopped
        }
        if (!co_await wait_backoff(*queue, state, state.backoff_secs)) co_return;
        // Doubles after each completed wait, up to kMaxBackoffSecs: 2 s becomes 4 s, then 8 s, as
        // long as the cap allows it and no session changes the value.
        state.backoff_secs = std::min(2 * state.backoff_secs, kMaxBackoffSecs);
    }
}

}  // namespace kestrava::backend
