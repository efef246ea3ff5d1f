/*
 * Carries an MLS group from epoch to epoch: it creates or joins one, queues checked proposals, and
 * builds or processes the commits that apply them. A commit's proposals change a copy of the tree,
 * an optional path brings new keys and a commit secret, and advance() mixes that secret into the
 * next epoch's secrets. handle_commit() and commit() are const and return the next state as a new
 * Group, so a failed commit leaves the current one as it was. Inside, broken rules throw, and
 * guarded() turns them into error results.
 */
#include "voice/dave/mls/group.hpp"

#include "voice/dave/mls/framing.hpp"
#include "voice/dave/mls/primitives.hpp"

#include <algorithm>

namespace voice::dave::mls {

using tree::LeafIndex;
using tree::NodeIndex;

namespace {

struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void require(bool condition, const char* what) {
    if (!condition) throw ProtocolError(what);
}

// Runs f and turns what it throws into an error string. Both specific types derive from
// std::exception, so their handlers must come before the general one, or their messages would all
// read as refused.
template <class F>
auto guarded(F&& f) -> Result<decltype(f())> {
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            return {};
        } else {
            return f();
        }
    } catch (const ProtocolError& e) {
        return std::unexpected(std::string(e.what()));
    } catch (const DecodeError& e) {
        return std::unexpected(std::string("malformed: ") + e.what());
    } catch (const std::exception& e) {
        // A budget of the tree or a primitive refused the input: never an exception for the caller.
        return std::unexpected(std::string("refused: ") + e.what());
    }
}

Capabilities default_capabilities() {
    Capabilities c;
    c.versions = {kProtocolVersion};
    c.cipher_suites = {kCipherSuite};
    c.credentials = {static_cast<std::uint16_t>(CredentialType::basic)};
    return c;
}

const Bytes& node_public_key(const TreeNode& node) {
    return node.leaf ? node.leaf->encryption_key : node.parent->encryption_key;
}

// Keeps the identifier's exact wire bytes beside the decoded form, since psk_secret() puts those
// bytes into its label.
struct PskId {
    Bytes encoded;
    PreSharedKeyId id;
};

PskId read_psk_id(Reader& r) {
    const std::size_t start = r.position();
    PskId psk;
    decode(r, psk.id);
    psk.encoded = to_bytes(r.consumed_since(start));
    return psk;
}

// Resumption secrets of the group's recent epochs.
using ResumptionPsks = std::map<std::uint64_t, Bytes>;
constexpr std::size_t kKeptResumptionPsks = 8;

// Finds the secret behind a PSK identifier or throws. Type 2 names an epoch of this same group and
// is looked up among the kept resumption secrets; other types are matched by psk_id against the
// caller's list. join() passes an empty resumption map, so there type 2 is refused.
PskInputEntry resolve_psk(const PskId& id, const std::vector<ExternalPsk>& psks, ByteView group_id,
                          const ResumptionPsks& resumption) {
    if (id.id.type == 2) {
        require(equal(id.id.group_id, group_id), "resumption PSK of another group");
        const auto it = resumption.find(id.id.epoch);
        require(it != resumption.end(), "unknown resumption epoch");
        return PskInputEntry{id.encoded, it->second};
    }
    for (const auto& p : psks)
        if (equal(p.id, id.id.psk_id)) return PskInputEntry{id.encoded, p.secret};
    throw ProtocolError("unknown PSK");
}

// A key package carries two signatures by the same key: one over the leaf, one over the whole
// package. The leaf is not yet in a group, so it is checked with an empty group id and index 0,
// the same values make_key_package() signs.
void verify_key_package(const KeyPackage& kp) {
    require(kp.version == kProtocolVersion && kp.cipher_suite == kCipherSuite, "key package suite");
    require(kp.leaf_node.source == LeafNodeSource::key_package, "key package leaf source");
    require(!equal(kp.init_key, kp.leaf_node.encryption_key), "init key reused as leaf key");
    require(verify_with_label(kp.leaf_node.signature_key, "LeafNodeTBS", kp.leaf_node.to_be_signed({}, 0),
                              kp.leaf_node.signature),
            "key package leaf signature");
    require(verify_with_label(kp.leaf_node.signature_key, "KeyPackageTBS", kp.to_be_signed(), kp.signature),
            "key package signature");
}

