/*
 * Turns the RTP packets of several video sources into whole access units and tracks which users
 * need a keyframe. push_timed finds the source by SSRC and feeds its reorder buffer; push_rtx
 * unwraps a retransmission and takes the same path. assemble then runs released packets through
 * assemble_packet until a marker completes a unit, and returns at most one frame per call, so more
 * may be ready for the next call. A damaged unit puts its user on keyframe_waits_, where it stays
 * until accept sees a keyframe or the user's last source goes.
 */
#include "voice/video/receive.hpp"

#include <algorithm>

namespace voice::video_receive {
namespace {

constexpr size_t kReleaseAbove = 262'144;
constexpr size_t kGrowStraightFrom = 1'081'345;
constexpr uint8_t kStartCode[] = {0, 0, 0, 1};

bool contains(const std::vector<uint64_t>& users, uint64_t user) {
    return std::find(users.begin(), users.end(), user) != users.end();
}

void add_waiting_user(std::vector<uint64_t>& users, uint64_t user) {
    if (!contains(users, user)) users.push_back(user);
}

uint16_t read_u16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Forgets the unit being built; `release` frees its memory too.
void discard(Assembly& assembly, bool release) {
    assembly.buffer.clear();
    // clear keeps the capacity for the next unit; a buffer grown past 262,144 bytes is given back
    // so that one large frame does not hold its memory. expected_seq and needs_keyframe are left
    // to the caller.
    if (release || assembly.buffer.capacity() > kReleaseAbove) assembly.buffer.shrink_to_fit();
    assembly.in_fragment = false;
    assembly.corrupt = false;
    assembly.timestamp_known = false;
}

// Appends the pieces as one block, or marks the unit corrupt when it would
// pass the access-unit limit.
void append(Assembly& assembly, std::initializer_list<std::span<const uint8_t>> pieces) {
    size_t size = 0;
    for (const auto& piece : pieces) size += piece.size();
    auto& buffer = assembly.buffer;
    // Checked before anything is written, so a refused block leaves no partial NAL unit behind.
    if (buffer.size() + size > kMaxAccessUnit) {
        assembly.corrupt = true;
        return;
    }
    if (buffer.size() + size > buffer.capacity()) {
        // Doubling keeps a unit made of many fragments from being copied for each packet; a buffer
        // that is already large goes straight to the limit.
        const size_t grown = buffer.capacity() >= kGrowStraightFrom ? kMaxAccessUnit
                                                                    : std::max(buffer.capacity() * 2, buffer.size() + size);
        buffer.reserve(std::min(grown, kMaxAccessUnit));
    }
    for (const auto& piece : pieces) buffer.insert(buffer.end(), piece.begin(), piece.end());
}

// RFC 6184 payload into Annex-B NAL units.
void depacketise(Assembly& assembly, std::span<const uint8_t> payload) {
    // Needs a non-empty payload; assemble_packet returns earlier for empty ones.
    const uint8_t header = payload[0];
    const int type = header & 0x1F;
    if (type >= 1 && type <= 23) {
        // A whole NAL unit inside an open fragment means the fragment's end never came.
        if (assembly.in_fragment) {
            assembly.corrupt = true;
            return;
        }
        append(assembly, {kStartCode, payload});
    } else if (type == 24) {
        if (assembly.in_fragment) {
            assembly.corrupt = true;
            return;
        }
        // After the header byte each entry is a two-byte size and its NAL unit. With sizes 3 and
        // 2, a 10-byte payload is read at 1 and 6 and ends exactly at 10.
        for (size_t at = 1; at < payload.size();) {
            if (at + 2 > payload.size()) {
                assembly.corrupt = true;
                return;
            }
            const size_t size = read_u16(payload, at);
            if (size == 0 || at + 2 + size > payload.size()) {
                assembly.corrupt = true;
                return;
            }
            append(assembly, {kStartCode, payload.subspan(at + 2, size)});
            at += 2 + size;
        }
    } else if (type == 28) {
        if (payload.size() == 1) {
            assembly.corrupt = true;
            return;
        }
        const uint8_t fu = payload[1];
        const bool start = (fu & 0x80) != 0;
        // A start while a fragment is open, or a continuation while none is, means pieces are
        // missing.
        if (start == assembly.in_fragment) {
            assembly.corrupt = true;
            return;
        }
        if (start) {
            // The NAL header is not sent in fragments, so it is rebuilt from the top three bits of
            // the first byte and the type in the second: 0x7C and 0x85 give 0x65.
            const uint8_t nal_header = static_cast<uint8_t>((header & 0xE0) | (fu & 0x1F));
            append(assembly, {kStartCode, std::span(&nal_header, 1), payload.subspan(2)});
        } else {
            append(assembly, {payload.subspan(2)});
        }
        assembly.in_fragment = (fu & 0x40) == 0;
    } else {
        assembly.corrupt = true;
    }
}

// One released packet; a completed access unit when its marker closes one.
std::optional<std::vector<uint8_t>> assemble_packet(Assembly& assembly, reorder::Buffered& packet, bool gap) {
    // Packets before this one are lost, so the unit in progress cannot be finished. Clearing
    // expected_seq keeps the jump from also marking the next unit corrupt.
    if (gap) {
        discard(assembly, true);
        assembly.expected_seq.reset();
        assembly.frame_timestamp = 0;
        assembly.needs_keyframe = true;
    }
    // An empty packet uses up a sequence number but carries no data. It must still advance
    // expected_seq, or the next packet would look like a loss; its marker and timestamp are
    // ignored.
    if (packet.payload.empty()) {
        if (assembly.expected_seq && *assembly.expected_seq != packet.seq) {
            assembly.corrupt = true;
            assembly.needs_keyframe = true;
        }
        assembly.expected_seq = static_cast<uint16_t>(packet.seq + 1);
        return std::nullopt;
    }
    // A new timestamp while a unit is open means the old unit's marker never arrived. The old
    // bytes go, and this packet begins the next unit.
    if (assembly.timestamp_known && packet.timestamp != assembly.frame_timestamp) {
        assembly.needs_keyframe = true;
        discard(assembly, false);
    }
    if (!assembly.timestamp_known) {
        assembly.frame_timestamp = packet.timestamp;
        assembly.timestamp_known = true;
    }
    if (assembly.expected_seq && *assembly.expected_seq != packet.seq) assembly.corrupt = true;
    assembly.expected_seq = static_cast<uint16_t>(packet.seq + 1);
    // Once corrupt, the rest of the unit is skipped, but its packets still advance the expected
    // number, until a marker or a new timestamp ends it.
    if (!assembly.corrupt) depacketise(assembly, packet.payload);
    assembly.needs_keyframe |= assembly.corrupt;
    if (!packet.marker) return std::nullopt;
    if (!assembly.corrupt && !assembly.in_fragment && !assembly.buffer.empty()) {
        std::vector<uint8_t> unit = std::move(assembly.buffer);
        assembly.buffer = {};
        assembly.in_fragment = false;
        assembly.corrupt = false;
        // frame_timestamp keeps its value here because assemble_source still reads it for the
        // finished frame.
        assembly.timestamp_known = false;
        return unit;
    }
    assembly.needs_keyframe = true;
    discard(assembly, false);
    return std::nullopt;
}

}  // namespace

std::vector<uint8_t> pli_packet(uint32_t local_ssrc, uint32_t media_ssrc) {
    // Version 2 with format 1, the payload-specific type 206, and a length of 2, which counts
    // 32-bit words minus one: 12 bytes with the two SSRCs.
    std::vector<uint8_t> packet{0x81, 206, 0x00, 0x02};
    for (const uint32_t ssrc : {local_ssrc, media_ssrc}) {
        for (int shift = 24; shift >= 0; shift -= 8) packet.push_back(static_cast<uint8_t>(ssrc >> shift));
    }
    return packet;
}

// The pointer leads into sources_, so it holds only until a source is added or removed.
Source* Receivers::find(uint32_t ssrc) {
    const auto found = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.ssrc == ssrc; });
    return found == sources_.end() ? nullptr : &*found;
}

