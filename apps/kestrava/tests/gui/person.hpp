#pragma once
// A person's hand on the mouse and the keyboard, for window tests. A click is
// the pointer moved onto the target, a press held there for at least two
// frames and 100 ms of the window's clock, then the release; a drag moves in
// steps while the button is held; typing is, per character, the key's press
// with the text it types, then its release a frame later. The buttons are
// pressed on the X server (support/x_input.hpp), so every frame between the
// press and the release sees the button held, as it does under a real hand.
//
// Actions queue up and run one beat a frame at most: the run helpers pump the
// person after each frame and hold their script while it is busy, so a step
// after a click sees what the click's release did. Each beat waits for what a
// frame must show of it (the pointer where it was moved, the button held or
// let go) and fails the case after 30 s of wall time, naming the beat.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "support/x_input.hpp"
#include "window/window.hpp"

namespace window_test {

class Person {
public:
    // How long a click holds its button, at the least, in the window's clock.
    static constexpr std::chrono::milliseconds kHold{100};
    static constexpr std::chrono::seconds kBeatBound{30};

    void attach(kestrava::window::Window& window) { window_ = &window; }

    // The pointer moved onto `p` (window coordinates) through a point on the way.
    void move_to(SDL_Point p) {
        halfway_beat(p);
        warp_beat(p);
    }
    void click(SDL_Point p) { click_with(p, SDL_BUTTON_LEFT); }
    void secondary_click(SDL_Point p) { click_with(p, SDL_BUTTON_RIGHT); }
    void middle_click(SDL_Point p) { click_with(p, SDL_BUTTON_MIDDLE); }
    // Two clicks, the second pressed right after the first's release: within
    // the toolkit's double-click interval and distance.
    void double_click(SDL_Point p) {
        move_to(p);
        press_here(SDL_BUTTON_LEFT);
        hold();
        release_here(SDL_BUTTON_LEFT);
        press_here(SDL_BUTTON_LEFT);
        hold();
        release_here(SDL_BUTTON_LEFT);
    }
    // A press held at `p` until `release()`: for what a held button shows.
    void press(SDL_Point p, Uint8 which = SDL_BUTTON_LEFT) {
        move_to(p);
        press_here(which);
        hold();
    }
    void release(Uint8 which = SDL_BUTTON_LEFT) { release_here(which); }
    // A press at `from`, the pointer moved to `to` in `steps` frames while held, the release there.
    void drag(SDL_Point from, SDL_Point to, int steps = 6) {
        move_to(from);
        press_here(SDL_BUTTON_LEFT);
        hold();
        steps = std::max(steps, 1);
        for (int i = 1; i <= steps; ++i)
            warp_beat({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        hold();
        release_here(SDL_BUTTON_LEFT);
    }
    // Typing: per character (UTF-8), the key's press with its text, then its release.
    void type(std::string_view utf8) {
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t length = utf8_length(static_cast<unsigned char>(utf8[i]));
            const std::string character(utf8.substr(i, length));
            i += length;
            const SDL_Keycode code = keycode_of(character);
            beats_.push_back({"the key down of \"" + character + "\"", [code, character] {
                                  SDL_SetModState(KMOD_NONE);  // the toolkit reads the modifiers from SDL's state
                                  push_key(code, true, KMOD_NONE);
                                  if (SDL_IsTextInputActive()) push_text(character);
                              },
                              [] { return true; }});
            beats_.push_back({"the key up of \"" + character + "\"", [code] { push_key(code, false, KMOD_NONE); },
                              [] { return true; }});
        }
    }
    // Text the input method commits: one text event, no key of its own.
    void commit_text(std::string text) {
        beats_.push_back({"the input method's \"" + text + "\"", [text] { push_text(text); }, [] { return true; }});
    }
    // A key pressed, with modifiers, and let go a frame later.
    void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        beats_.push_back({"the key down of " + std::string(SDL_GetKeyName(code)), [code, mod] {
                              SDL_SetModState(static_cast<SDL_Keymod>(mod));
                              push_key(code, true, mod);
                          },
                          [] { return true; }});
        beats_.push_back({"the key up of " + std::string(SDL_GetKeyName(code)), [code, mod] {
                              push_key(code, false, mod);
                              SDL_SetModState(KMOD_NONE);
                          },
                          [] { return true; }});
    }
    // Waits, doing nothing, until `met` holds (a frame shows what the next action needs).
    void wait_until(std::string what, std::function<bool()> met) {
        beats_.push_back({std::move(what), [] {}, std::move(met)});
    }

    bool busy() const { return !beats_.empty(); }
    SDL_Point at() const { return at_; }

    // Once a frame, after the run's script step: ends the beat a frame has
    // shown and starts the next; while a beat waits, a pointer move where
    // the pointer is keeps frames coming.
    void pump(kestrava::App& app) {
        now_ = app.now();
        ++frames_;
        while (!beats_.empty()) {
            Beat& beat = beats_.front();
            if (!beat.started) {
                beat.started = true;
                beat.started_frame = frames_;
                beat.started_at = now_;
                beat.started_wall = std::chrono::steady_clock::now();
                beat.act();
                keep_frames_coming();
                return;  // a frame shows it
            }
            if (frames_ > beat.started_frame && beat.done(*this, beat)) {
                beats_.pop_front();
                continue;
            }
            if (std::chrono::steady_clock::now() - beat.started_wall > kBeatBound) {
                ADD_FAILURE() << "waited " << kBeatBound.count() << " s for " << beat.what << " (the pointer at "
                              << point_name(pointer()) << ")";
                beats_.clear();
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return;
            }
            keep_frames_coming();
            return;
        }
    }

