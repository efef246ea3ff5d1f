#pragma once
// What an App under test has sent to the backend so far, taken off its queue.

#include <vector>

#include "backend/command_sender.hpp"

namespace kestrava::testing {

inline std::vector<backend::Command> take_sent(backend::CommandQueue& queue) {
    std::vector<backend::Command> out;
    for (auto& command : queue.drain().items) out.push_back(std::move(command));
    return out;
}

// The commands of one kind among `commands`, in order.
template <class T>
std::vector<T> commands_of(const std::vector<backend::Command>& commands) {
    std::vector<T> out;
    for (const auto& command : commands)
        if (const auto* one = std::get_if<T>(&command.value)) out.push_back(*one);
    return out;
}

}  // namespace kestrava::testing
