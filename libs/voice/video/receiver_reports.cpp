/*
 * Keeps reception statistics for each video source and writes them as an RTCP receiver report,
 * along the lines of RFC 3550. receive updates sequence range, packet count and jitter; report
 * derives the loss since the previous report and then moves the baseline, so every call starts a
 * new interval. sender_reports reads incoming RTCP and stamps the matching sources, which later
 * reports echo as the last report and the delay since it.
 */
#include "voice/video/receiver_reports.hpp"

#include <algorithm>
#include <cmath>

namespace voice::video_feedback {
namespace {

constexpr uint16_t kMaxDropout = 3000;
constexpr uint16_t kMaxMisorder = 100;

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t read_u32(std::span<const uint8_t> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Everything but the SSRC is wiped, including jitter and the report baselines; receive then counts
// the current packet as the first.
void restart(Source& source, uint16_t seq) {
    const uint32_t ssrc = source.ssrc;
    source = Source{};
    source.ssrc = ssrc;
    source.base_seq = seq;
    source.max_seq = seq;
}

}  // namespace

void ReceiveReports::receive(uint32_t ssrc, uint16_t seq, uint32_t rtp_timestamp, Instant arrival) {
    auto found = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.ssrc == ssrc; });
    if (found == sources_.end()) {
        // At the limit, unknown sources are ignored and known ones go on. The number of sources
        // also goes into five bits of the report header.
        if (ssrc == 0 || sources_.size() >= kMaxReportSources) return;
        Source source;
        source.ssrc = ssrc;
        source.base_seq = seq;
        source.max_seq = seq;
        sources_.push_back(source);
        found = sources_.end() - 1;
    }
    Source& source = *found;
    uint64_t units = 0;
    if (arrival > epoch_) {
        // In 64 bits the product with 90,000 would overflow after a little over two days.
        const auto nanos = static_cast<unsigned __int128>(std::chrono::nanoseconds(arrival - epoch_).count());
        units = static_cast<uint64_t>(nanos * 90'000 / 1'000'000'000);
    }
    // The absolute value means nothing, as the two clocks start at different points; only the
    // change between packets is used.
    const auto transit = static_cast<int32_t>(static_cast<uint32_t>(units) - rtp_timestamp);

    const auto udelta = static_cast<uint16_t>(seq - source.max_seq);
    if (udelta < kMaxDropout) {
        // A step from 65,530 to 4 is a distance of 10 with a smaller number, so a wrap is counted
        // and the extended number goes from 65,530 to 65,540.
        if (seq < source.max_seq) source.cycles += 65'536;
        source.max_seq = seq;
    } else if (udelta < 65'536 - kMaxMisorder) {
        // A large jump is believed only when the next number follows. From 10,000 to 20,000 the
        // packet is not counted and 20,001 is remembered; if that comes next, the source restarts
        // there.
        if (seq != source.bad_seq) {
            source.bad_seq = static_cast<uint16_t>(seq + 1);
            return;
        }
        restart(source, seq);
    }
    // Duplicates and packets up to 100 behind are counted too, without moving max_seq, so received
    // can exceed expected.
    ++source.received;
    if (source.transit) {
        const double d = std::abs(static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(transit) -
                                                                          static_cast<uint32_t>(*source.transit))));
        // A sixteenth of the difference is taken in: from 0, a change of 160 gives 10.
        source.jitter += (d - source.jitter) / 16;
    }
    source.transit = transit;
}

