/*
 * Byte budgets decide when packets may leave, and a record of sent packets answers repair
 * requests. Both budgets grow from the same elapsed time: next_batch spends the send budget, while
 * allow_repair spends from both, so repairs also slow down fresh video. next_batch charges for the
 * packets it counts, so that many take() calls should follow. In History, request() files sequence
 * numbers and repair() later turns them into RTX packets.
 */
#include "voice/video/pacer.hpp"

#include <algorithm>

namespace voice::video {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

constexpr double kBurst = 4800;
constexpr double kSendFactor = 2.5;
constexpr double kRepairFactor = 0.2;
constexpr double kBurstWindow = 0.005;
constexpr double kRepairCap = 2400;
constexpr double kRepairCost = 1200;
constexpr double kPacketOverhead = 32;
constexpr auto kMaxElapsed = 100ms;
constexpr double kMinDelay = 0.001;
constexpr double kMaxDelay = 0.1;

constexpr auto kLifetime = 1s;
constexpr size_t kMaxEntries = 2048;
constexpr uint64_t kMaxBytes = 2'097'152;
constexpr uint64_t kEntryOverhead = 80;
constexpr size_t kMaxRequests = 128;
constexpr uint8_t kMaxRepairs = 2;
constexpr auto kRepairSpacing = 50ms;

}  // namespace

Pacer::Pacer(Instant now) : send_budget_(kBurst), refilled_at_(now), progress_at_(now), wake_at_(now) {}

void Pacer::queue(std::vector<Packet> packets, Instant now) {
    // Credit above 4,800 bytes is cut and the time since the last refill earns nothing, so a new
    // frame cannot start with a larger burst after an idle spell.
    send_budget_ = std::min(send_budget_, kBurst);
    refilled_at_ = now;
    queue_.assign(std::make_move_iterator(packets.begin()), std::make_move_iterator(packets.end()));
    progress_at_ = now;
    wake_at_ = now;
}

Packet Pacer::take() {
    // The queue must not be empty here, as front() on an empty deque is undefined.
    Packet packet = std::move(queue_.front());
    queue_.pop_front();
    return packet;
}

void Pacer::refill(Instant now, uint32_t rate) {
    auto elapsed = now < refilled_at_ ? Instant::duration::zero() : now - refilled_at_;
    if (elapsed > kMaxElapsed) elapsed = kMaxElapsed;
    refilled_at_ = now;
    const double bytes_per_second = rate * 0.125;
    const double earned = Seconds(elapsed).count() * bytes_per_second;
    // The rate is in bits per second. At 8,000,000 this gives 1,000,000 * 2.5 * 0.005 = 12,500
    // bytes; at 1,000,000 it would be 1,562.5, so the floor of 4,800 applies.
    const double burst = std::max(bytes_per_second * kSendFactor * kBurstWindow, kBurst);
    // The cap rises to whatever this interval earned, so a late wake-up does not lose send credit
    // within the 100 ms limit.
    send_budget_ = std::min(send_budget_ + kSendFactor * earned, std::max(kSendFactor * earned, burst));
    repair_budget_ = std::min(repair_budget_ + kRepairFactor * earned, kRepairCap);
}

size_t Pacer::next_batch(Instant now, uint32_t rate) {
    refill(now, rate);
    size_t count = 0;
    double shortfall = 0;
    for (const auto& packet : queue_) {
        const double cost = static_cast<double>(packet.payload.size()) + kPacketOverhead;
        if (cost > send_budget_) {
            // Only the first packet that does not fit sets the delay; the ones behind it wait for
            // a later call.
            shortfall = cost - send_budget_;
            break;
        }
        send_budget_ -= cost;
        ++count;
    }
    // A rate of zero counts as 1 to keep the divisions below finite.
    const double bytes_per_second = std::max<uint32_t>(rate, 1) * 0.125;
    double delay = 0;
    if (count < queue_.size()) {
        delay = shortfall / (kSendFactor * bytes_per_second);
    } else {
        // With nothing left to send, the wake-up is timed for when both budgets can pay for one
        // repair. At 1,000,000 bits per second with 4,800 send and 0 repair credit, that is 1,200
        // / 25,000 = 48 ms.
        delay = std::max({(kRepairCost - send_budget_) / (kSendFactor * bytes_per_second),
                          (kRepairCost - repair_budget_) / (kRepairFactor * bytes_per_second), 0.0});
    }
    delay = std::min(delay, kMaxDelay);
    if (delay <= kMinDelay) delay = kMinDelay;
    wake_at_ = now + std::chrono::duration_cast<Instant::duration>(Seconds(delay));
    if (count != 0) progress_at_ = now;
    return count;
}