// What the proposals did, for the rest of the commit. welcomed points into the proposals
// themselves, so they must outlive it: commit() reads it after next.advance() has cleared next's
// queue, which works because list points into this group's own queue.
struct Applied {
    std::set<LeafIndex> added;
    std::vector<std::pair<LeafIndex, const KeyPackage*>> welcomed;
    std::vector<PskInputEntry> psks;
    bool path_required = false;
};

// Applies the proposals of a commit to the tree and the context extensions in
// RFC 9420's order (extensions, updates, removes, adds).
Applied apply_proposals(RatchetTreeState& tree, Extensions& extensions, ByteView group_id,
                        const std::vector<std::pair<const Proposal*, Sender>>& list, LeafIndex committer,
                        const std::vector<ExternalPsk>& external_psks, const ResumptionPsks& resumption) {
    Applied applied;
    // An empty commit has no effect but fresh keys, so it needs a path; a commit with only adds or
    // PSKs does not.
    applied.path_required = list.empty();
    std::set<LeafIndex> touched;
    for (const auto& [p, sender] : list) {
        if (p->type == ProposalType::group_context_extensions) {
            Reader r(p->other);
            decode(r, extensions);
            applied.path_required = true;
        }
    }
    for (const auto& [p, sender] : list) {
        if (p->type != ProposalType::update) continue;
        // The committer renews its leaf through the path, so an update of its own is refused,
        // including one it queued itself before calling commit().
        require(sender.type == SenderType::member && sender.index != committer, "update sender");
        require(touched.insert(sender.index).second, "leaf changed twice");
        const LeafNode& leaf = *p->update;
        const LeafNode* current = tree.leaf(sender.index);
        require(current != nullptr, "update of a blank leaf");
        require(valid_leaf_replacement(*current, leaf, LeafNodeSource::update, group_id, sender.index), "update leaf");
        tree.remove_leaf(sender.index);  // blanks the path; the leaf comes back below
        tree.set_leaf(sender.index, leaf);
        applied.path_required = true;
    }
    for (const auto& [p, sender] : list) {
        if (p->type != ProposalType::remove) continue;
        require(p->removed != committer, "committer removes itself");
        require(tree.leaf(p->removed) != nullptr, "removal of a blank leaf");
        require(touched.insert(p->removed).second, "leaf changed twice");
        tree.remove_leaf(p->removed);
        applied.path_required = true;
    }
    for (const auto& [p, sender] : list) {
        if (p->type == ProposalType::psk) {
            Reader r(p->other);
            applied.psks.push_back(resolve_psk(read_psk_id(r), external_psks, group_id, resumption));
        } else if (p->type != ProposalType::add && p->type != ProposalType::update &&
                   p->type != ProposalType::remove && p->type != ProposalType::group_context_extensions) {
            throw ProtocolError("unsupported proposal type");
        }
    }
    // Adds come last, so a member removed by this commit no longer blocks its signature key and
    // can be added again. Earlier adds are in the tree already, so two adds with one key are
    // refused too.
    for (const auto& [p, sender] : list) {
        if (p->type != ProposalType::add) continue;
        verify_key_package(*p->add);
        for (LeafIndex i = 0; i < tree.leaf_count(); ++i) {
            const LeafNode* leaf = tree.leaf(i);
            require(!leaf || !equal(leaf->signature_key, p->add->leaf_node.signature_key), "duplicate member key");
        }
        const LeafIndex index = tree.add_leaf(p->add->leaf_node);
        applied.added.insert(index);
        applied.welcomed.emplace_back(index, &*p->add);
    }
    return applied;
}

Bytes welcome_key(ByteView welcome_secret) { return expand_with_label(welcome_secret, "key", {}, kAeadKeySize); }
Bytes welcome_nonce(ByteView welcome_secret) { return expand_with_label(welcome_secret, "nonce", {}, kAeadNonceSize); }

// Walks from a's parent to the root and returns the first node that also covers b, the lowest one.
// With 4 leaves, a = 0 and b = 3: node 1 covers nodes 0 to 2, b is node 6, so the root, node 3, is
// returned.
NodeIndex common_ancestor(LeafIndex a, LeafIndex b, std::uint32_t leaves) {
    for (NodeIndex p : tree::direct_path(tree::leaf_node(a), leaves))
        if (tree::in_subtree(tree::leaf_node(b), p)) return p;
    throw ProtocolError("no common ancestor");
}

