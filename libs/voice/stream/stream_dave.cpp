/*
 * Reads a stream's DAVE messages, checks them against the stream's own limits and hands the valid
 * ones to the call's handlers, whose Handled results the session carries out. A message that
 * cannot be used becomes a Handled with an end reason instead of steps. The renegotiates functions
 * tell the session beforehand which messages interrupt the stream, and readiness turns the DAVE
 * state into the flags that each tick acts on.
 */
#include "voice/stream/stream_dave.hpp"

#include <boost/json.hpp>

#include "voice/transport/signaling_messages.hpp"

namespace voice::stream {

namespace json = boost::json;
using dave::signalling::Handled;

namespace {

Handled ended(std::string reason) {
    Handled h;
    h.end_reason = std::move(reason);
    return h;
}

// The call's handlers end with the call's texts; a stream names itself.
Handled restated(Handled handled, std::string_view stream_text) {
    if (handled.end_reason) handled.end_reason = std::string(stream_text);
    return handled;
}

}  // namespace

// The size is checked before anything is reserved, so a list of 129 entries is refused without
// being read. One bad entry refuses the whole list; an empty list is valid and gives an empty
// vector.
std::expected<std::vector<uint64_t>, std::string> participant_ids(const json::value& d) {
    const auto* object = d.if_object();
    const auto* list = object ? object->if_contains("user_ids") : nullptr;
    if (!list || !list->is_array()) return std::unexpected(kMissingParticipants);
    if (list->get_array().size() > kMaxParticipants) return std::unexpected(kTooManyParticipants);
    std::vector<uint64_t> users;
    users.reserve(list->get_array().size());
    for (const auto& entry : list->get_array()) {
        // The id reader takes an object and a key, so each bare array entry is wrapped as the
        // field "u" of a temporary object.
        auto user = transport::id(json::object{{"u", entry}}, "u");
        if (!user) return std::unexpected(kMalformedParticipant);
        users.push_back(*user);
    }
    return users;
}

Handled dave_text(dave::Dave& state, uint64_t op, const json::value& d) {
    namespace steps = dave::signalling;
    // Read up front, but its error counts only where the id is needed: an op 24 without a
    // transition id still prepares its epoch.
    auto transition_id = transport::transition(d);
    if (op == 22) {
        if (!transition_id) return ended(std::string(transition_id.error()));
        return steps::execute_transition(state, *transition_id);
    }
    auto version = transport::number(d, "protocol_version");
    if (!version) return ended(std::string(version.error()));
    if (op == 24) {
        if (*version != dave::kDaveProtocolVersion) return ended(kUnsupportedDaveVersion);
        auto epoch = transport::number(d, "epoch");
        if (!epoch) return ended(std::string(epoch.error()));
        return steps::prepare_epoch(state, *version, *epoch);
    }
    if (*version != dave::kDaveProtocolVersion) return ended(kDaveDowngrade);
    if (!transition_id) return ended(std::string(transition_id.error()));
    return steps::prepare_transition(state, *version, *transition_id);
}

Handled dave_binary(dave::Dave& state, std::span<const uint8_t> frame) {
    // Bytes 0 and 1 hold the sequence and byte 2 the opcode, so three bytes are the least that can
    // be told apart. Opcodes 29 and 30 add a two-byte transition id, hence their minimum of five.
    if (frame.size() < 3) return ended(kTruncatedDave);
    if (frame.size() > dave::kMaxSignalingPayload) return ended(kDaveMessageTooLarge);
    switch (frame[2]) {
        case 25: return restated(dave::signalling::binary_frame(state, frame), kExternalSenderInvalid);
        case 27: return dave::signalling::binary_frame(state, frame);
        case 29:
        case 30:
            if (frame.size() < 5) {
                // The transition id is missing: nothing to name in a refusal.
                return ended(kTruncatedDaveTransition);
            }
            return dave::signalling::binary_frame(state, frame);
        default: return ended(kUnsupportedDaveOpcode);
    }
}

bool renegotiates_text(uint64_t op) { return op == 21 || op == 24; }

// The session asks this before dave_binary has checked the length, so the size test must come
// before the read of byte 2.
bool renegotiates_binary(std::span<const uint8_t> frame) { return frame.size() >= 3 && (frame[2] == 29 || frame[2] == 30); }

// Pure reading of the state: the caller carries out enter_waiting and then asks again. With a key
// 600 ms old, discovery done, a group, one participant and nothing pending, enter_waiting is set;
// once the state is waiting, alone takes its place. In passthrough a pending transition holds
// nothing back.
Readiness readiness(const dave::Dave& state, std::optional<std::chrono::nanoseconds> since_key, bool discovered) {
    Readiness r;
    const bool pending = state.pending_transition().has_value() || state.prepared_transition().has_value();
    r.transition_pending = !state.passthrough() && pending;
    const bool settled = state.passthrough() || !pending;
    const bool transport_up = since_key.has_value() && discovered;
    r.enter_waiting = transport_up && *since_key >= kSoleMemberDelay && !state.passthrough() && !state.media_ready() &&
                      !state.sole_member_waiting() && !pending && state.connected_participants().size() <= 1 &&
                      state.session().has_group();
    r.alone = transport_up && state.sole_member_waiting() && settled;
    r.media = transport_up && state.media_ready() && settled;
    return r;
}

}  // namespace voice::stream
