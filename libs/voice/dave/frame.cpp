/*
 * Seals media frames with AES-GCM and opens them again, leaving chosen byte ranges readable.
 * encrypt_into lays out the frame, takes the next nonce, fetches a key when the nonce's top byte
 * changes, runs the cipher and writes the trailer behind the body. decrypt_into drops expired
 * epochs, parses the trailer and offers the body to the epochs from newest to oldest until a tag
 * verifies. Both directions share run_cipher, so both need the same ascending range list.
 * set_ratchet or add_ratchet must come before the first frame, and nonce and replay state carry
 * over between calls.
 */
#include "voice/dave/frame.hpp"

#include <algorithm>

namespace voice::dave {
namespace {

// 8 + 1 + 1 + 2 = 12 bytes, which is also the shortest frame the parser accepts: an empty body and
// no clear ranges.
constexpr std::size_t kMinTrailer = kFrameTagSize + 1 + 1 + 2;  // tag, one-byte nonce, size, marker
// Each attempt spends one nonce. Only H.264 goes past the first.
constexpr int kMaxEncryptAttempts = 10;
constexpr std::uint32_t kKeptGenerations = 4;

constexpr std::size_t kMaxTrailer = 255;  // its size is one byte

// The 96-bit nonce of a 32-bit truncated one: zeros, then the value little-endian.
void full_nonce(std::uint32_t truncated, std::uint8_t (&nonce)[kAeadNonceSize]) {
    // 0x01020304 gives eight zeros, then 04 03 02 01.
    std::fill_n(nonce, 8, std::uint8_t{0});
    for (int i = 0; i < 4; ++i) nonce[8 + i] = static_cast<std::uint8_t>(truncated >> (8 * i));
}

// Seven value bits go into each byte: 127 takes one byte, 128 two and UINT32_MAX five. It must
// agree with put_uleb128, because encrypt_into sizes its output from this count before writing.
std::size_t uleb128_size(std::uint64_t value) {
    std::size_t n = 1;
    while (value >>= 7) ++n;
    return n;
}

// Writes the low seven bits first and returns the position after the last byte, so calls can be
// chained. 300 becomes AC 02. There is no bounds check: the caller provides the room, up to 10
// bytes for a 64-bit value.
std::uint8_t* put_uleb128(std::uint8_t* out, std::uint64_t value) {
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value) byte |= 0x80;
        *out++ = byte;
    } while (value);
    return out;
}

std::size_t ranges_size(const std::vector<ClearRange>& clear) {
    std::size_t n = 0;
    for (const auto& r : clear) n += uleb128_size(r.offset) + uleb128_size(r.size);
    return n;
}

// One pass of the cipher over a frame: the clear ranges are its additional
// data, the bytes between them its text, written at the same offsets of `out`
// (the clear bytes copied).
void run_cipher(AesGcmKey& cipher, ByteView body, const std::vector<ClearRange>& clear, std::uint8_t* out) {
    // GCM takes all its additional data before the first byte of text, hence a separate loop over
    // the ranges.
    for (const auto& r : clear) cipher.add_data(body.subspan(r.offset, r.size));
    std::size_t position = 0;
    for (const auto& r : clear) {
        // The length is a subtraction of unsigned values, so ranges must ascend without overlap
        // and lie within the body; otherwise it would wrap to a huge count.
        cipher.text(body.data() + position, r.offset - position, out + position);
        if (out != body.data()) std::copy_n(body.data() + r.offset, r.size, out + r.offset);
        position = r.offset + r.size;
    }
    // The text after the last clear range, or the whole body when there are none.
    cipher.text(body.data() + position, body.size() - position, out + position);
}

// Returns f.size() when nothing is found. A four-byte start code is found at its second zero,
// since only the 00 00 01 part is matched.
std::size_t find_start_code(ByteView f, std::size_t from) {
    for (std::size_t i = from; i + 3 <= f.size(); ++i)
        if (f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1) return i;
    return f.size();
}

