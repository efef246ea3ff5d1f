// Ordering one server's 2,000 channels (categories, their channels and
// threads, some threads of parents the store lacks) in the channel order,
// against a sort of the same list by (position, id) alone.
//
// Budget: the channel order costs at most 1.5 times the plain sort
// (order_to_plain at most 1.5; medians of the iterations, timed side by side
// in each iteration so that a busy machine slows both alike).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "discord/model/kinds.hpp"
#include "store/channel_order.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;
using kestrava::store::ChannelMap;

constexpr std::size_t kChannels = 2000;

// 50 categories of 30 channels; the rest threads, one in ten of a parent not in the map.
ChannelMap server_channels() {
    ChannelMap channels;
    std::mt19937 random(7);
    std::uint64_t id = 1'000'000;
    std::vector<std::uint64_t> parents;
    for (int category = 0; category < 50; ++category) {
        Channel c;
        c.id = Id(++id);
        c.type = ChannelType::guild_category;
        c.position = static_cast<std::int32_t>(random() % 60);
        channels.emplace(c.id, c);
        for (int child = 0; child < 30; ++child) {
            Channel t;
            t.id = Id(++id);
            t.type = child % 5 == 0 ? ChannelType::guild_voice : ChannelType::guild_text;
            t.position = static_cast<std::int32_t>(random() % 40);
            t.parent_id = c.id;
            channels.emplace(t.id, t);
            parents.push_back(t.id.get());
        }
    }
    while (channels.size() < kChannels) {
        Channel thread;
        thread.id = Id(++id);
        thread.type = ChannelType::public_thread;
        thread.parent_id = Id(channels.size() % 10 == 0 ? 42 : parents[random() % parents.size()]);
        channels.emplace(thread.id, thread);
    }
    return channels;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ChannelOrder(benchmark::State& state) {
    const ChannelMap channels = server_channels();
    std::vector<const Channel*> listed;
    for (const auto& [id, channel] : channels) listed.push_back(&channel);
    std::vector<double> order_ns, plain_ns;
    for (auto _ : state) {
        auto ordered = listed;
        auto plain = listed;
        const auto t0 = Clock::now();
        kestrava::store::sort_channels(ordered, channels);
        benchmark::DoNotOptimize(ordered.data());
        const auto t1 = Clock::now();
        std::stable_sort(plain.begin(), plain.end(), [](const Channel* a, const Channel* b) {
            return a->position != b->position ? a->position < b->position : a->id < b->id;
        });
        benchmark::DoNotOptimize(plain.data());
        const auto t2 = Clock::now();
        order_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        plain_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const double ratio = median(order_ns) / median(plain_ns);
    state.counters["order_us"] = median(order_ns) / 1000.0;
    state.counters["plain_us"] = median(plain_ns) / 1000.0;
    state.counters["order_to_plain"] = ratio;
    std::printf("channel order of %zu channels: %.1f us, by (position, id): %.1f us, ratio %.2f (budget 1.50) %s\n",
                listed.size(), median(order_ns) / 1000.0, median(plain_ns) / 1000.0, ratio,
                ratio <= 1.5 ? "within budget" : "OVER BUDGET");
}
BENCHMARK(BM_ChannelOrder)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
