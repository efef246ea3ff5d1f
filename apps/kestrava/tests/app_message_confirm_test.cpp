// Pin, unpin and delete: what runs at once, what asks first, and what a
// confirmation carries out. ImGui runs headless for Shift, keys and the dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "sent_commands.hpp"
#include "app/frame_steps.hpp"
#include "style/theme.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Channel;
using discord::model::Id;
using discord::model::Message;
using kestrava::App;

constexpr int kEnter = 13;
constexpr int kEscape = 27;

class Confirmations : public ::testing::Test {
public:
    Confirmations() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), kestrava::AppOptions{});
        imgui_ = ImGui::CreateContext();
        auto& io = ImGui::GetIO();
        io.DisplaySize = {1280, 800};
        io.IniFilename = nullptr;  // nothing written to the working directory
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

        Channel guild_channel;
        guild_channel.id = Id(10);
        guild_channel.guild_id = Id(1);
        guild_channel.name = "general";
        app_->store().channels.emplace(guild_channel.id, guild_channel);
        app_->store().apply_message_page(Id(10), std::nullopt, {message(100), message(101, true), message(102, false, true)});
    }
    ~Confirmations() override { ImGui::DestroyContext(imgui_); }

    static Message message(std::uint64_t id, bool pending = false, bool failed = false) {
        Message m;
        m.id = Id(id);
        m.channel_id = Id(10);
        m.content = "message " + std::to_string(id);
        m.pending = pending;
        m.failed = failed;
        return m;
    }
    std::vector<Command> sent() { return kestrava::testing::take_sent(*commands_); }
    // One GUI frame running the confirmation step, with keys held.
    void frame(std::vector<int> keys = {}) {
        auto& io = ImGui::GetIO();
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        for (int key : keys) io.KeysDown[key] = true;
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        const auto theme = kestrava::style::Theme::from_name("dark");
        const auto view = app_->store().begin_frame();
        kestrava::app::message_confirm_step(*app_, {.theme = theme, .view = view});
        ImGui::EndFrame();
    }
    bool stored(std::uint64_t id) { return app_->store().message(Id(10), Id(id)) != nullptr; }

    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<App> app_;
    ImGuiContext* imgui_ = nullptr;
};

TEST_F(Confirmations, AMessageTheServiceNeverHadIsDeletedLocallyWithoutARequest) {
    for (const auto& m : {message(101, true), message(102, false, true)}) {
        app_->delete_message(m);
        EXPECT_FALSE(stored(m.id.get()));
        EXPECT_FALSE(app_->message_confirm());
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(Confirmations, ShiftActsAtOnce) {
    ImGui::GetIO().KeyShift = true;
    app_->pin_message(message(100), true);
    app_->delete_message(message(100));
    EXPECT_FALSE(app_->message_confirm());
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(std::get<Command::SetPinned>(commands[0].value).pinned);
    EXPECT_EQ(std::get<Command::DeleteMessage>(commands[1].value).message_id, Id(100));
    EXPECT_TRUE(app_->store().message(Id(10), Id(100))->pinned) << "shown pinned at once";
}

TEST_F(Confirmations, EnterConfirmsOnceAfterTheDialogHeldTheKeyboard) {
    app_->pin_message(message(100), true);
    ASSERT_TRUE(app_->message_confirm());
    frame({kEnter});  // the first frame it shows: Enter does not count yet
    EXPECT_TRUE(sent().empty());
    ASSERT_TRUE(app_->message_confirm());
    frame();
    frame({kEnter});
    EXPECT_FALSE(app_->message_confirm());
    EXPECT_EQ(sent().size(), 1u);
    frame({kEnter});
    EXPECT_TRUE(sent().empty()) << "carried out once";
}

TEST_F(Confirmations, EscapeDropsTheRequest) {
    app_->delete_message(message(100));
    frame();
    frame({kEscape});
    EXPECT_FALSE(app_->message_confirm());
    frame();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(stored(100));
}

TEST_F(Confirmations, UnpinLeavesThePinsPopupOfTheSameChannelOnly) {
    for (const auto popup_channel : {Id(10), Id(11)}) {
        app_->pins_popup() = kestrava::app::PinsPopup{.channel = popup_channel, .content = std::vector{message(100)}};
        kestrava::app::carry_out(*app_, {.message = message(100), .pin = false, .del = false});
        const auto& list = std::get<std::vector<Message>>(app_->pins_popup()->content);
        EXPECT_EQ(list.size(), popup_channel == Id(10) ? 0u : 1u);
    }
}

TEST_F(Confirmations, PinBodyNamesTheServerChannelOrThisConversation) {
    const auto in_server = kestrava::app::confirm_texts({.message = message(100), .pin = true}, app_->store());
    EXPECT_NE(in_server.body.find("#general"), std::string::npos) << in_server.body;
    auto direct = message(100);
    direct.channel_id = Id(99);
    const auto in_dm = kestrava::app::confirm_texts({.message = direct, .pin = true}, app_->store());
    EXPECT_NE(in_dm.body.find("this conversation"), std::string::npos) << in_dm.body;
    EXPECT_EQ(kestrava::app::confirm_texts({.message = direct, .del = true}, app_->store()).title, "Delete Message");
}

}  // namespace
