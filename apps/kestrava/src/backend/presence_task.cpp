#include "backend/presence_task.hpp"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace kestrava::backend {
// Held in the task's coroutine frame, so in a namespace with a name (as are
// the frame's callbacks, held as std::function rather than as lambdas).
namespace presence_frame {

// Unhooks the clock from the task when the task's frame goes (unless a
// later task has hooked it since), and the presence's settings listener.
struct WakerHook {
    ActivityClock& activity;
    std::uint64_t ticket;
    PresenceState& presence;
    ~WakerHook() {
        activity.clear_waker(ticket);
        presence.set_settings_listener(nullptr);
    }
};

}  // namespace presence_frame

namespace {

// Until the next interval tick or the custom status's end, whichever comes first.
std::chrono::milliseconds next_wait(const PresenceState& presence, std::uint64_t now_ms,
                                    std::chrono::milliseconds interval) {
    const auto end = presence.custom_status_end();
    if (!end) return interval;
    const auto until_end = std::chrono::milliseconds(*end > now_ms ? *end - now_ms : 0);
    return std::min(interval, until_end);
}

}  // namespace

void PresenceTicker::stop() {
    stopped_ = true;
    wake_.cancel();
    pause_.cancel();
}

boost::asio::awaitable<void> presence_task(std::shared_ptr<PresenceTicker> ticker,
                                           std::shared_ptr<PresenceState> presence, ActivityClock& activity,
                                           std::function<std::uint64_t()> wall_ms,
                                           std::chrono::milliseconds interval) {
    using namespace boost::asio::experimental::awaitable_operators;
    constexpr auto wait = boost::asio::as_tuple(boost::asio::use_awaitable);
    const auto start_ms = wall_ms();
    // Called from the interface thread: the wake-up is kept when the task is
    // not waiting, and ends the wait when it is.
    const std::function<void()> wake = [executor = ticker->wake_.get_executor(),
                                        weak = std::weak_ptr<PresenceTicker>(ticker)] {
        const auto live = weak.lock();
        if (!live) return;
        live->woken_.store(true);
        boost::asio::post(executor, [weak] {
            if (const auto still = weak.lock()) still->wake_.cancel();
        });
    };
    const auto ticket = activity.set_waker(wake);
    // A new custom status may end sooner than the wait under way.
    presence->set_settings_listener(wake);
    const presence_frame::WakerHook hook{activity, ticket, *presence};
    const std::function<void()> tick = [&] {
        const auto now = wall_ms();
        activity.set_away(presence->tick(now, activity.last_active(start_ms, now)));
    };
    while (!ticker->stopped_) {
        if (!ticker->woken_.exchange(false)) {
            ticker->wake_.expires_at(boost::asio::steady_timer::time_point::max());
            ticker->pause_.expires_after(next_wait(*presence, wall_ms(), interval));
            const auto ended = co_await (ticker->pause_.async_wait(wait) || ticker->wake_.async_wait(wait));
            if (ticker->stopped_) break;
            if (ended.index() == 0 || !ticker->woken_.exchange(false)) {
                presence->expire_custom_status(wall_ms());
                tick();
                continue;
            }
        }
        // Back from being away: at once, and again when a pointer movement starts to count.
        tick();
        const auto now = wall_ms();
        if (const auto counts_at = activity.pointer_counts_at(); now < counts_at) {
            ticker->pause_.expires_after(std::chrono::milliseconds(counts_at - now));
            co_await ticker->pause_.async_wait(wait);
            if (ticker->stopped_) break;
            tick();
        }
    }
}

}  // namespace kestrava::backend