bool Receivers::has_source(uint64_t user) const {
    return std::any_of(sources_.begin(), sources_.end(), [&](const Source& s) { return s.user == user; });
}

std::optional<uint32_t> Receivers::media_of_rtx(uint32_t rtx_ssrc) const {
    for (const auto& [rtx, media] : rtx_) {
        if (rtx == rtx_ssrc) return media;
    }
    return std::nullopt;
}

void Receivers::drop_rtx_without_source() {
    std::erase_if(rtx_, [&](const auto& pair) { return find(pair.second) == nullptr; });
}

std::expected<void, std::string> Receivers::announce(uint64_t user, uint32_t ssrc) {
    if (ssrc == 0) {
        remove(user);
        return {};
    }
    if (Source* source = find(ssrc)) {
        // A repeated announcement must not disturb a running source.
        if (source->user == user) return {};
        *source = Source{};
        source->user = user;
        source->ssrc = ssrc;
        std::erase_if(rtx_, [&](const auto& pair) { return pair.second == ssrc; });
        return {};
    }
    if (sources_.size() >= kMaxSources) {
        return std::unexpected(std::string("Voice channel announces more video sources than supported"));
    }
    Source source;
    source.user = user;
    source.ssrc = ssrc;
    sources_.push_back(std::move(source));
    // A new source has no reference picture yet, so its user waits for a keyframe from the start.
    add_waiting_user(keyframe_waits_, user);
    return {};
}