// Bytes of a slice payload that cover first_mb_in_slice, slice_type and
// pic_parameter_set_id (three Exp-Golomb numbers).
std::size_t bytes_covering_pps(ByteView payload) {
    // A number with z leading zeros takes 2z + 1 bits: the loop walks over the zeros, then the
    // position moves past the one bit and z more. For the bits 1, 0001000, 1 the position goes 1,
    // 8, 9, so two bytes are returned. A payload that ends too early counts as covered whole.
    std::size_t bit = 0;
    const std::size_t bits = payload.size() * 8;
    auto read_bit = [&]() -> int { return bit < bits ? (payload[bit / 8] >> (7 - bit % 8)) & 1 : -1; };
    for (int field = 0; field < 3; ++field) {
        std::size_t zeros = 0;
        // At the end of the payload read_bit gives -1, which also stops this loop; the check after
        // it tells that case from a one bit.
        for (int b; (b = read_bit()) == 0; ++bit) {
            if (++zeros > 31) return payload.size();
        }
        if (bit >= bits) return payload.size();
        bit += 1 + zeros;
        if (bit > bits) return payload.size();
    }
    return (bit + 7) / 8;
}

// Joins a range to the previous one when they touch, which saves trailer bytes: a start code at 0
// to 4 and a 10-byte parameter set behind it become the single range {0, 14}. Callers must add
// ranges in ascending order.
void add_clear(std::vector<ClearRange>& clear, std::size_t offset, std::size_t size) {
    if (size == 0) return;
    if (!clear.empty() && clear.back().offset + clear.back().size == offset) {
        clear.back().size += size;
    } else {
        clear.push_back({offset, size});
    }
}

void layout_h264(ByteView f, FrameLayout& out) {
    out.frame.clear();
    out.clear.clear();
    std::size_t start = find_start_code(f, 0);
    // A frame may begin with 00 00 01 (start is 0) or 00 00 00 01 (start is 1). A start code found
    // further in does not make it Annex B.
    if (start == f.size() || (start != 0 && !(start == 1 && f[0] == 0))) {
        append(out.frame, f);  // not Annex B: all of it is encrypted
        return;
    }
    static constexpr std::uint8_t kLongStartCode[] = {0, 0, 0, 1};
    while (start < f.size()) {
        const std::size_t nal = start + 3;
        // In 00 00 01 67 42 00 00 00 01 the next code is found at 6 and the unit is cut back to 67
        // 42. Zeros at the very end of the frame stay in the unit, as no start code follows them.
        std::size_t next = find_start_code(f, nal);
        std::size_t end = next;
        while (next < f.size() && end > nal && f[end - 1] == 0) --end;  // zeros before a start code belong to it
        const ByteView unit = f.subspan(nal, end - nal);
        // Offsets count in the rewritten frame, not in f, so the range is added before the bytes
        // are appended, while out.frame.size() is still their start.
        add_clear(out.clear, out.frame.size(), 4);
        append(out.frame, kLongStartCode);
        if (!unit.empty()) {
            // The low five bits of the header hold the NAL type; 1 and 5 are coded slices. Units
            // of other types stay readable whole.
            const std::uint8_t type = unit[0] & 0x1F;
            const bool slice = type == 1 || type == 5;
            // The extra 1 is the NAL header byte in front of the slice payload.
            const std::size_t clear_size = slice ? std::min(unit.size(), 1 + bytes_covering_pps(unit.subspan(1))) : unit.size();
            add_clear(out.clear, out.frame.size(), clear_size);
            append(out.frame, unit);
        }
        start = next;
    }
}

bool in_clear(const std::vector<ClearRange>& clear, std::size_t at) {
    // Finds the first range that starts after the position; with sorted, disjoint ranges only the
    // one before it can contain the position.
    const auto after = std::upper_bound(clear.begin(), clear.end(), at,
                                        [](std::size_t value, const ClearRange& r) { return value < r.offset; });
    return after != clear.begin() && at < std::prev(after)->offset + std::prev(after)->size;
}

