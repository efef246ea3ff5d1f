#pragma once
// The explorer: a walk through the demo window as a person takes it, one
// step at a time, with the person's hand (person.hpp). It opens a menu (or a
// window, a pop-out) along a path of clicks, reads the entries from the texts
// drawn inside it, and for each entry opens the menu again, chooses the
// entry and looks at what it did: a submenu is walked the same way; what
// else opened is checked, a marker is typed into each of its fields, and it
// is closed with Escape. After each step it checks:
// - no text drawn beyond its box or cut without "…" (the overflow watch),
//   and a text cut with "…" shows its whole text as a tooltip;
// - no tooltip stands over a pop-up while the pointer is outside it;
// - a marker typed into a field stands in that field and nowhere else;
// - Escape closes the topmost thing only;
// - no message reaches the service, nor word of typing while something
//   stands in front (the service's record: service_watch.hpp);
// - no English in a window of another language (the language watch).
// Each finding is one line naming its step and the picture of that step.

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "drawn_texts.hpp"
#include "field_corners.hpp"
#include "frame_task.hpp"
#include "front_things.hpp"
#include "overflow_watch.hpp"
#include "portuguese_watch.hpp"
#include "service_watch.hpp"
#include "support/png_file.hpp"
#include "support/x_input.hpp"
#include "ui/text_edit.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_test {

// A wait that took too long: it ends the part of the walk it happened in.
struct Stuck {
    std::string what;
};

// Where a press aims: the text `text` drawn inside `area` (a window's name, a
// child panel's own name, or empty for the thing in front), the drawing
// nearest `near` when it is drawn more than once; or a point `where` finds.
struct Aim {
    std::string text;
    std::string area;
    std::optional<ImVec2> near;
    ImVec2 offset{0, 0};  // from the text's middle to where the press lands
    std::function<std::optional<SDL_Point>()> where;
};
enum class Hand { click, secondary_click, hover };
struct Action {
    Hand hand = Hand::click;
    Aim aim;
    // Left out when this already shows: what a button that opens and closes a panel opened stands open.
    std::optional<Aim> unless;
};
using Path = std::vector<Action>;

// A press on `text` in `area`, `offset` away from its middle (on the message under its author's name).
inline Action beside_text(Hand hand, std::string text, std::string area, ImVec2 offset = {0, 0}) {
    Action action;
    action.hand = hand;
    action.aim.text = std::move(text);
    action.aim.area = std::move(area);
    action.aim.offset = offset;
    return action;
}
inline Action click_text(std::string text, std::string area, std::optional<ImVec2> near = std::nullopt) {
    Action action = beside_text(Hand::click, std::move(text), std::move(area));
    action.aim.near = near;
    return action;
}
inline Action secondary_click_text(std::string text, std::string area) {
    return beside_text(Hand::secondary_click, std::move(text), std::move(area));
}
inline Action press_at(Hand hand, std::function<std::optional<SDL_Point>()> where) {
    Action action;
    action.hand = hand;
    action.aim.where = std::move(where);
    return action;
}
inline Action click_point(SDL_Point p) {
    return press_at(Hand::click, [p] { return std::optional(p); });
}
inline Path then(Path path, Action action) {
    path.push_back(std::move(action));
    return path;
}

struct ExplorerOptions {
    std::string language;                   // the window's language, chosen at the start
    std::string group;                      // the part of the window walked: names the pictures
    std::filesystem::path pictures;         // where the pictures go
    bool every_picture = false;             // a picture of every step, not only of those with findings
    // Why an entry is not chosen (it ends the session or leaves the demo), if it is not.
    std::function<std::optional<std::string>(const std::string& label)> skip;
};

class Explorer {
public:
    // The area name of the sidebar of the window in front (a region without a name of its own).
    static constexpr std::string_view kSidebar = "the sidebar";
    // What the walk typed into fields: letters no text of the demo holds.
    static constexpr std::string_view kMarker = "qzxv";
    // How long a text to press on may take to appear before the walk gives up
    // on it: two seconds of the window's clock and of the wall's (the demo
    // answers in real time).
    static constexpr int kAimFrames = 120;
    static constexpr std::chrono::seconds kAimWall{2};
    // Frames a cut text's tooltip may take to show (its delay is half a second: 30 frames).
    static constexpr int kTooltipFrames = 60;
    static constexpr std::size_t kFieldsPerStep = 6, kCutTextsPerStep = 4;
    // How far apart the pointer looks for controls along a strip, in points.
    static constexpr float kStripStep = 8;

    explicit Explorer(ExplorerOptions options) : options_(std::move(options)) {}

    // Once a frame, before the walk goes on: the frame's texts, and a pointer
    // move where the pointer is keeps frames coming.
    void frame_drawn(kestrava::window::Window& window, kestrava::App& app) {
        window_ = &window;
        app_ = &app;
        drawn_ = DrawnTexts::take();
        person().attach(window);
        nudge(person().at().x, person().at().y);
    }

