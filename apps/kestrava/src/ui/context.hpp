#pragma once
// The widget layer's per-window state beside ImGui's context: our font set and
// texture manager, typed per-id memory, the single pop-up slot, the frame's
// opened links, the IME composition, and repaint requests. One per window,
// made current while the window lays out its frame.
//
// A window drives it like this:
//   at start-up   add_shape_sprites(*io.Fonts) before ImGui's atlas is uploaded;
//   each event    feed_sdl_event (text input and composition) beside ImGui's backend;
//   each frame    fonts.begin_pass, ImGui::NewFrame, then begin_pass();
//                 lay out; order_layers(); motion::paint_effects(); end_pass();
//                 ImGui::Render, the glyph atlas delta into the painter's
//                 textures, primitives with the atlas size; a repaint soon
//                 when take_repaint_request() says so.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "ui/memory.hpp"

namespace ondrel::text::fonts {
class Fonts;
}
namespace ondrel::textures {
class TextureManager;
}

namespace kestrava::ui {

// Text being composed by an input method, not yet committed.
struct ImeComposition {
    std::string text;
    std::size_t cursor = 0;  // characters into `text`
};

class Context {
public:
    Context(ondrel::text::fonts::Fonts& fonts, ondrel::textures::TextureManager& textures);

    ondrel::text::fonts::Fonts& fonts() { return fonts_; }
    ondrel::textures::TextureManager& textures() { return textures_; }
    Memory& memory() { return memory_; }

    // Call after ImGui::NewFrame: the pass number becomes ImGui's frame count,
    // the last pass's temporary memory and text target are dropped.
    void begin_pass();
    std::uint64_t pass() const { return pass_; }

    // The one open pop-up of the window (a drop-down list, a menu), or none.
    std::optional<Id> open_popup() const { return open_popup_; }
    void set_open_popup(std::optional<Id> id) { open_popup_ = id; }
    bool is_popup_open(Id id) const { return open_popup_ == id; }

    // Links the user opened this frame; the shell's link guard drains them.
    void open_link(std::string url) { opened_links_.push_back(std::move(url)); }
    std::vector<std::string> take_opened_links() { return std::exchange(opened_links_, {}); }

    // The text edit that owns the keyboard, if any.
    std::optional<Id> focused_edit() const { return focused_edit_; }
    void set_focused_edit(std::optional<Id> id) {
        if (id && id != focused_edit_) focus_given_ = true;
        focused_edit_ = id;
    }

    // A modal dialog holds the keyboard while it is drawn: the focus is its
    // own identity or a text edit drawn inside it, never one below it. The
    // dialog's frame asks each pass after drawing its inside; the hold ends
    // when the dialog lets go or at the end of a pass that did not draw it.
    void hold_keyboard_for_modal(Id dialog, bool focus_inside);
    void release_modal_keyboard(Id dialog);
    // The dialog holding the keyboard, as the last pass's frame left it.
    std::optional<Id> modal_keyboard() const { return modal_hold_ ? std::optional(modal_hold_->dialog) : std::nullopt; }
    // The text edit that noted itself as holding the keyboard in this pass, if any.
    std::optional<Id> holding_edit() const { return holding_ ? std::optional(holding_->id) : std::nullopt; }

    // Where this pass's typing goes, for the window, which turns the system's
    // text input on while there is a place and puts the input method's window
    // there: the caret of the text edit that holds the keyboard (also one
    // given the keyboard this pass), else the box of a field that takes the
    // keyboard back when typing starts.
    void note_holding_edit(Id id, ImVec4 caret) { holding_ = {id, caret}; }
    void note_waiting_field(ImVec4 box) { waiting_ = box; }
    std::optional<ImVec4> text_target() const;

    // Input method state fed from the window's SDL events.
    const ImeComposition& ime() const { return ime_; }
    void set_ime_composition(ImeComposition composition) { ime_ = std::move(composition); }

    // Text committed by the keyboard or an input method this frame; the
    // focused text edit takes it, the end of the pass drops what is left
    // unless it is kept.
    void add_text_input(std::string_view text) { text_input_.append(text); }
    std::string take_text_input() { return std::exchange(text_input_, {}); }
    bool has_text_input() const { return !text_input_.empty(); }
    // What is left of this pass's text goes into the next pass, before what is typed then.
    void keep_text_input() { keep_text_input_ = true; }
    // Page Down and Page Up pressed without modifiers since the pass began,
    // counted from the window's key events (several in one frame each count).
    void note_page_press(bool down) { ++(down ? page_downs_ : page_ups_); }
    // Page Down presses less Page Up presses; the counts start again.
    int take_page_presses() { return std::exchange(page_downs_, 0) - std::exchange(page_ups_, 0); }
    // End of the frame's layout.
    void end_pass();

    // Something moves: the window should draw another frame soon.
    void request_repaint() { repaint_ = true; }
    bool take_repaint_request() { return std::exchange(repaint_, false); }
    // Something moves at its own pace: a frame after `delay` (the soonest asked for wins).
    void request_repaint_after(std::chrono::milliseconds delay) {
        repaint_after_ = repaint_after_ ? std::min(*repaint_after_, delay) : delay;
    }
    std::optional<std::chrono::milliseconds> take_repaint_after() { return std::exchange(repaint_after_, std::nullopt); }
    // Whether the window has the keyboard focus (set by the window each frame).
    void set_window_focused(bool focused) { window_focused_ = focused; }
    bool window_focused() const { return window_focused_; }

private:
    ondrel::text::fonts::Fonts& fonts_;
    ondrel::textures::TextureManager& textures_;
    Memory memory_;
    std::uint64_t pass_ = 0;
    std::optional<Id> open_popup_;
    std::vector<std::string> opened_links_;
    std::optional<Id> focused_edit_;
    struct HoldingEdit {
        Id id = 0;
        ImVec4 caret;
    };
    std::optional<HoldingEdit> holding_;
    std::optional<ImVec4> waiting_;
    bool focus_given_ = false;
    struct ModalHold {
        Id dialog = 0;
        Id focus = 0;        // what held the focus when the dialog last asked
        bool drawn = false;  // in this pass
    };
    std::optional<ModalHold> modal_hold_;
    ImeComposition ime_;
    std::string text_input_;
    bool keep_text_input_ = false;
    int page_downs_ = 0, page_ups_ = 0;
    bool repaint_ = false;
    std::optional<std::chrono::milliseconds> repaint_after_;
    bool window_focused_ = true;
};

// The context of the window laying out its frame; set around each frame.
Context& context();
bool has_context();

// Makes `context` current for its lifetime (and restores the previous one).
class ContextScope {
public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* previous_;
};

// Hands an SDL event to the widget layer: committed text and the input
// method's composition. False for events that are not ours.
bool feed_sdl_event(Context& context, const void* sdl_event);

}  // namespace kestrava::ui
