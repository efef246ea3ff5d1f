#include "app/chat_panel.hpp"

#include <memory>

#include <imgui.h>

#include "backend/command.hpp"
#include "chat/chat_view.hpp"
#include "i18n/i18n.hpp"
#include "ui/context.hpp"
#include "window/theme.hpp"

namespace kestrava::app {

void ensure_history(App& app, Id channel_id) {
    MessageList& list = app.store().messages[channel_id];
    if (list.loaded || list.loading || list.load_error) return;
    list.loading = true;
    app.send(backend::Command{backend::Command::LoadMessages{channel_id, std::nullopt}});
}

void plug_chat_panel(App& app) {
    app.panel_slots().main_area = [view = std::make_shared<chat::ChatView>()](App& app, const PanelFrame&) {
        const auto channel = app.place().channel;
        if (!channel || !ui::has_context()) return;
        ensure_history(app, *channel);
        const chat::ChatFrame frame{.store = app.store(),
                                    .channel_id = *channel,
                                    .palette = window::current_ui_palette(),
                                    .message_state = app.message_actions(),
                                    .now_seconds = ImGui::GetTime()};
        chat::ChatFrameResult result = view->show(frame);
        if (result.discard_reason) app.request_discard(std::move(*result.discard_reason));
        if (result.refused == chat::SendRefusal::not_signed_in)
            app.push_toast(std::string(i18n::tr("Still connecting: your message is kept in the composer.")), true);
        if (result.send) app.send_message(*channel, std::move(*result.send));
        if (result.typing) app.send(backend::Command{backend::Command::Typing{*result.typing}});
        if (result.member_search)
            app.send(backend::Command{backend::Command::SearchGuildMembers{std::move(result.member_search->second),
                                                                           result.member_search->first}});
        if (result.animating) app.request_frame_after(std::chrono::milliseconds(50));
        if (!result.actions.empty()) app.carry_out(std::move(result.actions));
    };
}

}  // namespace kestrava::app