// A committer's fresh path: new leaf and path keys merged into the tree, the
// path secrets encrypted to the copath (newcomers excluded, they get theirs by Welcome).
struct NewPath {
    UpdatePath path;
    // Filtered path nodes from the leaf up; path_secrets[i] and path.nodes[i] belong to
    // filtered[i].
    std::vector<NodeIndex> filtered;
    std::vector<Bytes> path_secrets;
    Bytes commit_secret;
};

// Starts from a random leaf secret and derives one path secret after another up the tree, each
// giving the key pair of its node; one more step past the last gives the commit secret. Whoever
// learns one path secret can therefore derive those above it and the commit secret, but not those
// below.
NewPath create_path(RatchetTreeState& tree, TreePrivateKeys& keys, LeafIndex own, const P256Key& signer,
                    GroupContext provisional, const std::set<LeafIndex>& added) {
    NewPath out;
    out.filtered = tree.filtered_direct_path(own);
    const Bytes leaf_secret = random_bytes(kHashSize);
    const auto leaf_key = node_key_from_path_secret(leaf_secret);
    require(leaf_key.has_value(), "leaf key");
    // emplace keeps an entry that already exists, so without this the old keys would stay in place
    // of the new ones.
    keys.keys.clear();
    keys.keys.emplace(tree::leaf_node(own), *leaf_key);
    std::vector<Bytes> public_keys;
    Bytes secret = leaf_secret;
    for (NodeIndex node : out.filtered) {
        secret = next_path_secret(secret);
        auto key = node_key_from_path_secret(secret);
        require(key.has_value(), "path key");
        public_keys.push_back(key->public_point());
        keys.keys.emplace(node, std::move(*key));
        out.path_secrets.push_back(secret);
    }
    out.commit_secret = next_path_secret(secret);

    LeafNode leaf = *tree.leaf(own);
    leaf.encryption_key = leaf_key->public_point();
    leaf.source = LeafNodeSource::commit;
    // The steps build on each other: the path keys go into the tree and yield the parent hash, the
    // leaf needs that hash before it is signed, and the tree hash below needs the signed leaf in
    // the tree.
    leaf.parent_hash = tree.apply_path_keys(own, public_keys);
    leaf.signature = sign_with_label(signer, "LeafNodeTBS", leaf.to_be_signed(provisional.group_id, own));
    tree.set_leaf(own, leaf);

    provisional.tree_hash = tree.tree_hash();
    const Bytes context = encoded(provisional);
    out.path.leaf_node = leaf;
    const NodeIndex own_node = tree::leaf_node(own);
    for (std::size_t i = 0; i < out.filtered.size(); ++i) {
        const NodeIndex p = out.filtered[i];
        // The child that does not lead to the committer. For leaf 0 among 4 and p = 3, left(3) = 1
        // covers node 0, so the secret goes to the members under node 5.
        const NodeIndex copath_child = tree::in_subtree(own_node, tree::left(p)) ? tree::right(p) : tree::left(p);
        UpdatePathNode node{public_keys[i], {}};
        for (NodeIndex r : tree.resolution(copath_child, added)) {
            auto sealed = encrypt_with_label(node_public_key(*tree.node(r)), "UpdatePathNode", context, out.path_secrets[i]);
            require(sealed.has_value(), "path encryption");
            node.encrypted_path_secret.push_back({std::move(sealed->kem_output), std::move(sealed->ciphertext)});
        }
        out.path.nodes.push_back(std::move(node));
    }
    return out;
}

