/*
 * Sets up a GL context, painter, fonts, textures and widget context once, then takes test code
 * through the whole path from widget calls to pixels. Input given between frames either changes
 * ImGui's IO state or goes to the widget context as an SDL event, and the next frame() runs with
 * it. That call builds the widgets in one full-size window, orders the layers, turns ImGui's draw
 * data into primitives and paints them together with the texture changes. Key presses last for one
 * frame, while the pointer stays as last set. The scale is 1, so widget coordinates can be used as
 * pixel coordinates.
 */
#pragma once
// A hidden window with ImGui, our font set, painter and widget context, driven
// frame by frame with synthetic input (run under Xvfb).

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/tests/gui/gl_context.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"
#include "ui/layers.hpp"
#include "ui/motion.hpp"

namespace kestrava::ui::test {

class GuiFrame {
public:
    GuiFrame(int width, int height)
        : gl_(width, height),
          painter_(std::move(*ondrel_gl::painter::Painter::create("", std::nullopt, false))),
          fonts_(1.0f, painter_->max_texture_side(), ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_),
          size_{static_cast<float>(width), static_cast<float>(height)} {
        // ImGui makes a new context current only when there is none, so the GetIO() calls here
        // reach this object's context only while no other GuiFrame is alive.
        imgui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = size_;
        // Without a file name ImGui neither loads nor saves window settings, so no run affects the
        // next.
        io.IniFilename = nullptr;
        // Tells ImGui that the renderer honours vertex offsets, which lets one draw list pass
        // 65536 vertices with 16-bit indices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // The key map of ImGui's SDL2 backend: scancodes.
        const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
            {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT}, {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
            {ImGuiKey_UpArrow, SDL_SCANCODE_UP},     {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
            {ImGuiKey_Home, SDL_SCANCODE_HOME},      {ImGuiKey_End, SDL_SCANCODE_END},
            {ImGuiKey_Delete, SDL_SCANCODE_DELETE},  {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
            {ImGuiKey_Enter, SDL_SCANCODE_RETURN},   {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
            {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER}, {ImGuiKey_A, SDL_SCANCODE_A},
            {ImGuiKey_C, SDL_SCANCODE_C}, {ImGuiKey_V, SDL_SCANCODE_V}, {ImGuiKey_X, SDL_SCANCODE_X},
            {ImGuiKey_Y, SDL_SCANCODE_Y}, {ImGuiKey_Z, SDL_SCANCODE_Z}, {ImGuiKey_Tab, SDL_SCANCODE_TAB},
            {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP}, {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}};
        // KeyMap holds indices into KeysDown, which frame() therefore sets by scancode.
        for (const auto& [key, code] : keys) io.KeyMap[key] = code;
        add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    // The body runs before any member is destroyed, so the painter gives up its GL objects while
    // gl_ still exists.
    ~GuiFrame() {
        painter_->destroy();
        ImGui::DestroyContext(imgui_);
    }

    Context& context() { return context_; }
    ondrel::textures::TextureManager& textures() { return textures_; }
    ImVec2 size() const { return size_; }

    // One frame: `build` runs inside a full-screen window; returns the pixels.
    ondrel::image::ColorImage frame(const std::function<void()>& build, bool read_back = false) {
        ContextScope scope(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = delta_time_;
        // KeysDown was cleared at the end of the last frame, but ImGui notices only in NewFrame.
        // With Backspace pressed for two frames running, the second would count as the key still
        // held; the empty frame between them makes it a new press.
        if (keys_were_down_) {
            // ImGui sees a press only after a frame with the key up.
            ImGui::NewFrame();
            ImGui::EndFrame();
            keys_were_down_ = false;
        }
        for (const SDL_Scancode key : pending_keys_) io.KeysDown[key] = true;
        keys_were_down_ = !pending_keys_.empty();
        pending_keys_.clear();
        fonts_.begin_pass(1.0f, painter_->max_texture_side());
        // Motion has three hooks in a frame: here before NewFrame, again once the layers are
        // ordered, and last on the finished draw data after Render.
        if (motion_) motion::take_held_shapes();
        ImGui::NewFrame();
        context_.begin_pass();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(size_);
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        join_layers(Order::middle);  // a panel of the window, as the shell's are
        build();
        ImGui::End();
        order_layers();
        if (motion_) motion::paint_effects();
        context_.end_pass();
        ImGui::Render();
        if (motion_) motion::place_closing(*ImGui::GetDrawData());
        // Taken after the build, so images and glyphs first used in this frame are uploaded with
        // it. The font atlas keeps its own delta and is added to the rest.
        auto delta = textures_.take_delta();
        if (auto atlas = fonts_.font_image_delta()) delta.set.emplace_back(ondrel::TextureId::font_atlas(), std::move(*atlas));
        const auto primitives =
            ondrel_gl::imgui_bridge::primitives_from_draw_data(*ImGui::GetDrawData(), fonts_.font_image_size());
        painter_->clear(gl_.size(), {0.1f, 0.1f, 0.1f, 1.0f});
        EXPECT_TRUE(painter_->paint_and_update_textures(gl_.size(), 1.0f, primitives, delta));
        // Keys pressed for one frame only.
        for (bool& down : io.KeysDown) down = false;
        io.KeyCtrl = io.KeyShift = false;
        // Without read_back the image is empty, so a test that looks at pixels must ask for it.
        return read_back ? painter_->read_screen_rgba(gl_.size()) : ondrel::image::ColorImage{};
    }

    // Layers open and close with their animations, as the window's frames run them.
    void run_motion() { motion_ = true; }

    // Input for the next frame.
    void press(SDL_Scancode key, bool ctrl = false, bool shift = false) {
        ImGuiIO& io = ImGui::GetIO();
        // Queued rather than set in KeysDown at once, since frame() may first run its empty frame,
        // which has to see the keys up. Keys queued together go down together.
        pending_keys_.push_back(key);
        // The last call decides the modifiers for the whole frame: a press with ctrl followed by
        // one without leaves KeyCtrl false for both.
        io.KeyCtrl = ctrl;
        io.KeyShift = shift;
        // The window hands the widgets its key events too.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = key;
        event.key.keysym.mod = static_cast<Uint16>((ctrl ? KMOD_LCTRL : 0) | (shift ? KMOD_LSHIFT : 0));
        feed_sdl_event(context_, &event);
    }
    void pointer(ImVec2 pos, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = pos;
        io.MouseDown[0] = down;
    }
    void sdl_text_input(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event starts zeroed and the copy stops one byte short of the buffer, so the text
        // stays terminated; anything longer is cut off.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        feed_sdl_event(context_, &event);
    }
    void sdl_text_editing(const char* text, int start) {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
        event.edit.start = start;
        feed_sdl_event(context_, &event);
    }
    void set_delta_time(float seconds) { delta_time_ = seconds; }

private:
    // Members are built in this order and destroyed in reverse: the painter needs the GL context,
    // the fonts ask the painter for its texture limit, and the widget context is given the fonts
    // and textures.
    text_test::GlContext gl_;
    std::unique_ptr<ondrel_gl::painter::Painter> painter_;
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    Context context_;
    ImGuiContext* imgui_ = nullptr;
    ImVec2 size_;
    float delta_time_ = 1.0f / 60.0f;
    std::vector<SDL_Scancode> pending_keys_;
    bool keys_were_down_ = false;
    bool motion_ = false;
};

}  // namespace kestrava::ui::test
