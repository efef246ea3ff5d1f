#pragma once
// An App wired to a command queue and an event sink instead of a backend, with
// an adjustable clock: what App-level tests share. Derive a fixture from it and
// call start() (with the options the test needs) before touching app_.

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "backend/command_sender.hpp"
#include "backend/event_sink.hpp"
#include "login/tests/recording_host.hpp"
#include "sent_commands.hpp"
#include "style/theme.hpp"

namespace kestrava::testing {

class AppHarness : public ::testing::Test {
public:
    using Step = void (*)(App&, const app::FrameSteps&);

    // Builds the App; the options' clock is replaced by now_ unless keep_clock.
    // The events delivered carry `session`, the backend session of the login
    // the App starts with (1 when the options carry one).
    void start(AppOptions options = {}, bool keep_clock = false, std::uint64_t session = 0) {
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink.for_session(session));
        if (!keep_clock) options.now = [this] { return now_; };
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), std::move(options));
    }

    std::vector<backend::Command> sent() { return take_sent(*commands_); }

    // The keyed requests among what was sent; other commands are dropped.
    std::vector<backend::Command::Request> sent_requests() {
        std::vector<backend::Command::Request> out;
        for (auto& command : sent())
            if (auto* request = std::get_if<backend::Command::Request>(&command.value)) out.push_back(std::move(*request));
        return out;
    }

    // Runs one of the frame's steps over the store's current frame view.
    void step(Step run) {
        const auto theme = style::Theme::from_name("dark");
        const auto view = app_->store().begin_frame();
        run(*app_, {.theme = theme, .view = view});
    }

    // Hands an event to the App as the backend would and takes it in with a frame.
    void deliver(backend::Event event) {
        sink_->send(std::move(event));
        app_->update(host_);
    }

    void answer(std::string key, app::RequestResult result) {
        deliver({backend::Event::RequestDone{.key = std::move(key), .result = std::move(result)}});
    }

    MonotonicTime now_ = MonotonicTime{} + std::chrono::seconds(1000);
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    login::testing::RecordingHost host_;
};

// A headless ImGui context (no window, no painter) for the steps that draw:
// a 1280 × 800 display, Enter and Escape mapped, the font atlas built.
class HeadlessGui {
public:
    static constexpr int kEnter = 13;
    static constexpr int kEscape = 27;

    HeadlessGui() : context_(ImGui::CreateContext()) {
        auto& io = ImGui::GetIO();
        io.DisplaySize = {1280, 800};
        io.IniFilename = nullptr;  // nothing written to the working directory
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~HeadlessGui() { ImGui::DestroyContext(context_); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // One frame running `body`, with only `keys` held.
    void frame(const std::function<void()>& body, std::initializer_list<int> keys = {}) {
        auto& io = ImGui::GetIO();
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        for (const int key : keys) io.KeysDown[key] = true;
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        body();
        ImGui::EndFrame();
    }

private:
    ImGuiContext* context_;
};

}  // namespace kestrava::testing
