#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <functional>
#include <vector>

#include "window/follow_up_frames.hpp"
#include "window/layout_settling.hpp"

namespace {

using kestrava::window::FollowUpFrames;
using Frame = FollowUpFrames::Frame;

constexpr Frame kIdle{};
constexpr Frame kPending{.layout_pending = true};
constexpr Frame kChanged{.changed = true};

// Each frame's answer, in order, from one fresh loop.
std::vector<bool> follow_ups(const std::vector<Frame>& frames) {
    FollowUpFrames follow_ups;
    std::vector<bool> answers;
    for (const auto& frame : frames) answers.push_back(follow_ups.after(frame));
    return answers;
}

TEST(FollowUpFrames, InputIsFollowedWhileThePictureStillChanges) {
    const Frame click{.input = true, .press_or_key = true};
    const Frame hover{.input = true, .changed = true};
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        std::vector<bool> drawn_next;
    };
    const std::vector<Case> cases = {
        {"a click is followed even by an unchanged frame", {click, kIdle}, {true, false}},
        {"changes after input are followed four frames at most",
         {hover, kChanged, kChanged, kChanged, kChanged},
         {true, true, true, true, false}},
        {"a change with no input before it waits for its event", {kChanged}, {false}},
        {"a motion that changed nothing is not followed", {Frame{.input = true}}, {false}},
        {"a settled frame ends the run: the next change waits", {hover, kIdle, kChanged}, {true, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(follow_ups(c.frames), c.drawn_next) << c.what;
}

// A window measured or resized in a frame a network answer caused is drawn at
// its size at once, not at the next input; one that never settles stops the run.
TEST(FollowUpFrames, APendingLayoutIsFollowedWhateverCausedTheFrame) {
    EXPECT_EQ(follow_ups({kPending, kIdle}), (std::vector{true, false}));
    // Resized in one frame, moved in the next (a menu standing on its bottom edge).
    EXPECT_EQ(follow_ups({kPending, kChanged, kIdle, kChanged}), (std::vector{true, true, false, false}));
    EXPECT_EQ(follow_ups({kPending, kPending, kPending, kPending, kPending, kPending}),
              (std::vector{true, true, true, true, false, false}));
    // A settled frame gives the next pending layout its follow-ups again.
    EXPECT_EQ(follow_ups({kPending, kPending, kPending, kPending, kPending, kIdle, kPending}),
              (std::vector{true, true, true, true, false, false, true}));
    // After input's own follow-ups run out, the layout's still draw it settled.
    const Frame hover_pending{.input = true, .changed = true, .layout_pending = true};
    const Frame changed_pending{.changed = true, .layout_pending = true};
    EXPECT_EQ(follow_ups({hover_pending, changed_pending, changed_pending, changed_pending, changed_pending}),
              (std::vector{true, true, true, true, true}));
}

// A bare toolkit context (no window, no painter), frame by frame.
class Frames {
public:
    Frames() : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {800, 600};
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~Frames() { ImGui::DestroyContext(context_); }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // Draws one frame of `build`; whether it left a layout pending.
    bool frame(const std::function<void()>& build) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        build();
        ImGui::Render();
        return kestrava::window::layout_pending(*context_);
    }

private:
    ImGuiContext* context_;
};

// A pop-up sized to its content, with `rows` rows 20 points high.
void fitted_popup(int rows) {
    ImGui::SetNextWindowPos({100, 100});
    ImGui::Begin("menu", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
    for (int row = 0; row < rows; ++row) ImGui::Dummy({200, 20});
    ImGui::End();
}

void fixed_panel(int rows) {
    ImGui::SetNextWindowPos({400, 100});
    ImGui::SetNextWindowSize({200, 300});
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    for (int row = 0; row < rows; ++row) ImGui::Dummy({100, 20});
    ImGui::End();
}

TEST(LayoutSettling, APopupIsPendingWhenItAppearsAndWhenItsContentChangesSize) {
    Frames frames;
    EXPECT_FALSE(frames.frame([] {})) << "no window";
    EXPECT_TRUE(frames.frame([] { fitted_popup(5); })) << "measured in its first frame";
    EXPECT_FALSE(frames.frame([] { fitted_popup(5); })) << "the same content again";
    EXPECT_TRUE(frames.frame([] { fitted_popup(4); })) << "a row gone: smaller from the next frame";
    EXPECT_FALSE(frames.frame([] { fitted_popup(4); }));
    EXPECT_TRUE(frames.frame([] { fitted_popup(6); })) << "rows added";
    EXPECT_FALSE(frames.frame([] { fitted_popup(6); }));
    // A window of a fixed size is drawn at it from its first frame, whatever its content.
    EXPECT_FALSE(frames.frame([] { fixed_panel(3); }));
    EXPECT_FALSE(frames.frame([] { fixed_panel(8); }));
}

}  // namespace
