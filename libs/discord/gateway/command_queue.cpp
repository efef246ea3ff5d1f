#include "discord/gateway/command_queue.hpp"

namespace discord::gateway {

struct CommandQueueShared {
    std::mutex mutex;
    std::deque<Command> items;
    bool closed = false;
    std::function<void()> notify;
};

CommandQueue::CommandQueue() : shared_(std::make_shared<CommandQueueShared>()) {}

void CommandQueue::send(Command command) {
    std::function<void()> notify;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->closed) return;
        shared_->items.push_back(std::move(command));
        notify = shared_->notify;
    }
    if (notify) notify();
}

void CommandQueue::close() {
    std::function<void()> notify;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        notify = shared_->notify;
    }
    if (notify) notify();
}

CommandQueue::Received CommandQueue::try_receive() {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->items.empty()) {
        Command command = std::move(shared_->items.front());
        shared_->items.pop_front();
        return command;
    }
    if (shared_->closed) return Closed{};
    return Empty{};
}

bool CommandQueue::ready() const {
    std::lock_guard lock(shared_->mutex);
    return !shared_->items.empty() || shared_->closed;
}

CommandQueue::NotifyGuard CommandQueue::on_arrival(std::function<void()> notify) {
    std::lock_guard lock(shared_->mutex);
    shared_->notify = std::move(notify);
    return NotifyGuard(shared_);
}

CommandQueue::NotifyGuard::~NotifyGuard() {
    if (auto shared = shared_.lock()) {
        std::lock_guard lock(shared->mutex);
        shared->notify = nullptr;
    }
}

}  // namespace discord::gateway
