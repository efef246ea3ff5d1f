// The lists the interface asks the store for every frame, on the large
// account (100 servers, 5,000 channels, 50,000 members): rail badges, total
// mentions and one server's channel tree, each computed first after a change
// that touches it and then asked again without a change.
//
// Budget: asked again, each costs at most 1/20 of its first computation
// (again_to_first at most 0.05; medians of the iterations, timed side by side
// in each iteration so that a busy machine slows both alike).

#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "large_account.hpp"
#include "store/dispatch.hpp"
#include "store/store_view.hpp"

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;
using kestrava::Id;
using kestrava::Store;
using kestrava::StoreView;

// Repeated asks timed together: one ask is a few nanoseconds.
constexpr int kAgainRepeats = 1000;
const std::string kFirstChannel = large_account::id(20'000'001);
const Id kFirstGuild{1'000'000'000'000ULL + 10'000'000};

Store& large_store() {
    static const std::unique_ptr<Store> store = [] {
        json::monotonic_resource resource;
        json::value ready = json::parse(large_account::make_ready_text(), &resource);
        auto built = std::make_unique<Store>();
        built->apply_ready(ready);
        return built;
    }();
    return *store;
}

// Changes the store the way a dispatch does: a read acknowledgement (read
// states) or a channel edit (guilds and channels), alternating its content.
void acknowledge(Store& store, int round) {
    json::value ack = {{"channel_id", kFirstChannel},
                       {"message_id", large_account::id(20'000'001ULL * 1000 - 1)},
                       {"mention_count", round % 3}};
    kestrava::store::apply_dispatch(store, "MESSAGE_ACK", ack);
}

void edit_channel(Store& store, int round) {
    json::value channel = {{"id", kFirstChannel},
                           {"type", 0},
                           {"guild_id", large_account::id(10'000'000)},
                           {"name", "channel-1-" + std::to_string(round % 2)},
                           {"position", 1},
                           {"parent_id", large_account::id(20'000'000)},
                           {"last_message_id", large_account::id(20'000'001ULL * 1000)}};
    kestrava::store::apply_dispatch(store, "CHANNEL_UPDATE", channel);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

template <class Change, class Ask>
void first_and_again(benchmark::State& state, Change change, Ask ask) {
    Store& store = large_store();
    std::vector<double> first_us;
    std::vector<double> again_us;
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        change(store, ++round);
        StoreView view = store.begin_frame();
        auto start = Clock::now();
        benchmark::DoNotOptimize(ask(view));
        auto first_end = Clock::now();
        for (int i = 0; i < kAgainRepeats; ++i) benchmark::DoNotOptimize(ask(view));
        auto again_end = Clock::now();
        first_us.push_back(std::chrono::duration<double, std::micro>(first_end - start).count());
        again_us.push_back(std::chrono::duration<double, std::micro>(again_end - first_end).count() / kAgainRepeats);
        ratios.push_back(again_us.back() / first_us.back());
    }
    state.counters["first_us"] = median(first_us);
    state.counters["again_us"] = median(again_us);
    state.counters["again_to_first"] = median(ratios);
    state.SetLabel("budget: again_to_first <= 0.05");
}

void BM_RailBadges(benchmark::State& state) {
    first_and_again(state, acknowledge, [](const StoreView& view) { return view.rail_badges().size(); });
}

void BM_TotalMentions(benchmark::State& state) {
    first_and_again(state, acknowledge, [](const StoreView& view) { return view.total_mentions(); });
}

void BM_ChannelTree(benchmark::State& state) {
    first_and_again(state, edit_channel, [](const StoreView& view) { return view.channel_tree(kFirstGuild).size(); });
}

void BM_PrivateChannels(benchmark::State& state) {
    first_and_again(state, edit_channel, [](const StoreView& view) { return view.private_channels().size(); });
}

}  // namespace

BENCHMARK(BM_RailBadges)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_TotalMentions)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_ChannelTree)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_PrivateChannels)->Unit(benchmark::kMicrosecond)->Iterations(50);
