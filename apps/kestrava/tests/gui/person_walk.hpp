#pragma once
// A person's way through the window, for window tests: the texts a frame
// shows with their places (found by what they read, as a person finds a
// menu row or a title), and a walk of steps that each act once, then wait on
// what the window shows before the next one acts.

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/app.hpp"
#include "drawn_texts.hpp"
#include "nav/panels.hpp"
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
        person().move_to(p);
    }
    void keep_frames_coming() const { nudge(at_.x, at_.y); }
    void click() const { person().click(at_); }
    void secondary_click() const { person().secondary_click(at_); }
    SDL_Point at() const { return at_; }

private:
    kestrava::window::Window* window_ = nullptr;
    SDL_Point at_{900, 200};
};

using WalkStep = Walk::Step;

// A person walking through the window: where the pointer is, the texts of
// the frame drawn last, and the steps a person takes most often.
struct Walker {
    kestrava::window::Window* window = nullptr;
    kestrava::App* app = nullptr;
    Pointer pointer;
    DrawnTexts texts;

    bool still() const { return layers_still(*window); }
    // Moves the pointer onto a text of the frame drawn last, then clicks it.
    std::vector<WalkStep> click_on(std::string label, std::string sight, std::function<bool()> until,
                                   std::optional<ImVec4> within = std::nullopt) {
        return {{"the pointer on " + label,
                 [this, label, within] {
                     if (const auto r = texts.find(label, within)) pointer.move_to(centre_of(*r));
                 },
                 [] { return true; }},
                {std::move(sight), [this] { pointer.click(); }, std::move(until)}};
    }
    // Opens the server header's drop-down with a click on the server's name.
    std::vector<WalkStep> open_header_menu(std::string row) {
        return {{"the pointer on the server's name", [this] { pointer.move_to({150, 56}); }, [] { return true; }},
                {"the header's drop-down with " + row, [this] { pointer.click(); },
                 [this, row] { return app->nav_panels().header_menu && still() && texts.shows(row); }}};
    }
    WalkStep picture(std::string name) {
        return {"the picture " + name, [this, name] { write_png(*window, name + ".png"); }, [] { return true; }};
    }
    WalkStep escape(std::string sight, std::function<bool()> until) {
        return {std::move(sight),
                [] {
                    window_test::person().key(SDLK_ESCAPE);
                },
                std::move(until)};
    }
    // A title drawn inside an area (a floating window) of the last frame, once nothing moves.
    bool shows_in_area(const char* area, std::string_view title) const {
        const auto rect = area_rect(area);
        return rect && still() && texts.shows(title, rect);
    }
    // The pointer moved to where `where` finds, once it finds a place.
    WalkStep move_to(std::string what, std::function<std::optional<SDL_Point>()> where) {
        return {"the pointer on " + what,
                [this, where] {
                    if (const auto p = where()) pointer.move_to(*p);
                },
                [] { return true; }};
    }
    WalkStep click(std::string sight, std::function<bool()> until) {
        return {std::move(sight), [this] { pointer.click(); }, std::move(until)};
    }
    // The centre of a text drawn inside an area in the last frame.
    // A square of the full profile's row under the names, found as a person
    // sees it: the row's More by its glyph on the line of the row's first
    // button (reading `first`), or the square `left` places left of it
    // (1: the friend button, or the square Message).
    std::function<std::optional<SDL_Point>()> full_profile_square(std::string first, int left = 0) {
        return [this, first, left]() -> std::optional<SDL_Point> {
            const auto area = area_rect("##full_profile");
            const auto label = area ? texts.find(first, area) : std::nullopt;
            const auto more = label ? texts.on_line_of("\uE712", *label) : std::nullopt;
            if (!more || more->x <= label->z) return std::nullopt;
            const SDL_Point centre = centre_of(*more);
            return SDL_Point{centre.x - 40 * left, centre.y};
        };
    }
    std::function<std::optional<SDL_Point>()> text_in(std::string text, const char* area) {
        return [this, text = std::move(text), area]() -> std::optional<SDL_Point> {
            const auto rect = area_rect(area);
            const auto found = rect ? texts.find(text, rect) : std::nullopt;
            if (!found) return std::nullopt;
            return centre_of(*found);
        };
    }
    // The channel's member list from the header's members button, the row of
    // `name` there to the pop-out, then its name to the full profile.
    std::vector<WalkStep> open_full_profile(std::string name) {
        return {
            move_to("the members button", [] { return std::optional(SDL_Point{999, 56}); }),
            click("the member list with " + name,
                  [this, name] {
                      const auto side = panel_rect("side_panel");
                      return side && still() && texts.shows(name, side);
                  }),
            move_to(name + "'s row",
                    [this, name]() -> std::optional<SDL_Point> {
                        const auto side = panel_rect("side_panel");
                        const auto found = side ? texts.find(name, side) : std::nullopt;
                        if (!found) return std::nullopt;
                        return centre_of(*found);
                    }),
            click("the pop-out", [this, name] { return app->profiles().popout && shows_in_area("##user_popout", name); }),
            move_to("the pop-out's name", text_in(name, "##user_popout")),
            click("the full profile",
                  [this] { return app->profile_data().full_profile && shows_in_area("##full_profile", "Member Since"); }),
        };
    }
};

// Walks through the demo's #general as a person: `plan` gives the steps once
// the channel is shown; each sight a step waits for is read from the frame's
// drawn texts. `each_frame` runs after every frame before the step.
template <class W = Walker>
void walk_in_general(const char* folder, const std::function<std::vector<WalkStep>(W&)>& plan,
                     const std::function<void(kestrava::App&)>& each_frame = {}) {
    W walker;
    std::optional<Walk> walk;
    run_in_channel(folder, kGeneral, [&](kestrava::window::Window& window, kestrava::App& app, int) {
        walker.window = &window;
        walker.app = &app;
        walker.pointer.attach(window);
        if (each_frame) each_frame(app);
        if (!walk) walk.emplace(plan(walker));
        walker.pointer.keep_frames_coming();
        const bool more = walk->next();
        walker.texts.clear();
        return more;
    }, false);
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->done()) << "waited for " << walk->waiting_for();
}

template <class... Parts>
std::vector<WalkStep> steps_of(Parts&&... parts) {
    std::vector<WalkStep> all;
    const auto add = [&](auto&& part) {
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>, WalkStep>) all.push_back(std::move(part));
        else for (auto& step : part) all.push_back(std::move(step));
    };
    (add(std::forward<Parts>(parts)), ...);
    return all;
}

}  // namespace window_test
