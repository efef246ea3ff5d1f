/*
 * Runs one frame's sync steps in a fixed order over a shared state and host.
 */
#include "hosts/expression_sync.hpp"

namespace kestrava::hosts {

namespace frecency = ui::emoji_frecency;

bool run_expression_sync(ExpressionSync& sync, frecency::FrecencyHost& host, const std::vector<std::string>& reaction_keys) {
    // Taken before the steps run, since a changed counter afterwards shows that answers arrived.
    const std::uint64_t taken = sync.state.answers_taken;
    frecency::record_uses(sync.state, host, reaction_keys, true);
    frecency::sync(sync.state, host);
    ui::expression::apply_favourite_answers(sync.state, host, sync.favourites);
    return sync.state.answers_taken != taken || !reaction_keys.empty();
}

}  // namespace kestrava::hosts
