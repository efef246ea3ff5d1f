// New threads from the right panel, the threads pop-up, the mentions inbox
// and a bot form's dropped files, carried out on App.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_tool_steps.hpp"
#include "app/new_thread_step.hpp"
#include "app_harness.hpp"
#include "style/theme.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;
using kestrava::App;

// Takes the App through its thread, mentions and form dialogs and checks what it stores and which
// commands it hands to the backend. The fixture stores two guild text channels, 10 and 11, so a
// test can open a dialog on one and leave for the other. Tests open a dialog, run the step or
// handler under test, then read sent() for the commands queued so far. Backend answers are played
// by calling the handlers directly with parsed JSON or a built event.
class ThreadsAndMentions : public kestrava::testing::AppHarness {
public:
    ThreadsAndMentions() {
        start({}, /*keep_clock=*/true);
        for (const auto& [id, type] : {std::pair{10, ChannelType::guild_text}, {11, ChannelType::guild_text}}) {
            Channel channel;
            channel.id = Id(id);
            channel.type = type;
            channel.guild_id = Id(1);
            app_->store().channels.emplace(channel.id, channel);
        }
    }
};

TEST_F(ThreadsAndMentions, CreatingAThreadGoesOutOnceWhileItIsInFlight) {
    app_->conversation_dialogs().open_new_thread(Id(10));
    app_->conversation_dialogs().new_thread->message = "  Hello world  ";
    kestrava::app::create_new_thread(*app_);
    // Nothing answers the first request in between, so this call meets a dialog that is still open
    // and filled and must still queue nothing.
    kestrava::app::create_new_thread(*app_);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u) << "Enter again while creating sends nothing";
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "thread:create");
    EXPECT_EQ(request.method, backend::HttpMethod::post);
    EXPECT_EQ(request.path, "/channels/10/threads");
    // The test sets no name on the dialog: the thread takes its name from the message, with the
    // outer spaces cut off.
    EXPECT_EQ(request.body->at("name"), "Hello world");
    EXPECT_TRUE(app_->conversation_dialogs().new_thread) << "the panel stays open while the thread is created";
}

TEST_F(ThreadsAndMentions, TheCreatedThreadOpensWithItsFirstMessage) {
    app_->conversation_dialogs().open_new_thread(Id(10));
    app_->conversation_dialogs().new_thread->message = "  first words ";
    // The handler runs without create_new_thread before it, so the single command found below is
    // the message and not the creating POST.
    kestrava::app::on_thread_created(
        *app_, boost::json::parse(R"({"id": "55", "type": 11, "parent_id": "10", "guild_id": "1", "name": "first"})"));
    EXPECT_FALSE(app_->conversation_dialogs().new_thread);
    EXPECT_TRUE(app_->store().channels.contains(Id(55)));
    EXPECT_EQ(app_->place().channel, Id(55));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& send = std::get<Command::SendMessage>(commands[0].value).message;
    EXPECT_EQ(send.channel_id, Id(55));
    EXPECT_EQ(send.content, "first words");
    // The new thread's history is empty, not unknown: the message shows while it is sent.
    const auto& shown = app_->store().messages.at(Id(55)).messages;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].content, "first words");
    EXPECT_TRUE(shown[0].pending);
}

TEST_F(ThreadsAndMentions, AThreadMadeAfterThePanelClosedIsOnlyStored) {
    app_->select_channel(Id(11));
    // The id is a bare number here and a string in the test above; both forms have to be read.
    kestrava::app::on_thread_created(*app_, boost::json::parse(R"({"id": 56, "type": 11, "parent_id": "10"})"));
    EXPECT_TRUE(app_->store().channels.contains(Id(56)));
    EXPECT_EQ(app_->place().channel, Id(11));
    EXPECT_TRUE(sent().empty());
}

