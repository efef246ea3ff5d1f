/*
 * Signs, tags, encrypts and decrypts group messages for one epoch, holding no state between calls.
 * The public path signs the content, then computes the membership tag over content, signature and
 * confirmation tag. The private path signs first, encrypts content and signature with a key of the
 * sender's leaf, and then encrypts the leaf index and generation under keys taken from that
 * ciphertext. Reading runs the private path backwards: sender data, content, signature.
 */
#include "voice/dave/mls/framing.hpp"

#include "voice/dave/mls/primitives.hpp"
#include "voice/dave/mls/tree_math.hpp"

namespace voice::dave::mls {
namespace {

// Builds the bytes under the membership tag. The signature is part of them, so it must be in the
// message before the tag is computed, and a commit needs its confirmation tag set too.
Bytes tbm(const PublicMessage& message, const GroupContext& context) {
    Writer w;
    w.raw(framed_content_tbs(WireFormat::public_message, message.content, &context));
    w.vector(message.signature);
    if (message.content.content_type == ContentType::commit) w.vector(message.confirmation_tag);
    return w.take();
}

// A sender's generation is ratcheted to from scratch; a far one is refused, not computed.
constexpr std::uint32_t kMaxGenerationAhead = 1024;

// Short ciphertexts are used whole, since first() with a count beyond the size is undefined.
ByteView ciphertext_sample(ByteView ciphertext) { return ciphertext.first(std::min(ciphertext.size(), kHashSize)); }

Bytes sender_data_aad(const PrivateMessage& m) {
    Writer w;
    w.vector(m.group_id);
    w.u64(m.epoch);
    w.u8(static_cast<std::uint8_t>(m.content_type));
    return w.take();
}

// Differs from sender_data_aad by the authenticated_data, which ties that cleartext field to the
// encrypted content: changing it makes the open fail.
Bytes content_aad(const PrivateMessage& m) {
    Writer w;
    w.vector(m.group_id);
    w.u64(m.epoch);
    w.u8(static_cast<std::uint8_t>(m.content_type));
    w.vector(m.authenticated_data);
    return w.take();
}

HashRatchet::Keys content_keys(const SecretTreeKeys& keys, std::uint32_t leaf, ContentType type,
                               std::uint32_t generation) {
    // The ratchet is rebuilt on each call, so generations can be asked for in any order. One
    // beyond its reach throws DecodeError, which unprotect_private turns into nullopt and
    // protect_private lets through to its caller.
    const Bytes leaf_secret = secret_tree_leaf(keys.encryption_secret, keys.leaves, leaf);
    HashRatchet ratchet(expand_with_label(leaf_secret, type == ContentType::application ? "application" : "handshake",
                                          {}, kHashSize),
                        kAeadKeySize, kAeadNonceSize, kMaxGenerationAhead, 1);
    auto out = ratchet.get(generation);
    if (!out) throw DecodeError("generation out of reach");
    return std::move(*out);
}

}  // namespace

Bytes membership_tag(const PublicMessage& message, const GroupContext& context, ByteView membership_key) {
    return hmac_sha256(membership_key, tbm(message, context));
}

std::optional<PublicMessage> protect_public(const FramedContent& content, ByteView confirmation_tag,
                                            const P256Key& signer, const GroupContext& context,
                                            ByteView membership_key) {
    if (content.content_type == ContentType::application) return std::nullopt;
    PublicMessage message{content, {}, {}, {}};
    message.signature =
        sign_with_label(signer, "FramedContentTBS", framed_content_tbs(WireFormat::public_message, content, &context));
    if (content.content_type == ContentType::commit) message.confirmation_tag = to_bytes(confirmation_tag);
    if (content.sender.type == SenderType::member) message.membership_tag = membership_tag(message, context, membership_key);
    return message;
}

bool verify_public(const PublicMessage& message, const GroupContext& context, ByteView membership_key,
                   ByteView signature_key) {
    // Only members hold the membership key, so for other senders the signature alone decides and
    // the key may be empty.
    if (message.content.sender.type == SenderType::member &&
        !equal_secret(membership_tag(message, context, membership_key), message.membership_tag))
        return false;
    return verify_with_label(signature_key, "FramedContentTBS",
                             framed_content_tbs(WireFormat::public_message, message.content, &context), message.signature);
}

Bytes secret_tree_leaf(ByteView encryption_secret, std::uint32_t leaves, std::uint32_t leaf) {
    Bytes secret = to_bytes(encryption_secret);
    tree::NodeIndex node = tree::root(leaves);
    const tree::NodeIndex target = tree::leaf_node(leaf);
    // In the array layout leaf i is node 2i, and a left subtree has smaller indices than its
    // parent. With 4 leaves, leaf 2 is node 4: from root 3 go right to 5, then left to 4, deriving
    // a secret at each step. leaf must be below leaves, or the target is not under the root.
    while (node != target) {
        const bool go_left = target < node;
        secret = expand_with_label(secret, "tree", view_of(go_left ? "left" : "right"), kHashSize);
        node = go_left ? tree::left(node) : tree::right(node);
    }
    return secret;
}

PrivateMessage protect_private(const FramedContent& content, ByteView confirmation_tag, const P256Key& signer,
                               const GroupContext& context, const SecretTreeKeys& keys, std::uint32_t generation) {
    PrivateMessage m{content.group_id, content.epoch, content.content_type, content.authenticated_data, {}, {}};
    Writer plain;
    switch (content.content_type) {
        case ContentType::application: plain.vector(content.application_data); break;
        case ContentType::proposal: encode(plain, *content.proposal); break;
        case ContentType::commit: encode(plain, *content.commit); break;
    }
    plain.vector(sign_with_label(signer, "FramedContentTBS",
                                 framed_content_tbs(WireFormat::private_message, content, &context)));
    if (content.content_type == ContentType::commit) plain.vector(confirmation_tag);

    // Both sides XOR the random guard into the first four nonce bytes, so two messages sealed
    // under the same generation still get different nonces unless the guards match. The guard
    // travels in the sender data.
    const Bytes reuse_guard = random_bytes(4);
    auto k = content_keys(keys, content.sender.index, content.content_type, generation);
    for (int i = 0; i < 4; ++i) k.nonce[i] ^= reuse_guard[i];
    m.ciphertext = aes_gcm_seal(k.key, k.nonce, content_aad(m), plain.bytes());

    Writer sender;
    sender.u32(content.sender.index);
    sender.u32(generation);
    sender.raw(reuse_guard);
    // The sample comes from the finished ciphertext, so the content must be sealed before the
    // sender data can be.
    const ByteView sample = ciphertext_sample(m.ciphertext);
    m.encrypted_sender_data = aes_gcm_seal(expand_with_label(keys.sender_data_secret, "key", sample, kAeadKeySize),
                                           expand_with_label(keys.sender_data_secret, "nonce", sample, kAeadNonceSize),
                                           sender_data_aad(m), sender.bytes());
    return m;
}

std::optional<Unprotected> unprotect_private(const PrivateMessage& m, const GroupContext& context,
                                             const SecretTreeKeys& keys,
                                             const std::function<std::optional<Bytes>(std::uint32_t)>& signature_key_of) {
    try {
        const ByteView sample = ciphertext_sample(m.ciphertext);
        const auto sender_data =
            aes_gcm_open(expand_with_label(keys.sender_data_secret, "key", sample, kAeadKeySize),
                         expand_with_label(keys.sender_data_secret, "nonce", sample, kAeadNonceSize), sender_data_aad(m),
                         m.encrypted_sender_data);
        if (!sender_data) return std::nullopt;
        Reader s(*sender_data);
        const std::uint32_t leaf = s.u32();
        const std::uint32_t generation = s.u32();
        const ByteView reuse_guard = s.raw(4);
        s.expect_end();
        // The index comes from the message, and secret_tree_leaf needs it inside the tree.
        if (leaf >= keys.leaves) return std::nullopt;

        auto k = content_keys(keys, leaf, m.content_type, generation);
        for (int i = 0; i < 4; ++i) k.nonce[i] ^= reuse_guard[i];
        const auto plain = aes_gcm_open(k.key, k.nonce, content_aad(m), m.ciphertext);
        if (!plain) return std::nullopt;

        Unprotected out;
        // The content is rebuilt from the outer fields and the decrypted leaf, because the
        // signature was made over the whole FramedContent, not just the encrypted part.
        out.content = FramedContent{m.group_id, m.epoch, Sender{SenderType::member, leaf}, m.authenticated_data,
                                    m.content_type, {}, std::nullopt, std::nullopt};
        Reader r(*plain);
        switch (m.content_type) {
            case ContentType::application: out.content.application_data = r.vector(); break;
            case ContentType::proposal: decode(r, out.content.proposal.emplace()); break;
            case ContentType::commit: decode(r, out.content.commit.emplace()); break;
        }
        out.signature = r.vector();
        if (m.content_type == ContentType::commit) out.confirmation_tag = r.vector();
        for (auto b : r.raw(r.left()))
            if (b != 0) return std::nullopt;  // padding is zeros only
        // A leaf without a known key is refused like a bad signature; no content is returned
        // before this check passes.
        const auto signature_key = signature_key_of(leaf);
        if (!signature_key ||
            !verify_with_label(*signature_key, "FramedContentTBS",
                               framed_content_tbs(WireFormat::private_message, out.content, &context), out.signature))
            return std::nullopt;
        return out;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

}  // namespace voice::dave::mls
