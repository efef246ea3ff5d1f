// One keystroke in the quick switcher over the large account (100 servers,
// 5,000 channels, 200 direct messages and 200 friends): the candidates built,
// filtered by the query and capped, against a plain case-insensitive
// substring scan of the same titles and subtitles.
//
// Budget: the switcher's ranking costs at most 2x the plain scan
// (switcher_to_scan at most 2.0; medians of the iterations, timed side by
// side in each iteration so that a busy machine slows both alike). The query
// matches nothing, so both read every name.

#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "large_account.hpp"
#include "store/store_view.hpp"
#include "switcher/candidates.hpp"

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;
using kestrava::Store;
using kestrava::StoreView;

constexpr std::string_view kQuery = "Zebra";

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

// The texts the switcher tests, gathered once: every candidate's title and subtitle.
std::vector<std::string> all_names(const StoreView& view) {
    std::vector<std::string> names;
    const Store& store = view.store();
    for (auto id : view.private_channels())
        if (auto channel = view.channel(id)) names.insert(names.end(), {store.channel_title(*channel), "Direct Message"});
    for (const auto& [id, relationship] : store.relationships)
        if (auto user = view.user(id))
            names.insert(names.end(), {user->global_name.value_or(user->username), user->username});
    for (auto guild_id : store.guild_ids) {
        auto guild = view.guild(guild_id);
        if (!guild) continue;
        names.insert(names.end(), {guild->name, "Server"});
        for (const auto& row : view.channel_tree(guild_id))
            if (const auto* channel = std::get_if<kestrava::SidebarRow::Channel>(&row.row))
                names.insert(names.end(), {"#" + channel->title, guild->name});
    }
    return names;
}

std::size_t plain_scan(const std::vector<std::string>& names, const std::string& query_lower) {
    std::size_t hits = 0;
    std::string lowered;
    for (const auto& name : names) {
        lowered.assign(name);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lowered.find(query_lower) != std::string::npos) ++hits;
    }
    return hits;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_QuickSwitcherKeystroke(benchmark::State& state) {
    Store& store = large_store();
    StoreView view = store.begin_frame();
    const std::vector<std::string> names = all_names(view);
    std::vector<double> switcher_ns;
    std::vector<double> scan_ns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto entries = kestrava::switcher::switcher_entries(view, kestrava::switcher::lower_trimmed(kQuery));
        benchmark::DoNotOptimize(entries);
        const auto t1 = Clock::now();
        std::size_t hits = plain_scan(names, kestrava::switcher::lower_trimmed(kQuery));
        benchmark::DoNotOptimize(hits);
        const auto t2 = Clock::now();
        switcher_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        scan_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const double ratio = median(switcher_ns) / median(scan_ns);
    state.counters["names"] = static_cast<double>(names.size());
    state.counters["switcher_us"] = median(switcher_ns) / 1000.0;
    state.counters["scan_us"] = median(scan_ns) / 1000.0;
    state.counters["switcher_to_scan"] = ratio;
    std::printf("quick switcher keystroke: %.1f us, plain scan of %zu names: %.1f us, ratio %.2f (budget 2.00) %s\n",
                median(switcher_ns) / 1000.0, names.size(), median(scan_ns) / 1000.0, ratio,
                ratio <= 2.0 ? "within budget" : "OVER BUDGET");
}
BENCHMARK(BM_QuickSwitcherKeystroke)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
