// Frame steps over the App's keyed requests: the emoji usage sync and the
// answers of the message tools.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/navigation_panels.hpp"
#include "app/frame_steps.hpp"
#include "app_harness.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "i18n/i18n.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using backend::HttpMethod;

// The harness supplies the clock, the app and the answers to requests. Each test sets a state,
// runs one frame step by itself and looks at the requests or toasts it leaves.
class ShellSteps : public kestrava::testing::AppHarness {
public:
    ShellSteps() {
        // The clock is set before start(), so the app begins at the time that the tests then add
        // to.
        now_ = {};
        start();
        kestrava::i18n::set_language("xx");  // English keys
        app_->prefs().experiments.emoji_sync = true;
        // A settings copy at version 3 is already cached. It lets a reaction be counted at once,
        // and its version is what the later patch has to name.
        app_->expressions().sync.state.frecency.emplace().data_version = 3;
    }
    // This hides the harness's step of the same name and adds a default. The call inside must be
    // qualified, or it would call itself.
    void step(Step run = kestrava::app::emoji_sync_step) { AppHarness::step(run); }
};

TEST_F(ShellSteps, AReactionIsFetchedForThenPatchedThirtySecondsLater) {
    kestrava::app::record_reaction_use(*app_, discord::model::Id(42), std::nullopt);
    step();
    auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "expr:frecency");
    EXPECT_EQ(requests[0].method, HttpMethod::get);
    EXPECT_TRUE(app_->expressions().pending_reaction_uses.empty()) << "the step takes the frame's reactions";
    EXPECT_EQ(kestrava::app::frequent_reactions(*app_, 1), std::vector<std::string>{"42"}) << "the cached copy counts it at once";

    // The thirty seconds are over, but the fetch sent by the first step is still unanswered and
    // holds the patch back.
    now_ += 30s;
    step();
    requests = sent_requests();
    ASSERT_EQ(requests.size(), 0u) << "not while the settings fetch runs";
    // Even a failed fetch frees the way. The patch then builds on the cached copy, which is why it
    // names version 3.
    answer("expr:frecency", std::unexpected(backend::Error::local("offline")));
    step();
    requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "expr:emoji-sync");
    EXPECT_EQ(requests[0].method, HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/users/@me/settings-proto/2");
    EXPECT_EQ(requests[0].body->at("required_data_version").to_number<std::uint64_t>(), 3u);

    // Ending the session must empty the list of uses not yet sent, since it belongs to the login
    // that made them.
    app_->reset_session();
    EXPECT_TRUE(app_->expressions().sync.state.pending_uses.empty()) << "another login never sends these uses";
}

TEST_F(ShellSteps, AFailedFavouriteChangeBecomesAnErrorToast) {
    // The answer is put in under its key without a request before it, as the step looks only at
    // the key. The error's text is appended to the message for that key.
    answer("expr:fav", std::unexpected(backend::Error::local("Missing Access")));
    step();
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't update your favourite GIFs: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

TEST_F(ShellSteps, TwoVotesFailingInOneFrameAreBothReported) {
    // Each vote has a key of its own ending in a number, so the second failure does not replace
    // the first.
    answer("poll:vote:30", std::unexpected(backend::Error::local("closed")));
    answer("poll:vote:31", std::unexpected(backend::Error::local("expired")));
    // In the service's API type 11 is a public thread. Its answer arrives in the same frame as the
    // failed votes and must still be handled.
    answer("thread:create", boost::json::parse(R"({"id": "77", "type": 11, "guild_id": "1", "parent_id": "10"})"));
    step(kestrava::app::message_tools_step);
    ASSERT_EQ(app_->toasts().size(), 2u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't vote: closed");
    EXPECT_EQ(app_->toasts()[1].text, "Couldn't vote: expired");
    EXPECT_NE(app_->store().channels.find(discord::model::Id(77)), app_->store().channels.end()) << "the thread is stored";
    // The step takes the answer out, so a later frame cannot report the same failure again.
    EXPECT_EQ(app_->result("poll:vote:30"), nullptr);
}

// The GIF search goes out once per pause in typing, from its own step ahead
// of the picker.
TEST_F(ShellSteps, TheGifSearchGoesOutOncePerPauseInTyping) {
    // Gathers the queries of the GIF loads sent since the last call. The final check relies on
    // that: the earlier "crab" must not show up again.
    const auto loads = [&] {
        std::vector<std::optional<std::string>> out;
        for (auto& command : sent())
            if (auto* load = std::get_if<Command::LoadTrendingGifs>(&command.value)) out.push_back(load->query);
        return out;
    };
    auto& gifs = app_->expressions().pickers().gifs.emplace();
    gifs.search.loaded(true);  // the tab has loaded once
    // The blanks around the word are dropped before it is sent, so the query expected below is
    // "crab".
    gifs.search.edit(" crab ", now_);
    now_ += 100ms;
    step(kestrava::app::expression_requests_step);
    EXPECT_TRUE(loads().empty()) << "still typing";
    // It is now 400 ms since the edit, and the search goes out; at 100 ms it was still held back.
    now_ += 300ms;
    step(kestrava::app::expression_requests_step);
    EXPECT_EQ(loads(), std::vector<std::optional<std::string>>{"crab"});
    // The text differs from the last edit only by its blanks, so it counts as the search already
    // made and even a full second brings no new request.
    gifs.search.edit("crab", now_);
    now_ += 1s;
    step(kestrava::app::expression_requests_step);
    EXPECT_TRUE(loads().empty()) << "the same search again";
}

// A conversation pin's answer is taken by the direct-message menu's step, once.
TEST_F(ShellSteps, AFailedConversationPinIsReportedByTheDirectMessageMenuStep) {
    answer("dm-pin", std::unexpected(backend::Error::local("Missing Access")));
    // The step that ends the frame must leave this answer alone, or the menu's own step would find
    // nothing to report.
    kestrava::app::finish_navigation_frame(*app_);
    EXPECT_TRUE(app_->toasts().empty()) << "not at the end of the frame";
    step(kestrava::app::dm_menu_step);
    // The second run shows that the first one took the answer: if it were still there, two toasts
    // would follow.
    step(kestrava::app::dm_menu_step);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't save the pin: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

}  // namespace