    const std::vector<std::string>& findings() const { return findings_; }
    const std::vector<std::string>& skipped() const { return skipped_; }
    std::size_t steps() const { return steps_; }
    kestrava::App& app() { return *app_; }
    kestrava::window::Window& window() { return *window_; }
    const std::vector<DrawnTexts::Drawn>& drawn() const { return drawn_; }

    // A finding of the current step, with the picture of what the window
    // shows now, or showed when `seen` was taken (the step's first picture);
    // one found before under the same key is not again.
    void find(const std::string& step, const std::string& what, const std::string& key = {},
              const ondrel::image::ColorImage* seen = nullptr) {
        if (!reported_.insert(key.empty() ? what : key).second) return;
        picture(step, seen);
        step_findings_.push_back({step, what});
    }
    // The step's picture, taken once.
    void picture(const std::string& step, const ondrel::image::ColorImage* seen = nullptr) {
        if (!step_picture_.empty()) return;
        step_picture_ = (options_.pictures / picture_name(step)).string();
        std::filesystem::create_directories(options_.pictures);
        const ondrel::image::ColorImage image = seen ? *seen : window_->read_pixels();
        EXPECT_TRUE(test_support::write_png(step_picture_, static_cast<int>(image.width()), static_cast<int>(image.height()),
                                            image.rgba.data(), static_cast<int>(image.width() * 4)))
            << step_picture_;
    }

    // ---- Waiting ----------------------------------------------------------

    // Until the window stands still: no layer moving, and the same things in
    // front for a few frames (the person's actions are over: the run holds
    // the walk while they last).
    FrameTask settle(std::string after) {
        const auto since = std::chrono::steady_clock::now();
        std::vector<ImGuiID> before = front_ids(things_in_front(*window_));
        for (int stable = 0; stable < 3;) {
            co_await next_frame();
            const std::vector<ImGuiID> now = front_ids(things_in_front(*window_));
            stable = now == before && layers_still(*window_) ? stable + 1 : 0;
            before = now;
            if (std::chrono::steady_clock::now() - since > Awaits::kBound) throw Stuck{"the window to settle after " + after};
        }
    }
    FrameTask frames(int count) {
        for (int i = 0; i < count; ++i) co_await next_frame();
    }

    // ---- Aiming and pressing ---------------------------------------------

    // A window's area by its name (a layer's or a child panel's own), or the thing in front for none.
    std::optional<Area> area_of(const std::string& name) const {
        if (name == kSidebar) return sidebar_in_front();
        if (name.empty()) {
            const auto front = things_in_front(*window_);
            if (front.empty()) return std::nullopt;
            return Area::of(front.back());
        }
        if (const auto rect = area_rect(name.c_str())) return Area{{{name, *rect}}};
        if (const ImGuiWindow* panel = panel_window(name))
            return Area{{{panel->Name, {panel->Pos.x, panel->Pos.y, panel->Pos.x + panel->Size.x, panel->Pos.y + panel->Size.y}}}};
        return std::nullopt;
    }
    // The sidebar of the window in front: its leftmost child region at least half as tall as the window.
    std::optional<Area> sidebar_in_front() const {
        const auto front = things_in_front(*window_);
        if (front.empty()) return std::nullopt;
        const FrontLayer& layer = front.back().layers.back();
        const ImGuiWindow* best = nullptr;
        const float tall = (layer.rect.w - layer.rect.y) / 2;
        for (const ImGuiWindow* w : GImGui->Windows)
            if (w->Active && !w->Hidden && w->ParentWindow && w->RootWindow && w->RootWindow->ID == layer.id && w->Size.y >= tall &&
                w->Size.x < (layer.rect.z - layer.rect.x) / 2 && (!best || w->Pos.x < best->Pos.x))
                best = w;
        if (!best) return std::nullopt;
        return Area{{{best->Name, {best->Pos.x, best->Pos.y, best->Pos.x + best->Size.x, best->Pos.y + best->Size.y}}}};
    }
    std::optional<ImVec4> locate(const Aim& aim) const {
        const auto area = area_of(aim.area);
        if (!area) return std::nullopt;
        std::optional<ImVec4> found;
        float best = 0;
        for (const auto& d : drawn_) {
            if (d.text != aim.text || !area->shows(d)) continue;
            const ImVec2 m = middle_of(d.rect);
            const float distance = aim.near ? std::abs(m.x - aim.near->x) + std::abs(m.y - aim.near->y) : 0;
            if (!found || distance < best) {
                found = d.rect;
                best = distance;
            }
        }
        return found;
    }

