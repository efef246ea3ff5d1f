#include "backend/command.hpp"

namespace kestrava::backend {

Command::Command(const Command& other) = default;
Command::Command(Command&& other) noexcept(std::is_nothrow_move_constructible_v<decltype(value)>) = default;
Command& Command::operator=(const Command& other) = default;
Command& Command::operator=(Command&& other) noexcept(std::is_nothrow_move_assignable_v<decltype(value)>) = default;
Command::~Command() = default;

}  // namespace kestrava::backend