bool Pacer::allow_repair(Instant now, uint32_t rate) {
    refill(now, rate);
    // Both budgets are checked before either is charged, so a refusal costs nothing. The price is
    // flat, whatever the size of the packet.
    if (send_budget_ < kRepairCost || repair_budget_ < kRepairCost) return false;
    send_budget_ -= kRepairCost;
    repair_budget_ -= kRepairCost;
    return true;
}

void History::expire(Instant now) {
    // Entries are in sending order, so the scan stops at the first one that is too young. One
    // stamped later than now is kept.
    while (!entries_.empty() && entries_.front().sent_at <= now && now - entries_.front().sent_at >= kLifetime) {
        bytes_ -= entries_.front().packet.payload.size() + kEntryOverhead;
        entries_.pop_front();
    }
    if (entries_.empty()) requests_.clear();
}

Sent* History::find(uint16_t seq) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Sent& s) { return s.packet.seq() == seq; });
    return found == entries_.end() ? nullptr : &*found;
}

void History::remember(Packet packet, Instant now) {
    expire(now);
    const uint64_t size = packet.payload.size() + kEntryOverhead;
    // A packet too big for the whole store is not kept, so a later request for it reports it as
    // unrepairable.
    if (size > kMaxBytes) return;
    while (!entries_.empty() && (entries_.size() >= kMaxEntries || bytes_ + size > kMaxBytes)) {
        bytes_ -= entries_.front().packet.payload.size() + kEntryOverhead;
        entries_.pop_front();
    }
    entries_.push_back({std::move(packet), now, std::nullopt, 0});
    bytes_ += size;
}

bool History::request(std::span<const uint16_t> sequence_numbers, Instant now) {
    expire(now);
    bool unrepairable = false;
    for (const uint16_t seq : sequence_numbers.first(std::min(sequence_numbers.size(), kMaxRequests))) {
        const Sent* entry = find(seq);
        if (entry == nullptr || entry->repairs >= kMaxRepairs) {
            unrepairable = true;
            continue;
        }
        if (requests_.size() >= kMaxRequests || std::find(requests_.begin(), requests_.end(), seq) != requests_.end()) continue;
        // Without this spacing, two quick NACKs for one loss could use up both repairs while the
        // first was still on its way.
        if (entry->last_repair && (now < *entry->last_repair || now - *entry->last_repair < kRepairSpacing)) continue;
        requests_.push_back(seq);
    }
    return unrepairable;
}

std::optional<Packet> History::repair(uint32_t rtx_ssrc, uint16_t& rtx_sequence, Instant now) {
    expire(now);
    if (rtx_ssrc == 0) return std::nullopt;
    while (!requests_.empty()) {
        const uint16_t seq = requests_.front();
        requests_.pop_front();
        // Looked up again because the entry may have expired or been evicted since it was
        // requested.
        Sent* entry = find(seq);
        if (entry == nullptr || entry->repairs >= kMaxRepairs) continue;
        ++entry->repairs;
        entry->last_repair = now;
        const Packet& original = entry->packet;
        Packet rtx;
        rtx.payload.reserve(original.payload.size() + 2);
        // An RTX payload starts with the original sequence number, high byte first: 0x1234 becomes
        // 0x12, 0x34. The packet's own header uses the separate RTX numbering, which advances only
        // when a repair is built.
        rtx.payload.push_back(static_cast<uint8_t>(seq >> 8));
        rtx.payload.push_back(static_cast<uint8_t>(seq));
        rtx.payload.insert(rtx.payload.end(), original.payload.begin(), original.payload.end());
        rtx.header = rtp_header(kRtxPayloadType, original.marker(), rtx_sequence++, original.timestamp(), rtx_ssrc);
        rtx.header[0] = original.header[0];
        return rtx;
    }
    return std::nullopt;
}

}  // namespace voice::video