// H.264 packetisers split at start codes: none may appear where encrypted
// bytes or the trailer are.
bool free_of_start_codes(ByteView frame, std::size_t body_size, const std::vector<ClearRange>& clear) {
    for (std::size_t i = 0; i + 3 <= frame.size(); ++i) {
        // Looks for 00 00 00 as well as 00 00 01. A match passes only if all three bytes are clear
        // bytes of the body, so one that straddles ciphertext or reaches into the trailer is
        // refused.
        if (frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] > 1) continue;
        if (i + 2 >= body_size || !in_clear(clear, i) || !in_clear(clear, i + 1) || !in_clear(clear, i + 2))
            return false;
    }
    return true;
}

// The smallest generation not below the oldest kept one that has this low byte. With oldest 0x1FE,
// byte 0xFF gives 0x1FF, while byte 0x01 gives 0x101, which is too old, and so becomes 0x201.
std::uint32_t wrapped_generation(std::uint32_t oldest, std::uint32_t generation_byte) {
    const std::uint32_t base = oldest & ~0xFFu;
    const std::uint32_t candidate = base | generation_byte;
    return candidate < oldest ? candidate + 0x100 : candidate;
}

// The replay window as a ring of bits: nonce n is bit n % size.
using ReplayBits = std::array<std::uint64_t, FrameDecryptor::kReplayWindow / 64>;
// Only meaningful for nonces less than kReplayWindow below the newest: older ones share their slot
// with a newer nonce.
bool bit(const ReplayBits& bits, std::uint64_t n) {
    const std::uint64_t at = n % FrameDecryptor::kReplayWindow;
    return bits[at / 64] >> (at % 64) & 1;
}
void set_bit(ReplayBits& bits, std::uint64_t n, bool on) {
    const std::uint64_t at = n % FrameDecryptor::kReplayWindow;
    const std::uint64_t mask = std::uint64_t{1} << (at % 64);
    bits[at / 64] = on ? bits[at / 64] | mask : bits[at / 64] & ~mask;
}

}  // namespace

Bytes sender_key_context(std::uint64_t user_id) {
    Bytes context(8);
    for (int i = 0; i < 8; ++i) context[i] = static_cast<std::uint8_t>(user_id >> (8 * i));
    return context;
}

// The gap limit is the same constant that try_epoch checks before it asks for a key.
mls::HashRatchet sender_key_ratchet_from_base(Bytes base_secret) {
    return mls::HashRatchet(std::move(base_secret), kAeadKeySize, kAeadNonceSize, FrameDecryptor::kMaxGenerationGap,
                            kKeptGenerations);
}

void write_uleb128(Bytes& out, std::uint64_t value) {
    // Ten bytes are enough for 64 bits at seven bits each.
    std::uint8_t encoded[10];
    out.insert(out.end(), encoded, put_uleb128(encoded, value));
}

// Moves position past the bytes it reads, also when it fails, so a caller should give up on the
// data after nullopt.
std::optional<std::uint64_t> read_uleb128(ByteView data, std::size_t& position) {
    if (position < data.size() && data[position] < 0x80) return data[position++];  // one byte, the common case
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (position >= data.size()) return std::nullopt;
        const std::uint8_t byte = data[position++];
        // Nine bytes have supplied 63 bits, so the tenth may add just one; higher bits would be
        // lost in the shift. A tenth byte that asks for another ends the loop and fails too.
        if (shift == 63 && (byte & 0x7E)) return std::nullopt;
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
}

FrameLayout layout_frame(Codec codec, ByteView frame) {
    FrameLayout out;
    if (codec == Codec::h264) {
        layout_h264(frame, out);
    } else {
        out.frame = to_bytes(frame);
    }
    return out;
}

