/*
 * Defines the event's moves and destructor once; being defaulted, they leave the work to the
 * variant.
 */
#include "backend/event.hpp"

namespace kestrava::backend {

Event::Event(Event&& other) noexcept(std::is_nothrow_move_constructible_v<decltype(value)>) = default;
Event& Event::operator=(Event&& other) noexcept(std::is_nothrow_move_assignable_v<decltype(value)>) = default;
Event::~Event() = default;

}  // namespace kestrava::backend