std::expected<void, std::string> Receivers::announce_rtx(uint32_t media_ssrc, uint32_t rtx_ssrc) {
    if (media_ssrc == 0 || rtx_ssrc == 0) {
        std::erase_if(rtx_, [&](const auto& pair) { return pair.second == media_ssrc; });
        return {};
    }
    const auto paired_elsewhere = media_of_rtx(rtx_ssrc);
    // The retransmission SSRC must belong to a known media source, must not be a media source
    // itself and must not serve another one.
    if (find(media_ssrc) == nullptr || find(rtx_ssrc) != nullptr || (paired_elsewhere && *paired_elsewhere != media_ssrc)) {
        return std::unexpected(std::string("Invalid video retransmission SSRC"));
    }
    // The old pair goes before the count is checked, so replacing a pair cannot hit the limit.
    // Each media SSRC has at most one.
    std::erase_if(rtx_, [&](const auto& pair) { return pair.second == media_ssrc; });
    if (rtx_.size() >= kMaxRtxPairs) return std::unexpected(std::string("Too many video retransmission sources"));
    rtx_.emplace_back(rtx_ssrc, media_ssrc);
    return {};
}

void Receivers::retain_user_sources(uint64_t user, std::span<const uint32_t> ssrcs) {
    std::erase_if(sources_, [&](const Source& s) {
        return s.user == user && std::find(ssrcs.begin(), ssrcs.end(), s.ssrc) == ssrcs.end();
    });
    drop_rtx_without_source();
    // The wait belongs to the user, not to one source, so it stays while any source of theirs
    // remains.
    if (!has_source(user)) std::erase(keyframe_waits_, user);
}

void Receivers::remove(uint64_t user) { retain_user_sources(user, {}); }

void Receivers::require_keyframe(uint64_t user) { add_waiting_user(keyframe_waits_, user); }

void Receivers::require_all_keyframes() {
    for (const auto& source : sources_) add_waiting_user(keyframe_waits_, source.user);
}