    // At a case's start: nothing queued, no button left held, the pointer where a new X server has it.
    void reset() {
        for (const Uint8 which : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT})
            if (held_ & SDL_BUTTON(which)) test_support::x_input::mouse_button(which, false);
        *this = Person{};
    }

private:
    struct Beat {
        std::string what;
        std::function<void()> act;
        std::function<bool(const Person&, const Beat&)> done;
        bool started = false;
        long long started_frame = 0;
        kestrava::MonotonicTime started_at{};
        std::chrono::steady_clock::time_point started_wall{};

        Beat(std::string w, std::function<void()> a, std::function<bool()> d)
            : what(std::move(w)), act(std::move(a)), done([d = std::move(d)](const Person&, const Beat&) { return d(); }) {}
        Beat(std::string w, std::function<void()> a, std::function<bool(const Person&, const Beat&)> d)
            : what(std::move(w)), act(std::move(a)), done(std::move(d)) {}
    };

    void click_with(SDL_Point p, Uint8 which) {
        move_to(p);
        press_here(which);
        hold();
        release_here(which);
    }
    // The pointer put at `p`, done once SDL (which the toolkit reads) has it there.
    void warp_beat(SDL_Point p) {
        beats_.push_back({"the pointer at " + point_name(p), [this, p] { warp(p); },
                          [this, p] { return pointer_is_at(p); }});
    }
    // The pointer halfway from where it is, when that beat starts, to `p`.
    void halfway_beat(SDL_Point p) {
        auto halfway = std::make_shared<SDL_Point>(p);
        beats_.push_back({"the pointer on its way to " + point_name(p),
                          [this, p, halfway] {
                              const SDL_Point from = pointer();
                              *halfway = {(from.x + p.x) / 2, (from.y + p.y) / 2};
                              warp(*halfway);
                          },
                          [this, halfway] { return pointer_is_at(*halfway); }});
    }
    void warp(SDL_Point p) {
        at_ = p;
        if (window_) SDL_WarpMouseInWindow(window_->sdl(), p.x, p.y);
        push_motion(p);
    }
    // Where SDL has the pointer, in the window's coordinates: where the last
    // motion event it took from the X server put it.
    SDL_Point pointer() const {
        if (!window_) return at_;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        return {x, y};
    }
    void press_here(Uint8 which) {
        beats_.push_back({"the button " + std::to_string(which) + " held",
                          [this, which] {
                              expect_pressed(test_support::x_input::mouse_button(which, true));
                              held_ |= SDL_BUTTON(which);
                          },
                          [which] { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(which)) != 0; }});
    }
    // Keeps the button held for two frames and kHold of the window's clock.
    void hold() {
        beats_.push_back({"the press held", [] {},
                          [](const Person& person, const Beat& beat) {
                              return person.frames_ >= beat.started_frame + 2 && person.now_ - beat.started_at >= kHold;
                          }});
    }
    void release_here(Uint8 which) {
        beats_.push_back({"the button " + std::to_string(which) + " let go",
                          [this, which] {
                              expect_pressed(test_support::x_input::mouse_button(which, false));
                              held_ &= ~SDL_BUTTON(which);
                          },
                          [which] { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(which)) == 0; }});
    }
    static void expect_pressed(bool pressed) {
        if (!pressed) ADD_FAILURE() << "no X display to press a button on";
    }

    bool pointer_is_at(SDL_Point p) const {
        const SDL_Point now = pointer();
        return !window_ || (now.x == p.x && now.y == p.y);
    }
    void keep_frames_coming() const { push_motion(at_); }

    static void push_motion(SDL_Point p) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = p.x;
        motion.motion.y = p.y;
        SDL_PushEvent(&motion);
    }
    static void push_key(SDL_Keycode code, bool down, Uint16 mod) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    static void push_text(const std::string& character) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::copy_n(character.data(), std::min(character.size(), sizeof typed.text.text - 1), typed.text.text);
        SDL_PushEvent(&typed);
    }
    static std::size_t utf8_length(unsigned char lead) {
        if (lead >= 0xF0) return 4;
        if (lead >= 0xE0) return 3;
        if (lead >= 0xC0) return 2;
        return 1;
    }
    // The key a character is typed with: its own for ASCII (a capital's
    // lower-case key), none for the rest, typed through the input method.
    static SDL_Keycode keycode_of(const std::string& character) {
        if (character.size() != 1) return SDLK_UNKNOWN;
        const char c = character[0];
        return static_cast<SDL_Keycode>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    static std::string point_name(SDL_Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

    kestrava::window::Window* window_ = nullptr;
    std::deque<Beat> beats_;
    SDL_Point at_{640, 400};  // where the pointer was put last
    Uint32 held_ = 0;
    long long frames_ = 0;
    kestrava::MonotonicTime now_{};
};

// The process's one person, emptied at each case's start (FreshStateEachCase).
inline Person& person() {
    static Person one;
    return one;
}

// The first thing of a run's after-frame hook: pumps the person and tells
// whether it is still acting, in which case the script waits (returns early),
// so its next step comes after what the person did has been seen.
inline bool person_acting(kestrava::window::Window& window, kestrava::App& app) {
    Person& hand = person();
    hand.attach(window);
    hand.pump(app);
    return hand.busy();
}

}  // namespace window_test
