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

#include "ui/drawn_text.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_test {

// The texts painted since the last `clear`, with their rectangles in window
// points. One lives at a time: it installs the painter's listener for its life.
class DrawnTexts {
public:
    DrawnTexts() {
        texts().clear();
        kestrava::ui::set_drawn_text_listener(&note);
    }
    ~DrawnTexts() { kestrava::ui::set_drawn_text_listener(nullptr); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    // Called after reading a frame, so the next read sees only the next frame's texts.
    void clear() { texts().clear(); }

    // The last drawn place of a text that reads exactly `text` (whatever its
    // letters' case when told), inside `within` when given.
    std::optional<ImVec4> find(std::string_view text, std::optional<ImVec4> within = std::nullopt,
                               bool any_case = false) const {
        std::optional<ImVec4> found;
        for (const auto& drawn : texts())
            if (reads(drawn.text, text, any_case) && (!within || inside(drawn.rect, *within))) found = drawn.rect;
        return found;
    }
    bool shows(std::string_view text, std::optional<ImVec4> within = std::nullopt) const {
        return find(text, within).has_value();
    }
    // A text that begins with `start`, inside `within` when given.
    bool shows_starting(std::string_view start, std::optional<ImVec4> within = std::nullopt) const {
        for (const auto& drawn : texts())
            if (drawn.text.starts_with(start) && (!within || inside(drawn.rect, *within))) return true;
        return false;
    }
    // The glyph or text `text` drawn in the same row as the text at `row`
    // (their middles less than 12 points apart), the rightmost one.
    std::optional<ImVec4> on_line_of(std::string_view text, const ImVec4& row) const {
        std::optional<ImVec4> found;
        const float middle = (row.y + row.w) / 2;
        for (const auto& drawn : texts()) {
            const float at = (drawn.rect.y + drawn.rect.w) / 2;
            if (drawn.text == text && at - middle < 12 && middle - at < 12 && (!found || drawn.rect.x > found->x))
                found = drawn.rect;
        }
        return found;
    }

private:
    struct Drawn {
        std::string text;
        ImVec4 rect;
    };
    static std::vector<Drawn>& texts() {
        static std::vector<Drawn> drawn;
        return drawn;
    }
    static bool reads(std::string_view drawn, std::string_view text, bool any_case) {
        if (!any_case) return drawn == text;
        return std::ranges::equal(drawn, text, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    }
    static bool inside(const ImVec4& r, const ImVec4& area) {
        return r.x >= area.x - 1 && r.y >= area.y - 1 && r.z <= area.z + 1 && r.w <= area.w + 1;
    }
    static void note(std::string_view text, float left, float top, float right, float bottom) {
        texts().push_back({std::string(text), {left, top, right, bottom}});
    }
};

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
