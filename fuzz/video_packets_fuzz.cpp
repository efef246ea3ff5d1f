// What arrives from or leaves for the network on the video path, on random
// bytes; the first byte picks the reader: RTP packets through reorder and
// assembly, SPS normalisation (whose output normalises to itself), RTCP
// compound packets, and the packetiser (whose packets reassemble into the
// same NAL units).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "voice/video/annex_b.hpp"
#include "voice/video/packetize.hpp"
#include "voice/video/receive.hpp"
#include "voice/video/receiver_reports.hpp"
#include "voice/video/sps.hpp"

namespace {

namespace vr = voice::video_receive;
using Bytes = std::span<const uint8_t>;
using Instant = vr::Instant;

void require(bool condition) {
    if (!condition) std::abort();
}

void check_frame(const vr::Frame& frame) {
    require(!frame.access_unit.empty() && frame.access_unit.size() <= vr::kMaxAccessUnit);
    require(frame.access_unit.size() >= 4 && frame.access_unit[0] == 0 && frame.access_unit[3] == 1);
}

// Records of [seq hi, seq lo, flags, length, payload…]; flags pick the marker,
// the SSRC, a retransmission and a step of the clock.
void assembly(Bytes data) {
    vr::Receivers receivers;
    (void)receivers.announce(1, 100);
    (void)receivers.announce(2, 200);
    (void)receivers.announce_rtx(100, 101);
    Instant now{};
    for (size_t at = 0; at + 4 <= data.size();) {
        const uint16_t seq = static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
        const uint8_t flags = data[at + 2];
        const size_t length = std::min<size_t>(data[at + 3] * 8u, data.size() - at - 4);
        const Bytes payload = data.subspan(at + 4, length);
        at += 4 + length;
        now += std::chrono::milliseconds(flags & 0x1F);
        const bool marker = (flags & 0x80) != 0;
        std::optional<vr::Frame> frame;
        if ((flags & 0x20) != 0) {
            frame = receivers.push_rtx(101, 0, marker, payload, now);
        } else {
            frame = receivers.push_timed((flags & 0x40) != 0 ? 200 : 100, seq, seq / 4, marker, payload, now);
        }
        if (frame) check_frame(*frame);
        while (auto more = receivers.assemble(now)) check_frame(*more);
        for (const auto& nack : receivers.nack_requests(9, now)) require(nack.size() >= 16 && nack.size() <= 12 + 4 * 64);
        for (const auto& source : receivers.sources()) require(source.reorder.bytes() <= 2'621'440);
    }
}

void sps(Bytes data) {
    const auto result = voice::video_sps::normalize(data);
    if (!result || !*result) return;
    require((*result)->size() <= voice::video_sps::kMaxAccessUnit);
    const auto again = voice::video_sps::normalize(**result);
    require(again.has_value() && !again->has_value());
}

void rtcp(Bytes data) {
    voice::video_feedback::ReceiveReports reports(Instant{});
    for (uint32_t ssrc = 1; ssrc <= 3; ++ssrc) reports.receive(ssrc, 1, 0, Instant{});
    const auto collected = reports.sender_reports(data, Instant{} + std::chrono::seconds(1));
    require(collected.size() <= voice::video_feedback::kMaxSenderReports);
    require(reports.report(5, Instant{} + std::chrono::seconds(2)).size() == 8 + 24 * reports.sources().size());
}

void packetize(Bytes data) {
    uint16_t seq = 0;
    const auto packets = voice::video::packetize(data, seq, 90, 100);
    if (!packets) return;
    require(!packets->empty() && packets->size() <= voice::video::kMaxPacketsPerFrame);
    for (const auto& packet : *packets) require(packet.payload.size() <= voice::video::kMaxPacketPayload);
    // Units of ordinary types come back whole through the receiver.
    const auto units = voice::video::split_annex_b(data).units;
    for (const auto& unit : units) {
        const int type = data[unit.begin] & 0x1F;
        if (type == 0 || type >= 24) return;
    }
    vr::Receivers receivers;
    (void)receivers.announce(1, 100);
    std::optional<vr::Frame> frame;
    for (const auto& packet : *packets) {
        if (auto f = receivers.push_timed(100, packet.seq(), 90, packet.marker(), packet.payload, Instant{})) frame = std::move(f);
    }
    require(frame.has_value());
    const auto back = voice::video::split_annex_b(frame->access_unit).units;
    require(back.size() == units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        require(std::equal(data.begin() + static_cast<long>(units[i].begin), data.begin() + static_cast<long>(units[i].end),
                           frame->access_unit.begin() + static_cast<long>(back[i].begin),
                           frame->access_unit.begin() + static_cast<long>(back[i].end)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Bytes rest(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: assembly(rest); break;
    case 1: sps(rest); break;
    case 2: rtcp(rest); break;
    case 3: packetize(rest); break;
    }
    return 0;
}
