#pragma once
// The gateway connection task: keeps one gateway session of a login alive,
// reconnecting after a wait that doubles up to a minute.

#include <atomic>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "backend/account_tasks.hpp"
#include "backend/presence_state.hpp"
#include "backend/task_frame.hpp"
#include "discord/gateway/command_queue.hpp"
#include "discord/gateway/session.hpp"

namespace kestrava::backend {

using GatewayQueue = discord::gateway::CommandQueue;

inline constexpr std::uint64_t kMaxBackoffSecs = 60;

// The backend's side of the gateway events: the login's REST handle and the
// connected flag, then on to the interface.
class GatewayLink final : public GatewayEventTarget {
public:
    GatewayLink(TaskContext context, std::shared_ptr<std::atomic<bool>> connected,
                std::shared_ptr<PresenceState> presence = nullptr)
        : context_(std::move(context)), connected_(std::move(connected)), presence_(std::move(presence)) {}

    void set_gateway_connected(bool connected) override { connected_->store(connected); }
    void set_login_armed(bool armed) override { context_.http.arm(armed); }
    void set_token(std::string token) override { context_.http.set_token(std::move(token)); }
    void apply_ready_settings(const boost::json::value& ready) override;
    void apply_settings_update(const boost::json::value& data) override;
    void forward(GatewayEvent event) override { context_.sink.send({Event::Gateway{std::move(event)}}); }
    // Where the settings read starts when the gateway's settings don't decode.
    void set_executor(boost::asio::any_io_executor executor) { executor_ = std::move(executor); }

private:
    TaskContext context_;
    boost::asio::any_io_executor executor_;
    std::shared_ptr<std::atomic<bool>> connected_;
    std::shared_ptr<PresenceState> presence_;
    std::shared_ptr<AccountSettings> account_ = std::make_shared<AccountSettings>();
};

// Runs until the login ends, a failure that is not retried, or a stop (or a
// closed queue). `connected` is the backend's gateway-connected flag.
boost::asio::awaitable<void> gateway_task(TaskContext context, std::shared_ptr<GatewayQueue> queue,
                                          std::shared_ptr<std::atomic<bool>> connected,
                                          discord::gateway::SessionOptions options,
                                          std::shared_ptr<PresenceState> presence = nullptr);

}  // namespace kestrava::backend