// The Welcome for the members a commit adds: GroupInfo with the ratchet tree,
// and each newcomer's joiner secret and (with a path) the path secret of
// its common ancestor with the committer.
Bytes make_welcome(const GroupContext& context, const RatchetTreeState& tree, const EpochSecrets& secrets,
                   const Bytes& confirmation_tag, LeafIndex own, const P256Key& signer,
                   const std::vector<std::pair<LeafIndex, const KeyPackage*>>& welcomed, const NewPath* path) {
    GroupInfo info{context, {}, confirmation_tag, own, {}};
    info.extensions.push_back(
        Extension{static_cast<std::uint16_t>(ExtensionType::ratchet_tree), encoded(tree.to_nodes())});
    info.signature = sign_with_label(signer, "GroupInfoTBS", info.to_be_signed());
    Welcome welcome{kCipherSuite, {},
                    aes_gcm_seal(welcome_key(secrets.welcome_secret), welcome_nonce(secrets.welcome_secret), {},
                                 encoded(info))};
    for (const auto& [leaf, kp] : welcomed) {
        GroupSecrets group_secrets{secrets.joiner_secret, std::nullopt, {}};
        // filtered runs from leaf to root, so the first hit is the lowest shared node. The
        // newcomer gets only that secret and derives the ones above; without a path, path_secret
        // stays unset.
        for (std::size_t i = 0; path && i < path->filtered.size(); ++i) {
            if (tree::in_subtree(tree::leaf_node(leaf), path->filtered[i])) {
                group_secrets.path_secret = path->path_secrets[i];
                break;
            }
        }
        // The encrypted group info is the encryption context, so it must be complete before the
        // first newcomer's secrets are sealed, and join() has to pass the same bytes.
        auto sealed = encrypt_with_label(kp->init_key, "Welcome", welcome.encrypted_group_info, encoded(group_secrets));
        require(sealed.has_value(), "welcome encryption");
        welcome.secrets.push_back(
            {kp->reference(), HpkeCiphertextData{std::move(sealed->kem_output), std::move(sealed->ciphertext)}});
    }
    return encoded(welcome);
}

}  // namespace

Welcome bare_welcome(ByteView bytes) {
    auto welcome = decoded<Welcome>(bytes);
    if (welcome.cipher_suite != kCipherSuite) throw DecodeError("welcome for another cipher suite");
    return welcome;
}

// The credential must stay the same, so a member can change its keys but not its identity. The
// signature is checked with the new leaf's own key and covers group id and index, so a leaf signed
// for another group or position fails.
bool valid_leaf_replacement(const LeafNode& current, const LeafNode& replacement, LeafNodeSource source,
                            ByteView group_id, LeafIndex index) {
    return replacement.source == source && replacement.credential == current.credential &&
           verify_with_label(replacement.signature_key, "LeafNodeTBS", replacement.to_be_signed(group_id, index),
                             replacement.signature);
}

// Chains the PSKs into one secret, starting from the zero secret, which is also the result for an
// empty list. Each label holds the identifier, index and count, so order and number matter: two
// PSKs get the pairs (0, 2) and (1, 2). Each round mixes its PSK into the result of the one
// before.
Bytes psk_secret(const std::vector<PskInputEntry>& psks) {
    Bytes secret = zero_secret();
    for (std::size_t i = 0; i < psks.size(); ++i) {
        Writer label;
        label.raw(psks[i].encoded_id);
        label.u16(static_cast<std::uint16_t>(i));
        label.u16(static_cast<std::uint16_t>(psks.size()));
        const Bytes extracted = hkdf_extract(zero_secret(), psks[i].secret);
        const Bytes input = expand_with_label(extracted, "derived psk", label.bytes(), kHashSize);
        secret = hkdf_extract(input, secret);
    }
    return secret;
}

// Makes separate key pairs for init and leaf, which verify_key_package() insists on. The leaf is
// signed first, because the package signature covers the signed leaf; each field has to be set
// before the signature over it.
KeyPackageSecrets make_key_package(const P256Key& signature_key, ByteView identity) {
    KeyPackageSecrets out{KeyPackage{}, P256Key::generate(), P256Key::generate()};
    LeafNode& leaf = out.key_package.leaf_node;
    leaf.encryption_key = out.leaf_key.public_point();
    leaf.signature_key = signature_key.public_point();
    leaf.credential = Credential{CredentialType::basic, to_bytes(identity), {}};
    leaf.capabilities = default_capabilities();
    leaf.source = LeafNodeSource::key_package;
    leaf.lifetime = Lifetime{0, UINT64_MAX};
    leaf.signature = sign_with_label(signature_key, "LeafNodeTBS", leaf.to_be_signed({}, 0));
    out.key_package.cipher_suite = kCipherSuite;
    out.key_package.init_key = out.init_key.public_point();
    out.key_package.signature = sign_with_label(signature_key, "KeyPackageTBS", out.key_package.to_be_signed());
    return out;
}

