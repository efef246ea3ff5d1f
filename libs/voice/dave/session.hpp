#pragma once

// The DAVE session: one call's MLS group with the voice server as external
// sender, the client's key packages and commits, and the media keys of every
// member derived from the group's exporter.

#include "voice/dave/frame.hpp"
#include "voice/dave/mls/group.hpp"

#include <expected>
#include <map>
#include <span>

namespace voice::dave {

inline constexpr std::uint16_t kDaveProtocolVersion = 1;

enum class ProposalOperation : std::uint8_t { append = 0, revoke = 1 };
enum class ProposalKind { add, remove, other };

struct QueuedProposalInfo {
    ProposalKind kind;
    bool external;              // sent by an external sender
    std::uint32_t sender_index;  // leaf or external-sender index
    bool by_reference;
};

struct CommitAndWelcome {
    Bytes commit;                  // MLSMessage(PublicMessage)
    std::optional<Bytes> welcome;  // the bare Welcome, as opcodes 28 and 30 carry it
};

// A user id as a basic credential holds it: 8 bytes, big-endian.
Bytes user_id_identity(std::uint64_t user_id);
std::optional<std::uint64_t> identity_user_id(ByteView identity);

class Session {
public:
    static mls::Result<Session> create(std::uint16_t protocol_version, std::uint64_t own_user_id,
                                       std::uint64_t channel_id, const P256Key& signing_key);

    mls::Result<Bytes> key_package();
    mls::Result<void> set_external_sender(ByteView package);
    // Queues (append) or withdraws (revoke) proposals, then commits what is queued.
    mls::Result<std::optional<CommitAndWelcome>> process_proposals(ProposalOperation operation, ByteView payload,
                                                                   std::span<const std::uint64_t> known_users);
    mls::Result<void> process_commit(ByteView message, Clock::time_point now);
    // A bare Welcome (no MLSMessage header).
    mls::Result<void> process_welcome(ByteView welcome, Clock::time_point now);
    mls::Result<void> reinitialize(std::uint16_t protocol_version, std::uint64_t own_user_id, std::uint64_t channel_id,
                                   const P256Key& signing_key);
    // Starts sending under the newest group's key (a transition executes).
    void activate_send_key();
    // Zeroes the receive keys whose retention ended, also for senders that went quiet.
    void expire_keys(Clock::time_point now);
    std::size_t receive_ratchet_count() const;

    std::expected<std::vector<std::uint8_t>, SealFailure> encrypt(MediaType media, Codec codec, ByteView frame);
    mls::Result<std::vector<std::uint8_t>> decrypt(std::uint64_t user_id, MediaType media, ByteView frame,
                                                   Clock::time_point now);

    bool has_group() const { return group_.has_value(); }
    std::uint64_t epoch() const { return group_ ? group_->epoch() : 0; }
    Bytes group_id() const { return group_ ? group_->group_id() : Bytes{}; }
    std::optional<std::vector<std::uint64_t>> member_user_ids() const;
    std::vector<QueuedProposalInfo> queued_proposals() const;
    // Holds a group established by a commit or welcome, whose keys can encrypt media.
    bool ready() const { return group_ && group_->epoch() > 0; }
    const mls::Group* group() const { return group_ ? &*group_ : nullptr; }

private:
    Session() = default;
    void create_own_group();
    void install_receive_keys(Clock::time_point now);

    std::uint64_t own_user_id_ = 0;
    std::uint64_t channel_id_ = 0;
    P256Key signing_key_;
    std::optional<mls::ExternalSender> external_sender_;
    std::optional<mls::KeyPackageSecrets> join_package_;
    std::optional<mls::Group> group_;
    std::optional<mls::Group::Committed> pending_commit_;
    std::optional<mls::HashRatchet> staged_send_ratchet_;
    FrameEncryptor encryptor_;
    std::map<std::uint64_t, FrameDecryptor> decryptors_;
};

}  // namespace voice::dave
