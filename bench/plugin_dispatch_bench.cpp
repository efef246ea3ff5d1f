// 10,000 MESSAGE_CREATE and 2,000 MESSAGE_UPDATE (ten new texts for each of
// the 200 newest messages) taken in by App::update, once with the default
// plugins (MessageLogger and ClearURLs on) and once with every plugin off.
//
// Budget: plugins_to_off at most 1.1 (the median of the iterations' ratios;
// both runs timed side by side in each iteration, so a busy machine slows
// both alike).

#include <benchmark/benchmark.h>

#include <boost/json/value.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "null_frame_host.hpp"
#include "demo/message_builder.hpp"

namespace {

namespace backend = kestrava::backend;
using Clock = std::chrono::steady_clock;

constexpr int kCreates = 10'000;
constexpr int kUpdates = 2'000;
constexpr std::uint64_t kChannels[] = {1'200'000'000'000'000'101ull, 1'200'000'000'000'000'102ull,
                                       1'200'000'000'000'000'103ull, 1'200'000'000'000'000'104ull};

struct Dispatch {
    std::string name;
    boost::json::value data;
};

const std::vector<Dispatch>& dispatches() {
    static const std::vector<Dispatch> all = [] {
        std::vector<Dispatch> out;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> created;
        std::uint64_t id = 1'300'000'000'000'000'000ull;
        for (int i = 0; i < kCreates; ++i) {
            const auto channel = kChannels[static_cast<std::size_t>(i) % std::size(kChannels)];
            id += 1 << 22;
            out.push_back({"MESSAGE_CREATE",
                           kestrava::demo::message(id, channel, 1001, "a message with https://example.com/?id=" +
                                                                          std::to_string(i))});
            created.emplace_back(channel, id);
        }
        for (int i = 0; i < kUpdates; ++i) {
            // The newest 200 messages, which the store's lists still hold, ten texts each.
            const auto [channel, message] = created[created.size() - 1 - static_cast<std::size_t>(i) % 200];
            out.push_back({"MESSAGE_UPDATE", boost::json::object{{"id", std::to_string(message)},
                                                                  {"channel_id", std::to_string(channel)},
                                                                  {"content", "edited " + std::to_string(i)},
                                                                  {"edited_timestamp", "2026-01-01T10:00:00+00:00"}}});
        }
        return out;
    }();
    return all;
}

struct Run {
    double ms = 0;
    std::size_t edited = 0;  // stored messages with a past text: the updates reached the logger
};

// One App taking in all the dispatches in one update.
Run run(bool plugins_on) {
    auto [sink, receiver] = backend::event_queue(nullptr);
    kestrava::App app(backend::CommandSender(std::make_shared<backend::CommandQueue>()), std::move(receiver), {});
    if (!plugins_on)
        for (std::size_t i = 0; i < app.plugins().entries().size(); ++i) app.plugins().set_enabled(i, false);
    for (const auto channel : kChannels) app.store().apply_message_page(discord::model::Id(channel), std::nullopt, {});
    for (const auto& dispatch : dispatches())
        sink.send({backend::Event::Gateway{{backend::GatewayEvent::Dispatch{dispatch.name, dispatch.data}}}});
    bench::NullHost host;
    const auto start = Clock::now();
    app.update(host);
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    benchmark::DoNotOptimize(app.store().changes());
    Run result{.ms = took.count(), .edited = 0};
    for (const auto& [channel, list] : app.store().messages)
        for (const auto& message : list.messages) result.edited += !message.edit_history.empty();
    return result;
}

void BM_PluginsAgainstOff(benchmark::State& state) {
    std::vector<double> on_ms, off_ms, ratios;
    std::size_t edited = 0;
    for (auto _ : state) {
        off_ms.push_back(run(false).ms);
        const auto on = run(true);
        on_ms.push_back(on.ms);
        edited = on.edited;
        ratios.push_back(on_ms.back() / off_ms.back());
    }
    state.counters["edited"] = static_cast<double>(edited);
    state.counters["plugins_ms"] = bench::median(on_ms);
    state.counters["off_ms"] = bench::median(off_ms);
    state.counters["plugins_to_off"] = bench::median(ratios);
    state.SetLabel("10,000 creates and 2,000 updates; budget: plugins_to_off <= 1.1");
}
BENCHMARK(BM_PluginsAgainstOff)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
