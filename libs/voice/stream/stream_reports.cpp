/*
 * Collects what a watcher has received and hands out the RTCP packets that have become due. The
 * session feeds in video packets, transport sequences and sender reports as they arrive, then asks
 * for due packets from its tick; sealing and sending stay with the session.
 */
#include "voice/stream/stream_reports.hpp"

#include <optional>

#include "voice/transport/transport_feedback.hpp"
#include "voice/video/receiver_reports.hpp"

namespace voice::stream {

namespace {

constexpr auto kReportEvery = std::chrono::seconds(1);
constexpr auto kTransportFeedbackEvery = std::chrono::milliseconds(100);

}  // namespace

// Both next times start at the clock's zero, so the first due call after a packet reports at once.
struct ReceptionReports::State {
    explicit State(Clock::time_point epoch) : reports(epoch), epoch(epoch) {}
    video_feedback::ReceiveReports reports;
    std::optional<transport_feedback::TransportFeedback> transport;
    Clock::time_point epoch;
    bool video = false;
    Clock::time_point next_report{}, next_transport{};
};

ReceptionReports::ReceptionReports(Clock::time_point epoch) : state_(std::make_unique<State>(epoch)) {}

// Defined here, where State is complete; the unique_ptr could not delete it from the header.
ReceptionReports::~ReceptionReports() = default;

void ReceptionReports::video_packet(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, Clock::time_point arrival) {
    state_->reports.receive(ssrc, sequence, timestamp, arrival);
    state_->video = true;
}

std::vector<video_feedback::SenderReport> ReceptionReports::sender_reports(std::span<const uint8_t> compound,
                                                                           Clock::time_point now) {
    return state_->reports.sender_reports(compound, now);
}

void ReceptionReports::transport_sequence(uint16_t sequence, Clock::time_point arrival) {
    // Built with the first sequence number, so a stream without them sends no transport feedback.
    // Times count from the epoch given at construction.
    if (!state_->transport) state_->transport.emplace(state_->epoch);
    state_->transport->receive(sequence, arrival);
}

// The next time counts from this call, not from the one planned: a receiver report made at 10.02 s
// makes the next one due at 11.02 s.
ReceptionReports::Due ReceptionReports::due(uint32_t own_ssrc, std::span<const uint32_t> known, Clock::time_point now) {
    Due packets;
    if (state_->video && now >= state_->next_report) {
        // Sources that are gone must leave before the report is built, or it would still describe
        // them.
        state_->reports.retain(known);
        packets.receiver_reports.push_back(state_->reports.report(own_ssrc, now));
        state_->next_report = now + kReportEvery;
    }
    if (state_->transport && now >= state_->next_transport) {
        // One interval can fill several packets, so the loop asks until none is left. Both parts
        // are joined because send_rtcp makes its own split.
        while (auto feedback = state_->transport->report(own_ssrc, now)) {
            auto packet = std::move(feedback->first);
            packet.insert(packet.end(), feedback->second.begin(), feedback->second.end());
            packets.transport_feedback.push_back(std::move(packet));
        }
        state_->next_transport = now + kTransportFeedbackEvery;
    }
    return packets;
}

}  // namespace voice::stream
