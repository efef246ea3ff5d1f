// Reading messages is the hot path of every channel opened: a REST page of 50
// and the disk cache of a channel (1,000). Records are read straight from the
// text, or from a JSON value the gateway already holds; Boost.JSON's own parse
// of the same bytes is the yardstick.
// Budget: reading records from text at least twice as fast (MB/s) as
// Boost.JSON parsing the same text into a value (BM_ReadAgainstParse's
// read_to_parse at least 2, the two timed alternately in each iteration).
#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "discord/model/message.hpp"

namespace {

// The escape in the global name is JSON's own, since a raw string leaves it alone. After compact()
// it is plain UTF-8, as Boost.JSON's serializer writes non-ASCII characters directly.
std::string author(int i) {
    const int user = i % 7;
    return R"({"id": ")" + std::to_string(80351110224678912ULL + user) + R"(", "username": "user_)" +
           std::to_string(user) + R"(", "avatar": "8342729096ea3675442027381ff50dfe", "discriminator": "0",
        "public_flags": 64, "flags": 64, "banner": null, "accent_color": null, "global_name": "User \u00e9 )" +
           std::to_string(user) + R"(", "avatar_decoration_data": null, "collectibles": null,
        "display_name_styles": null, "banner_color": null, "clan": null, "primary_guild": null})";
}

// One message as the service sends it, varied by index.
std::string message(int i) {
    const std::string id = std::to_string(1300000000000000000ULL + static_cast<unsigned>(i) * 4194304ULL);
    // Type 19 marks a reply, so this test must stay the same as the one that adds
    // referenced_message below. Index 0 is a reply here too, because the message it answers is
    // fixed text and not an earlier entry.
    std::string text = R"({"type": )" + std::string(i % 9 == 0 ? "19" : "0") + R"(, "content": "Message number )" +
                       std::to_string(i) +
                       R"( \u2014 with some \"quoted\" text, a link https://example.com/x?y=1 and an emoji \ud83d\ude00 that goes on for a while to look like chat.",
        "mentions": [], "mention_roles": [], "attachments": [)";
    // The attachments bracket is already open and is closed after this block, so a message without
    // an attachment gets an empty array. The embeds below work the same way.
    if (i % 5 == 0) {
        text += R"({"id": ")" + id + R"(", "filename": "image.png", "size": 123456,
            "url": "https://cdn.discordapp.com/attachments/1/2/image.png?ex=1&is=2&hm=abcdef",
            "proxy_url": "https://media.discordapp.net/attachments/1/2/image.png?ex=1&is=2&hm=abcdef",
            "width": 1280, "height": 720, "content_type": "image/png", "placeholder": "3PcJDQJ4iHeHh3d4d3d3eIeHdw==",
            "placeholder_version": 1})";
    }
    text += R"(], "embeds": [)";
    if (i % 4 == 0) {
        text += R"({"type": "article", "url": "https://example.com/x?y=1", "title": "An article title",
            "description": "A description of the linked page that runs a sentence or two long.",
            "color": 3447003, "provider": {"name": "Example"},
            "thumbnail": {"url": "https://example.com/t.png", "proxy_url": "https://images-ext-1.discordapp.net/external/abc/https/example.com/t.png",
                          "width": 400, "height": 300, "placeholder": "abc", "placeholder_version": 1, "flags": 0},
            "content_scan_version": 2})";
    }
    // The edited time carries its own quotes inside the raw string, while null has none, so the
    // field is either a JSON string or a real null.
    text += R"(], "timestamp": "2025-03-01T12:34:56.789000+00:00", "edited_timestamp": )" +
            std::string(i % 6 == 0 ? R"("2025-03-01T12:40:00.000000+00:00")" : "null") +
            R"(, "flags": 0, "components": [], "id": ")" + id + R"(", "channel_id": "1100000000000000002",
        "author": )" + author(i) + R"(, "pinned": false, "mention_everyone": false, "tts": false)";
    // The message object is still open after "tts". Each optional part from here on therefore
    // starts with its own comma, and the closing brace comes last.
    if (i % 3 == 0) {
        text += R"(, "reactions": [{"emoji": {"id": null, "name": "\ud83d\udc4d"}, "count": 3,
            "count_details": {"burst": 0, "normal": 3}, "burst_colors": [], "me_burst": false, "burst_me": false,
            "me": true, "burst_count": 0}])";
    }
    // The answered message has no reference of its own, so replies nest one level. Its author is
    // the next of the seven: message 9 is by user 2 and answers user 3.
    if (i % 9 == 0) {
        text += R"(, "message_reference": {"type": 0, "channel_id": "1100000000000000002", "message_id": "1300000000000000000"},
            "referenced_message": {"type": 0, "content": "the message replied to", "mentions": [], "mention_roles": [],
            "attachments": [], "embeds": [], "timestamp": "2025-03-01T12:00:00.000000+00:00", "edited_timestamp": null,
            "flags": 0, "components": [], "id": "1300000000000000000", "channel_id": "1100000000000000002",
            "author": )" + author(i + 1) + R"(, "pinned": false, "mention_everyone": false, "tts": false})";
    }
    if (i % 2 == 0) text += R"(, "nonce": ")" + std::to_string(1300000000000000000ULL + static_cast<unsigned>(i)) + "\"";
    text += "}";
    return text;
}

