#include "ui/context.hpp"

#include <SDL.h>
#include <imgui/imgui.h>

#include <cassert>
#include <utility>


namespace kestrava::ui {

namespace {

thread_local Context* g_current = nullptr;

}  // namespace

Context::Context(ondrel::text::fonts::Fonts& fonts, ondrel::textures::TextureManager& textures)
    : fonts_(fonts), textures_(textures) {}

void Context::begin_pass() {
    pass_ = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    memory_.begin_pass();
    holding_.reset();
    waiting_.reset();
    focus_given_ = false;
}

std::optional<ImVec4> Context::text_target() const {
    if (focused_edit_) {
        if (holding_ && holding_->id == *focused_edit_) return holding_->caret;
        // Given the keyboard after it was drawn: it holds it from the next pass on.
        if (focus_given_) return holding_ ? holding_->caret : waiting_.value_or(ImVec4{0, 0, 0, 0});
    }
    return waiting_;
}

void Context::hold_keyboard_for_modal(Id dialog, bool focus_inside) {
    // Set directly: the window turns text input on only for a field that takes it.
    if (!focus_inside || !focused_edit_) focused_edit_ = dialog;
    modal_hold_ = ModalHold{dialog, *focused_edit_, true};
}

void Context::release_modal_keyboard(Id dialog) {
    if (!modal_hold_ || modal_hold_->dialog != dialog) return;
    if (focused_edit_ == modal_hold_->focus) focused_edit_.reset();
    modal_hold_.reset();
}

void Context::end_pass() {
    if (!std::exchange(keep_text_input_, false)) text_input_.clear();
    page_downs_ = page_ups_ = 0;
    // A dialog its caller stopped drawing gives the keyboard back.
    if (modal_hold_ && !std::exchange(modal_hold_->drawn, false)) release_modal_keyboard(modal_hold_->dialog);
}

Context& context() {
    assert(g_current && "no widget context is current");
    return *g_current;
}
bool has_context() { return g_current != nullptr; }

ContextScope::ContextScope(Context& context) : previous_(g_current) { g_current = &context; }
ContextScope::~ContextScope() { g_current = previous_; }

bool feed_sdl_event(Context& context, const void* sdl_event) {
    const auto& event = *static_cast<const SDL_Event*>(sdl_event);
    switch (event.type) {
    case SDL_TEXTEDITING: {
        // SDL counts the composition cursor in characters.
        const std::string text = event.edit.text;
        const auto cursor = static_cast<std::size_t>(std::max(event.edit.start, 0));
        context.set_ime_composition({text, cursor});
        return true;
    }
    case SDL_KEYDOWN: {
        // Seen here too, so that presses are counted; ImGui's state keeps one a key.
        const SDL_Scancode key = event.key.keysym.scancode;
        const bool plain = (event.key.keysym.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_ALT | KMOD_GUI)) == 0;
        if (plain && event.key.repeat == 0 && (key == SDL_SCANCODE_PAGEDOWN || key == SDL_SCANCODE_PAGEUP))
            context.note_page_press(key == SDL_SCANCODE_PAGEDOWN);
        return false;
    }
    case SDL_TEXTINPUT:
        // Taken from SDL rather than ImGui's queue, which holds 16-bit characters only.
        context.set_ime_composition({});
        context.add_text_input(event.text.text);
        return true;
    default:
        return false;
    }
}

}  // namespace kestrava::ui