    // The press of `action`, once its text shows, and the window settled after it.
    FrameTask act(Action action) {
        if (action.unless && locate(*action.unless)) co_return;
        std::optional<SDL_Point> at;
        const auto since = std::chrono::steady_clock::now();
        for (int frame = 0;; ++frame) {
            if (action.aim.where) {
                at = action.aim.where();
            } else if (const auto rect = locate(action.aim)) {
                const ImVec2 m = middle_of(*rect);
                at = SDL_Point{static_cast<int>(m.x + action.aim.offset.x), static_cast<int>(m.y + action.aim.offset.y)};
            }
            if (at) break;
            if (frame >= kAimFrames && std::chrono::steady_clock::now() - since > kAimWall)
                throw Stuck{"\"" + action.aim.text + "\" in " + (action.aim.area.empty() ? "the thing in front" : action.aim.area)};
            // A person looks there: a part drawn the same frame after frame is laid
            // out again (its texts drawn) only while the pointer is over it.
            if (frame == 10 && !action.aim.area.empty())
                if (const auto area = area_of(action.aim.area))
                    person().move_to({static_cast<int>(area->rect().x + 4), static_cast<int>(middle_of(area->rect()).y)});
            co_await next_frame();
        }
        aim_from_the_side(*at);
        if (action.hand == Hand::click) person().click(*at);
        else if (action.hand == Hand::secondary_click) person().secondary_click(*at);
        else person().move_to(*at);
        co_await next_frame();
        co_await settle("pressing \"" + action.aim.text + "\"");
    }
    FrameTask replay(Path path) {
        for (auto& action : path) co_await act(std::move(action));
    }

    // The wheel turned `notches` towards the person (negative: away) over `p`.
    FrameTask wheel(SDL_Point p, int notches) {
        person().move_to(p);
        co_await next_frame();
        const int button = notches > 0 ? 5 : 4;
        for (int i = 0; i < std::abs(notches); ++i) {
            test_support::x_input::mouse_button(button, true);
            test_support::x_input::mouse_button(button, false);
            co_await next_frame();
        }
        co_await settle("turning the wheel");
    }

    // ---- Going back -------------------------------------------------------

    // Everything in front closed (Escape, or a press beside it), the demo's
    // #general shown in the main window: the title bar's Back while another
    // place is shown, then its row in the channel list.
    FrameTask go_home() {
        // What the last step left behind once it settled (a page it opened) is its own.
        if (!last_step_.empty()) {
            const std::string left = last_step_ + " (what it left)";
            check(left);
            end_step(left, false);
        }
        co_await close_all();
        const auto server = app_->store().channels.at(kGeneral).guild_id;
        const Action back = press_at(Hand::click, [this] { return leftmost_icon("##title_history"); });
        for (int tries = 0; tries < 4 && (app_->place().guild != server || app_->place().channel != kGeneral); ++tries)
            co_await act(back);
        if (app_->place().channel != kGeneral || app_->place().page || !general_in_header())
            co_await act(click_text("general", "##channel_list"));
    }
    // The middle of the leftmost icon drawn in a panel (the title bar's Back).
    std::optional<SDL_Point> leftmost_icon(const std::string& panel) const {
        const auto area = area_of(panel);
        std::optional<ImVec4> found;
        for (const auto& d : drawn_)
            if (area && area->shows(d) && icon_only(d.text) && (!found || d.rect.x < found->x)) found = d.rect;
        if (!found) return std::nullopt;
        return SDL_Point{static_cast<int>(middle_of(*found).x), static_cast<int>(middle_of(*found).y)};
    }
    // The main area's header names #general: no page of the server stands in its place.
    bool general_in_header() const {
        const auto header = area_of("channel_header");
        return header && std::ranges::any_of(drawn_, [&](const auto& d) { return d.text == "general" && header->shows(d); });
    }

    FrameTask close_all() {
        for (int tries = 0; tries < 8 && !things_in_front(*window_).empty(); ++tries) {
            if (tries < 5) person().key(SDLK_ESCAPE);
            else person().click({640, 16});  // the title bar's middle, beside what stands in front
            co_await next_frame();
            co_await settle("closing what stands in front");
        }
        if (!things_in_front(*window_).empty()) throw Stuck{"what stands in front to close"};
    }


    // ---- Looking at a step -----------------------------------------------

    // What a step leaves in front: checked, its fields typed into, closed with Escape.
    FrameTask inspect(std::string step) {
        check(step);
        if (options_.every_picture) picture(step);
        co_await cut_texts(step);
        // The main window's own fields are typed into once, as a step of their own (main_window_fields).
        if (!things_in_front(*window_).empty()) co_await fields(step);
        co_await escape_all(step);
        end_step(step);
    }

    // The main window as it stands: checked, and a marker typed into each of its fields.
    FrameTask main_window_fields(std::string step) {
        co_await go_home();
        check(step);
        co_await fields(step);
        co_await close_all();
        end_step(step);
    }