// Checks structure only; authenticity is settled by the tag in try_epoch. The tag is a view into
// the frame, which must outlive t, and t may be half filled when this returns false.
bool parse_trailer_into(ByteView frame, FrameTrailer& t) {
    t.clear.clear();
    if (frame.size() < kMinTrailer || frame[frame.size() - 1] != kFrameMarker || frame[frame.size() - 2] != kFrameMarker)
        return false;
    const std::size_t trailer_size = frame[frame.size() - 3];
    // The lower bound leaves at least 9 bytes of fields, enough for the tag and one nonce byte;
    // the upper bound keeps body_size from wrapping.
    if (trailer_size < kMinTrailer || trailer_size > frame.size()) return false;
    t.body_size = frame.size() - trailer_size;
    const ByteView fields = frame.subspan(t.body_size, trailer_size - 3);
    t.tag = fields.first(kFrameTagSize);
    std::size_t position = kFrameTagSize;
    const auto nonce = read_uleb128(fields, position);
    if (!nonce || *nonce > UINT32_MAX) return false;
    t.truncated_nonce = static_cast<std::uint32_t>(*nonce);
    // The end of the previous range. Refusing an offset before it gives run_cipher the ascending,
    // disjoint ranges it relies on.
    std::size_t covered = 0;
    while (position < fields.size()) {
        const auto offset = read_uleb128(fields, position);
        const auto size = read_uleb128(fields, position);
        // The size is compared first so that the subtraction cannot wrap. In a 100-byte body,
        // offset 90 with size 20 is refused because 90 > 80.
        if (!offset || !size || *offset < covered || *size > t.body_size || *offset > t.body_size - *size)
            return false;
        t.clear.push_back({static_cast<std::size_t>(*offset), static_cast<std::size_t>(*size)});
        covered = static_cast<std::size_t>(*offset + *size);
    }
    return true;
}

std::optional<FrameTrailer> parse_trailer(ByteView frame) {
    FrameTrailer t;
    if (!parse_trailer_into(frame, t)) return std::nullopt;
    return t;
}

// A new ratchet brings new keys, so nonces may restart at 0. UINT32_MAX matches no generation a
// nonce can name (at most 255), which makes the next frame fetch a key.
void FrameEncryptor::set_ratchet(mls::HashRatchet ratchet) {
    ratchet_ = std::move(ratchet);
    next_nonce_ = 0;
    key_generation_ = UINT32_MAX;
    cipher_.reset();
}

// Except for H.264, the frame is read after `out` is resized, so it must not be a view into `out`.
// On failure `out` may hold bytes of a refused attempt, which are not to be sent.
std::expected<void, SealFailure> FrameEncryptor::encrypt_into(Codec codec, ByteView frame,
                                                              std::vector<std::uint8_t>& out) {
    if (!ratchet_) return std::unexpected(SealFailure::no_key);
    ByteView body = frame;
    const std::vector<ClearRange>& clear = layout_.clear;
    if (codec == Codec::h264) {
        layout_h264(frame, layout_);
        body = layout_.frame;
    } else {
        layout_.clear.clear();  // all of it is encrypted
    }
    const std::size_t ranges = ranges_size(clear);
    for (int attempt = 0; attempt < kMaxEncryptAttempts; ++attempt) {
        // The counter has 64 bits so that it can pass UINT32_MAX and stay there; a 32-bit one
        // would wrap to 0 and repeat nonces under old keys.
        if (next_nonce_ > UINT32_MAX) return std::unexpected(SealFailure::keys_spent);
        const auto nonce = static_cast<std::uint32_t>(next_nonce_);
        // The 3 is the size byte and the two marker bytes. With nonce 5 and no ranges the trailer
        // takes 8 + 1 + 0 + 3 = 12 bytes.
        const std::size_t trailer_size = kFrameTagSize + uleb128_size(nonce) + ranges + 3;
        if (trailer_size > kMaxTrailer) return std::unexpected(SealFailure::trailer_overflow);
        // Spent before the cipher runs, so no later attempt or frame can use this nonce again,
        // whatever happens below.
        ++next_nonce_;
        // A key serves 2^24 nonces: 0x00FFFFFF is the last of generation 0 and 0x01000000 the
        // first of generation 1.
        const std::uint32_t generation = nonce >> kGenerationShift;
        if (generation != key_generation_) {
            auto keys = ratchet_->get(generation);
            if (!keys) return std::unexpected(SealFailure::keys_spent);
            cipher_.emplace(keys->key, AesGcmKey::Direction::seal);
            key_generation_ = generation;
        }
        out.resize(body.size() + trailer_size);
        std::uint8_t iv[kAeadNonceSize];
        full_nonce(nonce, iv);
        cipher_->start(iv);
        run_cipher(*cipher_, body, clear, out.data());
        std::uint8_t* at = out.data() + body.size();
        cipher_->seal_tag(at, kFrameTagSize);
        at = put_uleb128(at + kFrameTagSize, nonce);
        for (const auto& r : clear) at = put_uleb128(put_uleb128(at, r.offset), r.size);
        *at++ = static_cast<std::uint8_t>(trailer_size);
        *at++ = kFrameMarker;
        *at++ = kFrameMarker;
        // A retry encrypts the same body under the next nonce, which changes both ciphertext and
        // tag and so usually removes the start code.
        if (codec != Codec::h264 || free_of_start_codes(out, body.size(), clear)) return {};
    }
    return std::unexpected(SealFailure::start_codes);
}