// The comma goes before each message but the first, so a count of 0 still gives a valid empty
// array. The line breaks go away in compact().
std::string page(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i != 0) text += ",\n";
        text += message(i);
    }
    text += "]";
    return text;
}

// Compact, as the service sends it and as the cache writes it.
std::string compact(const std::string& text) { return boost::json::serialize(boost::json::parse(text)); }

// The first call builds both texts, whichever count it asks for, and callers fetch theirs before
// the timed loop. Every count other than 50 gets the 1,000-message text, so another Arg size needs
// its own case here.
const std::string& fixture(int count) {
    static const std::string page_50 = compact(page(50));
    static const std::string cache_1000 = compact(page(1000));
    return count == 50 ? page_50 : cache_1000;
}

void BM_BoostJsonParse(benchmark::State& state) {
    const std::string& text = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto value = boost::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel("yardstick");
}

void BM_BoostJsonParseMonotonic(benchmark::State& state) {
    const std::string& text = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A monotonic resource gives memory back only when it is destroyed, so one per iteration
        // keeps memory from piling up. It is declared before the value because the value lives in
        // its memory and must be destroyed first.
        boost::json::monotonic_resource resource;
        auto value = boost::json::parse(text, &resource);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel("yardstick, monotonic resource");
}

void BM_ReadMessagesFromText(benchmark::State& state) {
    const std::string& text = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto messages = discord::model::Message::vec_from_json_str(text);
        if (!messages) state.SkipWithError(messages.error().text().c_str());
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel("see BM_ReadAgainstParse");
}

void BM_ReadMessagesFromValue(benchmark::State& state) {
    const std::string& text = fixture(static_cast<int>(state.range(0)));
    // Parsed once outside the loop, so only the step from value to records is timed. The page is
    // an array at the top, as as_array() requires.
    const auto value = boost::json::parse(text);
    for (auto _ : state) {
        auto messages = discord::model::Message::vec_from_value_seq_ref(value.as_array());
        if (!messages) state.SkipWithError(messages.error().text().c_str());
        benchmark::DoNotOptimize(messages);
    }
    // No text is read in the loop. Counting the text's bytes puts the speed on the same scale as
    // the other benchmarks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel("value already parsed; MB/s of its text");
}

// Parse and read of the same text alternated in each iteration, so that a busy
// machine and the allocator's state weigh on both alike; medians of the
// iterations, the read's speed over the parse's.
void BM_ReadAgainstParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = fixture(static_cast<int>(state.range(0)));
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    std::vector<double> parse_rate, read_rate, ratios;
    // Runs one step and returns its speed in MB/s: 0.5 MB in 0.005 s gives 100. What the step
    // creates is destroyed before the second clock reading, so freeing memory counts for the parse
    // and the read alike.
    auto rate = [&](auto&& step) {
        const auto start = Clock::now();
        step();
        return megabytes / std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        parse_rate.push_back(rate([&] {
            auto value = boost::json::parse(text);
            benchmark::DoNotOptimize(value);
        }));
        read_rate.push_back(rate([&] {
            auto messages = discord::model::Message::vec_from_json_str(text);
            if (!messages) state.SkipWithError(messages.error().text().c_str());
            benchmark::DoNotOptimize(messages);
        }));
        // Pairs the two speeds just pushed in this iteration, so both pushes must come first.
        ratios.push_back(read_rate.back() / parse_rate.back());
    }
    // Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of
    // the two middle values, and an empty list gives 0 instead of reading past the end.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["parse_MBps"] = median(parse_rate);
    state.counters["read_MBps"] = median(read_rate);
    // The median of the paired ratios, which can differ from the ratio of the medians. Parse
    // speeds 100, 200, 300 with read speeds 300, 240, 330 give ratios 3, 1.2 and 1.1, so 1.2,
    // while the medians alone would give 300 / 200 = 1.5.
    state.counters["read_to_parse"] = median(ratios);
    state.SetLabel(median(ratios) >= 2.0 ? "budget: read_to_parse >= 2: ok" : "budget: read_to_parse >= 2: OVER");
}

BENCHMARK(BM_BoostJsonParse)->Arg(50)->Arg(1000);
BENCHMARK(BM_BoostJsonParseMonotonic)->Arg(50)->Arg(1000);
BENCHMARK(BM_ReadMessagesFromText)->Arg(50)->Arg(1000);
BENCHMARK(BM_ReadMessagesFromValue)->Arg(50)->Arg(1000);
// An odd number of iterations gives the median a true middle value, index 100 of 201.
BENCHMARK(BM_ReadAgainstParse)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(201);

}  // namespace
