// READY of a large account: 100 servers, 5,000 channels, 50,000 members with
// presences and 200 direct messages. Measures parsing the payload and
// applying it to an empty store, and the memory the store then holds.
//
// Budgets: applying READY costs no more than parsing it, and the store holds
// the account in under 64 MB (store_bytes; peak_bytes while applying).

#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "store/store.hpp"

namespace {

// Counting is switched on only while the memory benchmark applies READY, so
// that the timed benchmarks pay nothing for it.
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void note_allocated(void* ptr) {
    if (ptr == nullptr || !g_counting.load(std::memory_order_relaxed)) return;
    auto now = g_live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(ptr))) +
               static_cast<std::int64_t>(malloc_usable_size(ptr));
    auto peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    void* ptr = std::malloc(size == 0 ? 1 : size);
    if (ptr == nullptr) throw std::bad_alloc();
    note_allocated(ptr);
    return ptr;
}
void operator delete(void* ptr) noexcept {
    if (ptr == nullptr) return;
    if (g_counting.load(std::memory_order_relaxed)) g_live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(ptr)));
    std::free(ptr);
}
void operator delete(void* ptr, std::size_t) noexcept { operator delete(ptr); }

namespace {

namespace json = boost::json;

constexpr int kGuilds = 100;
constexpr int kChannelsPerGuild = 50;
constexpr int kMembers = 50'000;
constexpr int kDms = 200;
constexpr std::uint64_t kMe = 1;

std::string id(std::uint64_t value) { return std::to_string(1'000'000'000'000ULL + value); }

json::object user_object(std::uint64_t n) {
    json::object user;
    user["id"] = id(n);
    user["username"] = "member_" + std::to_string(n);
    user["global_name"] = "Member " + std::to_string(n);
    user["avatar"] = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
    user["discriminator"] = "0";
    user["public_flags"] = 64;
    return user;
}

std::string make_ready() {
    json::object ready;
    json::object me = user_object(kMe);
    me["locale"] = "en-US";
    ready["user"] = me;
    ready["session_id"] = "0123456789abcdef";

    json::array users;
    for (int n = 0; n < kMembers; ++n) users.push_back(user_object(100 + n));
    ready["users"] = std::move(users);

    json::array guilds;
    json::array merged_members;
    json::array read_states;
    json::array settings;
    std::uint64_t channel_number = 0;
    const int members_per_guild = kMembers / kGuilds;
    for (int g = 0; g < kGuilds; ++g) {
        const std::uint64_t guild = 10'000'000 + g;
        json::object object;
        object["id"] = id(guild);
        json::object properties;
        properties["name"] = "Server " + std::to_string(g);
        properties["icon"] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
        properties["owner_id"] = id(100 + g);
        properties["default_message_notifications"] = 1;
        object["properties"] = std::move(properties);
        json::array roles;
        for (int r = 0; r < 20; ++r) {
            json::object role;
            role["id"] = r == 0 ? id(guild) : id(guild * 100 + r);
            role["name"] = r == 0 ? "@everyone" : "role " + std::to_string(r);
            role["permissions"] = r == 0 ? "104324673" : "0";
            role["position"] = r;
            role["color"] = r * 1000;
            role["hoist"] = r % 5 == 0;
            roles.push_back(std::move(role));
        }
        object["roles"] = std::move(roles);
        json::array channels;
        for (int c = 0; c < kChannelsPerGuild; ++c) {
            const std::uint64_t channel = 20'000'000 + channel_number++;
            json::object record;
            record["id"] = id(channel);
            record["type"] = c % 10 == 0 ? 4 : (c % 7 == 0 ? 2 : 0);
            record["name"] = "channel-" + std::to_string(c);
            record["position"] = c;
            if (c % 10 != 0) record["parent_id"] = id(channel - c % 10);
            record["last_message_id"] = id(channel * 1000);
            record["topic"] = "A topic for this channel";
            json::array overwrites;
            json::object overwrite;
            overwrite["id"] = id(guild * 100 + 3);
            overwrite["type"] = 0;
            overwrite["allow"] = "1024";
            overwrite["deny"] = "0";
            overwrites.push_back(std::move(overwrite));
            record["permission_overwrites"] = std::move(overwrites);
            channels.push_back(std::move(record));

            json::object state;
            state["id"] = id(channel);
            state["last_message_id"] = id(channel * 1000 - 1);
            state["mention_count"] = c % 3;
            read_states.push_back(std::move(state));
        }
        object["channels"] = std::move(channels);
        json::array presences;
        for (int m = 0; m < members_per_guild; ++m) {
            json::object presence;
            json::object user;
            user["id"] = id(100 + g * members_per_guild + m);
            presence["user"] = std::move(user);
            presence["status"] = m % 3 == 0 ? "online" : (m % 3 == 1 ? "idle" : "dnd");
            json::object client_status;
            client_status["desktop"] = presence["status"];
            presence["client_status"] = std::move(client_status);
            json::array activities;
            if (m % 4 == 0) {
                json::object activity;
                activity["type"] = 0;
                activity["name"] = "A Game";
                activity["application_id"] = id(42);
                activities.push_back(std::move(activity));
            }
            presence["activities"] = std::move(activities);
            presences.push_back(std::move(presence));
        }
        object["presences"] = std::move(presences);
        guilds.push_back(std::move(object));

        json::array mine;
        json::object member;
        member["user_id"] = id(kMe);
        member["roles"] = json::array{id(guild * 100 + 3), id(guild * 100 + 4)};
        mine.push_back(std::move(member));
        merged_members.push_back(std::move(mine));

        json::object entry;
        entry["guild_id"] = id(guild);
        entry["muted"] = g % 10 == 0;
        entry["message_notifications"] = 1;
        settings.push_back(std::move(entry));
    }
    ready["guilds"] = std::move(guilds);
    ready["merged_members"] = std::move(merged_members);

    json::array dms;
    for (int d = 0; d < kDms; ++d) {
        json::object dm;
        dm["id"] = id(30'000'000 + d);
        dm["type"] = 1;
        dm["last_message_id"] = id(30'000'000'000ULL + d);
        dm["recipient_ids"] = json::array{id(100 + d)};
        dms.push_back(std::move(dm));
    }
    ready["private_channels"] = std::move(dms);
    ready["read_state"] = json::object{{"entries", std::move(read_states)}};
    ready["user_guild_settings"] = json::object{{"entries", std::move(settings)}};
    json::array relationships;
    for (int r = 0; r < kDms; ++r) relationships.push_back(json::object{{"id", id(100 + r)}, {"type", 1}});
    ready["relationships"] = std::move(relationships);
    ready["sessions"] = json::array{json::object{{"session_id", "0123456789abcdef"}, {"status", "online"}}};
    return json::serialize(ready);
}

const std::string& ready_text() {
    static const std::string text = make_ready();
    return text;
}

void BM_ParseReady(benchmark::State& state) {
    const std::string& text = ready_text();
    for (auto _ : state) {
        json::monotonic_resource resource;
        json::value value = json::parse(text, &resource);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["ready_mb"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ApplyReady(benchmark::State& state) {
    json::monotonic_resource resource;
    const json::value value = json::parse(ready_text(), &resource);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<kestrava::Store>();
        state.ResumeTiming();
        store->apply_ready(value);
        benchmark::DoNotOptimize(store->channels.size());
        state.PauseTiming();
        state.SetLabel("budget: no more than BM_ParseReady");
        store.reset();
        state.ResumeTiming();
    }
}

void BM_ParseAndApplyReady(benchmark::State& state) {
    for (auto _ : state) {
        json::monotonic_resource resource;
        json::value value = json::parse(ready_text(), &resource);
        kestrava::Store store;
        store.apply_ready(value);
        benchmark::DoNotOptimize(store.users.size());
    }
}

// Memory the store holds once READY is applied and the payload is gone, and
// the most it held while applying (payload excluded).
void BM_StoreMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto store = std::make_unique<kestrava::Store>();
        std::int64_t store_bytes = 0;
        std::int64_t peak_bytes = 0;
        {
            json::monotonic_resource resource;
            json::value value = json::parse(ready_text(), &resource);
            g_live.store(0);
            g_peak.store(0);
            g_counting.store(true);
            store->apply_ready(value);
            g_counting.store(false);
            peak_bytes = g_peak.load();
            store_bytes = g_live.load();
        }
        state.SetLabel("budget: store_mb and peak_mb under 64");
        state.counters["store_mb"] = static_cast<double>(store_bytes) / (1 << 20);
        state.counters["peak_mb"] = static_cast<double>(peak_bytes) / (1 << 20);
        state.counters["users"] = static_cast<double>(store->users.size());
        state.counters["presences"] = static_cast<double>(store->presences.size());
        state.counters["channels"] = static_cast<double>(store->channels.size());
    }
}

}  // namespace

BENCHMARK(BM_ParseReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndApplyReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
