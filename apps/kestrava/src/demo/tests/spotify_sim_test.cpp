// The demo's simulated Spotify player, its playlist answers and Listen Along.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>

#include "backend/event_sink.hpp"
#include "demo/spotify_sim.hpp"

namespace {

namespace backend = kestrava::backend;
namespace demo = kestrava::demo;
namespace json = boost::json;
namespace spotify = discord::spotify;
using backend::Event;
using backend::SpotifyAction;

// Wraps a playback command as the action that the player answers.
SpotifyAction play_command(spotify::Command command) { return {std::move(command)}; }
SpotifyAction refresh() { return {SpotifyAction::Refresh{}}; }

// GoogleTest creates a new fixture for each test, so player state and queued events never carry
// over between tests. Within one test the player keeps its state from call to call, so the order
// of the steps matters.
class SpotifySim : public ::testing::Test {
protected:
    SpotifySim() {
        // Both ends of the queue are created by one call, so the members are optionals that the
        // constructor body fills. Every test then sends through sink and reads back through
        // receiver.
        auto [sink_end, receiver_end] = backend::event_queue(nullptr);
        sink.emplace(std::move(sink_end));
        receiver.emplace(std::move(receiver_end));
    }

    // Empties the queue without waiting and moves the events out. Whatever is sent afterwards is
    // counted from zero, which the checks on the number of events rely on.
    std::vector<Event> drain() {
        std::vector<Event> events;
        while (auto tagged = receiver->try_receive()) events.push_back(std::move(tagged->event));
        return events;
    }

    // Applies the actions in order; the player as the last answer shows it.
    spotify::Player after(std::vector<SpotifyAction> actions) {
        // The list must not be empty, because the last event is read below. It must also hold only
        // actions answered with a player state, since std::get throws for another kind of event;
        // loading playlists therefore does not go through here.
        for (const auto& action : actions) player.answer(action, *sink);
        const auto events = drain();
        EXPECT_EQ(events.size(), actions.size());  // one answer per action
        const auto& state = std::get<Event::SpotifyState>(events.back().value);
        EXPECT_TRUE(state.result.has_value());
        EXPECT_TRUE(state.result->devices.empty());
        return state.result->player.value();
    }

