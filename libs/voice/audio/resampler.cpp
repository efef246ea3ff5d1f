/*
 * Builds the filter table that push() in the header reads: one row of taps_ weights for each
 * fractional position between two input samples. Each weight is a sinc shaped by a Kaiser window,
 * and push() picks the row from position_ and takes one dot product per output sample.
 */
#include "voice/audio/resampler.hpp"

#include <cmath>
#include <numeric>

namespace voice::mic {
namespace {

constexpr double kHalfSpan = 32.0;
constexpr double kBeta = 5.65;

double bessel_i0(double z) {
    double sum = 1.0;
    double half = z / 2.0;
    double term = 1.0;  // (z/2)^k / k!
    for (int k = 1;; ++k) {
        term *= half / k;
        double squared = term * term;
        if (!(squared > 1e-12 * sum)) break;
        sum += squared;
    }
    return sum;
}

double coefficient(double w) {
    // Beyond the half span the square root below would get a negative argument.
    if (w >= kHalfSpan) return 0.0;
    double a = w * 2.827433388230814;
    double sinc = a == 0.0 ? 1.0 : std::sin(a) / a;
    double ratio = w / kHalfSpan;
    return sinc * bessel_i0(kBeta * std::sqrt(1.0 - ratio * ratio)) / bessel_i0(kBeta);
}

}  // namespace

std::optional<Resampler> Resampler::make(uint32_t rate) {
    if (rate == 48000 || rate == 0) return std::nullopt;
    Resampler r;
    // Reduced, 44100 Hz gives step_ 147 and denominator_ 160, so 160 phases and 64 taps.
    uint64_t g = std::gcd<uint64_t>(rate, 48000);
    r.step_ = rate / g;
    r.denominator_ = 48000 / g;
    r.phases_ = static_cast<size_t>(std::min<uint64_t>(r.denominator_, 1024));
    double cutoff = std::min(48000.0 / rate, 1.0);
    auto half = static_cast<size_t>(std::ceil(kHalfSpan / cutoff));
    r.taps_ = 2 * half;
    // Twice taps_, since push() stores each sample at two places to keep the window contiguous.
    r.history_.assign(4 * half, 0.0f);
    r.coefficients_.resize(r.phases_ * r.taps_);
    std::vector<double> row(r.taps_);
    for (size_t u = 0; u < r.phases_; ++u) {
        double v = static_cast<double>(u) / static_cast<double>(r.phases_) + static_cast<double>(half - 1);
        double sum = 0.0;
        for (size_t i = 0; i < r.taps_; ++i) {
            row[i] = coefficient(std::abs(static_cast<double>(i) - v) * cutoff);
            sum += row[i];
        }
        // Dividing by the row's sum gives every phase unit gain, so a constant input stays
        // constant.
        for (size_t i = 0; i < r.taps_; ++i) r.coefficients_[u * r.taps_ + i] = static_cast<float>(row[i] / sum);
    }
    return r;
}

}  // namespace voice::mic
