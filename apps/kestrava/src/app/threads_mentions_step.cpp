// The threads pop-up and the mentions inbox in the frame: shown while open,
// what the user picked carried out, closed as their rules say.

#include <algorithm>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "app/frame_steps.hpp"
#include "app/popup_press.hpp"
#include "hosts/mentions_inbox_view.hpp"
#include "app/popup_message.hpp"
#include "hosts/pins_popup_rules.hpp"
#include "hosts/threads_popup_view.hpp"
#include "ui/keys.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

constexpr ui::Color32 kMentionsTab{148, 156, 247, 255};

// Escape, or a press outside from the second pass after the opening on.
bool popup_closes(std::uint64_t opened_pass, const ImVec4& rect) {
    return hosts::pins_popup_closes({.pass = static_cast<std::uint64_t>(ImGui::GetFrameCount()),
                                     .opened_pass = opened_pass,
                                     .pressed_outside = pressed_outside(rect),
                                     .escape = ui::escape_pressed()});
}

void threads_popup_step(App& app, const FrameSteps& frame) {
    auto& popup = app.conversation_dialogs().threads;
    if (!popup) return;
    // Leaving the channel closes the pop-up in the same frame.
    if (app.place().channel != popup->channel_id) {
        popup.reset();
        return;
    }
    if (!widgets_ready()) return;
    const hosts::ThreadsPopup open = *popup;
    const auto rows = hosts::thread_rows(app.store(), open.channel_id);
    const auto out = hosts::show_threads_popup(frame.theme, ui::ui_palette(frame.theme), {open.x, open.y}, rows);
    if (out.chosen) {
        popup.reset();
        app.select_channel(*out.chosen);
        return;
    }
    if (out.create) {
        popup.reset();
        app.conversation_dialogs().open_new_thread(open.channel_id);
        return;
    }
    if (popup_closes(open.opened_pass, out.rect)) popup.reset();
}

void mentions_popup_step(App& app, const FrameSteps& frame) {
    auto& popup = app.conversation_dialogs().mentions;
    if (!popup || !widgets_ready()) return;
    // A copy: what the list's clicks do may change the App under it.
    const hosts::MentionsPopup open = *popup;
    const Store& store = app.store();
    PopupMessages cards(app);
    const hosts::InboxInput input{
        .theme = frame.theme,
        .tab_colour = kMentionsTab,
        .content = open.content,
        .place = [&store](const discord::model::Message& first) { return hosts::mention_place(store, first); },
        .message_body = [&cards](const discord::model::Message& message, float width) { cards.draw(message, width); },
        .max_list_height = std::max(ImGui::GetIO().DisplaySize.y * 0.8f - 56.0f - hosts::kInboxHeaderHeight, 120.0f)};
    const auto out = hosts::inbox_popup({open.x, open.y}, input);
    if (out.jump) {
        popup.reset();
        go_to_channel(app, out.jump->first, out.jump->second);
        return;
    }
    if (popup_closes(open.opened_pass, out.rect)) popup.reset();
}

}  // namespace

void threads_and_mentions_step(App& app, const FrameSteps& frame) {
    threads_popup_step(app, frame);
    mentions_popup_step(app, frame);
    // Image copy and save notices reach the toasts through the media upkeep each frame.
}

}  // namespace kestrava::app
