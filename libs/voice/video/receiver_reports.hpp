#pragma once
// RFC 3550 reception statistics of received video SSRCs, turned into RTCP
// receiver reports; sender reports of incoming compound packets feed the
// last-SR fields and the caller's audio/video synchronisation.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace voice::video_feedback {

using Instant = std::chrono::steady_clock::time_point;

inline constexpr size_t kMaxReportSources = 16;
inline constexpr size_t kMaxSenderReports = 32;

// A sender report's clock pair, as read from RTCP.
struct SenderReport {
    uint64_t ntp = 0;
    uint32_t ssrc = 0;
    uint32_t rtp_timestamp = 0;
};

struct Source {
    uint32_t ssrc = 0;
    uint16_t base_seq = 0;
    uint16_t max_seq = 0;
    uint64_t cycles = 0;
    uint32_t bad_seq = 65'537;
    uint64_t received = 0;
    uint64_t expected_prior = 0;
    uint64_t received_prior = 0;
    std::optional<int32_t> transit;
    double jitter = 0;
    uint32_t lsr = 0;
    std::optional<Instant> lsr_received;
};

class ReceiveReports {
public:
    explicit ReceiveReports(Instant epoch) : epoch_(epoch) {}

    void receive(uint32_t ssrc, uint16_t seq, uint32_t rtp_timestamp, Instant arrival);
    std::vector<uint8_t> report(uint32_t local_ssrc, Instant now);
    std::vector<SenderReport> sender_reports(std::span<const uint8_t> compound, Instant now);
    // Keeps only these SSRCs, in this order.
    void retain(std::span<const uint32_t> ssrcs);

    const std::vector<Source>& sources() const { return sources_; }

private:
    Instant epoch_;
    std::vector<Source> sources_;
};

}  // namespace voice::video_feedback