    // The checks of what the last frame showed.
    void check(const std::string& step) {
        for (const auto& [text, fault] : OverflowWatch::take())
            find(step, "drawn beyond its box or cut without \"…\": \"" + one_line(text) + "\": " + fault, "overflow " + text);
        if (!options_.language.starts_with("en-"))
            for (const auto& line : lines_of(LanguageWatch::english()))
                find(step, "English in the " + options_.language + " window: " + line, line);
        const auto front = things_in_front(*window_);
        const ImVec2 pointer{static_cast<float>(person().at().x), static_cast<float>(person().at().y)};
        for (const auto& tip : drawn_tooltips(*window_))
            for (const auto& thing : front)
                if (overlaps(tip, thing.top_rect()) && !holds_point(thing.rect(), pointer))
                    find(step, "the tooltip \"" + texts_in(tip) + "\" stands over " + thing.name() + ", the pointer outside it");
        check_service(step, !front.empty());
    }

    // A text cut with "…" shows its whole text as a tooltip where it lies:
    // one the text layer cut to its width, or one that ends in "…" and is no
    // text of the catalogue (a caller cut it), whose tooltip begins as it does.
    FrameTask cut_texts(std::string step) {
        const auto front = things_in_front(*window_);
        const SDL_Point was = person().at();
        std::vector<DrawnTexts::Drawn> cut;
        for (const auto& d : drawn_)
            if (is_cut(d) && visible(d) && (front.empty() || Area::of(front.back()).shows(d)) && !reported_.contains("cut " + d.text) &&
                std::ranges::none_of(cut, [&](const auto& c) { return c.text == d.text; }))
                cut.push_back(d);
        if (cut.size() > kCutTextsPerStep) cut.resize(kCutTextsPerStep);
        for (const auto& text : cut) {
            reported_.insert("cut " + text.text);
            const ImVec2 m = middle_of(text.rect);
            person().move_to({static_cast<int>(m.x), static_cast<int>(m.y)});
            // A cut galley keeps its whole text; a text a caller cut shows what it kept before its "…".
            const std::string kept = text.text.substr(0, text.text.size() - std::string_view("…").size());
            const auto tells_whole = [&](const DrawnTexts::Drawn& d) {
                return !d.elided && (text.elided ? d.text == text.text : d.text != text.text && d.text.starts_with(kept));
            };
            bool whole = false;
            for (int frame = 0; frame < kTooltipFrames && !whole; ++frame) {
                co_await next_frame();
                for (const auto& tip : drawn_tooltips(*window_))
                    whole = whole || std::ranges::any_of(drawn_, [&](const auto& d) { return inside_of(d.rect, tip) && tells_whole(d); });
            }
            if (!whole) find(step, "\"" + text.text + "\" is cut with \"…\" and shows no tooltip with its whole text");
        }
        if (cut.empty()) co_return;
        person().move_to(was);  // off a menu's row, whose submenu the pointer may have opened
        co_await settle("the cut texts' tooltips");
        // A submenu a cut row opened on hover is closed again, as a person leaves it.
        if (opened_over(front, things_in_front(*window_))) {
            person().key(SDLK_ESCAPE);
            co_await next_frame();
            co_await settle("closing a submenu opened on hover");
        }
    }

    // A marker typed into each field of the thing in front (or of the main
    // window when nothing stands there): it stands in that field and nowhere
    // else, and nothing reaches the service; then it is taken out again.
    FrameTask fields(std::string step) {
        const auto front = things_in_front(*window_);
        const std::optional<FrontThing> top = front.empty() ? std::nullopt : std::optional(front.back());
        std::vector<Frame> fields;
        for (const Frame& f : framed_fields(*window_)) {
            const ImVec4 rect{f.min.x, f.min.y, f.max.x, f.max.y};
            const std::string owner = front_window_at(middle_of(rect));
            const bool ours = top ? top->has_window(owner) : !owner.empty();
            if (ours && (!top || inside_of(rect, top->top_rect())) && rect.y >= 0 && rect.w <= ImGui::GetIO().DisplaySize.y)
                fields.push_back(f);
        }
        if (fields.size() > kFieldsPerStep) fields.resize(kFieldsPerStep);
        for (const Frame& field : fields) co_await type_marker(step, field, front);
    }