std::expected<std::vector<std::uint8_t>, SealFailure> FrameEncryptor::encrypt(Codec codec, ByteView frame) {
    std::vector<std::uint8_t> out;
    if (auto sealed = encrypt_into(codec, frame, out); !sealed) return std::unexpected(sealed.error());
    return out;
}

void FrameDecryptor::retire(Clock::time_point now) {
    for (auto& epoch : ratchets_) {
        // A deadline is only ever brought forward: an epoch with 50 seconds left drops to 10, one
        // with 3 left keeps its 3.
        epoch.expires = std::min(epoch.expires.value_or(now + kRetention), now + kRetention);
        epoch.until_transition = false;
    }
    awaiting_switch_ = false;
    note_expiry();
    expire(now);
}

void FrameDecryptor::add_ratchet(mls::HashRatchet ratchet, Clock::time_point now) {
    // Senders keep the old key until the transition executes.
    for (auto& epoch : ratchets_) {
        // An epoch already on its way out keeps its first deadline, so further commits do not
        // prolong old keys.
        if (epoch.expires) continue;
        epoch.expires = now + kTransitionWait;
        epoch.until_transition = true;
        awaiting_switch_ = true;
    }
    // Added after the loop, so the new epoch starts without a deadline.
    ratchets_.emplace_back(std::move(ratchet));
    note_expiry();
    expire(now);
}

void FrameDecryptor::sender_switched(Clock::time_point now) {
    for (auto& epoch : ratchets_) {
        if (!epoch.until_transition) continue;
        // until_transition is set only together with a deadline, so expires holds a value here.
        // After a commit at 0 s, a switch at 5 s moves the deadline from 60 to 15; one at 55 s
        // leaves it at 60.
        epoch.expires = std::min(*epoch.expires, now + kRetention);
        epoch.until_transition = false;
    }
    awaiting_switch_ = false;
    note_expiry();
}

void FrameDecryptor::expire(Clock::time_point now) {
    // The cached earliest deadline spares a scan of the epochs on each frame.
    if (!next_expiry_ || now < *next_expiry_) return;
    // Dropping an epoch destroys its ratchet and cipher, whose key material is zeroed on release.
    std::erase_if(ratchets_, [&](const Epoch& e) { return e.expires && *e.expires <= now; });
    note_expiry();
}

// Has to run after any change to a deadline or removal of an epoch, or expire would act on an
// outdated time.
void FrameDecryptor::note_expiry() {
    next_expiry_.reset();
    for (const auto& e : ratchets_)
        if (e.expires && (!next_expiry_ || *e.expires < *next_expiry_)) next_expiry_ = e.expires;
}

