/*
 * Stands in for the service in picker tests: code under test calls start_request, the test queues
 * an Answer under the same key, and take_result hands it over. Nothing arrives by itself, so a
 * request stays unanswered until the test supplies something. Both clocks stand still until a test
 * moves them.
 */
#pragma once
// A frecency host for tests: settable clocks, answers queued by key, and a
// record of every request started (PATCH bodies kept, GETs counted).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "picker/emoji_frecency.hpp"

namespace kestrava::ui::emoji_frecency::fakes {

using Answer = std::expected<boost::json::value, std::string>;

struct Started {
    std::string key;
    bool patch = false;
};

struct FakeFrecencyHost : FrecencyHost {
    Instant clock = Instant{} + std::chrono::hours(1);
    std::uint64_t wall = 1'700'000'000'000;
    bool sync_on = true;
    bool demo_mode = false;
    // Keys of PATCHes on their way; an answer taken removes its key.
    std::set<std::string, std::less<>> flying;
    std::map<std::string, Answer, std::less<>> answers;
    std::vector<Started> started;
    std::vector<boost::json::value> patches;

    Instant now() const override { return clock; }
    std::uint64_t wall_ms() const override { return wall; }
    bool emoji_sync_enabled() const override { return sync_on; }
    bool demo() const override { return demo_mode; }
    bool in_flight(std::string_view key) const override { return flying.contains(key); }
    // One-shot: taking an answer erases it, so a second call returns nullopt until another is
    // queued. The key leaves flying here too, which lets in_flight turn false.
    std::optional<Answer> take_result(std::string_view key) override {
        const auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        Answer answer = std::move(it->second);
        answers.erase(it);
        flying.erase(std::string(key));
        return answer;
    }
    void start_request(std::string_view key, std::string_view path, std::optional<boost::json::value> body) override {
        EXPECT_EQ(path, kFrecencyPath);
        // Recorded before the early return so that bodiless GETs are counted as well; a GET never
        // enters flying, so in_flight stays false for it.
        started.push_back({std::string(key), body.has_value()});
        if (!body) return;
        flying.emplace(key);
        patches.push_back(std::move(*body));
    }

    std::size_t count(std::string_view key) const {
        return static_cast<std::size_t>(std::ranges::count(started, key, &Started::key));
    }
    // Settings fetches started.
    std::size_t fetches() const { return count(kFrecencyKey); }
    // Moves both clocks by the same step so they cannot drift apart.
    void advance(std::chrono::milliseconds by) {
        clock += by;
        wall += static_cast<std::uint64_t>(by.count());
    }
    // Replaces an answer still waiting under the key, whereas emplace on the map would keep the
    // older one.
    void answer(std::string_view key, Answer value) { answers.insert_or_assign(std::string(key), std::move(value)); }
};

}  // namespace kestrava::ui::emoji_frecency::fakes