    // Escape, as long as something stands in front: each closes the thing on top and nothing under it.
    FrameTask escape_all(std::string step) {
        for (int tries = 0; tries < 6; ++tries) {
            const auto before = things_in_front(*window_);
            if (before.empty()) co_return;
            const ondrel::image::ColorImage shown = window_->read_pixels();  // the picture of a finding below
            person().key(SDLK_ESCAPE);
            co_await next_frame();
            co_await settle("Escape");
            const auto after = things_in_front(*window_);
            const std::vector<ImGuiID> left = front_ids(after);
            const FrontThing& top = before.back();
            const auto stands = [&](const FrontThing& thing) {
                return std::ranges::all_of(thing.layers, [&](const FrontLayer& l) { return std::ranges::find(left, l.id) != left.end(); });
            };
            for (std::size_t i = 0; i + 1 < before.size(); ++i)
                if (!stands(before[i]))
                    find(step, "Escape closed " + before[i].name() + " under " + top.name() + " too",
                         "escape " + before[i].name() + " " + top.name(), &shown);
            if (stands(top)) {
                find(step, "Escape left " + top.name() + " open", "escape " + top.name(), &shown);
                co_await close_all();
                co_return;
            }
            check(step);
        }
    }

    // The step's findings, with its picture; the next step starts.
    void end_step(const std::string& step, bool a_step = true) {
        if (a_step) last_step_ = step;
        if (!a_step && step_findings_.empty()) return;
        if (options_.every_picture) picture(step);
        for (const auto& [at, what] : step_findings_)
            findings_.push_back(options_.language + " " + options_.group + " \"" + at + "\": " + what + " (" + step_picture_ + ")");
        step_findings_.clear();
        step_picture_.clear();
        ++steps_;
    }

    // ---- Walking ---------------------------------------------------------

    // A menu that `path` opens: itself, then each entry chosen from it opened
    // again; a submenu an entry opens is walked as a menu in turn. Entries in
    // `apart` are walked in a part of their own.
    FrameTask explore_menu(Path path, std::string name, int depth = 0, std::vector<std::string> apart = {}) {
        if (!co_await reached(path, name)) co_return;
        const auto front = things_in_front(*window_);
        if (front.empty()) {
            find(name, "opened nothing");
            end_step(name);
            co_return;
        }
        const FrontThing menu = front.back();
        const std::vector<Entry> entries = row_entries(drawn_, Area::of(menu));
        check(name);
        if (options_.every_picture) picture(name);
        co_await cut_texts(name);
        co_await escape_all(name);
        end_step(name);
        // A menu met again on another way (the account's from its name and its status) is walked once.
        std::string rows;
        for (const Entry& entry : entries) rows += entry.label + "\n";
        if (const auto [walked, first] = menus_walked_.try_emplace(rows, name); !first) {
            skipped_.push_back("\"" + name + "\": the same menu as \"" + walked->second + "\", walked there");
            co_return;
        }
        for (const Entry& entry : entries) {
            const std::string step = name + " → " + entry.label;
            if (std::ranges::find(apart, entry.label) != apart.end()) {
                skipped_.push_back("\"" + step + "\": walked in a part of its own");
                continue;
            }
            if (skipped(step, entry.label)) continue;
            if (!co_await reached(path, step)) co_return;
            const auto before = things_in_front(*window_);
            const std::vector<std::string> list_before = channel_list_texts();
            const Action choose = click_text(entry.label, "", middle_of(entry.rect));
            if (!co_await pressed(choose, step)) continue;
            const auto after = things_in_front(*window_);
            if (depth < 2 && opened_over(before, after) && after.back().is_menu()) {
                co_await explore_menu(then(path, choose), step, depth + 1);
                continue;
            }
            co_await inspect(step);
            if (after.empty() && channel_list_texts() != list_before) co_await choose_again(path, entry);
        }
    }

    // What the channel list shows: what an entry that folds or hides channels changes.
    std::vector<std::string> channel_list_texts() const {
        std::vector<std::string> texts;
        const auto list = area_of("##channel_list");
        for (const auto& d : drawn_)
            if (list && list->shows(d)) texts.push_back(d.text);
        std::ranges::sort(texts);
        return texts;
    }

    // The path walked again from the main window: false (and noted) when a
    // row on it is no longer offered, an earlier entry having changed the world.
    // A row not found is looked for once more from the main window, as a person tries again.
    Awaited<bool> reached(Path path, std::string step) {
        co_await go_home();
        bool walked = false;
        try {
            co_await replay(path);
            walked = true;
        } catch (const Stuck&) {
            // Tried again below.
        }
        if (walked) co_return true;
        co_await close_all();
        co_await go_home();
        walked = co_await offered(replay(std::move(path)), std::move(step));
        co_return walked;
    }
    Awaited<bool> pressed(Action action, std::string step) {
        const bool walked = co_await offered(act(std::move(action)), std::move(step));
        co_return walked;
    }
    Awaited<bool> offered(FrameTask walk, std::string step) {
        bool lost = false;
        try {
            co_await std::move(walk);
        } catch (const Stuck& stuck) {
            lost = true;
            skipped_.push_back("\"" + step + "\": no longer offered after an earlier entry (no " + stuck.what + "; in front: " +
                               front_names() + ")");
        }
        if (lost) co_await close_all();
        co_return !lost;
    }
    std::string front_names() const {
        std::string names;
        for (const auto& thing : things_in_front(*window_)) names += (names.empty() ? "" : ", ") + thing.name();
        return names.empty() ? "nothing" : names;
    }