void Receivers::absorb(KeyframeRequests& requests) {
    // Does not block: if the other side holds the lock, the requests stay there for a later call.
    std::unique_lock lock(requests.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (const uint64_t user : requests.users) add_waiting_user(keyframe_waits_, user);
    requests.users.clear();
}

// A keyframe from any of the user's sources ends the wait; until then other frames are refused.
bool Receivers::accept(uint64_t user, bool keyframe) {
    if (keyframe) {
        std::erase(keyframe_waits_, user);
        return true;
    }
    return !contains(keyframe_waits_, user);
}

std::optional<Frame> Receivers::push_timed(uint32_t ssrc, uint16_t seq, uint32_t timestamp, bool marker,
                                           std::span<const uint8_t> payload, Instant now) {
    Source* source = find(ssrc);
    if (source == nullptr) {
        ++unknown_packets;
        return std::nullopt;
    }
    if (payload.empty()) ++empty_packets;
    if (!source->last_media_arrival) {
        if (!payload.empty()) {
            source->newest_seq = seq;
            source->last_media_arrival = now;
        }
    } else if (static_cast<int16_t>(static_cast<uint16_t>(seq - source->newest_seq)) > 0) {
        // The signed 16-bit difference handles wraparound: from 65,535 to 2 is +3, so newer. Late
        // or repaired packets do not refresh the arrival time that keyframe_candidates ranks by.
        source->newest_seq = seq;
        if (!payload.empty()) source->last_media_arrival = now;
    }
    // True is handled as a break in the stream: the partial unit goes and a keyframe is needed.
    if (source->reorder.push(seq, timestamp, marker, payload, now)) {
        Assembly& assembly = source->assembly;
        discard(assembly, true);
        assembly.expected_seq.reset();
        assembly.frame_timestamp = 0;
        assembly.needs_keyframe = true;
    }
    // All sources are searched, so the frame returned may belong to another SSRC than this packet.
    return assemble(now);
}

std::optional<Frame> Receivers::push_rtx(uint32_t rtx_ssrc, uint32_t timestamp, bool marker,
                                         std::span<const uint8_t> payload, Instant now) {
    const auto media = media_of_rtx(rtx_ssrc);
    // Two bytes for the original sequence number and at least one of real payload.
    if (!media || payload.size() < 3) return std::nullopt;
    return push_timed(*media, read_u16(payload, 0), timestamp, marker, payload.subspan(2), now);
}

std::optional<Frame> Receivers::assemble_source(Source& source, Instant now) {
    std::optional<std::vector<uint8_t>> unit;
    // Stops at the first finished unit; later packets stay in the reorder buffer.
    while (!unit) {
        auto popped = source.reorder.pop(now);
        if (!popped) break;
        unit = assemble_packet(source.assembly, popped->first, popped->second);
    }
    // Runs before the frame is returned, so a unit finished after a loss already meets the wait in
    // accept and passes only if it is a keyframe.
    if (source.assembly.needs_keyframe) {
        source.assembly.needs_keyframe = false;
        ++keyframe_needs;
        add_waiting_user(keyframe_waits_, source.user);
    }
    packets_repaired += source.reorder.take_repaired();
    if (!unit) return std::nullopt;
    ++frames_assembled;
    return Frame{std::move(*unit), source.user, source.ssrc, source.assembly.frame_timestamp};
}

std::optional<Frame> Receivers::assemble(Instant now) {
    for (auto& source : sources_) {
        if (auto frame = assemble_source(source, now)) return frame;
    }
    return std::nullopt;
}

std::vector<uint32_t> Receivers::keyframe_candidates() const {
    std::vector<uint32_t> candidates;
    for (const uint64_t user : keyframe_waits_) {
        const Source* best = nullptr;
        for (const auto& source : sources_) {
            if (source.user != user) continue;
            // Picks the user's source with the latest media. One that has received nothing loses
            // to one that has, and on a tie the earlier in the list stays.
            if (best == nullptr || (source.last_media_arrival &&
                                    (!best->last_media_arrival || *source.last_media_arrival > *best->last_media_arrival))) {
                best = &source;
            }
        }
        if (best) candidates.push_back(best->ssrc);
    }
    return candidates;
}

std::vector<uint32_t> Receivers::due_keyframe_requests(std::span<const uint32_t> candidates, Instant now) {
    using namespace std::chrono_literals;
    std::vector<uint32_t> due;
    for (const uint32_t ssrc : candidates) {
        Source* source = find(ssrc);
        if (source == nullptr) continue;
        const auto& last = source->last_keyframe_request;
        // At most one request per source each second; a stamp later than now also holds it back.
        if (last && (*last > now || now - *last < 1s)) continue;
        // Stamped as soon as it is listed, so the caller should send what it gets.
        source->last_keyframe_request = now;
        due.push_back(ssrc);
    }
    return due;
}

std::vector<std::vector<uint8_t>> Receivers::nack_requests(uint32_t local_ssrc, Instant now) {
    std::vector<std::vector<uint8_t>> packets;
    for (auto& source : sources_) {
        // Only sources paired with a retransmission SSRC ask for missing packets.
        if (!std::any_of(rtx_.begin(), rtx_.end(), [&](const auto& pair) { return pair.second == source.ssrc; })) continue;
        if (auto packet = source.reorder.nack(local_ssrc, source.ssrc, now)) packets.push_back(std::move(*packet));
    }
    return packets;
}

}  // namespace voice::video_receive
