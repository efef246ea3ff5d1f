#pragma once
// Timing helpers of the picture benchmarks: a sample is the mean of several
// runs, and a result the median of the samples.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_timing {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Microseconds per run over `runs` runs.
template <class Work>
double time_us(int runs, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
}

}  // namespace bench_timing
