#pragma once
// A person aiming at text fields in their frames, for window tests: the
// frames the last frame drew its framed fields in, and the walk that presses
// 3 points inside each corner of a field's frame and types a letter there.

#include <SDL.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "person_walk.hpp"
#include "ui/context.hpp"
#include "ui/framed_field.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_test {

using Frame = kestrava::ui::DrawnFieldFrame;

// The framed fields of the frame drawn last, top to bottom.
inline std::vector<Frame> framed_fields(kestrava::window::Window& window) {
    kestrava::ui::ContextScope scope(window.widgets());
    std::vector<Frame> frames = kestrava::ui::drawn_field_frames();
    std::ranges::sort(frames, [](const Frame& a, const Frame& b) { return a.min.y != b.min.y ? a.min.y < b.min.y : a.min.x < b.min.x; });
    return frames;
}

inline bool holds_keyboard(kestrava::window::Window& window, kestrava::ui::Id id) {
    kestrava::ui::ContextScope scope(window.widgets());
    return kestrava::ui::context().focused_edit() == id;
}

// A field under test: where it is in the frame drawn last, and whether it
// now holds a text that begins with `front` and ends with `back`.
struct Field {
    std::string name;
    std::function<std::optional<Frame>()> find;
    std::function<bool(const std::string& front, const std::string& back)> holds;
};

// The field drawn `index`th from the top among the frame's fields, leaving
// out those in `before` (what was drawn before a dialog opened).
inline std::function<std::optional<Frame>()> nth_field(Walker& w, std::size_t index,
                                               std::shared_ptr<std::set<kestrava::ui::Id>> before = nullptr) {
    return [&w, index, before]() -> std::optional<Frame> {
        std::vector<Frame> frames = framed_fields(*w.window);
        if (before) std::erase_if(frames, [&](const Frame& f) { return before->contains(f.id); });
        if (index >= frames.size()) return std::nullopt;
        return frames[index];
    };
}

// Whether a text drawn inside the field's frame in the frame drawn last reads so.
inline std::function<bool(const std::string&, const std::string&)> shown_in_frame(std::function<std::optional<Frame>()> find) {
    return [find](const std::string& front, const std::string& back) {
        const auto frame = find();
        if (!frame) return false;
        for (const auto& drawn : DrawnTexts::take())
            if (drawn.rect.x >= frame->min.x && drawn.rect.z <= frame->max.x && drawn.rect.y >= frame->min.y &&
                drawn.rect.w <= frame->max.y && drawn.text.starts_with(front) && drawn.text.ends_with(back))
                return true;
        return false;
    };
}

// For each corner of the field's drawn frame: the pointer 3 points inside
// it, a press and release there, then a letter typed as a person types.
inline std::vector<WalkStep> type_at_each_corner(Walker& w, Field field, std::string letters) {
    struct Progress {
        std::string front, back;
        std::optional<Frame> frame;
    };
    auto progress = std::make_shared<Progress>();
    auto shared = std::make_shared<Field>(std::move(field));
    std::vector<WalkStep> steps;
    const char* corners[] = {"upper left", "upper right", "lower left", "lower right"};
    for (int k = 0; k < 4; ++k) {
        const bool left = k % 2 == 0, top = k < 2;
        const std::string letter(1, letters[static_cast<std::size_t>(k)]);
        const std::string where = std::string(corners[k]) + " corner of " + shared->name;
        // A dialog settles where its content's height puts it: the press waits until the field stands still.
        steps.push_back({shared->name + " standing still before a press in its " + corners[k] + " corner",
                         [shared, progress] { progress->frame = shared->find(); },
                         [&w, shared, progress] {
                             const auto now = shared->find();
                             const bool same = now && progress->frame && now->id == progress->frame->id &&
                                               now->min.x == progress->frame->min.x && now->min.y == progress->frame->min.y &&
                                               now->max.x == progress->frame->max.x && now->max.y == progress->frame->max.y;
                             progress->frame = now;
                             return same && w.still();
                         }});
        steps.push_back({"the pointer 3 points inside the " + where,
                         [&w, progress, left, top] {
                             const Frame& frame = *progress->frame;
                             w.pointer.move_to({static_cast<int>(left ? frame.min.x + 3 : frame.max.x - 3),
                                                static_cast<int>(top ? frame.min.y + 3 : frame.max.y - 3)});
                         },
                         [] { return true; }});
        steps.push_back({shared->name + " holding the keyboard after a press in its " + corners[k] + " corner",
                         [&w] { w.pointer.click(); },
                         [&w, progress] { return holds_keyboard(*w.window, progress->frame->id); }});
        steps.push_back({"\"" + letter + "\" typed into " + shared->name + " at its " + corners[k] + " corner",
                         [progress, letter, left] {
                             (left ? progress->front : progress->back) = left ? letter + progress->front
                                                                              : progress->back + letter;
                             window_test::person().type(letter);
                         },
                         [shared, progress] { return shared->holds(progress->front, progress->back); }});
    }
    return steps;
}

// A field a dialog's frame added, `index`th from the top, read from what it shows.
inline Field dialog_field(Walker& w, std::string name, std::size_t index, std::shared_ptr<std::set<kestrava::ui::Id>> before) {
    auto find = nth_field(w, index, std::move(before));
    return {std::move(name), find, shown_in_frame(find)};
}

// Notes the fields the frame drew before a dialog opens.
inline WalkStep fields_before(Walker& w, std::shared_ptr<std::set<kestrava::ui::Id>> before, std::string what) {
    return {"the fields drawn before " + what,
            [&w, before] {
                before->clear();
                for (const Frame& f : framed_fields(*w.window)) before->insert(f.id);
            },
            [] { return true; }};
}

}  // namespace window_test
