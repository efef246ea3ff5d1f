/*
 * Sets up one ImGui context with its fonts and textures, then draws the same store and channel
 * through the same chat view each time run() is called. View, message and scroll state stay in the
 * object between calls, so later frames continue from what earlier ones left, and the first frames
 * may cost more than the rest.
 */
#pragma once
// The chat view of one channel as a benchmark frame: the view over a store
// made to order, drawn into a 900 × 700 toolkit frame and turned into the
// painter's primitives. run() returns the frame's vertex count.

#include <imgui/imgui.h>

#include <cstddef>
#include <string>

#include "imgui_frame.hpp"
#include "chat/chat_view.hpp"
#include "content/message_actions.hpp"
#include "store/store.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace kestrava::bench {

class ChatFrame {
public:
    ChatFrame(Store store, Id channel)
        : store_(std::move(store)),
          channel_(channel),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        // CreateContext() leaves an already current context in place, so a second ChatFrame must
        // select its own before GetIO(), or it would configure the first one's.
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {900, 700};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
        // Lookups return a default status or null and request_once discards its arguments, so
        // these callbacks start no work while a frame is timed.
        services_.audio_status = [](std::string_view) { return chat::AudioStatus{}; };
        services_.answer = [](std::string_view) -> const boost::json::value* { return nullptr; };
        services_.failure = [](std::string_view) -> const std::string* { return nullptr; };
        services_.request_once = [](std::string, std::string) {};
    }
    ~ChatFrame() { ImGui::DestroyContext(imgui_); }
    ChatFrame(const ChatFrame&) = delete;
    ChatFrame& operator=(const ChatFrame&) = delete;

    std::size_t run() {
        (void)imgui_frame(context_, imgui_, fonts_, "chat", [&] {
            (void)view_.show({.store = store_,
                              .channel_id = channel_,
                              .palette = palette_,
                              .message_state = messages_,
                              .now_seconds = 0,
                              .slash_commands = nullptr,
                              .desktop = {},
                              .tracking = tracking_,
                              .services = services_});
        });
        // Read only after the frame is drawn: the count covers the draw lists of the current ImGui
        // context.
        return static_cast<std::size_t>(ImGui::GetDrawData()->TotalVtxCount);
    }

private:
    Store store_;
    Id channel_;
    chat::ChatView view_;
    content::MessageActions messages_;
    chat::ScrollTracking tracking_;
    chat::BodyServices services_;
    ui::Palette palette_ = ui::Palette::dark();
    // Declared before context_, as is textures_: context_ is built from both, so they must exist
    // first and be destroyed after it.
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

}  // namespace kestrava::bench