bool FrameDecryptor::decrypt_into(ByteView frame, Clock::time_point now, std::vector<std::uint8_t>& out) {
    expire(now);
    if (!parse_trailer_into(frame, trailer_)) return false;
    const ByteView body = frame.first(trailer_.body_size);
    // The trailer does not say which epoch a frame belongs to, so the tag decides.
    for (auto it = ratchets_.rbegin(); it != ratchets_.rend(); ++it) {
        if (!try_epoch(*it, body, out)) continue;
        // The sender's first frame under the newest keys: it executed the transition.
        if (awaiting_switch_ && it == ratchets_.rbegin()) sender_switched(now);
        return true;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> FrameDecryptor::decrypt(ByteView frame, Clock::time_point now) {
    std::vector<std::uint8_t> out;
    if (!decrypt_into(frame, now, out)) return std::nullopt;
    return out;
}

// False means a replay, an unavailable key or a wrong tag. The cached cipher may change before the
// tag is checked, but the replay window and oldest_generation move only after it verifies.
bool FrameDecryptor::try_epoch(Epoch& epoch, ByteView body, std::vector<std::uint8_t>& out) {
    const std::uint32_t truncated_nonce = trailer_.truncated_nonce;
    const std::uint32_t generation = wrapped_generation(epoch.oldest_generation, truncated_nonce >> kGenerationShift);
    // A far generation is dropped, never computed.
    if (generation > epoch.ratchet.next_generation() + kMaxGenerationGap) return false;
    // Puts the full generation back above the low 24 bits, so nonces stay comparable after the
    // generation byte wraps.
    const std::uint64_t nonce = (std::uint64_t{generation} << kGenerationShift) | (truncated_nonce & 0xFFFFFFu);
    // With newest_nonce 5000, nonce 3976 is too old (3976 + 1024 <= 5000), while 3977 is still
    // judged by its bit.
    if (epoch.any && nonce <= epoch.newest_nonce &&
        (nonce + kReplayWindow <= epoch.newest_nonce || bit(epoch.seen, nonce)))
        return false;
    if (!epoch.cipher || epoch.cipher_generation != generation) {
        const auto keys = epoch.ratchet.peek(generation);
        if (!keys) return false;
        epoch.cipher.emplace(keys->key, AesGcmKey::Direction::open);
        epoch.cipher_generation = generation;
    }

    std::uint8_t iv[kAeadNonceSize];
    // The sender built its nonce from the 32-bit value, so the widened one must not be used here.
    full_nonce(truncated_nonce, iv);
    out.resize(body.size());
    epoch.cipher->start(iv);
    run_cipher(*epoch.cipher, body, trailer_.clear, out.data());
    if (!epoch.cipher->open_tag(trailer_.tag)) return false;

    if (!epoch.any || nonce > epoch.newest_nonce) {
        // The slots of the nonces skipped over now stand for newer ones.
        if (!epoch.any || nonce - epoch.newest_nonce >= kReplayWindow) {
            epoch.seen.fill(0);
        } else {
            // Going from 10 to 13 clears the bits of 11 and 12, which may still be set for nonces
            // 1024 lower. Larger jumps clear the whole ring, which bounds this loop.
            for (std::uint64_t n = epoch.newest_nonce + 1; n < nonce; ++n) set_bit(epoch.seen, n, false);
        }
        epoch.newest_nonce = nonce;
        epoch.any = true;
    }
    set_bit(epoch.seen, nonce, true);
    const std::uint32_t newest_generation = static_cast<std::uint32_t>(epoch.newest_nonce >> kGenerationShift);
    // Keeps the newest generation and the one before it, so late frames still open across a key
    // change. At generation 5, those below 4 are erased.
    const std::uint32_t oldest = newest_generation > 0 ? newest_generation - 1 : 0;
    for (std::uint32_t g = epoch.oldest_generation; g < oldest; ++g) epoch.ratchet.erase(g);
    epoch.oldest_generation = std::max(epoch.oldest_generation, oldest);
    if (epoch.cipher_generation < epoch.oldest_generation) epoch.cipher.reset();
    return true;
}

}  // namespace voice::dave