// Builds a proposal from a sender outside the group, named by its position in the external_senders
// extension. Such a sender has no membership key, so the signature is made without a context and
// no tag is set.
Bytes external_proposal(ByteView group_id, std::uint64_t epoch, std::uint32_t sender_index, const Proposal& proposal,
                        const P256Key& signer) {
    PublicMessage message;
    message.content = FramedContent{to_bytes(group_id), epoch, Sender{SenderType::external, sender_index}, {},
                                    ContentType::proposal, {}, proposal, std::nullopt};
    message.signature = sign_with_label(signer, "FramedContentTBS",
                                        framed_content_tbs(WireFormat::public_message, message.content, nullptr));
    return encoded(MlsMessage{WireFormat::public_message, message});
}

// Starts at epoch 0 with the creator as sole member at leaf 0. No commit precedes it, so the init
// secret is random, the commit and PSK secrets are zero, and the transcript hash is empty. The
// tree hash needs the leaf, so add_leaf comes first.
Group Group::create(Bytes group_id, const KeyPackageSecrets& own, const P256Key& signature_key,
                    Extensions context_extensions) {
    Group g;
    g.tree_.add_leaf(own.key_package.leaf_node);
    g.keys_.keys.emplace(tree::leaf_node(0), own.leaf_key);
    g.signature_key_ = signature_key;
    g.context_ = GroupContext{kCipherSuite, std::move(group_id), 0, g.tree_.tree_hash(), {}, std::move(context_extensions)};
    g.secrets_ = derive_epoch(random_bytes(kHashSize), zero_secret(), zero_secret(), g.context_);
    const Bytes tag = hmac_sha256(g.secrets_.confirmation_key, g.context_.confirmed_transcript_hash);
    g.interim_transcript_hash_ = interim_transcript_hash(g.context_.confirmed_transcript_hash, tag);
    g.remember_resumption_psk();
    return g;
}

// Opens the Welcome in layers: the init key opens the group secrets, these and the PSKs give the
// welcome secret, and that opens the group info. No Group reaches the caller until tree,
// signatures, own leaf and confirmation tag have been checked.
Result<Group> Group::join(const Welcome& welcome, const KeyPackageSecrets& own, const P256Key& signature_key,
                          const RatchetTree* tree_nodes, const std::vector<ExternalPsk>& psks) {
    return guarded([&]() -> Group {
        require(welcome.cipher_suite == kCipherSuite, "welcome suite");
        const Bytes reference = own.key_package.reference();
        const auto entry = std::find_if(welcome.secrets.begin(), welcome.secrets.end(),
                                        [&](const auto& s) { return equal(s.new_member, reference); });
        require(entry != welcome.secrets.end(), "welcome is not for this key package");
        const auto plain = decrypt_with_label(own.init_key, "Welcome", welcome.encrypted_group_info,
                                              entry->encrypted_group_secrets.kem_output,
                                              entry->encrypted_group_secrets.ciphertext);
        require(plain.has_value(), "group secrets do not decrypt");
        const auto secrets = decoded<GroupSecrets>(*plain);

        std::vector<PskInputEntry> psk_entries;
        Reader psk_reader(secrets.psks);
        while (!psk_reader.empty()) psk_entries.push_back(resolve_psk(read_psk_id(psk_reader), psks, {}, {}));
        const Bytes psk = psk_secret(psk_entries);
        const Bytes member_secret = hkdf_extract(secrets.joiner_secret, psk);
        const Bytes welcome_secret = derive_secret(member_secret, "welcome");
        const auto info_bytes = aes_gcm_open(welcome_key(welcome_secret), welcome_nonce(welcome_secret), {},
                                             welcome.encrypted_group_info);
        require(info_bytes.has_value(), "group info does not decrypt");
        const auto info = decoded<GroupInfo>(*info_bytes);
        require(info.group_context.cipher_suite == kCipherSuite, "group suite");

        Group g;
        // A tree inside the group info wins over the caller's tree_nodes, which may be null when
        // it is there.
        if (const Extension* ext = find_extension(info.extensions, ExtensionType::ratchet_tree)) {
            g.tree_ = RatchetTreeState::from_nodes(decoded<RatchetTree>(ext->data));
        } else {
            require(tree_nodes != nullptr, "no ratchet tree");
            g.tree_ = RatchetTreeState::from_nodes(*tree_nodes);
        }
        // The signer's key is read from the tree, so the tree has to be loaded first. The signed
        // tree hash then ties that tree to the group info, and the parent hashes and leaf
        // signatures check its inner nodes and leaves.
        const LeafNode* signer = g.tree_.leaf(info.signer);
        require(signer != nullptr, "group info signer is not a member");
        require(verify_with_label(signer->signature_key, "GroupInfoTBS", info.to_be_signed(), info.signature),
                "group info signature");
        require(equal(g.tree_.tree_hash(), info.group_context.tree_hash), "tree hash");
        require(g.tree_.parent_hashes_valid(), "parent hashes");
        require(g.tree_.leaf_signatures_valid(info.group_context.group_id), "leaf signatures");

        bool found = false;
        for (LeafIndex i = 0; i < g.tree_.leaf_count() && !found; ++i) {
            const LeafNode* leaf = g.tree_.leaf(i);
            if (leaf && *leaf == own.key_package.leaf_node) {
                g.own_leaf_ = i;
                found = true;
            }
        }
        require(found, "own leaf missing from the tree");
        g.keys_.keys.emplace(tree::leaf_node(g.own_leaf_), own.leaf_key);
        // Present when the adding commit had a path. It belongs to the lowest path node shared
        // with the signer, who made the commit, and learn_path() gives no value if the secret does
        // not fit the tree.
        if (secrets.path_secret) {
            const NodeIndex ancestor = common_ancestor(g.own_leaf_, info.signer, g.tree_.leaf_count());
            require(learn_path(g.tree_, g.own_leaf_, ancestor, *secrets.path_secret, g.keys_).has_value(),
                    "path secret does not match the tree");
        }
        g.signature_key_ = signature_key;
        g.context_ = info.group_context;
        g.secrets_ = derive_epoch_from_joiner(secrets.joiner_secret, psk, g.context_);
        // A matching tag shows that the joiner derived the same epoch secrets as the committer,
        // PSKs included.
        require(equal_secret(hmac_sha256(g.secrets_.confirmation_key, g.context_.confirmed_transcript_hash),
                             info.confirmation_tag),
                "confirmation tag");
        g.interim_transcript_hash_ = interim_transcript_hash(g.context_.confirmed_transcript_hash, info.confirmation_tag);
        g.remember_resumption_psk();
        return g;
    });
}