    // An entry that did its work at once and changed the channel list, chosen
    // again where the menu still offers it so: a switch turned back, so that
    // the walk goes on in the world it started in.
    FrameTask choose_again(Path path, Entry entry) {
        if (!co_await reached(path, "choosing \"" + entry.label + "\" again")) co_return;
        const auto again = locate(click_text(entry.label, "", middle_of(entry.rect)).aim);
        if (again && std::abs(again->y - entry.rect.y) < 4) co_await act(click_text(entry.label, "", middle_of(entry.rect)));
        co_await close_all();
    }

    // The buttons of a panel or card (every text and icon drawn in `area`
    // once `path` is walked), each pressed after walking `path` again.
    // Only the entries inside `band` when one is given (a strip of a panel).
    FrameTask explore_buttons(Path path, std::string name, std::string area, std::optional<ImVec4> band = std::nullopt) {
        co_await go_home();
        co_await replay(path);
        const auto rect = area_of(area);
        if (!rect) throw Stuck{area + " to show"};
        std::vector<Entry> entries = each_entry(drawn_, *rect);
        if (band) std::erase_if(entries, [&](const Entry& e) { return !inside_of(e.rect, *band); });
        if (!path.empty()) {
            check(name);
            co_await escape_all(name);
            end_step(name);
        }
        for (const Entry& entry : entries) {
            const std::string step = name + " → " + describe(entry);
            if (skipped(step, entry.label)) continue;
            if (!co_await reached(path, step)) continue;
            const auto before = things_in_front(*window_);
            const Action press = click_text(entry.label, area, middle_of(entry.rect));
            if (!co_await pressed(press, step)) continue;
            const auto after = things_in_front(*window_);
            if (opened_over(before, after) && after.back().is_menu()) {
                co_await explore_menu(then(path, press), step, 1);
                continue;
            }
            co_await inspect(step);
        }
    }

    // The buttons of a strip drawn without texts (the composer's row of
    // pictures): the pointer goes along its middle as a person's eye does,
    // and each control it meets there is pressed in turn after walking `path` again.
    FrameTask explore_strip(Path path, std::string name, ImVec4 strip) {
        co_await go_home();
        co_await replay(path);
        struct Spot {
            ImGuiID id = 0;
            float from = 0, to = 0;
        };
        std::vector<Spot> spots;
        const int y = static_cast<int>((strip.y + strip.w) / 2);
        for (float x = strip.x + 4; x < strip.z; x += kStripStep) {
            person().move_to({static_cast<int>(x), y});
            co_await next_frame();
            const ImGuiID hovered = GImGui->HoveredId;
            if (hovered == 0) continue;
            if (!spots.empty() && spots.back().id == hovered) spots.back().to = x;
            else spots.push_back({hovered, x, x});
        }
        for (const Spot& spot : spots) {
            const SDL_Point at{static_cast<int>((spot.from + spot.to) / 2), y};
            const std::string step = name + " → the control at " + point_text(at);
            if (!co_await reached(path, step)) continue;
            const auto before = things_in_front(*window_);
            if (!co_await pressed(click_point(at), step)) continue;
            const auto after = things_in_front(*window_);
            if (opened_over(before, after) && after.back().is_menu()) {
                co_await explore_menu(then(path, click_point(at)), step, 1);
                continue;
            }
            co_await inspect(step);
        }
    }

    // The pages of a window with a sidebar: the window `path` opens, each
    // row of the sidebar panel `sidebar` pressed in turn (the wheel brings
    // up those below), each page checked and typed into; then Escape.
    FrameTask explore_pages(Path path, std::string name, std::string sidebar) {
        co_await go_home();
        co_await replay(path);
        std::set<std::string> done;
        for (int scrolls = 0; scrolls < 12;) {
            const auto rect = area_of(sidebar);
            if (!rect) throw Stuck{"the sidebar " + sidebar};
            // The pointer over the sidebar: one standing still elsewhere replays it without drawing its texts.
            const ImVec2 m = middle_of(rect->rect());
            person().move_to({static_cast<int>(rect->rect().x + 4), static_cast<int>(m.y)});
            co_await frames(2);
            std::vector<std::pair<std::string, Entry>> rows = sidebar_rows(row_entries(drawn_, *rect));
            std::erase_if(rows, [&](const auto& row) { return done.contains(row.first); });
            if (rows.empty()) {
                const std::size_t seen = done.size();
                const SDL_Point over{static_cast<int>(m.x), static_cast<int>(m.y)};
                co_await wheel(over, 3);
                ++scrolls;
                person().move_to({static_cast<int>(rect->rect().x + 4), static_cast<int>(m.y)});
                co_await frames(2);
                const auto below = sidebar_rows(row_entries(drawn_, *rect));
                if (std::ranges::all_of(below, [&](const auto& r) { return done.contains(r.first); }) && done.size() == seen) break;
                continue;
            }
            const auto [key, row] = rows.front();
            done.insert(key);
            const std::string step = name + " → " + key;
            if (skipped(step, row.label)) continue;
            co_await act(click_text(row.label, sidebar, middle_of(row.rect)));
            check(step);
            if (options_.every_picture) picture(step);
            co_await cut_texts(step);
            co_await fields(step);
            end_step(step);
            if (things_in_front(*window_).empty()) {  // the page closed its window
                co_await go_home();
                co_await replay(path);
            }
        }
        co_await escape_all(name);
        end_step(name);
    }