    demo::SamplePlayer player;  // a fresh player stands for the process's first use
    std::optional<backend::EventSink> sink;
    std::optional<backend::EventReceiver> receiver;
};

TEST_F(SpotifySim, FirstReadShowsTheInitialPlayer) {
    const auto initial = after({refresh()});
    EXPECT_EQ(initial.repeat_state, "off");
    EXPECT_EQ(initial.device, std::optional<std::string>("This PC"));
    EXPECT_FALSE(initial.image.has_value());
    EXPECT_FALSE(initial.link.has_value());
    // The position is 0:47 of 2:38. An exact check is possible because the position does not run
    // on with the clock while the track plays.
    EXPECT_EQ(initial.progress_ms, 47'000u);
    EXPECT_EQ(initial.duration_ms, 158'000u);
    EXPECT_EQ(initial.volume, std::optional<std::uint8_t>(60));
    EXPECT_TRUE(initial.is_playing);
    EXPECT_FALSE(initial.shuffle);
    EXPECT_FALSE(initial.title.empty());
    EXPECT_FALSE(initial.artists.empty());
    EXPECT_EQ(initial.title, demo::initial_sample_player().title);
}

TEST_F(SpotifySim, CommandsChangeOnlyWhatTheySay) {
    using C = spotify::Command;
    const auto initial = demo::initial_sample_player();

    // The refresh after the pause shows that the change is stored in the player and not just
    // echoed in the answer to the command.
    auto paused = after({play_command({C::Pause{}}), refresh()});
    EXPECT_FALSE(paused.is_playing);
    EXPECT_EQ(paused.progress_ms, initial.progress_ms);
    auto resumed = after({play_command({C::Play{}})});
    EXPECT_TRUE(resumed.is_playing);
    EXPECT_EQ(resumed.progress_ms, initial.progress_ms);

    // The track is 158,000 ms long, so this lies 42 seconds past its end and is still not clamped.
    EXPECT_EQ(after({play_command({C::Seek{200'000}})}).progress_ms, 200'000u);  // past the end is kept
    // There is only one track, so all three commands just restart it. Seeking to 10 seconds first
    // makes the return to 0 a visible change in every round.
    for (auto restart : {C{C::Next{}}, C{C::Previous{}}, C{C::PlayContext{"spotify:playlist:x"}}}) {
        after({play_command({C::Seek{10'000}})});
        const auto restarted = after({play_command(restart)});
        EXPECT_EQ(restarted.progress_ms, 0u);
        EXPECT_EQ(restarted.title, initial.title);
        EXPECT_EQ(restarted.artists, initial.artists);
    }

    EXPECT_TRUE(after({play_command({C::Shuffle{true}})}).shuffle);
    EXPECT_EQ(after({play_command({C::Repeat{"track"}}), refresh()}).repeat_state, "track");
    // The repeat state is kept as given, without a check against known modes.
    EXPECT_EQ(after({play_command({C::Repeat{"sideways"}})}).repeat_state, "sideways");
    EXPECT_EQ(after({play_command({C::Volume{75}})}).volume, std::optional<std::uint8_t>(75));
    // Values above 100 are kept as well; the volume is stored in 8 bits.
    EXPECT_EQ(after({play_command({C::Volume{130}})}).volume, std::optional<std::uint8_t>(130));

    // A transfer is answered like any other command but changes neither the device name nor the
    // position.
    const auto before_transfer = after({refresh()});
    const auto transferred = after({play_command({C::Transfer{"device-9"}})});
    EXPECT_EQ(transferred.device, before_transfer.device);
    EXPECT_EQ(transferred.progress_ms, before_transfer.progress_ms);
}

TEST_F(SpotifySim, PlaylistPickerSendsOnlyThePlaylists) {
    // Moves off the initial position, so that the last check can tell an untouched player from one
    // that was reset to 47,000 ms.
    after({play_command({spotify::Command::Seek{1234}})});
    player.answer({SpotifyAction::LoadPlaylists{}}, *sink);
    const auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    const auto& lists = std::get<Event::SpotifyPlaylists>(events[0].value);
    ASSERT_TRUE(lists.result.has_value());
    ASSERT_EQ(lists.result->size(), 3u);
    for (const auto& entry : *lists.result) {
        EXPECT_FALSE(entry.name.empty());
        // The uri is built from the name itself, so an entry named "X" has "spotify:playlist:X",
        // with spaces and capitals unchanged.
        EXPECT_EQ(entry.uri, "spotify:playlist:" + entry.name);
        EXPECT_EQ(entry.link, "");
        EXPECT_FALSE(entry.image.has_value());
    }
    EXPECT_EQ(after({refresh()}).progress_ms, 1234u);  // nothing changed
}

TEST_F(SpotifySim, PlaylistLinksAndListenAlong) {
    // Asking twice must give the same single answer, so answering uses nothing up.
    for (int repeat = 0; repeat < 2; ++repeat) {
        demo::answer_playlist_links(*sink);
        const auto events = drain();
        ASSERT_EQ(events.size(), 1u);
        const auto& done = std::get<Event::RequestDone>(events[0].value);
        EXPECT_EQ(done.key, "spotify:playlists");
        ASSERT_TRUE(done.result.has_value());
        // The result is an array of two-element arrays, with the playlist's name first and its
        // link second.
        const auto& pairs = done.result->as_array();
        ASSERT_EQ(pairs.size(), 2u);
        EXPECT_EQ(pairs[0].as_array().at(1), "https://open.spotify.com/playlist/demo1");
        EXPECT_EQ(pairs[1], (json::array{"Compile Time Chill", "https://open.spotify.com/playlist/demo2"}));
    }

    // The refusal comes as one error event with a fixed text and needs only the sink, not the
    // player.
    demo::refuse_listen_along(*sink);
    const auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<Event::Error>(events[0].value).text, "Listen Along needs a real account (this is the demo).");
}

}  // namespace
