#pragma once
// What a watcher tells its streamer about reception: RTCP receiver reports
// of the video sources (every second) and transport-wide feedback (every
// 100 ms), as plain packets for the session to seal and send.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "voice/video/receiver_reports.hpp"

namespace voice::stream {

class ReceptionReports {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReceptionReports(Clock::time_point epoch);
    ~ReceptionReports();
    ReceptionReports(const ReceptionReports&) = delete;
    ReceptionReports& operator=(const ReceptionReports&) = delete;

    void video_packet(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, Clock::time_point arrival);
    void transport_sequence(uint16_t sequence, Clock::time_point arrival);
    // The sender reports of a received compound packet (they also fill the receiver reports' last-SR fields).
    std::vector<video_feedback::SenderReport> sender_reports(std::span<const uint8_t> compound, Clock::time_point now);
    struct Due {
        std::vector<std::vector<uint8_t>> receiver_reports;
        std::vector<std::vector<uint8_t>> transport_feedback;
    };
    // The packets due now from `own_ssrc`, about the video sources still known.
    Due due(uint32_t own_ssrc, std::span<const uint32_t> known, Clock::time_point now);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace voice::stream