std::vector<uint8_t> ReceiveReports::report(uint32_t local_ssrc, Instant now) {
    std::vector<uint8_t> packet{static_cast<uint8_t>(0x80 | sources_.size()), 201};
    // Length in 32-bit words minus one: two sources give 13, for 14 words or 56 bytes.
    const auto length = static_cast<uint16_t>(6 * sources_.size() + 1);
    packet.push_back(static_cast<uint8_t>(length >> 8));
    packet.push_back(static_cast<uint8_t>(length));
    put_u32(packet, local_ssrc);
    for (Source& source : sources_) {
        const uint64_t extended = source.cycles + source.max_seq;
        // Both ends count: base 100 and highest 109 mean 10 expected.
        const uint64_t expected = extended - source.base_seq + 1;
        const int64_t expected_interval = static_cast<int64_t>(expected - source.expected_prior);
        const int64_t received_interval = static_cast<int64_t>(source.received - source.received_prior);
        const int64_t lost_interval = expected_interval - received_interval;
        uint8_t fraction = 0;
        if (expected_interval != 0 && lost_interval > 0) {
            // With 100 expected and 75 received, 25 * 256 / 100 is 64. Total loss would give 256,
            // hence the cap; more packets than expected leave 0.
            fraction = static_cast<uint8_t>(std::min<int64_t>(255, (lost_interval * 256) / expected_interval));
        }
        source.expected_prior = expected;
        source.received_prior = source.received;
        // The field is a signed 24-bit number; the mask below writes -1 as 0xFFFFFF.
        const int64_t lost = std::clamp<int64_t>(static_cast<int64_t>(expected) - static_cast<int64_t>(source.received),
                                                 -0x800000, 0x7FFFFF);
        put_u32(packet, source.ssrc);
        put_u32(packet, (uint32_t{fraction} << 24) | (static_cast<uint32_t>(lost) & 0xFFFFFF));
        put_u32(packet, static_cast<uint32_t>(extended));
        put_u32(packet, source.jitter <= 0 ? 0 : static_cast<uint32_t>(std::min(source.jitter, 4'294'967'295.0)));
        put_u32(packet, source.lsr_received ? source.lsr : 0);
        uint32_t dlsr = 0;
        if (source.lsr_received && *source.lsr_received <= now) {
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - *source.lsr_received).count();
            // The delay is in units of 1/65,536 second: 500,000 microseconds become 32,768.
            dlsr = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(micros) * 65'536 / 1'000'000, 4'294'967'295));
        }
        put_u32(packet, dlsr);
    }
    return packet;
}

std::vector<SenderReport> ReceiveReports::sender_reports(std::span<const uint8_t> compound, Instant now) {
    std::vector<SenderReport> reports;
    size_t at = 0;
    // at never passes the end, because each size is checked first, so the subtraction cannot wrap.
    while (compound.size() - at > 3) {
        const auto rest = compound.subspan(at);
        if (rest[0] < 0x80 || rest[0] > 0xBF || rest[1] < 192 || rest[1] > 223) return {};
        const size_t size = (size_t{static_cast<uint16_t>((rest[2] << 8) | rest[3])} + 1) * 4;
        if (size > rest.size()) return {};
        size_t usable = size;
        if ((rest[0] & 0x20) != 0) {
            const uint8_t padding = rest[size - 1];
            // Only the last packet may be padded. The last byte counts the padding including
            // itself and must leave the four-byte header.
            if (at + size != compound.size() || padding == 0 || padding > size - 4) return {};
            usable = size - padding;
        }
        if (usable <= 7) return {};
        const size_t count = rest[0] & 0x1F;
        if (rest[1] == 200) {
            if (usable < 28 + 24 * count) return {};
            // Reports over the limit are still checked but not kept.
            if (reports.size() < kMaxSenderReports) {
                const uint64_t ntp = (uint64_t{read_u32(rest, 8)} << 32) | read_u32(rest, 12);
                reports.push_back({ntp, read_u32(rest, 4), read_u32(rest, 16)});
            }
        } else if (rest[1] == 201) {
            if (usable < 8 + 24 * count) return {};
        }
        at += size;
    }
    if (at != compound.size()) return {};
    // Sources are stamped only after the whole compound has passed, so a malformed one changes
    // nothing.
    for (const auto& report : reports) {
        for (Source& source : sources_) {
            if (source.ssrc != report.ssrc) continue;
            // The middle 32 bits of the NTP time, the form a receiver report sends back.
            source.lsr = static_cast<uint32_t>(report.ntp >> 16);
            source.lsr_received = now;
        }
    }
    return reports;
}

// The list is rebuilt in the order of ssrcs with its statistics intact. A source not named is
// forgotten and starts afresh if its packets return.
void ReceiveReports::retain(std::span<const uint32_t> ssrcs) {
    std::vector<Source> kept;
    for (const uint32_t ssrc : ssrcs) {
        const auto found = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.ssrc == ssrc; });
        if (found != sources_.end()) kept.push_back(*found);
    }
    sources_ = std::move(kept);
}

}  // namespace voice::video_feedback
