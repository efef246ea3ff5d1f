// Where the switcher's jumps take App: a known conversation at once, an
// unknown one once the service has opened it.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.hpp"
#include "login/tests/recording_host.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Id;
using kestrava::App;

// The single recipient is what ties the channel to a user: the tests look conversations up by user
// id and expect the channel id back.
discord::model::Channel dm_with(std::uint64_t channel, std::uint64_t user) {
    discord::model::Channel dm;
    dm.id = Id(channel);
    dm.type = discord::model::ChannelType::dm;
    discord::model::User recipient;
    recipient.id = Id(user);
    dm.recipients.push_back(recipient);
    return dm;
}

// Puts the test on both ends of App: commands_ is shared with App's sender, so the test reads what
// App asks for, and sink_ feeds in the events a service would answer with.
class Jumps : public ::testing::Test {
protected:
    Jumps() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink.for_session(0));
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), kestrava::AppOptions{});
        // Throws away whatever building App has queued, so that sent() reports only what a test
        // itself caused.
        commands_->drain();
    }
    // Draining empties the queue, so each call returns just the commands since the last one.
    std::vector<Command> sent() {
        std::vector<Command> out;
        for (auto& command : commands_->drain().items) out.push_back(std::move(command));
        return out;
    }

    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    kestrava::login::testing::RecordingHost host_;
};

TEST_F(Jumps, AKnownConversationOpensAtOnceAnUnknownOneWhenTheServiceHasOpenedIt) {
    app_->store().channels.insert_or_assign(Id(500), dm_with(500, 12));
    app_->open_dm(Id(12));
    // User 12 already has channel 500 in the store, so the jump needs no command.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(app_->place().channel, Id(500));
    EXPECT_EQ(app_->place().guild, std::nullopt);

    app_->open_dm(Id(13));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::OpenDm>(commands[0].value).user_id, Id(13));
    EXPECT_EQ(app_->place().channel, Id(500)) << "nothing moves before the answer";

    // A conversation opened for someone else (another panel's) is kept but not shown.
    sink_->send({backend::Event::DmOpened{dm_with(700, 99)}});
    // The events are sent through the queue, so their effect on the store and the place is checked
    // after an update.
    app_->update(host_);
    EXPECT_TRUE(app_->store().channels.contains(Id(700)));
    EXPECT_EQ(app_->place().channel, Id(500));

    // User 13 is the one open_dm asked for, so this answer moves the place to 600, where the one
    // for user 99 did not.
    sink_->send({backend::Event::DmOpened{dm_with(600, 13)}});
    app_->update(host_);
    EXPECT_TRUE(app_->store().channels.contains(Id(600)));
    EXPECT_EQ(app_->place().channel, Id(600));
}

// Selecting server 4 must also drop channel 30, which belonged to server 3; otherwise the place
// would pair a server with another's channel.
TEST_F(Jumps, AChannelMakesItsServerCurrent) {
    app_->select_channel(Id(3), Id(30));
    EXPECT_EQ(app_->place().guild, Id(3));
    EXPECT_EQ(app_->place().channel, Id(30));
    app_->select_guild(Id(4));  // a server the store does not hold: no channel to show
    EXPECT_EQ(app_->place().guild, Id(4));
    EXPECT_EQ(app_->place().channel, std::nullopt);
}

}  // namespace
