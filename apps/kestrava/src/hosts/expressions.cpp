/*
 * Owns the pickers' state and the synced ranking through pointers, which keeps both types out of
 * the header.
 */
#include "hosts/expressions.hpp"

#include "discord/settings_proto/frecency.hpp"
#include "hosts/expression_host_state.hpp"

namespace kestrava::hosts {

Expressions::Expressions() : pickers_(std::make_unique<ExpressionHostState>()) {}
// Defined here because unique_ptr needs the complete types to delete them.
Expressions::~Expressions() = default;

void Expressions::set_synced_frecency(std::optional<discord::settings_proto::Frecency> frecency) {
    synced_frecency_ = frecency ? std::make_unique<discord::settings_proto::Frecency>(std::move(*frecency)) : nullptr;
}

}  // namespace kestrava::hosts
