#pragma once

// Message protection (RFC 9420 section 6): PublicMessage signatures and
// membership tags, PrivateMessage encryption under the secret tree.

#include "voice/dave/crypto.hpp"
#include "voice/dave/mls/key_schedule.hpp"

#include <functional>

namespace voice::dave::mls {

// A member's content signed and tagged as a PublicMessage; application data is refused.
std::optional<PublicMessage> protect_public(const FramedContent& content, ByteView confirmation_tag,
                                            const P256Key& signer, const GroupContext& context,
                                            ByteView membership_key);
// MAC(membership_key, AuthenticatedContentTBM) of a member's message.
Bytes membership_tag(const PublicMessage& message, const GroupContext& context, ByteView membership_key);
// Membership tag (member senders) and signature over FramedContentTBS.
bool verify_public(const PublicMessage& message, const GroupContext& context, ByteView membership_key,
                   ByteView signature_key);

// The leaf secret of the secret tree rooted at the epoch's encryption secret.
Bytes secret_tree_leaf(ByteView encryption_secret, std::uint32_t leaves, std::uint32_t leaf);

struct SecretTreeKeys {
    ByteView sender_data_secret;
    ByteView encryption_secret;
    std::uint32_t leaves;
};

struct Unprotected {
    FramedContent content;
    Bytes signature;
    Bytes confirmation_tag;
};

PrivateMessage protect_private(const FramedContent& content, ByteView confirmation_tag, const P256Key& signer,
                               const GroupContext& context, const SecretTreeKeys& keys, std::uint32_t generation = 0);
// Decrypts and checks the signature with the sender's key, found by leaf index.
std::optional<Unprotected> unprotect_private(const PrivateMessage& message, const GroupContext& context,
                                             const SecretTreeKeys& keys,
                                             const std::function<std::optional<Bytes>(std::uint32_t)>& signature_key_of);

}  // namespace voice::dave::mls
