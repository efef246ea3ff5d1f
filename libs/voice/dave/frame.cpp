#include "voice/dave/frame.hpp"

#include <algorithm>

namespace voice::dave {
namespace {

constexpr std::size_t kMinTrailer = kFrameTagSize + 1 + 1 + 2;  // tag, one-byte nonce, size, marker
constexpr int kMaxEncryptAttempts = 10;
constexpr std::uint32_t kKeptGenerations = 4;

Bytes full_nonce(std::uint32_t truncated) {
    Bytes nonce(kAeadNonceSize, 0);
    for (int i = 0; i < 4; ++i) nonce[8 + i] = static_cast<std::uint8_t>(truncated >> (8 * i));
    return nonce;
}

// The clear bytes (additional data) and the encrypted bytes of a frame.
void split(ByteView body, const std::vector<ClearRange>& clear, Bytes& aad, Bytes& secret_part) {
    std::size_t position = 0;
    for (const auto& r : clear) {
        append(secret_part, body.subspan(position, r.offset - position));
        append(aad, body.subspan(r.offset, r.size));
        position = r.offset + r.size;
    }
    append(secret_part, body.subspan(position));
}

// Writes `replacement` over the encrypted parts of `body`.
void fill_secret_part(std::uint8_t* body, std::size_t body_size, const std::vector<ClearRange>& clear,
                      const std::uint8_t* replacement) {
    std::size_t position = 0;
    auto copy = [&](std::size_t end) {
        std::copy(replacement, replacement + (end - position), body + position);
        replacement += end - position;
    };
    for (const auto& r : clear) {
        copy(r.offset);
        position = r.offset + r.size;
    }
    copy(body_size);
}

std::size_t find_start_code(ByteView f, std::size_t from) {
    for (std::size_t i = from; i + 3 <= f.size(); ++i)
        if (f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1) return i;
    return f.size();
}

// Bytes of a slice payload that cover first_mb_in_slice, slice_type and
// pic_parameter_set_id (three Exp-Golomb numbers).
std::size_t bytes_covering_pps(ByteView payload) {
    std::size_t bit = 0;
    const std::size_t bits = payload.size() * 8;
    auto read_bit = [&]() -> int { return bit < bits ? (payload[bit / 8] >> (7 - bit % 8)) & 1 : -1; };
    for (int field = 0; field < 3; ++field) {
        std::size_t zeros = 0;
        for (int b; (b = read_bit()) == 0; ++bit) {
            if (++zeros > 31) return payload.size();
        }
        if (bit >= bits) return payload.size();
        bit += 1 + zeros;
        if (bit > bits) return payload.size();
    }
    return (bit + 7) / 8;
}

void add_clear(std::vector<ClearRange>& clear, std::size_t offset, std::size_t size) {
    if (size == 0) return;
    if (!clear.empty() && clear.back().offset + clear.back().size == offset) {
        clear.back().size += size;
    } else {
        clear.push_back({offset, size});
    }
}

FrameLayout layout_h264(ByteView f) {
    FrameLayout out;
    std::size_t start = find_start_code(f, 0);
    if (start == f.size() || (start != 0 && !(start == 1 && f[0] == 0))) {
        out.frame = to_bytes(f);  // not Annex B: all of it is encrypted
        return out;
    }
    static constexpr std::uint8_t kLongStartCode[] = {0, 0, 0, 1};
    while (start < f.size()) {
        const std::size_t nal = start + 3;
        std::size_t next = find_start_code(f, nal);
        std::size_t end = next;
        while (next < f.size() && end > nal && f[end - 1] == 0) --end;  // zeros before a start code belong to it
        const ByteView unit = f.subspan(nal, end - nal);
        add_clear(out.clear, out.frame.size(), 4);
        append(out.frame, kLongStartCode);
        if (!unit.empty()) {
            const std::uint8_t type = unit[0] & 0x1F;
            const bool slice = type == 1 || type == 5;
            const std::size_t clear_size = slice ? std::min(unit.size(), 1 + bytes_covering_pps(unit.subspan(1))) : unit.size();
            add_clear(out.clear, out.frame.size(), clear_size);
            append(out.frame, unit);
        }
        start = next;
    }
    return out;
}

// H.264 packetisers split at start codes: none may appear where encrypted
// bytes or the trailer are.
bool free_of_start_codes(ByteView frame, std::size_t body_size, const std::vector<ClearRange>& clear) {
    std::vector<bool> is_clear(frame.size(), false);
    for (const auto& r : clear) std::fill_n(is_clear.begin() + static_cast<std::ptrdiff_t>(r.offset), r.size, true);
    for (std::size_t i = 0; i + 3 <= frame.size(); ++i) {
        if (frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] > 1) continue;
        if (!is_clear[i] || !is_clear[i + 1] || !is_clear[i + 2] || i + 2 >= body_size) return false;
    }
    return true;
}

std::uint32_t wrapped_generation(std::uint32_t oldest, std::uint32_t generation_byte) {
    const std::uint32_t base = oldest & ~0xFFu;
    const std::uint32_t candidate = base | generation_byte;
    return candidate < oldest ? candidate + 0x100 : candidate;
}

}  // namespace

