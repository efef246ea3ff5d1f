// Frame steps over the App's keyed requests: the emoji usage sync and the
// answers of the message tools.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "i18n/i18n.hpp"
#include "login/tests/recording_host.hpp"
#include "sent_commands.hpp"
#include "style/theme.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using backend::HttpMethod;

class ShellSteps : public ::testing::Test {
public:
    ShellSteps() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink.for_session(0));
        kestrava::AppOptions options;
        options.now = [this] { return now_; };
        app_ = std::make_unique<kestrava::App>(backend::CommandSender(commands_), std::move(receiver),
                                               std::move(options));
        kestrava::i18n::set_language("xx");  // English keys
        app_->prefs().experiments.emoji_sync = true;
        app_->expression_sync().state.frecency.emplace().data_version = 3;
    }
    std::vector<Command::Request> sent_requests() {
        std::vector<Command::Request> out;
        for (auto& command : kestrava::testing::take_sent(*commands_))
            if (auto* request = std::get_if<Command::Request>(&command.value)) out.push_back(std::move(*request));
        return out;
    }
    void step(void (*run)(kestrava::App&, const kestrava::app::FrameSteps&) = kestrava::app::emoji_sync_step) {
        const auto theme = kestrava::style::Theme::from_name("dark");
        const auto view = app_->store().begin_frame();
        run(*app_, {.theme = theme, .view = view});
    }
    void answer(std::string key, kestrava::app::RequestResult result) {
        sink_->send({Event::RequestDone{.key = std::move(key), .result = std::move(result)}});
        app_->update(host_);
    }

    kestrava::MonotonicTime now_{};
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<kestrava::App> app_;
    kestrava::login::testing::RecordingHost host_;
};

TEST_F(ShellSteps, AReactionIsFetchedForThenPatchedThirtySecondsLater) {
    app_->record_reaction_use(discord::model::Id(42), std::nullopt);
    step();
    auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "expr:frecency");
    EXPECT_EQ(requests[0].method, HttpMethod::get);
    EXPECT_TRUE(app_->pending_reaction_uses().empty()) << "the step takes the frame's reactions";
    EXPECT_EQ(app_->frequent_reactions(1), std::vector<std::string>{"42"}) << "the cached copy counts it at once";

    now_ += 30s;
    step();
    requests = sent_requests();
    ASSERT_EQ(requests.size(), 0u) << "not while the settings fetch runs";
    answer("expr:frecency", std::unexpected(backend::Error::local("offline")));
    step();
    requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "expr:emoji-sync");
    EXPECT_EQ(requests[0].method, HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/users/@me/settings-proto/2");
    EXPECT_EQ(requests[0].body->at("required_data_version").to_number<std::uint64_t>(), 3u);

    app_->reset_session();
    EXPECT_TRUE(app_->expression_sync().state.pending_uses.empty()) << "another login never sends these uses";
}

TEST_F(ShellSteps, AFailedFavouriteChangeBecomesAnErrorToast) {
    answer("expr:fav", std::unexpected(backend::Error::local("Missing Access")));
    step();
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't update your favourite GIFs: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

TEST_F(ShellSteps, TwoVotesFailingInOneFrameAreBothReported) {
    answer("poll:vote:30", std::unexpected(backend::Error::local("closed")));
    answer("poll:vote:31", std::unexpected(backend::Error::local("expired")));
    answer("thread:create", boost::json::parse(R"({"id": "77", "type": 11, "guild_id": "1", "parent_id": "10"})"));
    step(kestrava::app::message_tools_step);
    ASSERT_EQ(app_->toasts().size(), 2u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't vote: closed");
    EXPECT_EQ(app_->toasts()[1].text, "Couldn't vote: expired");
    EXPECT_NE(app_->store().channels.find(discord::model::Id(77)), app_->store().channels.end()) << "the thread is stored";
    EXPECT_EQ(app_->result("poll:vote:30"), nullptr);
}

}  // namespace
