#pragma once
// The gateway command queue: unbounded, any number of senders on any thread,
// one receiver (the gateway task and the connection it runs).

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>

#include "discord/gateway/session_state.hpp"

namespace discord::gateway {

struct CommandQueueShared;

class CommandQueue {
public:
    struct Empty {};
    struct Closed {};
    using Received = std::variant<Command, Empty, Closed>;

    CommandQueue();

    // Any thread. Ignored once the queue is closed.
    void send(Command command);
    // Any thread. What was sent before stays to be taken; then Closed.
    void close();

    // Receiver only: the next command without waiting.
    Received try_receive();
    // Receiver only: whether try_receive would yield a command or Closed.
    bool ready() const;

    // Receiver only: `notify` runs on the sender's thread after every send and
    // on close, until the returned guard goes. It must only hand a wake-up to
    // the receiver's executor.
    class NotifyGuard {
    public:
        NotifyGuard(NotifyGuard&&) noexcept = default;
        NotifyGuard& operator=(NotifyGuard&&) noexcept = default;
        ~NotifyGuard();

    private:
        friend class CommandQueue;
        explicit NotifyGuard(std::weak_ptr<CommandQueueShared> shared) : shared_(std::move(shared)) {}
        std::weak_ptr<CommandQueueShared> shared_;
    };
    [[nodiscard]] NotifyGuard on_arrival(std::function<void()> notify);

private:
    std::shared_ptr<CommandQueueShared> shared_;
};

}  // namespace discord::gateway