// Reads the list from the context extensions, empty when there is none. At most 16 entries are
// accepted, and malformed data throws DecodeError, which verify_member_content() catches through
// guarded().
std::vector<ExternalSender> Group::external_senders() const {
    std::vector<ExternalSender> out;
    if (const Extension* ext = find_extension(context_.extensions, ExtensionType::external_senders)) {
        Reader r(ext->data);
        r.each([&](Reader& inner) { decode(inner, out.emplace_back()); }, 16);
        r.expect_end();
    }
    return out;
}

std::vector<std::pair<LeafIndex, Bytes>> Group::member_identities() const {
    std::vector<std::pair<LeafIndex, Bytes>> out;
    for (LeafIndex i = 0; i < tree_.leaf_count(); ++i)
        if (const LeafNode* leaf = tree_.leaf(i)) out.emplace_back(i, leaf->credential.identity);
    return out;
}

// Group and epoch come first, since the keys used below belong to this epoch alone. Members need
// tag and signature; external senders are looked up by index, may only propose, and are checked by
// signature. Other sender types are refused.
Result<void> Group::verify_member_content(const PublicMessage& message) const {
    return guarded([&] {
        const FramedContent& c = message.content;
        require(equal(c.group_id, context_.group_id), "wrong group");
        require(c.epoch == context_.epoch, "wrong epoch");
        if (c.sender.type == SenderType::member) {
            const LeafNode* sender = tree_.leaf(c.sender.index);
            require(sender != nullptr, "sender is not a member");
            require(verify_public(message, context_, secrets_.membership_key, sender->signature_key),
                    "membership tag or signature");
        } else if (c.sender.type == SenderType::external) {
            const auto senders = external_senders();
            require(c.sender.index < senders.size(), "unknown external sender");
            require(c.content_type == ContentType::proposal, "external senders only propose");
            require(verify_public(message, context_, {}, senders[c.sender.index].signature_key), "signature");
        } else {
            throw ProtocolError("unsupported sender");
        }
    });
}

