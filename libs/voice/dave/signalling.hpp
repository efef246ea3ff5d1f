#pragma once

// What the voice session does with DAVE's signalling messages: the JSON
// opcodes 21 (prepare transition), 22 (execute transition), 24 (prepare epoch)
// and the binary frames (sequence number, opcode, payload). Each handler
// returns the steps for the session to take, in order, and the end reason
// when the call must end.

#include "voice/dave/dave.hpp"

#include <variant>

namespace voice::dave::signalling {

inline constexpr std::chrono::seconds kNegotiationTimeout{30};

struct SendBinary {
    std::vector<std::uint8_t> frame;  // sent as it is, without a sequence number
};
struct SendReadyForTransition {  // op 23
    std::uint16_t transition_id;
};
struct SendInvalidCommitWelcome {  // op 31
    std::uint16_t transition_id;
};
struct RequestAudioResync {};
struct ClearReceivedAudio {};  // the mixer's queued audio
struct SetNegotiationDeadline {
    std::chrono::seconds from_now;
};
struct ClearNegotiationDeadline {};
struct SetSeqAck {
    std::uint16_t sequence;
};
struct ClearMediaUp {};
struct SetWaiting {
    bool waiting;
};
struct ReportSecuring {};
struct ReportWaitingForPeer {};

using Step = std::variant<SendBinary, SendReadyForTransition, SendInvalidCommitWelcome, RequestAudioResync,
                          ClearReceivedAudio, SetNegotiationDeadline, ClearNegotiationDeadline, SetSeqAck, ClearMediaUp,
                          SetWaiting, ReportSecuring, ReportWaitingForPeer>;

struct Handled {
    std::vector<Step> steps;
    std::optional<std::string> end_reason;  // the call ends with this text after the steps
};

Handled prepare_transition(Dave& dave, std::uint64_t protocol_version, std::uint16_t transition_id);
Handled execute_transition(Dave& dave, std::uint16_t transition_id);
Handled prepare_epoch(Dave& dave, std::uint64_t protocol_version, std::uint64_t epoch);
Handled binary_frame(Dave& dave, ByteView frame);

inline constexpr std::uint8_t kMaxRecoveries = 3;

}  // namespace voice::dave::signalling
