/*
 * Translates the voice server's DAVE messages into calls on Dave and an ordered list of steps,
 * without doing any network or audio work itself. Binary frames are split by opcode, with commits
 * and welcomes sharing group_change, which also holds the recovery from a bad one. Errors that
 * cannot be recovered go through ended, which keeps the steps gathered so far and adds the reason.
 */
#include "voice/dave/signalling.hpp"

namespace voice::dave::signalling {
namespace {

Handled ended(Handled h, std::string reason) {
    h.end_reason = std::move(reason);
    return h;
}

// After a group change or a recovery: secured, or waiting to be secured again.
void settle(Dave& dave, Handled& h) {
    if (dave.media_ready()) {
        h.steps.push_back(ClearNegotiationDeadline{});
        return;
    }
    h.steps.push_back(RequestAudioResync{});
    h.steps.push_back(ClearReceivedAudio{});
    h.steps.push_back(SetNegotiationDeadline{kNegotiationTimeout});
    h.steps.push_back(ReportSecuring{});
}

// Handles a commit or welcome. On failure it reports the transition, starts over with a fresh
// group and offers a new key package.
Handled group_change(Dave& dave, GroupMessageKind kind, ByteView payload, Handled h) {
    h.steps.push_back(ClearMediaUp{});
    h.steps.push_back(SetWaiting{false});
    const auto changed = dave.group_changed(kind, payload);
    if (changed) {
        // Transition 0 needs no ready message, as prepare_transition executes it without waiting.
        if (*changed != 0) h.steps.push_back(SendReadyForTransition{*changed});
    } else {
        // The payload opens with the big-endian transition id, so 00 05 means 5; without both
        // bytes there is no id to report.
        if (payload.size() < 2) return ended(std::move(h), "Truncated DAVE transition");
        h.steps.push_back(SendInvalidCommitWelcome{static_cast<std::uint16_t>(payload[0] << 8 | payload[1])});
        const std::uint8_t before = dave.recovery_count();
        // Stops at 255, because wrapping to 0 would open the recovery limit again.
        if (before < UINT8_MAX) dave.set_recovery_count(before + 1);
        // Compares the count before this failure: from 0, three failures recover and the fourth
        // ends the call, with the invalid report still among the steps.
        if (before >= kMaxRecoveries) return ended(std::move(h), "DAVE recovery limit reached; rejoin the call");
        if (auto ok = dave.reinitialize(); !ok) return ended(std::move(h), ok.error());
        // Made after the reinitialise, because Session::reinitialize drops the stored join
        // package.
        auto package = dave.key_package();
        if (!package) return ended(std::move(h), package.error());
        h.steps.push_back(SendBinary{std::move(*package)});
    }
    settle(dave, h);
    return h;
}

}  // namespace

Handled prepare_transition(Dave& dave, std::uint64_t protocol_version, std::uint16_t transition_id) {
    Handled h;
    if (protocol_version != kDaveProtocolVersion)
        return ended(std::move(h), "Discord requested a voice encryption downgrade; call stopped");
    h.steps.push_back(RequestAudioResync{});
    dave.set_prepared_transition(transition_id);
    // A nonzero transition is only acknowledged here and takes effect in execute_transition.
    if (transition_id != 0) {
        h.steps.push_back(SendReadyForTransition{transition_id});
        return h;
    }
    if (dave.session_ready()) {
        if (auto ok = dave.execute(0); !ok) return ended(std::move(h), ok.error());
    } else if (dave.others_connected()) {
        // Peers are present but no group is established with them, so the prepared transition is
        // forgotten and media is not ready until a commit or welcome arrives.
        dave.clear_prepared_transition();
        dave.clear_media_ready();
    } else {
        if (auto ok = dave.enter_sole_member_waiting(); !ok) return ended(std::move(h), ok.error());
        h.steps.push_back(ClearNegotiationDeadline{});
        h.steps.push_back(ClearMediaUp{});
        h.steps.push_back(SetWaiting{true});
        h.steps.push_back(ReportWaitingForPeer{});
    }
    return h;
}

Handled execute_transition(Dave& dave, std::uint16_t transition_id) {
    Handled h;
    if (auto ok = dave.execute(transition_id); !ok) return ended(std::move(h), ok.error());
    return h;
}

Handled prepare_epoch(Dave& dave, std::uint64_t protocol_version, std::uint64_t epoch) {
    Handled h;
    if (protocol_version != kDaveProtocolVersion)
        return ended(std::move(h), "Unsupported DAVE protocol version; call stopped");
    // Only epoch 1 announces a new group; other epochs need no steps.
    if (epoch != 1) return h;
    h.steps.push_back(RequestAudioResync{});
    if (auto ok = dave.reinitialize(); !ok) return ended(std::move(h), ok.error());
    h.steps.push_back(SetNegotiationDeadline{kNegotiationTimeout});
    auto package = dave.key_package();
    if (!package) return ended(std::move(h), package.error());
    h.steps.push_back(SendBinary{std::move(*package)});
    return h;
}

Handled binary_frame(Dave& dave, ByteView frame) {
    Handled h;
    // Two bytes of sequence number and one of opcode; the payload may be empty.
    if (frame.size() < 3) return ended(std::move(h), "Truncated DAVE signaling");
    // Recorded before the opcode is looked at, so the acknowledgement is updated even when the
    // frame ends the call.
    h.steps.push_back(SetSeqAck{static_cast<std::uint16_t>(frame[0] << 8 | frame[1])});
    const std::uint8_t opcode = frame[2];
    const ByteView payload = frame.subspan(3);
    switch (opcode) {
        case 25:
            if (auto ok = dave.set_external_sender(payload); !ok) return ended(std::move(h), ok.error());
            return h;
        case 27: {
            auto reply = dave.proposals(payload);
            if (!reply) return ended(std::move(h), reply.error());
            // An empty reply is a success with nothing to commit, so nothing is sent.
            if (*reply) h.steps.push_back(SendBinary{std::move(**reply)});
            return h;
        }
        case 29: return group_change(dave, GroupMessageKind::commit, payload, std::move(h));
        case 30: return group_change(dave, GroupMessageKind::welcome, payload, std::move(h));
        default: return ended(std::move(h), "Unsupported DAVE opcode; call stopped");
    }
}

}  // namespace voice::dave::signalling
