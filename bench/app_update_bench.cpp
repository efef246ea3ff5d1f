// 10,000 queued demo gateway events (messages and typing in the sample
// world's channels), taken in and applied by App::update, against the same
// dispatches applied to a Store directly.
//
// Budget: update_to_direct at most 1.2 (medians of the iterations, both timed
// side by side in each iteration so that a busy machine slows both alike).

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
#include "demo/sample_ready.hpp"
#include "store/dispatch.hpp"

namespace {

namespace backend = kestrava::backend;
using Clock = std::chrono::steady_clock;

constexpr int kEvents = 10'000;

struct Dispatch {
    std::string name;
    boost::json::value data;
};

// The text channels of the sample world's READY.
std::vector<std::uint64_t> text_channels(const boost::json::object& ready) {
    std::vector<std::uint64_t> ids;
    for (const auto& guild : ready.at("guilds").as_array())
        for (const auto& channel : guild.at("channels").as_array())
            if (channel.at("type").to_number<int>() == 0)
                ids.push_back(std::stoull(std::string(channel.at("id").as_string())));
    return ids;
}

const std::vector<Dispatch>& demo_dispatches() {
    static const std::vector<Dispatch> dispatches = [] {
        const auto ready = kestrava::demo::guild();
        const auto channels = text_channels(ready);
        const std::uint64_t author = 1001;
        std::vector<Dispatch> out;
        out.reserve(kEvents);
        std::uint64_t id = std::uint64_t{1'300'000'000'000'000'000};
        for (int i = 0; out.size() < kEvents; ++i) {
            const auto channel = channels[static_cast<std::size_t>(i) % channels.size()];
            if (i % 5 == 4) {
                out.push_back({"TYPING_START", boost::json::object{{"channel_id", std::to_string(channel)},
                                                                   {"user_id", std::to_string(author)},
                                                                   {"timestamp", 1'700'000'000}}});
            } else {
                out.push_back({"MESSAGE_CREATE",
                               kestrava::demo::message(id += 1 << 22, channel, author, "a message of the demo")});
            }
        }
        return out;
    }();
    return dispatches;
}

backend::Event gateway_event(const Dispatch& dispatch) {
    return {backend::Event::Gateway{{backend::GatewayEvent::Dispatch{dispatch.name, dispatch.data}}}};
}

void BM_AppUpdateAgainstStore(benchmark::State& state) {
    const auto& dispatches = demo_dispatches();
    const boost::json::value ready = kestrava::demo::guild();
    std::vector<double> direct_ms, update_ms, ratios;
    for (auto _ : state) {
        // Direct: the dispatches' own copies made beforehand, as the queue holds
        // them, and released once applied, as the frame releases its events.
        kestrava::Store store;
        store.apply_ready(ready);
        std::vector<Dispatch> copies = dispatches;
        const auto direct_start = Clock::now();
        for (auto& dispatch : copies) kestrava::store::apply_dispatch(store, dispatch.name, dispatch.data);
        copies = {};
        const std::chrono::duration<double, std::milli> direct = Clock::now() - direct_start;
        benchmark::DoNotOptimize(store.changes());

        auto [sink, receiver] = backend::event_queue(nullptr);
        kestrava::App app(backend::CommandSender(std::make_shared<backend::CommandQueue>()), std::move(receiver), {});
        app.store().apply_ready(ready);
        for (const auto& dispatch : dispatches) sink.send(gateway_event(dispatch));
        bench::NullHost host;
        const auto update_start = Clock::now();
        app.update(host);
        const std::chrono::duration<double, std::milli> update = Clock::now() - update_start;
        benchmark::DoNotOptimize(app.store().changes());

        direct_ms.push_back(direct.count());
        update_ms.push_back(update.count());
        ratios.push_back(update.count() / direct.count());
    }
    state.counters["direct_ms"] = bench::median(direct_ms);
    state.counters["update_ms"] = bench::median(update_ms);
    state.counters["update_to_direct"] = bench::median(ratios);
    state.SetLabel("10,000 events; budget: update_to_direct <= 1.2");
}
BENCHMARK(BM_AppUpdateAgainstStore)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
