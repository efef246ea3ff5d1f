// The frame's late steps with the widgets' context in a hidden window: the
// bot's form is drawn and closed with Escape, and links the widgets open pass
// the guard.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/per_frame_layout.hpp"
#include "content/interaction.hpp"
#include "content/modal_open.hpp"
#include "login/tests/recording_host.hpp"
#include "support/temp_dir.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace {

namespace backend = kestrava::backend;
using kestrava::App;

constexpr int kWidth = 1280, kHeight = 800;

class FrameGlueWindow : public ::testing::Test {
public:
    FrameGlueWindow() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        kestrava::AppOptions options;
        options.data_dir = dir_.path();
        options.browser = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), std::move(options));
    }
    kestrava::ui::test::GuiFrame& gui() { return gui_; }
    void frame(const std::function<void()>& before = {}) {
        gui_.frame([&] {
            if (before) before();
            const auto view = app_->store().begin_frame();
            kestrava::app::per_frame_layout(*app_, view, {0, 32, kWidth, kHeight});
        });
    }

    test_support::TempDir dir_;
    std::vector<std::string> opened_;
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<App> app_;
    kestrava::ui::test::GuiFrame gui_{kWidth, kHeight};
};

TEST_F(FrameGlueWindow, TheBotsFormIsDrawnUntilEscape) {
    auto modal = kestrava::content::modal_from_dispatch(app_->store(), boost::json::parse(R"({
        "id": "1234", "custom_id": "feedback", "title": "Feedback", "channel_id": "10",
        "application": {"id": "800", "name": "Helper"},
        "components": [{"type": 1, "components": [{"type": 4, "custom_id": "name", "label": "Name", "style": 1}]}]})"));
    ASSERT_TRUE(modal);
    app_->chat().message_actions.modal = *modal;
    frame();
    frame();
    ASSERT_TRUE(app_->chat().message_actions.modal) << "the form closed by itself";
    gui().press(SDL_SCANCODE_ESCAPE);
    frame();
    EXPECT_FALSE(app_->chat().message_actions.modal);
}

// Submitted with Enter before the gateway gave a session, the form says so
// itself; once sent it cannot be dropped, until the service has left it
// unanswered past the time-out: then Escape closes it.
TEST_F(FrameGlueWindow, TheBotsFormKeepsItsErrorAndClosesOnceItsSubmissionTimedOut) {
    auto modal = kestrava::content::modal_from_dispatch(app_->store(), boost::json::parse(R"({
        "id": "1234", "custom_id": "feedback", "title": "Feedback", "channel_id": "10",
        "application": {"id": "800", "name": "Helper"},
        "components": [{"type": 1, "components": [{"type": 4, "custom_id": "name", "label": "Name", "style": 1}]}]})"));
    ASSERT_TRUE(modal);
    auto& form = app_->chat().message_actions.modal;
    form = *modal;
    frame();
    frame();
    gui().sdl_text_input("K");
    frame();
    gui().press(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->error, "Not connected yet, try again in a moment.");
    EXPECT_FALSE(form->submission_nonce) << "nothing sent";
    EXPECT_TRUE(app_->toasts().empty()) << "no passing toast";

    app_->store().session_id = "sess";
    gui().press(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_TRUE(form && form->submission_nonce) << "sent";
    EXPECT_FALSE(form->error);
    gui().press(SDL_SCANCODE_ESCAPE);
    frame();
    ASSERT_TRUE(form) << "a submission on its way is not dropped";

    const auto sent = *form->posted_at;
    kestrava::content::expire_interaction(app_->chat().message_actions, sent + kestrava::content::kInteractionTimeout);
    EXPECT_TRUE(form->submission_nonce);
    kestrava::content::expire_interaction(app_->chat().message_actions,
                                          sent + kestrava::content::kInteractionTimeout + std::chrono::milliseconds(1));
    frame();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->error, "The application did not respond.");
    gui().press(SDL_SCANCODE_ESCAPE);
    frame();
    EXPECT_FALSE(form) << "given back, the form closes";
}

TEST_F(FrameGlueWindow, TheLastLinkOfAFramePassesTheGuard) {
    // A later request in the same frame replaces an earlier one.
    frame([] {
        kestrava::ui::context().open_link("https://example.org/page");
        kestrava::ui::context().open_link("https://discord.com/channels/1");
    });
    EXPECT_EQ(opened_, std::vector<std::string>{"https://discord.com/channels/1"});
    EXPECT_EQ(app_->link_guard().pending(), nullptr);

    frame([] {
        kestrava::ui::context().open_link("https://discord.com/channels/1");
        kestrava::ui::context().open_link("https://example.org/page");
    });
    EXPECT_EQ(opened_.size(), 1u);
    ASSERT_NE(app_->link_guard().pending(), nullptr);
    EXPECT_EQ(app_->link_guard().pending()->url, "https://example.org/page");
    frame();
    ASSERT_NE(app_->link_guard().pending(), nullptr) << "the warning went without an answer";
    gui().press(SDL_SCANCODE_ESCAPE);
    frame();
    EXPECT_EQ(app_->link_guard().pending(), nullptr);

    frame([] {
        kestrava::ui::context().open_link("https://example.org/page");
        kestrava::ui::context().open_link("mailto:someone@example.org");
    });
    EXPECT_EQ(opened_.size(), 1u) << "the refused mail link replaced the web link and opened nothing";
    EXPECT_EQ(app_->link_guard().pending(), nullptr);
}

TEST_F(FrameGlueWindow, ALinkOpenedOutsideTheLayoutIsHeldAndShownAtOnce) {
    kestrava::login::testing::RecordingHost host;  // lays nothing out, like the signed-out screen
    gui_.frame([&] {
        kestrava::ui::context().open_link("https://example.org/after");
        app_->update(host);
    });
    ASSERT_NE(app_->link_guard().pending(), nullptr) << "the link waited for a later layout";
    EXPECT_EQ(app_->link_guard().pending()->url, "https://example.org/after");
    EXPECT_TRUE(std::ranges::find(host.repaints, std::chrono::milliseconds(0)) != host.repaints.end())
        << "no frame asked for the warning";
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
