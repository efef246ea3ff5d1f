/*
 * Turns one epoch's inputs into its full set of secrets, chains the transcript hashes, and steps
 * per-generation keys. A member holding the previous init secret enters through derive_epoch,
 * which computes the joiner secret and hands it to derive_epoch_from_joiner, where a Welcome's
 * receiver starts; both paths therefore end in the same derivations. The free functions keep no
 * state, while HashRatchet overwrites its secret as it advances and can't step back.
 */
#include "voice/dave/mls/key_schedule.hpp"

#include "voice/dave/mls/primitives.hpp"

namespace voice::dave::mls {
namespace {

EpochSecrets from_member_secret(ByteView member_secret, EpochSecrets secrets, const Bytes& context) {
    // Derived from the member secret, before the group context is mixed in, so it can be computed
    // without knowing that context. The secrets below depend on the epoch secret and so on the
    // exact context bytes.
    secrets.welcome_secret = derive_secret(member_secret, "welcome");
    const Bytes epoch_secret = expand_with_label(member_secret, "epoch", context, kHashSize);
    secrets.sender_data_secret = derive_secret(epoch_secret, "sender data");
    secrets.encryption_secret = derive_secret(epoch_secret, "encryption");
    secrets.exporter_secret = derive_secret(epoch_secret, "exporter");
    secrets.external_secret = derive_secret(epoch_secret, "external");
    secrets.confirmation_key = derive_secret(epoch_secret, "confirm");
    secrets.membership_key = derive_secret(epoch_secret, "membership");
    secrets.resumption_psk = derive_secret(epoch_secret, "resumption");
    secrets.epoch_authenticator = derive_secret(epoch_secret, "authentication");
    secrets.init_secret = derive_secret(epoch_secret, "init");
    return secrets;
}

}  // namespace

Bytes zero_secret() { return Bytes(kHashSize, 0); }

EpochSecrets derive_epoch_from_joiner(ByteView joiner_secret, ByteView psk_secret, const GroupContext& context) {
    EpochSecrets secrets;
    secrets.joiner_secret = to_bytes(joiner_secret);
    // An absent PSK counts as kHashSize zero bytes. The temporary behind the view lives until this
    // full expression ends; a named view of it would dangle.
    const Bytes member_secret = hkdf_extract(joiner_secret, psk_secret.empty() ? ByteView{zero_secret()} : psk_secret);
    return from_member_secret(member_secret, std::move(secrets), encoded(context));
}

EpochSecrets derive_epoch(ByteView init_secret, ByteView commit_secret, ByteView psk_secret,
                          const GroupContext& context) {
    const Bytes context_bytes = encoded(context);
    const Bytes joiner = expand_with_label(hkdf_extract(init_secret, commit_secret), "joiner", context_bytes, kHashSize);
    return derive_epoch_from_joiner(joiner, psk_secret, context);
}

Bytes mls_export(ByteView exporter_secret, std::string_view label, ByteView context, std::size_t length) {
    return expand_with_label(derive_secret(exporter_secret, label), "exported", sha256(context), length);
}

// Leaves out the confirmation tag, which interim_transcript_hash adds afterwards: the tag's key
// comes from a context that already contains this hash.
Bytes confirmed_transcript_hash(ByteView interim_before, WireFormat wire_format, const FramedContent& content,
                                ByteView signature) {
    Writer w;
    w.raw(interim_before);
    w.u16(static_cast<std::uint16_t>(wire_format));
    encode(w, content);
    w.vector(signature);
    return sha256(w.bytes());
}

Bytes interim_transcript_hash(ByteView confirmed, ByteView confirmation_tag) {
    Writer w;
    w.raw(confirmed);
    w.vector(confirmation_tag);
    return sha256(w.bytes());
}

HashRatchet::Keys HashRatchet::step() {
    Keys keys{next_, derive_tree_secret(secret_, "key", next_, key_size_),
              derive_tree_secret(secret_, "nonce", next_, nonce_size_)};
    // Must follow both derivations above, which need the old secret and the same generation
    // number.
    secret_ = derive_tree_secret(secret_, "secret", next_, kHashSize);
    ++next_;
    return keys;
}

std::optional<HashRatchet::Keys> HashRatchet::peek(std::uint32_t generation) {
    if (auto it = kept_.find(generation); it != kept_.end()) return it->second;
    if (generation < next_ || generation - next_ > max_forward_ || next_ == UINT32_MAX) return std::nullopt;
    // Skipped generations are stored on the way. With the defaults, a first request for 1024 steps
    // through 0 to 1024 and keeps 961 to 1024; a first request for 1025 is refused.
    while (next_ <= generation) {
        Keys keys = step();
        kept_.insert_or_assign(keys.generation, std::move(keys));
        if (kept_.size() > max_kept_) kept_.erase(kept_.begin());  // the oldest goes first
    }
    return kept_.at(generation);
}

std::optional<HashRatchet::Keys> HashRatchet::get(std::uint32_t generation) {
    auto keys = peek(generation);
    if (keys) kept_.erase(generation);
    return keys;
}

}  // namespace voice::dave::mls