    // A sidebar's rows with the names that tell them apart: a page's own, a
    // section's (drawn smaller, under its page) with the page's before it
    // ("Notifications / Sounds", "Voice & Video / Sounds").
    static std::vector<std::pair<std::string, Entry>> sidebar_rows(const std::vector<Entry>& rows) {
        float page_size = 0;
        for (const Entry& row : rows) page_size = std::max(page_size, row.size);
        std::vector<std::pair<std::string, Entry>> named;
        std::string page;
        for (const Entry& row : rows) {
            if (row.size >= page_size) page = row.label;
            named.emplace_back(row.size >= page_size || page.empty() ? row.label : page + " / " + row.label, row);
        }
        return named;
    }

    // A part of the walk: one that gets stuck is a finding, and the walk goes on from the main window.
    FrameTask part(std::string name, FrameTask walk) {
        bool stuck = false;
        std::string what;
        try {
            co_await std::move(walk);
        } catch (const Stuck& s) {
            stuck = true;
            what = s.what;
        }
        if (!stuck) co_return;
        find(name, "waited in vain for " + what);
        end_step(name);
        try {
            co_await go_home();
        } catch (const Stuck&) {
            // The next part finds the window as this one left it.
        }
    }

private:
    struct StepFinding {
        std::string step, what;
    };

    // Into a submenu from the row that opened it, the pointer goes across
    // first, so that it passes over no other row of the menu under it.
    void aim_from_the_side(SDL_Point target) const {
        const auto front = things_in_front(*window_);
        if (front.size() < 2) return;
        const ImVec4 top = front.back().top_rect();
        const SDL_Point from = person().at();
        const auto holds = [&](SDL_Point p) { return holds_point(top, {static_cast<float>(p.x), static_cast<float>(p.y)}); };
        if (holds(target) && !holds(from) && holds({target.x, from.y})) person().move_to({target.x, from.y});
    }

    bool skipped(const std::string& step, const std::string& label) {
        if (!options_.skip) return false;
        const auto reason = options_.skip(label);
        if (!reason) return false;
        skipped_.push_back("\"" + step + "\": " + *reason);
        return true;
    }

    bool is_cut(const DrawnTexts::Drawn& d) const {
        if (d.elided) return true;
        if (options_.language.starts_with("en-") || !d.text.ends_with("…") || !has_a_letter(d.text)) return false;
        return !LanguageWatch::watched_translations().contains(d.text);
    }

    // Whether a text shows where it was drawn: on the screen, not scrolled
    // out of its region nor under another window.
    static bool visible(const DrawnTexts::Drawn& d) {
        const ImVec2 m = middle_of(d.rect);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        return m.x >= 0 && m.y >= 0 && m.x < display.x && m.y < display.y && front_window_at(m) == d.window;
    }

    // Something new stands over what stood before, which still stands.
    static bool opened_over(const std::vector<FrontThing>& before, const std::vector<FrontThing>& after) {
        if (after.size() <= before.size()) return false;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (front_ids({before[i]}) != front_ids({after[i]})) return false;
        return true;
    }

    std::string texts_in(const ImVec4& rect) const {
        std::string out;
        for (const auto& d : drawn_)
            if (inside_of(d.rect, rect) && has_a_letter(d.text)) out += (out.empty() ? "" : " ") + d.text;
        return out;
    }
    std::string describe(const Entry& entry) const {
        if (!icon_only(entry.label)) return entry.label;
        char at[48];
        std::snprintf(at, sizeof at, "the icon at %.0f,%.0f", middle_of(entry.rect).x, middle_of(entry.rect).y);
        return at;
    }

    void check_service(const std::string& step, bool something_in_front) {
        for (const auto& received : ServiceWatch::take()) {
            if (received.message)
                find(step, "a message reached the service: " + received.kind + " \"" + received.detail + "\"");
            else if (received.typing && something_in_front)
                find(step, "the service was told of typing " + received.detail + " while something stood in front");
        }
    }