TEST_F(ThreadsAndMentions, PrivateThreadsAreOfferedInTextChannelsOnly) {
    app_->conversation_dialogs().open_new_thread(Id(10));
    EXPECT_TRUE(kestrava::app::private_thread_allowed_in(*app_)) << "rights unknown";
    // Just the type changes between the two checks, so the refusal comes from the type and not
    // from the user's rights.
    app_->store().channels.at(Id(10)).type = ChannelType::guild_announcement;
    EXPECT_FALSE(kestrava::app::private_thread_allowed_in(*app_));
}

TEST_F(ThreadsAndMentions, LeavingTheChannelClosesTheThreadsPopupInTheSameFrame) {
    app_->select_channel(Id(10));
    app_->conversation_dialogs().toggle_threads_popup(Id(10), 900, 60);
    ASSERT_TRUE(app_->conversation_dialogs().threads);
    app_->select_channel(Id(11));
    // One step has to be enough: the popup still belongs to channel 10 while the place is already
    // 11.
    step(kestrava::app::threads_and_mentions_step);
    EXPECT_FALSE(app_->conversation_dialogs().threads);

    app_->conversation_dialogs().toggle_threads_popup(Id(11), 900, 60);
    app_->conversation_dialogs().toggle_threads_popup(Id(11), 900, 60);
    EXPECT_FALSE(app_->conversation_dialogs().threads) << "the button's second click closes it";
}

TEST_F(ThreadsAndMentions, TheInboxLoadsAnewEachOpeningAndDropsALateAnswer) {
    discord::model::Message mention;
    mention.id = Id(100);
    mention.channel_id = Id(10);
    // Opening queues the load through the commands passed in, and the content stays
    // MentionsLoading until an answer replaces it.
    app_->conversation_dialogs().toggle_mentions_inbox(1200, 40, app_->commands());
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::LoadMentions>(commands[0].value));
    ASSERT_TRUE(std::holds_alternative<kestrava::hosts::MentionsLoading>(app_->conversation_dialogs().mentions->content));

    backend::Event loaded{backend::Event::MentionsLoaded{std::vector{mention}}};
    app_->handle_backend_event(loaded);
    const auto* list = std::get_if<std::vector<discord::model::Message>>(&app_->conversation_dialogs().mentions->content);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 1u);

    app_->conversation_dialogs().toggle_mentions_inbox(1200, 40, app_->commands());
    EXPECT_FALSE(app_->conversation_dialogs().mentions);
    backend::Event late{backend::Event::MentionsLoaded{std::vector{mention}}};
    app_->handle_backend_event(late);
    EXPECT_FALSE(app_->conversation_dialogs().mentions) << "an answer for a closed inbox opens nothing";
}

TEST_F(ThreadsAndMentions, FilesDroppedOnAFormFillItsFieldWithRoom) {
    kestrava::content::ApplicationModal form;
    kestrava::content::FileUploadField full, open;
    // This field already holds its one allowed file, so the drop has to pass over field 0 and land
    // in field 1, which has room for two.
    full.max_files = 1;
    full.files = {"/first.png"};
    open.max_files = 2;
    form.fields = {full, open};
    app_->chat().message_actions.modal = form;
    app_->overlays().file_drop.begin();
    app_->overlays().file_drop.file("/dropped.png");
    // The drop is not complete yet, so this call may mark field 1 but not fill it. Adding the path
    // here as well would list it twice at the end.
    kestrava::app::take_form_drop(*app_);
    EXPECT_EQ(app_->chat().message_actions.modal->highlighted_field, 1u) << "the field is highlighted while files hover";
    app_->overlays().file_drop.complete();
    kestrava::app::take_form_drop(*app_);
    const auto& fields = app_->chat().message_actions.modal->fields;
    EXPECT_EQ(std::get<kestrava::content::FileUploadField>(fields[1]).files,
              (std::vector<std::string>{"/dropped.png"}));
    EXPECT_FALSE(app_->chat().message_actions.modal->highlighted_field);
    // A drop left behind here could be taken a second time by whatever asks for it next.
    EXPECT_TRUE(app_->overlays().file_drop.take_dropped().empty()) << "the form took the drop";
}

}  // namespace
