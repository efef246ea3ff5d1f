// Logging sits on hot paths (every request, every gateway dispatch): a line
// below the filter must cost next to nothing, a written one little.
// Budgets: a debug line the filter drops (util::log::debug) under 5 ns; a
// formatted line under 1 µs.
#include <benchmark/benchmark.h>

#include <mutex>

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include "util/log.hpp"

namespace {

// Formats every line like a real sink, then drops it.
class FormattingSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        benchmark::DoNotOptimize(line.data());
    }
    void flush_() override {}
};

std::shared_ptr<spdlog::logger> bench_logger() {
    util::log::Filter filter;
    filter.set_default(util::log::Level::info);
    util::log::configure({.filter = filter, .sinks = {std::make_shared<FormattingSink>()}});
    return util::log::logger("discord::http");
}

void BM_FilteredOutLine(benchmark::State& state) {
    auto logger = bench_logger();
    for (auto _ : state) util::log::debug(*logger, "request {} {}", "GET", 42);
    state.SetLabel("budget 5 ns");
}
BENCHMARK(BM_FilteredOutLine);

void BM_WrittenLine(benchmark::State& state) {
    auto logger = bench_logger();
    for (auto _ : state) logger->info("request {} {}\nsecond line", "GET", 42);
    state.SetLabel("budget 1 us");
}
BENCHMARK(BM_WrittenLine);

}  // namespace
