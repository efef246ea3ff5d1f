#pragma once
// A person's way through the window, for window tests: the texts a frame
// shows with their places (found by what they read, as a person finds a
// menu row or a title), and a walk of steps that each act once, then wait on
// what the window shows before the next one acts.

#include <SDL.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawn_texts.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_test {

inline SDL_Point centre_of(const ImVec4& r) {
    return {static_cast<int>((r.x + r.z) / 2), static_cast<int>((r.y + r.w) / 2)};
}

// The steps of a walk, run one a frame at most: a step acts once, then the
// walk waits until its `until` holds on a later frame. A step that waits
// more than 30 s ends the walk, which then names the step it waited on.
class Walk {
public:
    struct Step {
        std::string waits_for;
        std::function<void()> act;
        std::function<bool()> until;
    };

    explicit Walk(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Runs the walk one frame on; false once every step is done or one waited too long.
    bool next() {
        while (at_ < steps_.size()) {
            Step& step = steps_[at_];
            if (!acted_) {
                if (step.act) step.act();
                acted_ = true;
                acted_at_ = std::chrono::steady_clock::now();
                return true;  // its effect shows in a later frame
            }
            if (step.until && !step.until()) return std::chrono::steady_clock::now() - acted_at_ < kStepBound;
            ++at_;
            acted_ = false;
        }
        return false;
    }
    bool done() const { return at_ == steps_.size(); }
    std::string waiting_for() const { return done() ? std::string() : steps_[at_].waits_for; }

private:
    static constexpr std::chrono::seconds kStepBound{30};
    std::vector<Step> steps_;
    std::size_t at_ = 0;
    bool acted_ = false;
    std::chrono::steady_clock::time_point acted_at_{};
};

// The pointer as a person moves it: it stays where it was put, and a move
// there each frame keeps frames coming while a walk waits.
class Pointer {
public:
    void attach(kestrava::window::Window& window) { window_ = &window; }
    void move_to(SDL_Point p) {
        at_ = p;
        if (window_) SDL_WarpMouseInWindow(window_->sdl(), p.x, p.y);
        nudge(p.x, p.y);
    }
    void keep_frames_coming() const { nudge(at_.x, at_.y); }
    void click() const { click_in_one_batch(at_.x, at_.y); }
    void secondary_click() const {
        button(true, at_.x, at_.y, SDL_BUTTON_RIGHT);
        button(false, at_.x, at_.y, SDL_BUTTON_RIGHT);
    }
    SDL_Point at() const { return at_; }

private:
    kestrava::window::Window* window_ = nullptr;
    SDL_Point at_{900, 200};
};

}  // namespace window_test