Bytes sender_key_context(std::uint64_t user_id) {
    Bytes context(8);
    for (int i = 0; i < 8; ++i) context[i] = static_cast<std::uint8_t>(user_id >> (8 * i));
    return context;
}

mls::HashRatchet sender_key_ratchet_from_base(Bytes base_secret) {
    return mls::HashRatchet(std::move(base_secret), kAeadKeySize, kAeadNonceSize, FrameDecryptor::kMaxGenerationGap,
                            kKeptGenerations);
}

void write_uleb128(Bytes& out, std::uint64_t value) {
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value) byte |= 0x80;
        out.push_back(byte);
    } while (value);
}

std::optional<std::uint64_t> read_uleb128(ByteView data, std::size_t& position) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (position >= data.size()) return std::nullopt;
        const std::uint8_t byte = data[position++];
        if (shift == 63 && (byte & 0x7E)) return std::nullopt;
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
}

FrameLayout layout_frame(Codec codec, ByteView frame) {
    if (codec == Codec::h264) return layout_h264(frame);
    return FrameLayout{to_bytes(frame), {}};
}

std::optional<FrameTrailer> parse_trailer(ByteView frame) {
    if (frame.size() < kMinTrailer || frame[frame.size() - 1] != kFrameMarker || frame[frame.size() - 2] != kFrameMarker)
        return std::nullopt;
    const std::size_t trailer_size = frame[frame.size() - 3];
    if (trailer_size < kMinTrailer || trailer_size > frame.size()) return std::nullopt;
    FrameTrailer t;
    t.body_size = frame.size() - trailer_size;
    const ByteView fields = frame.subspan(t.body_size, trailer_size - 3);
    t.tag = fields.first(kFrameTagSize);
    std::size_t position = kFrameTagSize;
    const auto nonce = read_uleb128(fields, position);
    if (!nonce || *nonce > UINT32_MAX) return std::nullopt;
    t.truncated_nonce = static_cast<std::uint32_t>(*nonce);
    std::size_t covered = 0;
    while (position < fields.size()) {
        const auto offset = read_uleb128(fields, position);
        const auto size = read_uleb128(fields, position);
        if (!offset || !size || *offset < covered || *size > t.body_size || *offset > t.body_size - *size)
            return std::nullopt;
        t.clear.push_back({static_cast<std::size_t>(*offset), static_cast<std::size_t>(*size)});
        covered = static_cast<std::size_t>(*offset + *size);
    }
    return t;
}

void FrameEncryptor::set_ratchet(mls::HashRatchet ratchet) {
    ratchet_ = std::move(ratchet);
    next_nonce_ = 0;
    key_generation_ = UINT32_MAX;
    key_.clear();
}

