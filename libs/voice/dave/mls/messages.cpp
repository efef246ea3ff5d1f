/*
 * Converts MLS structures to and from their wire bytes, with a matching encode and decode for each
 * that handle the same fields in the same order. Larger structures call the overloads of the parts
 * they hold, and a type tag read or written first decides which optional part follows. Encoders
 * trust the object, so the part that its tag selects must be set; decoders check tags and throw
 * DecodeError, possibly leaving the target half filled. The same encoders also produce the input
 * for signatures and references, so changing a field's order or width breaks those as well as
 * parsing.
 */
#include "voice/dave/mls/messages.hpp"

#include "voice/dave/mls/primitives.hpp"

namespace voice::dave::mls {
namespace {

// The items are written inside a nested writer because an MLS vector is prefixed with its length
// in bytes, not its number of items, and that length is known only once the items are encoded.
template <class T, class Item>
void encode_list(Writer& w, const std::vector<T>& list, Item item) {
    w.nested([&](Writer& inner) {
        for (const auto& v : list) item(inner, v);
    });
}

template <class T>
void encode_list(Writer& w, const std::vector<T>& list) {
    encode_list(w, list, [](Writer& inner, const T& v) { encode(inner, v); });
}

// Clears the list first so that a reused object doesn't keep old items. Each item is appended
// empty and then decoded in place; if that throws, the unfinished item stays in the list, so the
// caller must drop the whole object.
template <class T>
void decode_list(Reader& r, std::vector<T>& list, std::size_t max_items = SIZE_MAX) {
    list.clear();
    r.each([&](Reader& inner) { decode(inner, list.emplace_back()); }, max_items);
}

void encode_u16s(Writer& w, const std::vector<std::uint16_t>& list) {
    encode_list(w, list, [](Writer& inner, std::uint16_t v) { inner.u16(v); });
}

void decode_u16s(Reader& r, std::vector<std::uint16_t>& list) {
    list.clear();
    r.each([&](Reader& inner) { list.push_back(inner.u16()); });
}

// Checks the raw number before the cast, so the switches that follow see only values within the
// bounds. It fits enums without gaps: with bounds 1 and 3, both 0 and 4 throw. Adding an enum
// value means raising the bound at its decode call too.
template <class E>
E enum_of(std::uint64_t raw, std::uint64_t low, std::uint64_t high) {
    if (raw < low || raw > high) throw DecodeError("unknown enum value");
    return static_cast<E>(raw);
}

// Shared by the wire form and the signed form, which is why the signature isn't written here. An
// update leaf has neither a lifetime nor a parent hash, so its extensions directly follow the
// source byte.
void encode_leaf_fields(Writer& w, const LeafNode& v) {
    w.vector(v.encryption_key);
    w.vector(v.signature_key);
    encode(w, v.credential);
    encode(w, v.capabilities);
    w.u8(static_cast<std::uint8_t>(v.source));
    if (v.source == LeafNodeSource::key_package) {
        w.u64(v.lifetime.not_before);
        w.u64(v.lifetime.not_after);
    } else if (v.source == LeafNodeSource::commit) {
        w.vector(v.parent_hash);
    }
    encode(w, v.extensions);
}

void encode_key_package_fields(Writer& w, const KeyPackage& v) {
    w.u16(v.version);
    w.u16(v.cipher_suite);
    w.vector(v.init_key);
    encode(w, v.leaf_node);
    encode(w, v.extensions);
}

void encode_group_info_fields(Writer& w, const GroupInfo& v) {
    encode(w, v.group_context);
    encode(w, v.extensions);
    w.vector(v.confirmation_tag);
    w.u32(v.signer);
}

// Reads a PreSharedKeyID only to find its end.
void skip_psk_id(Reader& r) {
    PreSharedKeyId ignored;
    decode(r, ignored);
}

}  // namespace

// The result points into the list and becomes invalid when the list is changed or destroyed. Types
// are compared as raw numbers, so extensions unknown to this code are simply passed over.
const Extension* find_extension(const Extensions& list, ExtensionType type) {
    for (const auto& e : list)
        if (e.type == static_cast<std::uint16_t>(type)) return &e;
    return nullptr;
}

void encode(Writer& w, const Extension& v) {
    w.u16(v.type);
    w.vector(v.data);
}
void decode(Reader& r, Extension& v) {
    v.type = r.u16();
    v.data = r.vector();
}
void encode(Writer& w, const Extensions& v) { encode_list(w, v); }
void decode(Reader& r, Extensions& v) {
    decode_list(r, v, kMaxExtensions);
    // find_extension returns the first match, so a second entry of the same type would be silently
    // ignored. Comparing each pair is affordable because the list is limited to kMaxExtensions.
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (v[i].type == v[j].type) throw DecodeError("duplicate extension");
}

void encode(Writer& w, const Credential& v) {
    w.u16(static_cast<std::uint16_t>(v.type));
    if (v.type == CredentialType::basic) {
        w.vector(v.identity);
    } else {
        w.vector(v.x509_body);
    }
}
// Fills just the field that belongs to the type, so readers must look at the type before using
// either one. An X.509 body is kept as undivided bytes and written back the same way.
void decode(Reader& r, Credential& v) {
    v.type = enum_of<CredentialType>(r.u16(), 1, 2);
    if (v.type == CredentialType::basic) {
        v.identity = r.vector();
    } else {
        v.x509_body = r.vector();
    }
}

void encode(Writer& w, const Capabilities& v) {
    encode_u16s(w, v.versions);
    encode_u16s(w, v.cipher_suites);
    encode_u16s(w, v.extensions);
    encode_u16s(w, v.proposals);
    encode_u16s(w, v.credentials);
}
// The numbers are deliberately not passed through enum_of: a client may list versions, suites or
// extensions this code doesn't know, and they must survive re-encoding for the leaf's signature to
// verify.
void decode(Reader& r, Capabilities& v) {
    decode_u16s(r, v.versions);
    decode_u16s(r, v.cipher_suites);
    decode_u16s(r, v.extensions);
    decode_u16s(r, v.proposals);
    decode_u16s(r, v.credentials);
}

void encode(Writer& w, const LeafNode& v) {
    encode_leaf_fields(w, v);
    w.vector(v.signature);
}
void decode(Reader& r, LeafNode& v) {
    v.encryption_key = r.vector();
    v.signature_key = r.vector();
    decode(r, v.credential);
    decode(r, v.capabilities);
    v.source = enum_of<LeafNodeSource>(r.u8(), 1, 3);
    if (v.source == LeafNodeSource::key_package) {
        v.lifetime.not_before = r.u64();
        v.lifetime.not_after = r.u64();
    } else if (v.source == LeafNodeSource::commit) {
        v.parent_hash = r.vector();
    }
    decode(r, v.extensions);
    v.signature = r.vector();
}

Bytes LeafNode::to_be_signed(ByteView group_id, std::uint32_t leaf_index) const {
    Writer w;
    encode_leaf_fields(w, *this);
    // A key package leaf is signed before it belongs to a group, so both arguments are ignored for
    // it. Update and commit leaves include the group and position, which keeps a signature from
    // being valid at another leaf or in another group.
    if (source != LeafNodeSource::key_package) {
        w.vector(group_id);
        w.u32(leaf_index);
    }
    return w.take();
}

void encode(Writer& w, const KeyPackage& v) {
    encode_key_package_fields(w, v);
    w.vector(v.signature);
}
void decode(Reader& r, KeyPackage& v) {
    v.version = r.u16();
    v.cipher_suite = r.u16();
    v.init_key = r.vector();
    decode(r, v.leaf_node);
    decode(r, v.extensions);
    v.signature = r.vector();
}
Bytes KeyPackage::to_be_signed() const {
    Writer w;
    encode_key_package_fields(w, *this);
    return w.take();
}
// Hashes the complete encoding, signature included, so two packages that differ only in their
// signature have different references.
Bytes KeyPackage::reference() const { return ref_hash("MLS 1.0 KeyPackage Reference", encoded(*this)); }

void encode(Writer& w, const ParentNode& v) {
    w.vector(v.encryption_key);
    w.vector(v.parent_hash);
    encode_list(w, v.unmerged_leaves, [](Writer& inner, std::uint32_t leaf) { inner.u32(leaf); });
}
void decode(Reader& r, ParentNode& v) {
    v.encryption_key = r.vector();
    v.parent_hash = r.vector();
    v.unmerged_leaves.clear();
    r.each([&](Reader& inner) { v.unmerged_leaves.push_back(inner.u32()); }, kMaxTreeLeaves);
}

void encode(Writer& w, const HpkeCiphertextData& v) {
    w.vector(v.kem_output);
    w.vector(v.ciphertext);
}
void decode(Reader& r, HpkeCiphertextData& v) {
    v.kem_output = r.vector();
    v.ciphertext = r.vector();
}

void encode(Writer& w, const UpdatePath& v) {
    encode(w, v.leaf_node);
    encode_list(w, v.nodes, [](Writer& inner, const UpdatePathNode& node) {
        inner.vector(node.encryption_key);
        encode_list(inner, node.encrypted_path_secret);
    });
}
void decode(Reader& r, UpdatePath& v) {
    decode(r, v.leaf_node);
    v.nodes.clear();
    r.each(
        [&](Reader& inner) {
            // This reference stays valid because nothing is appended to v.nodes until the node is
            // filled; the inner list grows separately.
            auto& node = v.nodes.emplace_back();
            node.encryption_key = inner.vector();
            decode_list(inner, node.encrypted_path_secret, kMaxTreeLeaves);
        },
        16);
}

void encode(Writer& w, const Proposal& v) {
    w.u16(static_cast<std::uint16_t>(v.type));
    switch (v.type) {
        case ProposalType::add: encode(w, *v.add); break;
        case ProposalType::update: encode(w, *v.update); break;
        case ProposalType::remove: w.u32(v.removed); break;
        // The stored bytes are a whole encoded body, with any length prefixes inside, so they go
        // out raw. Writing them as a vector would add a second prefix.
        default: w.raw(v.other); break;
    }
}
void decode(Reader& r, Proposal& v) {
    v = Proposal{};
    v.type = enum_of<ProposalType>(r.u16(), 1, 7);
    // Taken after the type, because encode writes the type itself. The cases that break only walk
    // to the end of their body, and the bytes passed over are then copied to v.other. For example,
    // an external_init with 32 bytes of content leaves 33 bytes there, the first being its length.
    const std::size_t start = r.position();
    switch (v.type) {
        case ProposalType::add: decode(r, v.add.emplace()); return;
        case ProposalType::update: decode(r, v.update.emplace()); return;
        case ProposalType::remove: v.removed = r.u32(); return;
        case ProposalType::psk: skip_psk_id(r); break;
        case ProposalType::reinit:
            // A reinit body holds a group id, a version, a cipher suite and an extension list;
            // they are read just to find where the body ends.
            r.vector_view();
            r.u16();
            r.u16();
            r.vector_view();
            break;
        case ProposalType::external_init: r.vector_view(); break;
        case ProposalType::group_context_extensions: r.vector_view(); break;
    }
    v.other = to_bytes(r.consumed_since(start));
}

void encode(Writer& w, const Commit& v) {
    encode_list(w, v.proposals, [](Writer& inner, const ProposalOrRef& p) {
        // A set proposal takes precedence over the reference, so an entry meant to go by reference
        // must leave it empty.
        if (p.proposal) {
            inner.u8(1);
            encode(inner, *p.proposal);
        } else {
            inner.u8(2);
            inner.vector(p.reference);
        }
    });
    w.u8(v.path ? 1 : 0);
    if (v.path) encode(w, *v.path);
}
void decode(Reader& r, Commit& v) {
    v.proposals.clear();
    r.each(
        [&](Reader& inner) {
            auto& p = v.proposals.emplace_back();
            const std::uint8_t type = inner.u8();
            if (type == 1) {
                decode(inner, p.proposal.emplace());
            } else if (type == 2) {
                p.reference = inner.vector();
            } else {
                throw DecodeError("unknown proposal-or-reference type");
            }
        },
        kMaxProposalsPerCommit);
    const std::uint8_t present = r.u8();
    // Accepting only 0 and 1 gives the flag a single encoding per meaning, so encoding the commit
    // again reproduces this byte for the transcript hash and signature.
    if (present > 1) throw DecodeError("bad optional");
    v.path.reset();
    if (present) decode(r, v.path.emplace());
}

void encode(Writer& w, const Sender& v) {
    w.u8(static_cast<std::uint8_t>(v.type));
    if (v.type == SenderType::member || v.type == SenderType::external) w.u32(v.index);
}
void decode(Reader& r, Sender& v) {
    v.type = enum_of<SenderType>(r.u8(), 1, 4);
    // Other sender types carry no index on the wire, so it is set to 0 and means nothing for them.
    // For a member it is a leaf index, for an external sender a position in the group's list of
    // external senders.
    v.index = (v.type == SenderType::member || v.type == SenderType::external) ? r.u32() : 0;
}

void encode(Writer& w, const FramedContent& v) {
    w.vector(v.group_id);
    w.u64(v.epoch);
    encode(w, v.sender);
    w.vector(v.authenticated_data);
    w.u8(static_cast<std::uint8_t>(v.content_type));
    switch (v.content_type) {
        case ContentType::application: w.vector(v.application_data); break;
        case ContentType::proposal: encode(w, *v.proposal); break;
        case ContentType::commit: encode(w, *v.commit); break;
    }
}
void decode(Reader& r, FramedContent& v) {
    // Resetting first guarantees that after a successful decode only the part named by
    // content_type is filled, even when the object is reused.
    v = FramedContent{};
    v.group_id = r.vector();
    v.epoch = r.u64();
    decode(r, v.sender);
    v.authenticated_data = r.vector();
    v.content_type = enum_of<ContentType>(r.u8(), 1, 3);
    switch (v.content_type) {
        case ContentType::application: v.application_data = r.vector(); break;
        case ContentType::proposal: decode(r, v.proposal.emplace()); break;
        case ContentType::commit: decode(r, v.commit.emplace()); break;
    }
}

void encode(Writer& w, const PublicMessage& v) {
    encode(w, v.content);
    w.vector(v.signature);
    if (v.content.content_type == ContentType::commit) w.vector(v.confirmation_tag);
    if (v.content.sender.type == SenderType::member) w.vector(v.membership_tag);
}
void decode(Reader& r, PublicMessage& v) {
    v = PublicMessage{};
    decode(r, v.content);
    v.signature = r.vector();
    // Neither tag has a presence flag: the content just decoded decides. A member's commit has
    // both, confirmation tag first; a proposal from an external sender has neither and ends at its
    // signature.
    if (v.content.content_type == ContentType::commit) v.confirmation_tag = r.vector();
    if (v.content.sender.type == SenderType::member) v.membership_tag = r.vector();
}

void encode(Writer& w, const PrivateMessage& v) {
    w.vector(v.group_id);
    w.u64(v.epoch);
    w.u8(static_cast<std::uint8_t>(v.content_type));
    w.vector(v.authenticated_data);
    w.vector(v.encrypted_sender_data);
    w.vector(v.ciphertext);
}
void decode(Reader& r, PrivateMessage& v) {
    v.group_id = r.vector();
    v.epoch = r.u64();
    v.content_type = enum_of<ContentType>(r.u8(), 1, 3);
    v.authenticated_data = r.vector();
    v.encrypted_sender_data = r.vector();
    v.ciphertext = r.vector();
}

void encode(Writer& w, const GroupContext& v) {
    // The version comes from the constant since GroupContext doesn't store it, and decode refuses
    // other values. These bytes also feed the key schedule, so members that encode them
    // differently derive different secrets.
    w.u16(kProtocolVersion);
    w.u16(v.cipher_suite);
    w.vector(v.group_id);
    w.u64(v.epoch);
    w.vector(v.tree_hash);
    w.vector(v.confirmed_transcript_hash);
    encode(w, v.extensions);
}
void decode(Reader& r, GroupContext& v) {
    if (r.u16() != kProtocolVersion) throw DecodeError("unsupported protocol version");
    v.cipher_suite = r.u16();
    v.group_id = r.vector();
    v.epoch = r.u64();
    v.tree_hash = r.vector();
    v.confirmed_transcript_hash = r.vector();
    decode(r, v.extensions);
}

void encode(Writer& w, const GroupInfo& v) {
    encode_group_info_fields(w, v);
    w.vector(v.signature);
}
void decode(Reader& r, GroupInfo& v) {
    decode(r, v.group_context);
    decode(r, v.extensions);
    v.confirmation_tag = r.vector();
    v.signer = r.u32();
    v.signature = r.vector();
}
Bytes GroupInfo::to_be_signed() const {
    Writer w;
    encode_group_info_fields(w, *this);
    return w.take();
}

void encode(Writer& w, const Welcome& v) {
    w.u16(v.cipher_suite);
    encode_list(w, v.secrets, [](Writer& inner, const EncryptedGroupSecrets& s) {
        inner.vector(s.new_member);
        encode(inner, s.encrypted_group_secrets);
    });
    w.vector(v.encrypted_group_info);
}
void decode(Reader& r, Welcome& v) {
    v.cipher_suite = r.u16();
    v.secrets.clear();
    r.each(
        [&](Reader& inner) {
            auto& s = v.secrets.emplace_back();
            s.new_member = inner.vector();
            decode(inner, s.encrypted_group_secrets);
        },
        kMaxWelcomeSecrets);
    v.encrypted_group_info = r.vector();
}

void encode(Writer& w, const GroupSecrets& v) {
    w.vector(v.joiner_secret);
    w.u8(v.path_secret ? 1 : 0);
    if (v.path_secret) w.vector(*v.path_secret);
    w.vector(v.psks);
}
void decode(Reader& r, GroupSecrets& v) {
    v.joiner_secret = r.vector();
    const std::uint8_t present = r.u8();
    if (present > 1) throw DecodeError("bad optional");
    v.path_secret.reset();
    if (present) v.path_secret = r.vector();
    v.psks = r.vector();
    // The list stays in encoded form, and this pass only checks that it divides into whole
    // PreSharedKeyIDs. A cut-off or unknown entry throws here rather than later, when the secrets
    // are combined.
    Reader psks(v.psks);
    while (!psks.empty()) skip_psk_id(psks);
}

void encode(Writer& w, const PreSharedKeyId& v) {
    w.u8(v.type);
    // Type 1 is an external PSK, named by its id alone; type 2 is a resumption PSK, named by
    // usage, group and epoch. The nonce ends both forms.
    if (v.type == 1) {
        w.vector(v.psk_id);
    } else {
        w.u8(v.usage);
        w.vector(v.group_id);
        w.u64(v.epoch);
    }
    w.vector(v.nonce);
}
void decode(Reader& r, PreSharedKeyId& v) {
    v.type = r.u8();
    if (v.type == 1) {
        v.psk_id = r.vector();
    } else if (v.type == 2) {
        v.usage = r.u8();
        v.group_id = r.vector();
        v.epoch = r.u64();
    } else {
        throw DecodeError("unknown PSK type");
    }
    v.nonce = r.vector();
}

void encode(Writer& w, const ExternalSender& v) {
    w.vector(v.signature_key);
    encode(w, v.credential);
}
void decode(Reader& r, ExternalSender& v) {
    v.signature_key = r.vector();
    decode(r, v.credential);
}

void encode(Writer& w, const RatchetTree& v) {
    encode_list(w, v, [](Writer& inner, const std::optional<TreeNode>& node) {
        // A blank node is the single byte 0. A leaf starts with 1 1 and a parent with 1 2, so a
        // present node without a leaf must hold a parent.
        inner.u8(node ? 1 : 0);
        if (!node) return;
        if (node->leaf) {
            inner.u8(1);
            encode(inner, *node->leaf);
        } else {
            inner.u8(2);
            encode(inner, *node->parent);
        }
    });
}
void decode(Reader& r, RatchetTree& v) {
    v.clear();
    r.each(
        [&](Reader& inner) {
            auto& node = v.emplace_back();
            const std::uint8_t present = inner.u8();
            if (present > 1) throw DecodeError("bad optional");
            // The empty entry stays in the list, because a node's position is its index in the
            // tree; dropping blanks would shift the nodes after it.
            if (!present) return;
            const std::uint8_t type = inner.u8();
            node.emplace();
            if (type == 1) {
                decode(inner, node->leaf.emplace());
            } else if (type == 2) {
                decode(inner, node->parent.emplace());
            } else {
                throw DecodeError("unknown node type");
            }
        },
        2 * kMaxTreeLeaves - 1);
}

void encode(Writer& w, const MlsMessage& v) {
    w.u16(kProtocolVersion);
    w.u16(static_cast<std::uint16_t>(v.wire_format));
    // Writes whichever body the variant holds, while the tag above comes from a separate field.
    // Whoever builds the message must set both to the same kind, as decode does.
    std::visit([&](const auto& body) { encode(w, body); }, v.body);
}
void decode(Reader& r, MlsMessage& v) {
    if (r.u16() != kProtocolVersion) throw DecodeError("unsupported protocol version");
    v.wire_format = enum_of<WireFormat>(r.u16(), 1, 5);
    switch (v.wire_format) {
        case WireFormat::public_message: decode(r, v.body.emplace<PublicMessage>()); break;
        case WireFormat::private_message: decode(r, v.body.emplace<PrivateMessage>()); break;
        case WireFormat::welcome: decode(r, v.body.emplace<Welcome>()); break;
        case WireFormat::group_info: decode(r, v.body.emplace<GroupInfo>()); break;
        case WireFormat::key_package: decode(r, v.body.emplace<KeyPackage>()); break;
    }
}

Bytes framed_content_tbs(WireFormat wire_format, const FramedContent& content, const GroupContext* context) {
    Writer w;
    w.u16(kProtocolVersion);
    w.u16(static_cast<std::uint16_t>(wire_format));
    encode(w, content);
    // The context must not be null for these two sender types, since it is dereferenced. For the
    // others it is left out of the signed bytes and may be null, which lets an external sender
    // sign without knowing the group's state.
    if (content.sender.type == SenderType::member || content.sender.type == SenderType::new_member_commit)
        encode(w, *context);
    return w.take();
}

// Unlike the signed form, this has no version or group context but includes the signature. RFC
// 9420 hashes it to make a proposal's reference, so sender and receiver must produce identical
// bytes. The confirmation tag is ignored unless the content is a commit.
Bytes authenticated_content(WireFormat wire_format, const FramedContent& content, ByteView signature,
                            ByteView confirmation_tag) {
    Writer w;
    w.u16(static_cast<std::uint16_t>(wire_format));
    encode(w, content);
    w.vector(signature);
    if (content.content_type == ContentType::commit) w.vector(confirmation_tag);
    return w.take();
}

}  // namespace voice::dave::mls