Result<void> Group::handle_proposal(const PublicMessage& message) {
    if (message.content.content_type != ContentType::proposal) return std::unexpected("not a proposal");
    if (proposals_.size() >= kMaxProposalsPerCommit) return std::unexpected("proposal queue full");
    if (auto ok = verify_member_content(message); !ok) return ok;
    // The reference covers content and signature; commits name proposals by it, and commit() sends
    // nothing else for them.
    Bytes reference = ref_hash("MLS 1.0 Proposal Reference",
                               authenticated_content(WireFormat::public_message, message.content, message.signature, {}));
    for (const auto& q : proposals_)
        if (equal(q.reference, reference)) return {};  // the same proposal twice is queued once
    proposals_.push_back(QueuedProposal{std::move(reference), *message.content.proposal, message.content.sender});
    return {};
}

bool Group::revoke_proposal(ByteView reference) {
    return std::erase_if(proposals_, [&](const QueuedProposal& q) { return equal(q.reference, reference); }) > 0;
}

// Moves the group into the next epoch and returns the confirmation tag. The tree must already be
// the new one. The confirmed hash is built on the old interim hash, and derive_epoch() takes the
// old init secret with the new context, so the context is filled before and the interim hash
// replaced after. Queued proposals are dropped, since their epoch is over.
Bytes Group::advance(const FramedContent& content, ByteView signature, ByteView commit_secret, ByteView psk) {
    const Bytes confirmed =
        confirmed_transcript_hash(interim_transcript_hash_, WireFormat::public_message, content, signature);
    context_.epoch += 1;
    context_.tree_hash = tree_.tree_hash();
    context_.confirmed_transcript_hash = confirmed;
    secrets_ = derive_epoch(secrets_.init_secret, commit_secret, psk, context_);
    Bytes tag = hmac_sha256(secrets_.confirmation_key, confirmed);
    interim_transcript_hash_ = interim_transcript_hash(confirmed, tag);
    remember_resumption_psk();
    proposals_.clear();
    prune_keys();
    return tag;
}

// The map is ordered by epoch, so begin() is the oldest: storing epoch 8 after 0 to 7 makes nine
// entries and drops epoch 0.
void Group::remember_resumption_psk() {
    resumption_psks_.insert_or_assign(context_.epoch, secrets_.resumption_psk);
    while (resumption_psks_.size() > kKeptResumptionPsks) resumption_psks_.erase(resumption_psks_.begin());
}

// Drops private keys whose node lies outside the tree, is blank, or now has another public key.
// The width test comes first, because the tree may have shrunk and the index would no longer exist
// in it.
void Group::prune_keys() {
    std::erase_if(keys_.keys, [&](const auto& entry) {
        const auto& [node, key] = entry;
        if (node >= tree::node_width(tree_.leaf_count())) return true;
        const auto& tree_node = tree_.node(node);
        return !tree_node || !equal(node_public_key(*tree_node), key.public_point());
    });
}