std::optional<std::vector<std::uint8_t>> FrameEncryptor::encrypt(Codec codec, ByteView frame) {
    if (!ratchet_) return std::nullopt;
    const FrameLayout layout = layout_frame(codec, frame);
    Bytes aad, plain;
    split(layout.frame, layout.clear, aad, plain);
    for (int attempt = 0; attempt < kMaxEncryptAttempts; ++attempt) {
        if (next_nonce_ > UINT32_MAX) return std::nullopt;  // every nonce of this key is spent
        const auto nonce = static_cast<std::uint32_t>(next_nonce_++);
        const std::uint32_t generation = nonce >> kGenerationShift;
        if (generation != key_generation_) {
            auto keys = ratchet_->get(generation);
            if (!keys) return std::nullopt;
            key_ = std::move(keys->key);
            key_generation_ = generation;
        }
        std::vector<std::uint8_t> out(layout.frame.begin(), layout.frame.end());
        Bytes cipher(plain.size());
        std::uint8_t tag[kFrameTagSize];
        aes_gcm_seal_detached(key_, full_nonce(nonce), aad, plain, cipher.data(), tag, kFrameTagSize);
        fill_secret_part(out.data(), out.size(), layout.clear, cipher.data());

        Bytes trailer(tag, tag + kFrameTagSize);
        write_uleb128(trailer, nonce);
        for (const auto& r : layout.clear) {
            write_uleb128(trailer, r.offset);
            write_uleb128(trailer, r.size);
        }
        if (trailer.size() + 3 > 255) return std::nullopt;
        trailer.push_back(static_cast<std::uint8_t>(trailer.size() + 3));
        trailer.push_back(kFrameMarker);
        trailer.push_back(kFrameMarker);
        out.insert(out.end(), trailer.begin(), trailer.end());
        if (codec != Codec::h264 || free_of_start_codes(out, layout.frame.size(), layout.clear)) return out;
    }
    return std::nullopt;
}

void FrameDecryptor::retire(Clock::time_point now) {
    for (auto& epoch : ratchets_)
        if (!epoch.expires) epoch.expires = now + kRetention;
    expire(now);
}

void FrameDecryptor::add_ratchet(mls::HashRatchet ratchet, Clock::time_point now) {
    retire(now);
    ratchets_.push_back(Epoch{std::move(ratchet), std::nullopt, 0, false, {}, 0});
    expire(now);
}

void FrameDecryptor::expire(Clock::time_point now) {
    // Dropping an epoch destroys its ratchet, whose buffers are zeroed on release.
    std::erase_if(ratchets_, [&](const Epoch& e) { return e.expires && *e.expires <= now; });
}

std::optional<std::vector<std::uint8_t>> FrameDecryptor::decrypt(ByteView frame, Clock::time_point now) {
    expire(now);
    const auto trailer = parse_trailer(frame);
    if (!trailer) return std::nullopt;
    const ByteView body = frame.first(trailer->body_size);
    for (auto it = ratchets_.rbegin(); it != ratchets_.rend(); ++it)
        if (auto plain = try_epoch(*it, body, trailer->tag, trailer->truncated_nonce, trailer->clear)) return plain;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FrameDecryptor::try_epoch(Epoch& epoch, ByteView body, ByteView tag,
                                                                   std::uint32_t truncated_nonce,
                                                                   const std::vector<ClearRange>& clear) {
    const std::uint32_t generation = wrapped_generation(epoch.oldest_generation, truncated_nonce >> kGenerationShift);
    // A far generation is dropped, never computed.
    if (generation > epoch.ratchet.next_generation() + kMaxGenerationGap) return std::nullopt;
    const std::uint64_t nonce = (std::uint64_t{generation} << kGenerationShift) | (truncated_nonce & 0xFFFFFFu);
    if (epoch.any && (nonce + kReplayWindow <= epoch.newest_nonce || epoch.seen.contains(nonce))) return std::nullopt;
    const auto keys = epoch.ratchet.peek(generation);
    if (!keys) return std::nullopt;

    Bytes aad, cipher;
    split(body, clear, aad, cipher);
    Bytes plain(cipher.size());
    if (!aes_gcm_open_detached(keys->key, full_nonce(truncated_nonce), aad, cipher, tag, plain.data()))
        return std::nullopt;

    epoch.seen.insert(nonce);
    if (!epoch.any || nonce > epoch.newest_nonce) epoch.newest_nonce = nonce;
    epoch.any = true;
    while (!epoch.seen.empty() && *epoch.seen.begin() + kReplayWindow <= epoch.newest_nonce)
        epoch.seen.erase(epoch.seen.begin());
    const std::uint32_t newest_generation = static_cast<std::uint32_t>(epoch.newest_nonce >> kGenerationShift);
    const std::uint32_t oldest = newest_generation > 0 ? newest_generation - 1 : 0;
    for (std::uint32_t g = epoch.oldest_generation; g < oldest; ++g) epoch.ratchet.erase(g);
    epoch.oldest_generation = std::max(epoch.oldest_generation, oldest);

    std::vector<std::uint8_t> out(body.begin(), body.end());
    fill_secret_part(out.data(), out.size(), clear, plain.data());
    return out;
}

}  // namespace voice::dave
