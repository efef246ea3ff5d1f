#include <gtest/gtest.h>

#include <map>

#include "picker/favourites.hpp"

namespace kestrava::ui::expression {
namespace {

using emoji_frecency::FrecencyState;
using emoji_frecency::Instant;
using Answer = std::expected<boost::json::value, std::string>;

struct FakeHost final : emoji_frecency::FrecencyHost {
    std::map<std::string, Answer, std::less<>> answers;
    std::vector<boost::json::value> patches;
    std::vector<bool> refreshes;
    Instant now() const override { return Instant{std::chrono::hours(1)}; }
    std::uint64_t wall_ms() const override { return 1'700'000'000'000; }
    bool emoji_sync_enabled() const override { return true; }
    bool demo() const override { return false; }
    bool in_flight(std::string_view) const override { return false; }
    std::optional<Answer> take_result(std::string_view key) override {
        const auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        Answer answer = std::move(it->second);
        answers.erase(it);
        return answer;
    }
    void start_patch(std::string_view key, std::string_view, boost::json::value body) override {
        EXPECT_EQ(key, kFavouriteKey);
        patches.push_back(std::move(body));
    }
    void refresh_frecency(bool now) override { refreshes.push_back(now); }
};

discord::settings_proto::FavoriteGif gif(std::string url) { return {std::move(url), "https://m/a.gif", 1, 10, 20, 0}; }

// The service's copy: settings holding one favourite.
boost::json::object answer_with(std::string url, bool out_of_date) {
    discord::settings_proto::Frecency settings;
    return {{"settings", *discord::settings_proto::encode_favorite_gif_patch(settings, gif(std::move(url)), true)},
            {"out_of_date", out_of_date}};
}

struct Favourites : ::testing::Test {
    FrecencyState state;
    FakeHost host;
    FavouriteGifs favourites;
    std::vector<std::string> toasts;
    Favourites() {
        state.frecency.emplace();
        state.frecency->data_version = 4;
        favourites.error_toast = [this](std::string text) { toasts.push_back(std::move(text)); };
    }
};

TEST_F(Favourites, AChangeIsLocalAtOnceAndSentWithTheVersionItWasMadeOn) {
    toggle_favorite_gif(state, host, favourites, gif("u1"), true, false);
    EXPECT_TRUE(state.frecency->is_favorite_gif("u1"));
    ASSERT_EQ(host.patches.size(), 1u);
    EXPECT_EQ(host.patches[0].at("required_data_version").to_number<std::uint64_t>(), 4u);
    ASSERT_TRUE(favourites.pending);

    host.answers.emplace(std::string(kFavouriteKey), answer_with("u1", false));
    apply_favourite_answers(state, host, favourites);
    EXPECT_FALSE(favourites.pending);
    EXPECT_TRUE(state.frecency->is_favorite_gif("u1"));
    EXPECT_TRUE(host.refreshes.empty());
}

TEST_F(Favourites, OutOfDateIsRetriedOnceOnTheFreshCopyThenRefetched) {
    toggle_favorite_gif(state, host, favourites, gif("mine"), true, false);
    host.answers.emplace(std::string(kFavouriteKey), answer_with("theirs", true));
    apply_favourite_answers(state, host, favourites);
    ASSERT_EQ(host.patches.size(), 2u) << "retried on the returned settings";
    EXPECT_TRUE(state.frecency->is_favorite_gif("theirs"));
    EXPECT_TRUE(state.frecency->is_favorite_gif("mine"));
    ASSERT_TRUE(favourites.pending);
    EXPECT_TRUE(favourites.pending->retried);

    host.answers.emplace(std::string(kFavouriteKey), answer_with("theirs", true));
    apply_favourite_answers(state, host, favourites);
    EXPECT_EQ(host.patches.size(), 2u);
    EXPECT_EQ(host.refreshes, std::vector<bool>{true});
}

TEST_F(Favourites, ErrorsToastAndRefetchNothingWithoutSettings) {
    toggle_favorite_gif(state, host, favourites, gif("u1"), true, false);
    host.answers.emplace(std::string(kFavouriteKey), std::unexpected(std::string("Missing Access")));
    apply_favourite_answers(state, host, favourites);
    EXPECT_EQ(toasts, std::vector<std::string>{"Couldn't update your favourite GIFs: Missing Access"});
    EXPECT_EQ(host.refreshes, std::vector<bool>{true});

    state.frecency.reset();
    toggle_favorite_gif(state, host, favourites, gif("u2"), true, false);
    EXPECT_EQ(host.patches.size(), 1u);

    host.answers.emplace(std::string(kFrecencyKey), answer_with("fetched", false));
    apply_favourite_answers(state, host, favourites);
    ASSERT_TRUE(state.frecency);
    EXPECT_TRUE(state.frecency->is_favorite_gif("fetched"));
}

}  // namespace
}  // namespace kestrava::ui::expression