// Replays another member's commit. Proposals arrive inline, credited to the committer, or by
// reference, and then must be in this member's queue, where they keep their own sender.
Result<Group> Group::handle_commit(const PublicMessage& message, const std::vector<ExternalPsk>& psks) const {
    if (message.content.content_type != ContentType::commit) return std::unexpected("not a commit");
    if (message.content.sender.type != SenderType::member) return std::unexpected("commit not from a member");
    if (auto ok = verify_member_content(message); !ok) return std::unexpected(ok.error());
    return guarded([&]() -> Group {
        const Commit& commit = *message.content.commit;
        const LeafIndex committer = message.content.sender.index;
        // The path holds no ciphertext for the committer itself, so it takes the Group that
        // commit() returned instead.
        require(committer != own_leaf_, "own commit must be adopted, not processed");
        std::vector<std::pair<const Proposal*, Sender>> list;
        for (const auto& p : commit.proposals) {
            if (p.proposal) {
                list.emplace_back(&*p.proposal, message.content.sender);
                continue;
            }
            const auto q = std::find_if(proposals_.begin(), proposals_.end(),
                                        [&](const auto& q) { return equal(q.reference, p.reference); });
            require(q != proposals_.end(), "unknown proposal reference");
            list.emplace_back(&q->proposal, q->sender);
        }
        Group next = *this;
        const Applied applied =
            apply_proposals(next.tree_, next.context_.extensions, context_.group_id, list, committer, psks,
                            resumption_psks_);
        for (const auto& [p, sender] : list)
            require(!(p->type == ProposalType::remove && p->removed == own_leaf_), "this member was removed");

        Bytes commit_secret = zero_secret();
        if (commit.path) {
            const UpdatePath& path = *commit.path;
            const LeafNode& leaf = path.leaf_node;
            // Compared with the leaf of the current epoch, which exists because the sender was
            // checked, and which no proposal can have touched, since the committer may be neither
            // updated nor removed.
            require(valid_leaf_replacement(*tree_.leaf(committer), leaf, LeafNodeSource::commit, context_.group_id,
                                           committer),
                    "path leaf");
            std::vector<Bytes> keys;
            for (const auto& node : path.nodes) keys.push_back(node.encryption_key);
            require(keys.size() == next.tree_.filtered_direct_path(committer).size(), "path length");
            const Bytes parent_hash = next.tree_.apply_path_keys(committer, keys);
            require(equal(parent_hash, leaf.parent_hash), "path parent hash");
            next.tree_.set_leaf(committer, leaf);

            // Has to equal the committer's provisional context: new epoch, tree hash and
            // extensions, but the old transcript hash, because the new one covers this very
            // commit.
            GroupContext provisional = next.context_;
            provisional.epoch = context_.epoch + 1;
            provisional.tree_hash = next.tree_.tree_hash();
            NodeIndex at = 0;
            const auto secret = decrypt_path_secret(next.tree_, committer, own_leaf_, path, next.keys_, applied.added,
                                                    encoded(provisional), &at);
            require(secret.has_value(), "path secret does not decrypt");
            next.prune_keys();
            auto derived = learn_path(next.tree_, own_leaf_, at, *secret, next.keys_);
            require(derived.has_value(), "path keys do not match");
            commit_secret = std::move(*derived);
        } else {
            require(!applied.path_required, "commit needs a path");
        }
        const Bytes tag = next.advance(message.content, message.signature, commit_secret, psk_secret(applied.psks));
        // The tag is compared last, since it needs the new epoch's secrets; a mismatch throws and
        // next is discarded.
        require(equal_secret(tag, message.confirmation_tag), "confirmation tag");
        return next;
    });
}

// Commits all queued proposals by reference, so receivers need them in their queues. No external
// PSKs are passed, so a queued PSK proposal resolves only to a kept resumption secret. force_path
// asks for fresh keys where the proposals need none.
Result<Group::Committed> Group::commit(bool force_path) const {
    return guarded([&]() -> Committed {
        std::vector<std::pair<const Proposal*, Sender>> list;
        Commit commit;
        for (const auto& q : proposals_) {
            list.emplace_back(&q.proposal, q.sender);
            commit.proposals.push_back(ProposalOrRef{std::nullopt, q.reference});
        }
        Group next = *this;
        const Applied applied =
            apply_proposals(next.tree_, next.context_.extensions, context_.group_id, list, own_leaf_, {},
                            resumption_psks_);

        std::optional<NewPath> path;
        if (applied.path_required || force_path) {
            GroupContext provisional = next.context_;
            provisional.epoch = context_.epoch + 1;
            path = create_path(next.tree_, next.keys_, own_leaf_, signature_key_, provisional, applied.added);
            commit.path = path->path;
        }

        FramedContent content{context_.group_id, context_.epoch, Sender{SenderType::member, own_leaf_}, {},
                              ContentType::commit, {}, std::nullopt, commit};
        PublicMessage message{content, {}, {}, {}};
        // Signature and membership tag belong to the epoch being left, so they use context_ and
        // secrets_, not next's. The confirmation tag comes from the new epoch, and advance() needs
        // the signature for it.
        message.signature = sign_with_label(signature_key_, "FramedContentTBS",
                                            framed_content_tbs(WireFormat::public_message, content, &context_));
        message.confirmation_tag = next.advance(content, message.signature, path ? path->commit_secret : zero_secret(),
                                                psk_secret(applied.psks));
        message.membership_tag = membership_tag(message, context_, secrets_.membership_key);

        Committed out{encoded(MlsMessage{WireFormat::public_message, message}), std::nullopt, next};
        if (!applied.welcomed.empty())
            out.welcome = make_welcome(next.context_, next.tree_, next.secrets_, message.confirmation_tag, own_leaf_,
                                       signature_key_, applied.welcomed, path ? &*path : nullptr);
        return out;
    });
}

}  // namespace voice::dave::mls
