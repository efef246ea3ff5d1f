#pragma once
// Mixes up to eight microphone channels to one, leaving out channels that are
// far quieter than the loudest or in opposite phase to the reference channel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace voice::mic {

class Downmix {
public:
    static constexpr size_t kMaxChannels = 8;

    Downmix(size_t channels, uint32_t device_rate);

    float mix(std::span<const float> frame);
    const std::array<float, kMaxChannels>& weights() const { return weight_; }

private:
    void evaluate();

    std::array<float, kMaxChannels> weight_{};
    std::array<float, kMaxChannels> energy_{};
    std::array<float, kMaxChannels> correlation_{};
    size_t channels_;
    size_t reference_ = 0;
    uint32_t count_ = 0;
    uint32_t interval_;
};

}  // namespace voice::mic
