// Pin, unpin and delete: what runs at once, what asks first, and what a
// confirmation carries out. ImGui runs headless for Shift, keys and the dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_confirm.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Channel;
using discord::model::Id;
using discord::model::Message;
using kestrava::App;

// Pin, unpin and delete calls either act at once or leave a request in message_confirm, which
// message_confirm_step then shows as a dialog and settles by key. The tests call these entry
// points, run GUI frames with keys held, and read the outcome from sent() and the store.
constexpr int kEnter = kestrava::testing::HeadlessGui::kEnter;
constexpr int kEscape = kestrava::testing::HeadlessGui::kEscape;

class Confirmations : public kestrava::testing::AppHarness {
public:
    Confirmations() {
        start({}, true);
        // The GUI supplies the ImGui context that the Shift check and the dialog read, so it must
        // exist before a test calls either.
        gui_.emplace();

        Channel guild_channel;
        guild_channel.id = Id(10);
        guild_channel.guild_id = Id(1);
        guild_channel.name = "general";
        app_->store().channels.emplace(guild_channel.id, guild_channel);
        // Three messages for the three states that matter here: 100 is an ordinary one, 101 is
        // still being sent, 102 failed to send.
        app_->store().apply_message_page(Id(10), std::nullopt, {message(100), message(101, true), message(102, false, true)});
    }

    static Message message(std::uint64_t id, bool pending = false, bool failed = false) {
        Message m;
        m.id = Id(id);
        m.channel_id = Id(10);
        m.content = "message " + std::to_string(id);
        m.pending = pending;
        m.failed = failed;
        return m;
    }
    // One GUI frame running the confirmation step, with keys held.
    void frame(std::initializer_list<int> keys = {}) {
        // The step draws with ImGui, so it has to run inside a GUI frame. Keys not listed are up
        // in that frame, so an empty call releases what the previous one held.
        gui_->frame([&] { step(kestrava::app::message_confirm_step); }, keys);
    }
    bool stored(std::uint64_t id) { return app_->store().message(Id(10), Id(id)) != nullptr; }

    // Being a member of the derived fixture, it is destroyed before the base class's members.
    std::optional<kestrava::testing::HeadlessGui> gui_;  // made after the App, as the window does
};

TEST_F(Confirmations, AMessageTheServiceNeverHadIsDeletedLocallyWithoutARequest) {
    for (const auto& m : {message(101, true), message(102, false, true)}) {
        kestrava::app::delete_message(*app_, m);
        EXPECT_FALSE(stored(m.id.get()));
        EXPECT_FALSE(app_->conversation_dialogs().message_confirm);
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(Confirmations, ShiftActsAtOnce) {
    // Set directly on the ImGui state; no frame runs in this test, so the flag stays as it is for
    // both calls.
    ImGui::GetIO().KeyShift = true;
    kestrava::app::pin_message(*app_, message(100), true);
    kestrava::app::delete_message(*app_, message(100));
    EXPECT_FALSE(app_->conversation_dialogs().message_confirm);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(std::get<Command::SetPinned>(commands[0].value).pinned);
    EXPECT_EQ(std::get<Command::DeleteMessage>(commands[1].value).message_id, Id(100));
    // The two actions treat the store differently: the pin shows before the service answers, while
    // the deleted message is still there to be looked up.
    EXPECT_TRUE(app_->store().message(Id(10), Id(100))->pinned) << "shown pinned at once";
}

TEST_F(Confirmations, EnterConfirmsOnceAfterTheDialogHeldTheKeyboard) {
    kestrava::app::pin_message(*app_, message(100), true);
    ASSERT_TRUE(app_->conversation_dialogs().message_confirm);
    // The Enter that opened the dialog may still be down in its first frame; counting it would
    // confirm something the user has not read.
    frame({kEnter});  // the first frame it shows: Enter does not count yet
    EXPECT_TRUE(sent().empty());
    ASSERT_TRUE(app_->conversation_dialogs().message_confirm);
    // A frame without keys releases Enter, so the next one is a new press.
    frame();
    frame({kEnter});
    EXPECT_FALSE(app_->conversation_dialogs().message_confirm);
    // Reading the commands also empties the list, so the check after the third Enter sees just
    // what that press caused.
    EXPECT_EQ(sent().size(), 1u);
    frame({kEnter});
    EXPECT_TRUE(sent().empty()) << "carried out once";
}

TEST_F(Confirmations, EscapeDropsTheRequest) {
    kestrava::app::delete_message(*app_, message(100));
    frame();
    frame({kEscape});
    EXPECT_FALSE(app_->conversation_dialogs().message_confirm);
    // One more frame shows that nothing was put off until after the dialog closed.
    frame();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(stored(100));
}

TEST_F(Confirmations, UnpinLeavesThePinsPopupOfTheSameChannelOnly) {
    for (const auto popup_channel : {Id(10), Id(11)}) {
        app_->conversation_dialogs().pins = kestrava::hosts::PinsPopup{.channel = popup_channel, .content = std::vector{message(100)}};
        // With both pin and del false the request means unpin. It is carried out directly, without
        // a dialog, and message 100 leaves the open list when the popup shows channel 10 but stays
        // when it shows 11.
        kestrava::app::carry_out(*app_, {.message = message(100), .pin = false, .del = false});
        const auto& list = std::get<std::vector<Message>>(app_->conversation_dialogs().pins->content);
        EXPECT_EQ(list.size(), popup_channel == Id(10) ? 0u : 1u);
    }
}

TEST_F(Confirmations, PinBodyNamesTheServerChannelOrThisConversation) {
    const auto in_server = kestrava::app::confirm_texts({.message = message(100), .pin = true}, app_->store());
    EXPECT_NE(in_server.body.find("#general"), std::string::npos) << in_server.body;
    auto direct = message(100);
    // Channel 99 is not in the store, so there is no server channel to name and the text falls
    // back to the conversation's wording.
    direct.channel_id = Id(99);
    const auto in_dm = kestrava::app::confirm_texts({.message = direct, .pin = true}, app_->store());
    EXPECT_NE(in_dm.body.find("this conversation"), std::string::npos) << in_dm.body;
    EXPECT_EQ(kestrava::app::confirm_texts({.message = direct, .del = true}, app_->store()).title, "Delete Message");
}

// The conversation's sentence is whole in each language, not a phrase put
// into the channel's sentence ("em esta conversa", "в этот разговор").
TEST_F(Confirmations, PinBodyOfAConversationReadsAsItsLanguageWritesIt) {
    auto direct = message(100);
    direct.channel_id = Id(99);
    const std::pair<const char*, const char*> cases[] = {{"pt-BR", "nesta conversa"}, {"ru", "в этом разговоре"},
                                                         {"de", "in dieser Unterhaltung"}};
    for (const auto& [language, words] : cases) {
        // The language is shared by the whole process, so it is set anew for each case and put
        // back at the end. A failed EXPECT does not leave the test, so the reset is reached after
        // a mismatch as well.
        kestrava::i18n::set_language(language);
        const auto body = kestrava::app::confirm_texts({.message = direct, .pin = true}, app_->store()).body;
        EXPECT_NE(body.find(words), std::string::npos) << language << ": " << body;
    }
    kestrava::i18n::set_language("en-US");
}

}  // namespace
