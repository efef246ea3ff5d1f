/*
 * Drives favourite GIF changes through one cycle: toggle_favorite_gif alters the local settings
 * and starts a PATCH, the test queues the service's reply on the fake host, and
 * apply_favourite_answers consumes it. The tests cover a reply that is accepted, one that is out
 * of date twice, and an error. The fixture's state, host and favourites carry over between those
 * calls, so each step depends on the ones before it.
 */
#include <gtest/gtest.h>

#include <map>

#include "picker/favourites.hpp"
#include "picker/tests/fake_frecency_host.hpp"

namespace kestrava::ui::expression {
namespace {

using emoji_frecency::FrecencyState;
using emoji_frecency::Instant;

using FakeHost = emoji_frecency::fakes::FakeFrecencyHost;

discord::settings_proto::FavoriteGif gif(std::string url) { return {std::move(url), "https://m/a.gif", 1, 10, 20, 0}; }

// The service's copy: settings holding one favourite.
boost::json::object answer_with(std::string url, bool out_of_date) {
    // Encoded from empty settings, so the copy holds this favourite and no other.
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
        // An arbitrary version that the first test expects to find again in the PATCH as
        // required_data_version.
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
    EXPECT_EQ(host.fetches(), 0u);
    EXPECT_EQ(host.count(kFavouriteKey), 1u);
}

TEST_F(Favourites, OutOfDateIsRetriedOnceOnTheFreshCopyThenRefetched) {
    toggle_favorite_gif(state, host, favourites, gif("mine"), true, false);
    // The returned copy lacks "mine", so finding both favourites afterwards shows that the change
    // was applied again on top of the service's settings.
    host.answers.emplace(std::string(kFavouriteKey), answer_with("theirs", true));
    apply_favourite_answers(state, host, favourites);
    ASSERT_EQ(host.patches.size(), 2u) << "retried on the returned settings";
    EXPECT_TRUE(state.frecency->is_favorite_gif("theirs"));
    EXPECT_TRUE(state.frecency->is_favorite_gif("mine"));
    ASSERT_TRUE(favourites.pending);
    EXPECT_TRUE(favourites.pending->retried);

    // emplace works a second time because take_result erased the first answer. The retry is
    // already spent, so this one leads to a GET and the PATCH count stays at 2.
    host.answers.emplace(std::string(kFavouriteKey), answer_with("theirs", true));
    apply_favourite_answers(state, host, favourites);
    EXPECT_EQ(host.patches.size(), 2u);
    EXPECT_EQ(host.fetches(), 1u);
}

TEST_F(Favourites, ErrorsToastAndRefetchNothingWithoutSettings) {
    toggle_favorite_gif(state, host, favourites, gif("u1"), true, false);
    host.answers.emplace(std::string(kFavouriteKey), std::unexpected(std::string("Missing Access")));
    apply_favourite_answers(state, host, favourites);
    EXPECT_EQ(toasts, std::vector<std::string>{"Couldn't update your favourite GIFs: Missing Access"});
    EXPECT_EQ(host.fetches(), 1u);

    // Without settings there is nothing to change, so the toggle starts no request and the count
    // stays at the one PATCH sent earlier.
    state.frecency.reset();
    toggle_favorite_gif(state, host, favourites, gif("u2"), true, false);
    EXPECT_EQ(host.patches.size(), 1u);

    // An answer under the fetch key is taken by the same function and creates the settings anew
    // from empty.
    host.answers.emplace(std::string(kFrecencyKey), answer_with("fetched", false));
    apply_favourite_answers(state, host, favourites);
    ASSERT_TRUE(state.frecency);
    EXPECT_TRUE(state.frecency->is_favorite_gif("fetched"));
}

}  // namespace
}  // namespace kestrava::ui::expression
