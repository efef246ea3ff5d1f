#pragma once

// One member's view of an MLS group (RFC 9420) as DAVE uses it: public
// handshake messages, external senders, adds and removes by reference,
// TreeKEM paths, Welcome with the ratchet tree, and the exporter.

#include "voice/dave/mls/key_schedule.hpp"
#include "voice/dave/mls/ratchet_tree.hpp"

#include <expected>
#include <string>

namespace voice::dave::mls {

// The private keys a client holds for one key package.
struct KeyPackageSecrets {
    KeyPackage key_package;
    P256Key init_key;
    P256Key leaf_key;
};

// A key package for a basic credential, signed with `signature_key`.
KeyPackageSecrets make_key_package(const P256Key& signature_key, ByteView identity);

// A proposal from an external sender (the voice server) as an
// MLSMessage(PublicMessage), signed with that sender's key.
Bytes external_proposal(ByteView group_id, std::uint64_t epoch, std::uint32_t sender_index, const Proposal& proposal,
                        const P256Key& signer);

// A member's new leaf (from an Update or a commit's path) must come from the
// same client: the expected source, a valid signature for this group and leaf,
// and the credential (the user id) it had.
bool valid_leaf_replacement(const LeafNode& current, const LeafNode& replacement, LeafNodeSource source,
                            ByteView group_id, tree::LeafIndex index);

struct ExternalPsk {
    Bytes id;
    Bytes secret;
};

// psk_secret over PreSharedKeyIDs with their secrets (RFC 9420 section 8.4).
struct PskInputEntry {
    Bytes encoded_id;  // the PreSharedKeyID as encoded
    Bytes secret;
};
Bytes psk_secret(const std::vector<PskInputEntry>& psks);

struct QueuedProposal {
    Bytes reference;
    Proposal proposal;
    Sender sender;
};

template <class T>
using Result = std::expected<T, std::string>;

// A Welcome as DAVE carries it: bare, starting with the cipher suite (00 02),
// not wrapped in an MLSMessage. Throws DecodeError for trailing bytes or
// another cipher suite, so a framed Welcome (00 01 00 03 ...) is refused.
Welcome bare_welcome(ByteView bytes);

class Group {
public:
    // A new group holding the creator alone, at epoch 0.
    static Group create(Bytes group_id, const KeyPackageSecrets& own, const P256Key& signature_key,
                        Extensions context_extensions);
    // Joins from a Welcome; `tree` when the Welcome's GroupInfo carries none.
    static Result<Group> join(const Welcome& welcome, const KeyPackageSecrets& own, const P256Key& signature_key,
                              const RatchetTree* tree = nullptr, const std::vector<ExternalPsk>& psks = {});

    // Verifies and queues a proposal sent as a public message.
    Result<void> handle_proposal(const PublicMessage& message);
    // Withdraws a queued proposal; false when none has this reference.
    bool revoke_proposal(ByteView reference);
    // Verifies and applies another member's commit; the result is the next epoch.
    Result<Group> handle_commit(const PublicMessage& message, const std::vector<ExternalPsk>& psks = {}) const;

    struct Committed;
    // Commits every queued proposal (by reference).
    Result<Committed> commit(bool force_path = false) const;

    Bytes export_secret(std::string_view label, ByteView context, std::size_t length) const {
        return mls_export(secrets_.exporter_secret, label, context, length);
    }

    const GroupContext& context() const { return context_; }
    std::uint64_t epoch() const { return context_.epoch; }
    const Bytes& group_id() const { return context_.group_id; }
    const RatchetTreeState& tree() const { return tree_; }
    const std::vector<QueuedProposal>& proposals() const { return proposals_; }
    const Bytes& epoch_authenticator() const { return secrets_.epoch_authenticator; }
    std::vector<ExternalSender> external_senders() const;
    // Members' basic-credential identities by leaf index.
    std::vector<std::pair<tree::LeafIndex, Bytes>> member_identities() const;

private:
    Group() = default;

    Result<void> verify_member_content(const PublicMessage& message) const;
    // Moves to the next epoch after a commit and returns its confirmation tag.
    Bytes advance(const FramedContent& content, ByteView signature, ByteView commit_secret, ByteView psk_secret);
    void prune_keys();
    void remember_resumption_psk();

    GroupContext context_;
    RatchetTreeState tree_;
    TreePrivateKeys keys_;
    tree::LeafIndex own_leaf_ = 0;
    P256Key signature_key_;
    EpochSecrets secrets_;
    Bytes interim_transcript_hash_;
    std::vector<QueuedProposal> proposals_;
    std::map<std::uint64_t, Bytes> resumption_psks_;
};

struct Group::Committed {
    Bytes commit_message;          // MLSMessage(PublicMessage)
    std::optional<Bytes> welcome;  // the bare Welcome, when members were added
    Group next;
};

}  // namespace voice::dave::mls
