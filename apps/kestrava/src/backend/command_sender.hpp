#pragma once
// The interface's end of the command queue. Copies share one queue; when the
// last copy goes, the queue closes and the backend loop ends.

#include <memory>

#include "backend/command.hpp"
#include "util/queue.hpp"

namespace kestrava::backend {

using CommandQueue = util::Queue<Command>;

class CommandSender {
public:
    explicit CommandSender(std::shared_ptr<CommandQueue> queue)
        : life_(std::make_shared<Life>(std::move(queue))) {}

    // Never blocks; dropped (false) once the backend has ended.
    bool send(Command command) const { return life_->queue->push(std::move(command)); }

private:
    struct Life {
        explicit Life(std::shared_ptr<CommandQueue> q) : queue(std::move(q)) {}
        ~Life() { queue->close(); }
        Life(const Life&) = delete;
        Life& operator=(const Life&) = delete;
        std::shared_ptr<CommandQueue> queue;
    };
    std::shared_ptr<Life> life_;
};

}  // namespace kestrava::backend
