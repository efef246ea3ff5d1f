#pragma once
// End-to-end encryption of a stream: the call's DAVE handlers run with the
// stream's own texts, the participant lists of ops 11, and the readiness a
// stream session reads from its DAVE state on every tick.

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "voice/dave/signalling.hpp"

namespace voice::stream {

inline constexpr char kMissingParticipants[] = "Missing stream participants";
inline constexpr char kTooManyParticipants[] = "Too many stream participants";
inline constexpr char kMalformedParticipant[] = "Malformed stream participant";
inline constexpr char kDaveDowngrade[] = "Discord requested a stream encryption downgrade";
inline constexpr char kUnsupportedDaveVersion[] = "Unsupported stream DAVE version";
inline constexpr char kTruncatedDave[] = "Truncated stream DAVE signaling";
inline constexpr char kTruncatedDaveTransition[] = "Truncated stream DAVE transition";
inline constexpr char kUnsupportedDaveOpcode[] = "Unsupported stream DAVE opcode";
inline constexpr char kExternalSenderInvalid[] = "Stream DAVE external sender validation failed";
inline constexpr char kDaveMessageTooLarge[] = "DAVE signaling message is too large";
inline constexpr size_t kMaxParticipants = 128;
// A lone member waits this long after the transport key before it settles alone.
inline constexpr std::chrono::milliseconds kSoleMemberDelay{500};

// The "user_ids" of a Clients Connect: at most 128 snowflakes.
std::expected<std::vector<uint64_t>, std::string> participant_ids(const boost::json::value& d);

// Ops 21, 22 and 24 for the stream's DAVE state.
dave::signalling::Handled dave_text(dave::Dave& state, uint64_t op, const boost::json::value& d);
// A binary DAVE message: sequence, opcode, payload.
dave::signalling::Handled dave_binary(dave::Dave& state, std::span<const uint8_t> frame);
// Whether the text op or binary opcode renegotiates the group: the stream is announced again afterwards.
bool renegotiates_text(uint64_t op);
bool renegotiates_binary(std::span<const uint8_t> frame);

struct Readiness {
    bool enter_waiting = false;  // settle alone now
    bool alone = false;          // nobody to encrypt for: connected without media
    bool media = false;          // media may flow
    bool transition_pending = false;
};
// `since_key`: time since the transport key arrived (none without a key).
Readiness readiness(const dave::Dave& state, std::optional<std::chrono::nanoseconds> since_key, bool discovered);

}  // namespace voice::stream
