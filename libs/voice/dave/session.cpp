/*
 * Runs one call's MLS group and turns each epoch it reaches into media keys. An external sender
 * starts a group of one. Proposals are then queued and answered with a pending commit, and a
 * commit or welcome replaces the group. Both of those end in install_receive_keys, which adds
 * receive keys at once but only stages the send key until activate_send_key runs. A pending commit
 * belongs to the exact group it was built on, so code that replaces the group also drops it.
 */
#include "voice/dave/session.hpp"

#include <algorithm>

namespace voice::dave {
namespace {

using mls::Result;

std::unexpected<std::string> fail(std::string what) { return std::unexpected(std::move(what)); }

// Most significant byte first: channel 258 becomes six zero bytes, then 01 02. User ids share this
// encoding through user_id_identity.
Bytes channel_group_id(std::uint64_t channel_id) {
    Bytes id(8);
    for (int i = 0; i < 8; ++i) id[i] = static_cast<std::uint8_t>(channel_id >> (8 * (7 - i)));
    return id;
}

}  // namespace

Bytes user_id_identity(std::uint64_t user_id) { return channel_group_id(user_id); }

std::optional<std::uint64_t> identity_user_id(ByteView identity) {
    // Another length cannot be a user id, and callers treat the empty result as a foreign
    // identity.
    if (identity.size() != 8) return std::nullopt;
    std::uint64_t id = 0;
    for (auto b : identity) id = id << 8 | b;
    return id;
}

Result<Session> Session::create(std::uint16_t protocol_version, std::uint64_t own_user_id, std::uint64_t channel_id,
                                const P256Key& signing_key) {
    if (protocol_version != kDaveProtocolVersion) return fail("unsupported protocol version");
    if (!signing_key.has_private()) return fail("signing key without its private half");
    Session s;
    s.own_user_id_ = own_user_id;
    s.channel_id_ = channel_id;
    s.signing_key_ = signing_key;
    return s;
}

Result<Bytes> Session::key_package() {
    // The secrets stay here for process_welcome. A second call replaces them, so a welcome made
    // for the earlier package can no longer be joined.
    join_package_ = mls::make_key_package(signing_key_, user_id_identity(own_user_id_));
    return mls::encoded(join_package_->key_package);
}

// Needs external_sender_ to be set, as it is dereferenced unchecked; both callers make sure of it.
// The group gets a key package of its own, so a join package already handed out stays usable.
void Session::create_own_group() {
    mls::Writer senders;
    senders.nested([&](mls::Writer& w) { encode(w, *external_sender_); });
    mls::Extensions extensions{
        mls::Extension{static_cast<std::uint16_t>(mls::ExtensionType::external_senders), senders.take()}};
    const auto own = mls::make_key_package(signing_key_, user_id_identity(own_user_id_));
    group_ = mls::Group::create(channel_group_id(channel_id_), own, signing_key_, std::move(extensions));
    pending_commit_.reset();
}

Result<void> Session::set_external_sender(ByteView package) {
    // The sender is stored only after its key and credential pass, so a refused package leaves the
    // previous one in place.
    try {
        auto sender = mls::decoded<mls::ExternalSender>(package);
        if (!P256Key::from_public(sender.signature_key)) return fail("external sender key is not a P-256 point");
        if (sender.credential.type != mls::CredentialType::basic) return fail("external sender credential");
        external_sender_ = std::move(sender);
    } catch (const mls::DecodeError&) {
        return fail("malformed external sender");
    }
    // An existing group keeps the senders it was created with. A new sender then matters to the
    // check in process_welcome and to the next reinitialize.
    if (!group_) create_own_group();
    return {};
}

Result<std::optional<CommitAndWelcome>> Session::process_proposals(ProposalOperation operation, ByteView payload,
                                                                   std::span<const std::uint64_t> known_users) {
    if (!group_) return fail("no group");
    // Proposals are applied to a copy, so an error at a later item leaves the group and its
    // pending commit as they were.
    mls::Group next = *group_;
    try {
        mls::Reader outer(payload);
        mls::Reader items(outer.vector_view());
        // The payload must be one length-prefixed list and nothing more.
        outer.expect_end();
        std::size_t count = 0;
        while (!items.empty()) {
            // Counts appended and revoked items alike; the item that reaches the limit still
            // passes and the next one fails.
            if (++count > mls::kMaxProposalsPerCommit) return fail("too many proposals");
            if (operation == ProposalOperation::revoke) {
                // Revoke names queued proposals by reference: nothing else is accepted.
                if (!next.revoke_proposal(items.vector_view())) return fail("revoked proposal is not queued");
                continue;
            }
            mls::MlsMessage message;
            decode(items, message);
            auto* proposal = std::get_if<mls::PublicMessage>(&message.body);
            if (!proposal || proposal->content.content_type != mls::ContentType::proposal)
                return fail("not a public proposal");
            const mls::Proposal& p = *proposal->content.proposal;
            if (p.type == mls::ProposalType::add) {
                // An add is accepted only for a basic credential whose 8-byte identity names one
                // of known_users, so the server cannot bring in someone the caller does not know
                // of.
                const auto user = identity_user_id(p.add->leaf_node.credential.identity);
                if (p.add->leaf_node.credential.type != mls::CredentialType::basic || !user ||
                    std::find(known_users.begin(), known_users.end(), *user) == known_users.end())
                    return fail("added member is not a participant of the call");
            } else if (p.type != mls::ProposalType::remove) {
                return fail("only adds and removes are accepted");
            }
            if (auto ok = next.handle_proposal(*proposal); !ok) return fail(ok.error());
        }
    } catch (const mls::DecodeError& e) {
        return fail(std::string("malformed proposals: ") + e.what());
    }
    group_ = std::move(next);
    // The old commit covers the previous set of proposals, so it goes even when nothing is left to
    // commit.
    pending_commit_.reset();
    // Success with an empty optional: revoking the last proposal leaves nothing to send.
    if (group_->proposals().empty()) return std::optional<CommitAndWelcome>{};
    auto committed = group_->commit();
    if (!committed) return fail(committed.error());
    // The commit is not applied yet. group_ stays in the current epoch until process_commit
    // receives this message or a competing one.
    pending_commit_ = std::move(*committed);
    return std::optional<CommitAndWelcome>{CommitAndWelcome{pending_commit_->commit_message, pending_commit_->welcome}};
}

Result<void> Session::process_commit(ByteView message, Clock::time_point now) {
    if (!group_) return fail("no group");
    // Our own commit is recognised by its bytes, and the state saved when it was made is taken
    // over. Any other message, even ours with one bit changed, goes through handle_commit instead.
    if (pending_commit_ && equal(pending_commit_->commit_message, message)) {
        group_ = std::move(pending_commit_->next);  // our own commit won
    } else {
        try {
            const auto decoded = mls::decoded<mls::MlsMessage>(message);
            const auto* commit = std::get_if<mls::PublicMessage>(&decoded.body);
            if (!commit) return fail("commit is not a public message");
            auto next = group_->handle_commit(*commit);
            if (!next) return fail(next.error());
            group_ = std::move(*next);
        } catch (const mls::DecodeError& e) {
            return fail(std::string("malformed commit: ") + e.what());
        }
    }
    pending_commit_.reset();
    install_receive_keys(now);
    return {};
}

Result<void> Session::process_welcome(ByteView welcome, Clock::time_point now) {
    if (!join_package_) return fail("no key package to join with");
    try {
        auto joined = mls::Group::join(mls::bare_welcome(welcome), *join_package_, signing_key_);
        if (!joined) return fail(joined.error());
        // Checked before group_ is assigned, so a refused welcome leaves both the group and the
        // join package untouched. Without a stored sender there is nothing to compare with.
        if (external_sender_) {
            const auto senders = joined->external_senders();
            if (senders.empty() || !(senders.front() == *external_sender_)) return fail("welcome names another external sender");
        }
        group_ = std::move(*joined);
    } catch (const mls::DecodeError& e) {
        return fail(std::string("malformed welcome: ") + e.what());
    }
    pending_commit_.reset();
    // A key package serves one join; a further welcome needs a new key_package call first.
    join_package_.reset();
    install_receive_keys(now);
    return {};
}

// Must run after group_ holds the new epoch, since each ratchet is derived from it. Members whose
// identity is not a user id get no keys.
void Session::install_receive_keys(Clock::time_point now) {
    std::set<std::uint64_t> members;
    for (const auto& [leaf, identity] : group_->member_identities()) {
        const auto user = identity_user_id(identity);
        if (!user) continue;
        members.insert(*user);
        if (*user == own_user_id_) {
            // Only staged: the encryptor goes on with the old key until the transition executes,
            // so peers that have not switched yet can still decrypt.
            staged_send_ratchet_ = sender_key_ratchet(*group_, *user);
        } else {
            decryptors_[*user].add_ratchet(sender_key_ratchet(*group_, *user), now);
        }
    }
    // Senders no longer in the group are retired rather than erased, so their frames still in
    // flight can be opened until retention ends.
    for (auto& [user, decryptor] : decryptors_)
        if (!members.contains(user)) decryptor.retire(now);
    expire_keys(now);
}

void Session::expire_keys(Clock::time_point now) {
    for (auto it = decryptors_.begin(); it != decryptors_.end();) {
        it->second.expire(now);
        // erase returns the following iterator; incrementing the erased one would be invalid.
        it = it->second.ratchet_count() == 0 ? decryptors_.erase(it) : std::next(it);
    }
}

std::size_t Session::receive_ratchet_count() const {
    std::size_t count = 0;
    for (const auto& [user, decryptor] : decryptors_) count += decryptor.ratchet_count();
    return count;
}

void Session::activate_send_key() {
    // With nothing staged the call changes nothing, so repeating it keeps the current key.
    if (staged_send_ratchet_) {
        encryptor_.set_ratchet(std::move(*staged_send_ratchet_));
        staged_send_ratchet_.reset();
    }
}

// Keeps external_sender_, from which the new group is built straight away, and decryptors_, so
// frames under earlier keys can still be opened. The send side is reset, and the next commit or
// welcome has to stage a new key.
Result<void> Session::reinitialize(std::uint16_t protocol_version, std::uint64_t own_user_id, std::uint64_t channel_id,
                                   const P256Key& signing_key) {
    if (protocol_version != kDaveProtocolVersion) return fail("unsupported protocol version");
    own_user_id_ = own_user_id;
    channel_id_ = channel_id;
    signing_key_ = signing_key;
    group_.reset();
    pending_commit_.reset();
    join_package_.reset();
    staged_send_ratchet_.reset();
    encryptor_ = FrameEncryptor{};
    if (external_sender_) create_own_group();
    return {};
}

std::expected<std::vector<std::uint8_t>, SealFailure> Session::encrypt(MediaType media, Codec codec, ByteView frame) {
    // Opus silence passes as it is, even before a send key exists; decrypt has the matching
    // exception ahead of its key lookup.
    if (media == MediaType::audio && equal(frame, kOpusSilence)) return std::vector<std::uint8_t>(frame.begin(), frame.end());
    return encryptor_.encrypt(codec, frame);
}

Result<std::vector<std::uint8_t>> Session::decrypt(std::uint64_t user_id, MediaType media, ByteView frame,
                                                   Clock::time_point now) {
    if (media == MediaType::audio && equal(frame, kOpusSilence)) return std::vector<std::uint8_t>(frame.begin(), frame.end());
    const auto it = decryptors_.find(user_id);
    if (it == decryptors_.end()) return fail("no key for this user");
    auto plain = it->second.decrypt(frame, now);
    if (!plain) return fail("frame does not decrypt");
    return std::move(*plain);
}

std::optional<std::vector<std::uint64_t>> Session::member_user_ids() const {
    if (!group_) return std::nullopt;
    std::vector<std::uint64_t> ids;
    for (const auto& [leaf, identity] : group_->member_identities()) {
        const auto user = identity_user_id(identity);
        // One unreadable identity voids the whole list, so a caller never takes a partial list for
        // the full membership.
        if (!user) return std::nullopt;
        ids.push_back(*user);
    }
    return ids;
}

std::vector<QueuedProposalInfo> Session::queued_proposals() const {
    std::vector<QueuedProposalInfo> out;
    if (!group_) return out;
    for (const auto& q : group_->proposals()) {
        const ProposalKind kind = q.proposal.type == mls::ProposalType::add      ? ProposalKind::add
                                  : q.proposal.type == mls::ProposalType::remove ? ProposalKind::remove
                                                                                 : ProposalKind::other;
        out.push_back({kind, q.sender.type == mls::SenderType::external, q.sender.index, true});
    }
    return out;
}

}  // namespace voice::dave