    FrameTask type_marker(std::string step, Frame field, std::vector<FrontThing> front) {
        const std::optional<FrontThing> top = front.empty() ? std::nullopt : std::optional(front.back());
        const float width = field.max.x - field.min.x;
        const SDL_Point at{static_cast<int>(field.min.x + std::min(40.0f, width / 3)),
                           static_cast<int>((field.min.y + field.max.y) / 2)};
        person().click(at);
        co_await next_frame();
        co_await settle("pressing a field");
        if (front_ids(things_in_front(*window_)) != front_ids(front)) {
            // The press opened something of the field's own (a picker): closed again, nothing typed.
            if (opened_over(front, things_in_front(*window_))) {
                person().key(SDLK_ESCAPE);
                co_await next_frame();
                co_await settle("closing what a field opened");
            }
            co_return;
        }
        if (!holds_keyboard(*window_, field.id)) co_return;  // a field that takes no keyboard (read only)
        const std::size_t caret_before = caret_of(field.id);
        check_service(step, top.has_value());
        person().type(kMarker);
        co_await next_frame();
        co_await frames(2);
        const bool took = caret_of(field.id) == caret_before + kMarker.size();
        // Where the field stands now: what stands round it may have moved as it changed.
        for (const Frame& now : framed_fields(*window_))
            if (now.id == field.id) field = now;
        const ImVec4 frame{field.min.x - 2, field.min.y - 2, field.max.x + 2, field.max.y + 2};
        bool in_field = false, masked = false;
        for (const auto& d : drawn_) {
            masked = masked || (inside_of(d.rect, frame) && d.text.find("•") != std::string::npos);
            if (d.text.find(kMarker) == std::string::npos) continue;
            if (inside_of(d.rect, frame)) {
                in_field = true;
                continue;
            }
            const bool in_another_field = std::ranges::any_of(framed_fields(*window_), [&](const Frame& other) {
                return other.id != field.id && inside_of(d.rect, {other.min.x - 2, other.min.y - 2, other.max.x + 2, other.max.y + 2});
            });
            // A list beside the field that takes no keys (its suggestions) may show what it holds.
            const bool beside = std::ranges::any_of(passive_rects(), [&](const ImVec4& r) { return inside_of(d.rect, r); });
            if (in_another_field || (!beside && (!top || !inside_of(d.rect, top->rect()))))
                find(step, std::string("the marker typed into the field at ") + point_text(at) + " shows in \"" + d.text + "\" at " +
                               point_text({static_cast<int>(d.rect.x), static_cast<int>(d.rect.y)}) +
                               (in_another_field ? ", another field" : ", outside what stands in front"));
        }
        if (took && !in_field && !masked) find(step, "the field at " + point_text(at) + " took the marker but does not show it");
        check(step);
        for (std::size_t i = 0; i < kMarker.size(); ++i) person().key(SDLK_BACKSPACE);
        co_await next_frame();
        co_await settle("taking the marker out");
        check_service(step, top.has_value());
    }

    // The layers in front that take no keys: hover cards, toasts, a field's suggestions.
    std::vector<ImVec4> passive_rects() const {
        kestrava::ui::ContextScope scope(window_->widgets());
        std::vector<ImVec4> out;
        for (const auto& layer : kestrava::ui::front_layers())
            if (layer.keyboard == kestrava::ui::Keyboard::never)
                if (const ImGuiWindow* w = ImGui::FindWindowByID(layer.layer.id); w && w->Active)
                    out.push_back({w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y});
        return out;
    }

    std::size_t caret_of(kestrava::ui::Id id) const {
        kestrava::ui::ContextScope scope(window_->widgets());
        const auto* state = kestrava::ui::text_edit_state(id);
        return state ? state->cursor() : 0;
    }

    std::string picture_name(const std::string& step) const {
        std::string name;
        for (const char c : step) name += std::string_view("/\\:*?\"<>| ").find(c) == std::string_view::npos ? c : '-';
        if (name.size() > 120) name.resize(120);
        char number[16];
        std::snprintf(number, sizeof number, "%03zu-", steps_);
        return options_.group + "-" + number + name + ".png";
    }
    static std::string one_line(std::string text) {
        std::ranges::replace(text, '\n', ' ');
        return text;
    }
    static std::string point_text(SDL_Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    ExplorerOptions options_;
    kestrava::window::Window* window_ = nullptr;
    kestrava::App* app_ = nullptr;
    std::vector<DrawnTexts::Drawn> drawn_;
    std::vector<StepFinding> step_findings_;
    std::string step_picture_;
    std::string last_step_;
    std::map<std::string, std::string> menus_walked_;  // by their rows: the step that walked each
    std::vector<std::string> findings_, skipped_;
    std::set<std::string> reported_;  // what was found once, not again
    std::size_t steps_ = 0;
};

}  // namespace window_test
