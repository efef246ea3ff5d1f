/*
 * Tracks one call's participants and MLS group, and decides when media may flow. Membership calls
 * keep two lists, the users connected now and the wider set the group may contain. Incoming
 * proposals, commits and welcomes are passed to the session and the outcome is checked against
 * that wider set. A group change with a non-zero id waits as pending until execute() switches the
 * sending key, while id 0 executes at once. In passthrough mode frames are copied unchanged and
 * the participant checks are loosened.
 */
#include "voice/dave/dave.hpp"

#include <algorithm>

namespace voice::dave {
namespace {

std::unexpected<std::string> fail(const char* text) { return std::unexpected(std::string(text)); }

bool holds(const std::vector<std::uint64_t>& list, std::uint64_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::vector<std::uint8_t> copy_of(ByteView frame) { return {frame.begin(), frame.end()}; }

}  // namespace

// Our own id starts in both lists, since check_group() needs it in the group and among the known
// users.
Dave::Dave(Session session, std::uint64_t own, std::uint64_t channel, std::shared_ptr<const Identity> identity)
    : session_(std::move(session)), identity_(std::move(identity)), own_user_id_(own), channel_id_(channel),
      known_{own}, connected_{own} {}

Outcome<Dave> Dave::with_identity(std::uint64_t own_user_id, std::uint64_t channel_id,
                                  std::shared_ptr<const Identity> identity) {
    // The signing key is read through this pointer here and again in reinitialize(), so a null
    // identity must not get into the object.
    if (!identity) return fail("DAVE initialization failed");
    auto session = Session::create(kDaveProtocolVersion, own_user_id, channel_id, identity->signing_key);
    if (!session) return fail("DAVE initialization failed");
    return Dave(std::move(*session), own_user_id, channel_id, std::move(identity));
}

Outcome<std::vector<std::uint8_t>> Dave::key_package() {
    auto package = session_.key_package();
    if (!package) return fail("DAVE key package failed");
    std::vector<std::uint8_t> out{26};
    out.insert(out.end(), package->begin(), package->end());
    return out;
}

Outcome<void> Dave::set_external_sender(ByteView package) {
    if (!session_.set_external_sender(package)) return fail("DAVE external sender validation failed");
    return {};
}

// Returns true when the participants changed and media was stopped for it, false when nothing
// changed or in passthrough. Ids already listed are skipped, so repeated announcements are
// harmless.
Outcome<bool> Dave::connect(std::span<const std::uint64_t> user_ids) {
    if (user_ids.size() > kMaxParticipants || holds({user_ids.begin(), user_ids.end()}, 0))
        return fail("Voice participants do not match this call");
    // Works on copies so that a refusal halfway changes nothing. With 127 known users and two new
    // ids, the first brings the copy to 128, the second is refused, and neither is stored.
    auto known = known_;
    auto connected = connected_;
    for (std::uint64_t id : user_ids) {
        if (!holds(known, id)) {
            if (known.size() >= kMaxParticipants) return fail("Voice channel exceeds the participant limit");
            known.push_back(id);
        }
        if (!holds(connected, id)) connected.push_back(id);
    }
    if (known == known_ && connected == connected_) return false;
    known_ = std::move(known);
    connected_ = std::move(connected);
    if (passthrough_) return false;
    sole_member_waiting_ = false;
    media_ready_ = false;
    return true;
}

// Returns true when a list changed and media was stopped. Removing our own id is an error instead,
// because the call is over for this device.
Outcome<bool> Dave::disconnect(std::uint64_t user_id) {
    if (user_id == own_user_id_) return fail("Discord removed this device from the call");
    if (passthrough_) {
        std::erase(known_, user_id);
        std::erase(connected_, user_id);
        return false;
    }
    std::size_t removed = 0;
    // A user still in the MLS group stays known after leaving, because check_group() fails on any
    // member who is not. retain_participants() drops the id once the group no longer contains it.
    if (!is_group_member(user_id)) removed += std::erase(known_, user_id);
    removed += std::erase(connected_, user_id);
    if (removed == 0) return false;
    sole_member_waiting_ = false;
    media_ready_ = false;
    return true;
}

bool Dave::contains(std::uint64_t user_id) const {
    if (passthrough_) return user_id != 0;
    return holds(known_, user_id);
}

bool Dave::is_group_member(std::uint64_t user_id) const {
    const auto members = session_.member_user_ids();
    return members && holds(*members, user_id);
}

bool Dave::others_connected() const {
    return std::any_of(connected_.begin(), connected_.end(), [&](std::uint64_t id) { return id != own_user_id_; });
}

// Decodes the whole batch before the session sees it, so one bad message refuses the batch without
// touching the group. Each message must be a public proposal from the external sender at index 0.
Outcome<void> Dave::precheck_append(ByteView rest) const {
    ByteView content;
    try {
        mls::Reader outer(rest);
        content = outer.vector_view();
        // Bytes after the outer vector are an error, not ignored.
        outer.expect_end();
    } catch (const mls::DecodeError&) {
        return fail("Invalid DAVE proposal vector");
    }
    mls::Reader messages(content);
    for (std::size_t count = 0; !messages.empty(); ++count) {
        // Checked before decoding, so 256 messages pass and the presence of a 257th ends the loop
        // without parsing it.
        if (count == kMaxProposalMessages) return fail("Too many DAVE proposals");
        mls::MlsMessage message;
        try {
            decode(messages, message);
        } catch (const mls::DecodeError&) {
            return fail("Invalid MLS proposal message");
        }
        const auto* public_message = std::get_if<mls::PublicMessage>(&message.body);
        if (!public_message) return fail("DAVE requires external public proposals");
        const auto& content_of = public_message->content;
        if (content_of.content_type != mls::ContentType::proposal || content_of.sender.type != mls::SenderType::external ||
            content_of.sender.index != 0)
            return fail("DAVE proposal was not sent by the external sender");
    }
    return {};
}

// The first payload byte picks the operation, 0 or 1, and the rest goes to the session. An empty
// optional is a success with nothing to send, as when there is no group yet; otherwise the result
// is the reply holding our commit and, if there is one, the welcome.
Outcome<std::optional<std::vector<std::uint8_t>>> Dave::proposals(ByteView payload) {
    if (payload.size() > kMaxSignalingPayload) return fail("DAVE proposals exceed the signaling budget");
    if (!session_.has_group()) return std::optional<std::vector<std::uint8_t>>{};
    if (payload.empty()) return fail("Truncated DAVE proposal");
    const std::uint8_t operation = payload[0];
    if (operation > 1) return fail("Unsupported DAVE proposal operation");
    const ByteView rest = payload.subspan(1);
    if (operation == 0) {
        // Only operation 0 carries full proposal messages in the form that precheck_append()
        // decodes.
        if (auto ok = precheck_append(rest); !ok) return std::unexpected(ok.error());
    }
    auto result = session_.process_proposals(static_cast<ProposalOperation>(operation), rest, known_);
    if (!result) return fail("DAVE proposal validation failed");

    // Looks at the whole queue after processing, since proposals accumulate over calls and a batch
    // that is fine alone can push the total over the limit.
    const auto queued = session_.queued_proposals();
    if (queued.size() > mls::kMaxProposalsPerCommit ||
        std::any_of(queued.begin(), queued.end(), [](const QueuedProposalInfo& q) {
            return q.kind == ProposalKind::other || !q.external || q.sender_index != 0 || !q.by_reference;
        }))
        return fail("Disallowed DAVE proposal");

    if (!*result) {
        // With no commit to offer, an earlier one is stale and must not match in group_changed().
        proposed_commit_.reset();
        return std::optional<std::vector<std::uint8_t>>{};
    }
    // Remembered so that group_changed() can compare the group's first commit with it byte for
    // byte.
    proposed_commit_ = (*result)->commit;
    std::vector<std::uint8_t> reply{28};
    reply.insert(reply.end(), (*result)->commit.begin(), (*result)->commit.end());
    if ((*result)->welcome) reply.insert(reply.end(), (*result)->welcome->begin(), (*result)->welcome->end());
    if (reply.size() > kMaxSignalingPayload) return fail("DAVE response exceeds call budget");
    return std::optional{std::move(reply)};
}

// Counts group changes and resets together. The first 1024 calls succeed, as before runs from 0 to
// 1023, and later ones fail.
Outcome<void> Dave::charge_transition() {
    // Stops the counter at its maximum; one more increment would wrap it to 0 and grant a fresh
    // budget.
    if (transition_count_ == UINT16_MAX) return fail("Call key transition budget exhausted");
    const std::uint16_t before = transition_count_++;
    if (before >= kTransitionBudget) return fail("Call key transition budget exhausted; rejoin the call");
    return {};
}

// Returns the transition id when the group has changed. The payload is a two-byte id followed by
// the commit or welcome, hence the minimum of 3 bytes.
Outcome<std::uint16_t> Dave::group_changed(GroupMessageKind kind, ByteView payload) {
    if (payload.size() < 3 || payload.size() > kMaxSignalingPayload) return fail("Truncated DAVE group transition");
    sole_member_waiting_ = false;
    const bool was_media_ready = media_ready_;
    // Cleared before any check, so each failure below leaves media stopped. The former value comes
    // back only after the new group has passed.
    media_ready_ = false;
    if (auto ok = charge_transition(); !ok) return std::unexpected(ok.error());
    // The id is big-endian: bytes 0x01 0x02 give 258.
    const auto transition_id = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
    const ByteView message = payload.subspan(2);
    if (kind == GroupMessageKind::commit) {
        // At epoch 0 the group is still our own initial one, so only the commit we proposed
        // ourselves may move it on. Later epochs may be advanced by another member's commit.
        if (session_.has_group() && session_.epoch() == 0 &&
            !(proposed_commit_ && equal(*proposed_commit_, message)))
            return fail("Initial DAVE commit differs from the locally proposed commit");
        if (!session_.process_commit(message, now_())) return fail("DAVE commit validation failed");
    } else {
        if (!session_.process_welcome(message, now_())) return fail("DAVE welcome validation failed");
    }
    if (auto problem = check_group()) return std::unexpected(*problem);
    proposed_commit_.reset();
    retain_participants();
    // Must be set before execute(0) below, which rejects an id that is neither prepared nor
    // pending.
    pending_ = transition_id;
    if (transition_id != 0) {
        // The sending key is not switched until execute() runs, so media that was flowing can go
        // on in the meantime.
        media_ready_ = was_media_ready;
        return transition_id;
    }
    if (auto ok = execute(0); !ok) return std::unexpected(ok.error());
    return std::uint16_t{0};
}

// Completes a transition announced as prepared, pending or both; other ids are errors. On success
// media is ready and the new sending key is active.
Outcome<void> Dave::execute(std::uint16_t transition_id) {
    const bool concerns_prepared = prepared_ == transition_id;
    const bool concerns_pending = pending_ == transition_id;
    if (!concerns_prepared && !concerns_pending) return fail("Unexpected DAVE encryption transition");
    if (concerns_prepared) prepared_.reset();
    if (!session_.ready()) {
        // A prepared transition may arrive before the session has usable keys. It is then used up
        // without turning media on.
        if (concerns_prepared) return {};
        return fail("Unexpected DAVE encryption transition");
    }
    // A different group change is still waiting, so the new key must not be activated under this
    // id. Only the prepared mark has been consumed.
    if (pending_ && *pending_ != transition_id) return {};
    if (auto problem = check_group()) return std::unexpected(*problem);
    // Cleared only after the group check, so a failed check leaves the transition pending.
    pending_.reset();
    media_ready_ = true;
    session_.activate_send_key();
    return {};
}

// Starts the session over with the same identity, user and channel. It costs one unit of the
// transition budget, which bounds how often a call can be reset. Media stays off until something
// sets it ready again.
Outcome<void> Dave::reinitialize() {
    if (auto ok = charge_transition(); !ok) return ok;
    sole_member_waiting_ = false;
    media_ready_ = false;
    pending_.reset();
    prepared_.reset();
    proposed_commit_.reset();
    if (!session_.reinitialize(kDaveProtocolVersion, own_user_id_, channel_id_, identity_->signing_key))
        return fail("DAVE reset failed");
    retain_participants();
    return {};
}

Outcome<void> Dave::enter_sole_member_waiting() {
    if (others_connected()) return fail("Cannot enter sole member waiting with peers announced");
    // A valid group still at epoch 0 is reused as it is; otherwise a reset is made, which costs
    // budget.
    if (!session_.has_group() || session_.epoch() != 0 || check_group()) {
        if (auto ok = reinitialize(); !ok) return ok;
    }
    if (auto problem = check_group()) return std::unexpected(*problem);
    if (others_connected() || !session_.has_group() || session_.epoch() != 0)
        return fail("Unexpected sole-member DAVE transition");
    pending_.reset();
    prepared_.reset();
    media_ready_ = false;
    sole_member_waiting_ = true;
    return {};
}

// Returns a description of the problem, or no value if the group is valid: its id must encode this
// channel, and it must contain us and no more than 128 members.
std::optional<std::string> Dave::check_group() const {
    if (!session_.has_group()) return "DAVE group is missing";
    const auto members = session_.member_user_ids();
    if (!members) return "DAVE members are missing";
    const Bytes expected_id = user_id_identity(channel_id_);  // the channel id, 8 bytes big-endian
    bool ok = equal(session_.group_id(), expected_id) && !members->empty() && members->size() <= kMaxParticipants &&
              holds(*members, own_user_id_);
    for (std::size_t i = 0; ok && i < members->size(); ++i) {
        const std::uint64_t id = (*members)[i];
        // Each member must be a known user, or just non-zero in passthrough, and must not occur
        // again later in the list. For members 7, 9, 7 the search after index 0 finds the second 7
        // and the check fails.
        ok = (passthrough_ ? id != 0 : holds(known_, id)) &&
             std::find(members->begin() + static_cast<std::ptrdiff_t>(i) + 1, members->end(), id) == members->end();
    }
    if (!ok) return "DAVE group does not match the authenticated call participants";
    return std::nullopt;
}

// Forgets users who are neither connected nor in the group. One who left keeps the entry until a
// commit removes them, and our own id is never dropped.
void Dave::retain_participants() {
    const auto members = session_.member_user_ids().value_or(std::vector<std::uint64_t>{});
    std::erase_if(known_, [&](std::uint64_t id) {
        return id != own_user_id_ && !holds(connected_, id) && !holds(members, id);
    });
}

Outcome<std::vector<std::uint8_t>> Dave::encrypt_opus(ByteView frame) {
    if (passthrough_) return copy_of(frame);
    auto sealed = session_.encrypt(MediaType::audio, Codec::opus, frame);
    if (!sealed) return fail("DAVE audio encryption failed");
    return std::move(*sealed);
}

Outcome<std::vector<std::uint8_t>> Dave::encrypt_h264(ByteView frame) {
    if (passthrough_) return copy_of(frame);
    auto sealed = session_.encrypt(MediaType::video, Codec::h264, frame);
    if (!sealed && sealed.error() == SealFailure::trailer_overflow) return std::vector<std::uint8_t>{};
    if (!sealed) return fail("DAVE H264 encryption failed");
    return std::move(*sealed);
}

Outcome<std::vector<std::uint8_t>> Dave::decrypt(std::uint64_t user_id, MediaType media, ByteView frame) {
    if (passthrough_) return copy_of(frame);
    // The current time goes along because frames from an earlier epoch can still be opened for a
    // limited period after a transition.
    auto plain = session_.decrypt(user_id, media, frame, now_());
    if (!plain) return fail("DAVE decryption failed");
    return std::move(*plain);
}

bool h264_contains_idr(ByteView frame) {
    // Writing the bound as i + 3 avoids unsigned wraparound on frames shorter than four bytes.
    // Four-byte start codes are found too, since they end in the same 0, 0, 1. The low five bits
    // of the next byte are the NAL type: 0x65 gives 5, an IDR slice, while 0x41 gives 1.
    for (std::size_t i = 0; i + 3 < frame.size(); ++i)
        if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 1 && (frame[i + 3] & 0x1F) == 5) return true;
    return false;
}

std::optional<OpenedVideoFrame> decrypt_video_frame(VideoReceivers& receivers, Dave& dave, std::uint64_t user_id,
                                                    ByteView frame, bool force,
                                                    const std::function<bool(ByteView)>& contains_idr) {
    // In passthrough any non-zero user id is accepted; otherwise the sender must be a known
    // participant.
    if (!(dave.passthrough() && user_id != 0) && !dave.contains(user_id)) return std::nullopt;
    std::vector<std::uint8_t> plain;
    if (dave.passthrough()) {
        plain = copy_of(frame);
    } else {
        auto opened = dave.decrypt(user_id, MediaType::video, frame);
        if (!opened) {
            // Later frames may refer to the one just lost, so the receiver is told to wait for a
            // keyframe.
            receivers.require_keyframe(user_id);
            return std::nullopt;
        }
        plain = std::move(*opened);
    }
    const bool keyframe = contains_idr(plain);
    // accept() stands first so that it runs even when force is set and the receiver's state
    // follows each opened frame. Force only overrides a refusal.
    if (!receivers.accept(user_id, keyframe) && !force) return std::nullopt;
    return OpenedVideoFrame{std::move(plain), user_id, keyframe};
}

}  // namespace voice::dave
