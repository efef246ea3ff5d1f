#pragma once

// The MLS key schedule (RFC 9420 section 8), transcript hashes and the hash
// ratchet that both the secret tree and DAVE's per-sender media keys use.

#include "voice/dave/mls/messages.hpp"

#include <map>

namespace voice::dave::mls {

struct EpochSecrets {
    Bytes joiner_secret;
    Bytes welcome_secret;
    Bytes sender_data_secret;
    Bytes encryption_secret;
    Bytes exporter_secret;
    Bytes external_secret;
    Bytes confirmation_key;
    Bytes membership_key;
    Bytes resumption_psk;
    Bytes epoch_authenticator;
    Bytes init_secret;  // the next epoch's
};

// From the previous epoch's init secret and this epoch's commit secret.
EpochSecrets derive_epoch(ByteView init_secret, ByteView commit_secret, ByteView psk_secret,
                          const GroupContext& context);
// From a joiner secret, as a new member does with a Welcome.
EpochSecrets derive_epoch_from_joiner(ByteView joiner_secret, ByteView psk_secret, const GroupContext& context);

Bytes mls_export(ByteView exporter_secret, std::string_view label, ByteView context, std::size_t length);

// confirmed = H(interim_before || wire_format || content || signature)
Bytes confirmed_transcript_hash(ByteView interim_before, WireFormat wire_format, const FramedContent& content,
                                ByteView signature);
// interim = H(confirmed || confirmation_tag<V>)
Bytes interim_transcript_hash(ByteView confirmed, ByteView confirmation_tag);

Bytes zero_secret();

// A hash ratchet (RFC 9420 section 9.1) that hands out each generation's key
// and nonce at most once, keeps a bounded window of skipped generations and
// never walks further ahead than max_forward.
class HashRatchet {
public:
    struct Keys {
        std::uint32_t generation;
        Bytes key;
        Bytes nonce;
    };

    HashRatchet(Bytes secret, std::size_t key_size, std::size_t nonce_size, std::uint32_t max_forward = 1024,
                std::size_t max_kept = 64)
        : secret_(std::move(secret)), key_size_(key_size), nonce_size_(nonce_size), max_forward_(max_forward),
          max_kept_(max_kept) {}

    // The keys of `generation`; nothing when it is too far ahead, already
    // taken, or fell out of the kept window.
    std::optional<Keys> get(std::uint32_t generation);
    // The keys of `generation` without consuming them (repeated reads allowed);
    // media keys are read again for every frame of a generation.
    std::optional<Keys> peek(std::uint32_t generation);
    void erase(std::uint32_t generation) { kept_.erase(generation); }
    std::uint32_t next_generation() const { return next_; }

private:
    Keys step();

    Bytes secret_;
    std::size_t key_size_, nonce_size_;
    std::uint32_t max_forward_;
    std::size_t max_kept_;
    std::uint32_t next_ = 0;
    std::map<std::uint32_t, Keys> kept_;
};

}  // namespace voice::dave::mls
