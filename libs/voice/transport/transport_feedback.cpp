#include "voice/transport/transport_feedback.hpp"

#include <algorithm>
#include <limits>

namespace voice::transport_feedback {

namespace {

constexpr int64_t kSecondUnits = 4000;  // 250 µs units
constexpr size_t kMaxWindow = 2048;
constexpr size_t kMaxReported = 256;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

int64_t TransportFeedback::units(Instant at) const {
    if (at <= epoch_) return 0;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at - epoch_).count();
    if (us > std::numeric_limits<int64_t>::max() - 125) return std::numeric_limits<int64_t>::max();
    return (us + 125) / 250;
}

void TransportFeedback::receive(uint16_t sequence, Instant arrival) {
    const int64_t t = units(arrival);
    if (last_arrival_ && t - *last_arrival_ > kSecondUnits) {
        window_.clear();
        base_.reset();
    }
    size_t d = 0;
    if (base_) {
        d = static_cast<uint16_t>(sequence - *base_);
        if (d >= 32768) return;
    } else {
        base_ = sequence;
    }
    if (d >= kMaxWindow) {
        window_.clear();
        base_ = sequence;
        d = 0;
    }
    if (window_.size() <= d) window_.resize(d + 1);
    if (window_[d].received) return;
    window_[d] = {true, t};
    last_arrival_ = t;
}

std::optional<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> TransportFeedback::report(uint32_t sender_ssrc,
                                                                                                Instant now) {
    const int64_t cutoff = units(now) - kSecondUnits;
    while (!window_.empty()) {
        auto first = std::ranges::find_if(window_, &Slot::received);
        if (first == window_.end() || first->arrival >= cutoff) break;
        const size_t removed = static_cast<size_t>(first - window_.begin()) + 1;
        window_.erase(window_.begin(), window_.begin() + static_cast<ptrdiff_t>(removed));
        if (base_) base_ = static_cast<uint16_t>(*base_ + removed);
    }
    auto first = std::ranges::find_if(window_, &Slot::received);
    if (first == window_.end() || !base_) return std::nullopt;

    const size_t n = std::min(window_.size(), kMaxReported);
    const int64_t reference = first->arrival / 256;
    int64_t previous = reference * 256;
    std::vector<uint8_t> symbols;
    std::vector<uint8_t> deltas;
    for (size_t i = 0; i < n; ++i) {
        const Slot& slot = window_[i];
        if (!slot.received) {
            symbols.push_back(0);
            continue;
        }
        const int64_t delta = slot.arrival - previous;
        previous = slot.arrival;
        if (delta < std::numeric_limits<int16_t>::min() || delta > std::numeric_limits<int16_t>::max())
            return std::nullopt;
        if (delta >= 0 && delta <= 255) {
            symbols.push_back(1);
            deltas.push_back(static_cast<uint8_t>(delta));
        } else {
            symbols.push_back(2);
            put16(deltas, static_cast<uint16_t>(static_cast<int16_t>(delta)));
        }
    }

    std::vector<uint8_t> rest;
    rest.insert(rest.end(), {0, 0, 0, 0});  // media source SSRC
    put16(rest, *base_);
    put16(rest, static_cast<uint16_t>(n));
    rest.push_back(static_cast<uint8_t>(reference >> 16));
    rest.push_back(static_cast<uint8_t>(reference >> 8));
    rest.push_back(static_cast<uint8_t>(reference));
    rest.push_back(count_);
    for (size_t i = 0; i < symbols.size(); i += 7) {
        uint16_t chunk = 0xC000;
        for (size_t k = 0; k < 7 && i + k < symbols.size(); ++k)
            chunk |= static_cast<uint16_t>(symbols[i + k] << (12 - 2 * k));
        put16(rest, chunk);
    }
    rest.insert(rest.end(), deltas.begin(), deltas.end());
    while ((rest.size() + 8) % 4 != 0) rest.push_back(0);

    const uint16_t words = static_cast<uint16_t>((rest.size() + 8) / 4 - 1);
    std::vector<uint8_t> head{0x8F, 205, static_cast<uint8_t>(words >> 8), static_cast<uint8_t>(words),
                              static_cast<uint8_t>(sender_ssrc >> 24), static_cast<uint8_t>(sender_ssrc >> 16),
                              static_cast<uint8_t>(sender_ssrc >> 8), static_cast<uint8_t>(sender_ssrc)};
    window_.erase(window_.begin(), window_.begin() + static_cast<ptrdiff_t>(n));
    base_ = static_cast<uint16_t>(*base_ + n);
    ++count_;
    return std::make_pair(std::move(head), std::move(rest));
}

}  // namespace voice::transport_feedback
