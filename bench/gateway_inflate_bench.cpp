// A large account's READY arrives as one zlib-stream message of several
// megabytes; inflating and parsing it holds up the first paint after login.
// Budgets: our inflate and parse as one at least as fast as its two
// references composed, 1 / (1/inflate + 1/parse), where inflate is our
// inflater alone (with its UTF-8 check) and parse is Boost.JSON alone into a
// monotonic resource, all three timed in the same iterations
// (BM_InflateParseAgainstComposed's ours_to_composed at least 1); our inflater
// within 1.5 times zlib's raw inflate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <zlib.h>

#include "discord/gateway/frames.hpp"

namespace {

namespace gw = discord::gateway;

std::string snowflake(std::uint64_t n) { return std::to_string(1000000000000000000ull + n * 7919); }

// A READY of about 5 MB shaped like the real one: users, guilds with channels,
// roles and members.
std::string ready_text() {
    boost::json::array users;
    for (int i = 0; i < 11000; ++i)
        users.push_back({{"id", snowflake(i)},
                         {"username", "user_" + std::to_string(i)},
                         {"global_name", "User Number " + std::to_string(i)},
                         {"avatar", "a_0123456789abcdef0123456789abcdef"},
                         {"discriminator", "0"},
                         {"public_flags", i % 64}});
    boost::json::array guilds;
    for (int g = 0; g < 165; ++g) {
        boost::json::array channels, roles, members;
        for (int c = 0; c < 60; ++c)
            channels.push_back({{"id", snowflake(g * 1000 + c)},
                                {"name", "channel-" + std::to_string(c)},
                                {"type", c % 5 == 0 ? 2 : 0},
                                {"position", c},
                                {"topic", "Talk about topic number " + std::to_string(c) + " here, in \"quotes\" too"},
                                {"permission_overwrites",
                                 {{{"id", snowflake(g)}, {"type", 0}, {"allow", "1024"}, {"deny", "2048"}}}}});
        for (int r = 0; r < 20; ++r)
            roles.push_back({{"id", snowflake(g * 100 + r)}, {"name", "role " + std::to_string(r)},
                             {"color", r * 4096}, {"permissions", "1071698660929"}, {"position", r}});
        for (int m = 0; m < 30; ++m)
            members.push_back({{"user_id", snowflake(m)}, {"roles", {snowflake(g * 100 + m % 20)}},
                               {"joined_at", "2021-03-04T05:06:07.123000+00:00"}, {"nick", nullptr}});
        guilds.push_back({{"id", snowflake(g)}, {"name", "Guild " + std::to_string(g)},
                          {"channels", std::move(channels)}, {"roles", std::move(roles)},
                          {"members", std::move(members)}});
    }
    boost::json::value envelope = {{"op", 0}, {"t", "READY"}, {"s", 1},
                                   {"d", {{"v", 9}, {"users", std::move(users)}, {"guilds", std::move(guilds)},
                                          {"session_id", "0123456789abcdef"}}}};
    return boost::json::serialize(envelope);
}

std::vector<unsigned char> zlib_stream_message(const std::string& text) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
    std::vector<unsigned char> out(deflateBound(&z, text.size()) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

struct Fixture {
    std::string text = ready_text();
    std::vector<unsigned char> compressed = zlib_stream_message(text);
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void label(benchmark::State& state, const char* budget) {
    const auto& f = fixture();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
    state.SetLabel(std::to_string(f.text.size() / 1000) + " kB from " + std::to_string(f.compressed.size() / 1000) +
                   " kB; " + budget);
}

// The three timed steps, each on its own; `inflated` is the text to parse.
void inflate_only(const Fixture& f) {
    gw::Inflater inflater;
    auto text = gw::inflate(inflater, f.compressed);
    if (!text || text->size() != f.text.size()) throw std::runtime_error("inflate failed");
    benchmark::DoNotOptimize(text);
}

void parse_only(const Fixture& f) {
    boost::json::monotonic_resource resource;
    auto value = boost::json::parse(f.text, &resource);
    benchmark::DoNotOptimize(value);
}

void inflate_and_parse(const Fixture& f) {
    gw::Inflater inflater;
    std::vector<unsigned char> buffer;
    auto text = gw::message_text({gw::Message::Kind::binary, f.compressed}, inflater, buffer, false);
    if (!text || !*text) throw std::runtime_error("inflate failed");
    auto envelope = gw::parse_inflated_payload(**text);
    if (!envelope) throw std::runtime_error(envelope.error());
    benchmark::DoNotOptimize(envelope);
}

template <void (*Step)(const Fixture&)>
void BM_Step(benchmark::State& state, const char* budget) {
    const auto& f = fixture();
    for (auto _ : state) Step(f);
    label(state, budget);
}

void BM_GatewayInflateAndParse(benchmark::State& state) {
    BM_Step<inflate_and_parse>(state, "see BM_InflateParseAgainstComposed");
}
BENCHMARK(BM_GatewayInflateAndParse)->Unit(benchmark::kMillisecond);

void BM_GatewayInflate(benchmark::State& state) {
    BM_Step<inflate_only>(state, "budget: at least 2/3 of the raw inflate's speed");
}
BENCHMARK(BM_GatewayInflate)->Unit(benchmark::kMillisecond);

void BM_MonotonicParse(benchmark::State& state) { BM_Step<parse_only>(state, "reference"); }
BENCHMARK(BM_MonotonicParse)->Unit(benchmark::kMillisecond);

// The three steps timed side by side in each iteration, so that a busy shared
// machine slows them alike; the figures are the medians, in MB/s of text.
void BM_InflateParseAgainstComposed(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto& f = fixture();
    const double megabytes = static_cast<double>(f.text.size()) / 1e6;
    std::vector<double> inflate_rate, parse_rate, ours_rate, ratios;
    auto rate = [&](void (*step)(const Fixture&)) {
        const auto start = Clock::now();
        step(f);
        return megabytes / std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        inflate_rate.push_back(rate(inflate_only));
        parse_rate.push_back(rate(parse_only));
        ours_rate.push_back(rate(inflate_and_parse));
        const double composed = 1.0 / (1.0 / inflate_rate.back() + 1.0 / parse_rate.back());
        ratios.push_back(ours_rate.back() / composed);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const double composed = 1.0 / (1.0 / median(inflate_rate) + 1.0 / median(parse_rate));
    state.counters["inflate_MBps"] = median(inflate_rate);
    state.counters["parse_MBps"] = median(parse_rate);
    state.counters["composed_MBps"] = composed;
    state.counters["budget_MBps"] = composed;
    state.counters["ours_MBps"] = median(ours_rate);
    state.counters["ours_to_composed"] = median(ratios);
    state.SetLabel(median(ratios) >= 1.0 ? "budget: ours_to_composed >= 1: ok" : "budget: ours_to_composed >= 1: OVER");
}
BENCHMARK(BM_InflateParseAgainstComposed)->Unit(benchmark::kMillisecond)->Iterations(21);

// zlib alone, into a buffer of the right size: the floor for the two above.
void BM_ZlibRawInflate(benchmark::State& state) {
    const auto& f = fixture();
    std::vector<unsigned char> out(f.text.size() + 16);
    for (auto _ : state) {
        z_stream z{};
        inflateInit(&z);
        z.next_in = const_cast<Bytef*>(f.compressed.data());
        z.avail_in = static_cast<uInt>(f.compressed.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_SYNC_FLUSH);
        if (z.total_out != f.text.size()) state.SkipWithError("raw inflate failed");
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
    label(state, "reference");
}
BENCHMARK(BM_ZlibRawInflate)->Unit(benchmark::kMillisecond);

}  // namespace
