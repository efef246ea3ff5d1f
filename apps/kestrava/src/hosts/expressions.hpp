#pragma once
// The expressions family: the emoji usage and favourite GIF sync, the
// pickers' state (the expression and reaction pickers, the soundboard, the
// sticker pop-up), the synced emoji ranking and the reactions not yet
// counted in it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/expression_sync.hpp"

namespace discord::settings_proto {
struct Frecency;
}

namespace kestrava::hosts {

struct ExpressionHostState;

class Expressions {
public:
    Expressions();
    ~Expressions();
    Expressions(const Expressions&) = delete;
    Expressions& operator=(const Expressions&) = delete;

    // The emoji usage and favourite GIF sync's state (run by the frame's sync step).
    ExpressionSync sync;
    // Reactions the user made, recorded for the synced reaction ranking
    // (taken by the emoji usage sync).
    std::vector<std::string> pending_reaction_uses;

    // The pickers' state; the composer records its rectangle here each frame.
    ExpressionHostState& pickers() { return *pickers_; }
    const ExpressionHostState& pickers() const { return *pickers_; }
    // The settings' emoji ranking as the service last gave it; none before.
    const discord::settings_proto::Frecency* synced_frecency() const { return synced_frecency_.get(); }
    void set_synced_frecency(std::optional<discord::settings_proto::Frecency> frecency);

private:
    std::unique_ptr<ExpressionHostState> pickers_;
    std::unique_ptr<discord::settings_proto::Frecency> synced_frecency_;
};

}  // namespace kestrava::hosts
