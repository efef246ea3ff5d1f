// The account snapshot of a large account (100 servers, 5,000 channels,
// 50,000 members) is written after every READY on a background thread and
// read at connect, where it must arrive well before the gateway's READY.
// Budgets: save under 500 ms, load under 250 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <boost/json/value.hpp>

#include "persistence/disk_cache.hpp"

namespace {

namespace json = boost::json;

constexpr uint64_t kAccount = 1234567890123456789u;
constexpr int kGuilds = 100;
constexpr int kChannelsPerGuild = 50;
constexpr int kMembersPerGuild = 500;

std::string snowflake(uint64_t n) { return std::to_string(1'100'000'000'000'000'000u + n); }

json::value large_ready() {
    json::array guilds;
    uint64_t next = 1;
    for (int g = 0; g < kGuilds; ++g) {
        json::array channels, members, roles;
        const auto guild_id = snowflake(next++);
        for (int c = 0; c < kChannelsPerGuild; ++c)
            channels.push_back(json::object{{"id", snowflake(next++)}, {"type", c % 10 == 0 ? 4 : 0},
                                            {"name", "channel-" + std::to_string(c)}, {"position", c},
                                            {"parent_id", guild_id}, {"topic", "A channel about things"},
                                            {"permission_overwrites", json::array{json::object{
                                                {"id", guild_id}, {"type", 0}, {"allow", "0"}, {"deny", "1024"}}}}});
        for (int r = 0; r < 20; ++r)
            roles.push_back(json::object{{"id", snowflake(next++)}, {"name", "role"}, {"color", 3447003},
                                         {"permissions", "2248473465835073"}, {"position", r}});
        for (int m = 0; m < kMembersPerGuild; ++m)
            members.push_back(json::object{
                {"user", json::object{{"id", snowflake(next++)}, {"username", "user" + std::to_string(m)},
                                      {"global_name", "User " + std::to_string(m)},
                                      {"avatar", "a_0123456789abcdef0123456789abcdef"}, {"discriminator", "0"}}},
                {"roles", json::array{snowflake(next - 2), snowflake(next - 3)}},
                {"joined_at", "2024-05-01T12:34:56.789000+00:00"},
                {"nick", nullptr}});
        guilds.push_back(json::object{{"id", guild_id}, {"name", "Server " + std::to_string(g)},
                                      {"channels", std::move(channels)}, {"members", std::move(members)},
                                      {"roles", std::move(roles)}, {"member_count", kMembersPerGuild}});
    }
    return json::object{{"v", 9}, {"user", json::object{{"id", std::to_string(kAccount)}, {"username", "me"}}},
                        {"user_settings_proto", "CgIIAQ=="}, {"guilds", std::move(guilds)}};
}

// The cache directory of the benchmark, under the system's temporary directory.
void use_temporary_cache() {
    static const auto dir = std::filesystem::temp_directory_path() / "kestrava-snapshot-bench";
    ::setenv("XDG_CACHE_HOME", dir.c_str(), 1);
}

void BM_SaveSnapshot(benchmark::State& state) {
    use_temporary_cache();
    const auto ready = large_ready();
    for (auto _ : state) kestrava::cache::write_snapshot(ready, kAccount);
    state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(*kestrava::cache::ready_path(kAccount)) / 1024);
    state.SetLabel("budget 500 ms");
}
BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadSnapshot(benchmark::State& state) {
    use_temporary_cache();
    kestrava::cache::write_snapshot(large_ready(), kAccount);
    for (auto _ : state) {
        auto snapshot = kestrava::cache::read_snapshot(kAccount);
        if (!snapshot) state.SkipWithError("snapshot did not read back");
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetLabel("budget 250 ms");
}
BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
