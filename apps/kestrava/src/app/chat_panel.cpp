#include "app/chat_panel.hpp"

#include <memory>

#include <imgui.h>

#include "backend/command.hpp"
#include "chat/chat_view.hpp"
#include "i18n/i18n.hpp"
#include "media/media_upkeep.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/context.hpp"
#include "window/theme.hpp"

namespace kestrava::app {

void ensure_history(App& app, Id channel_id) {
    MessageList& list = app.store().messages[channel_id];
    if (list.loaded || list.loading || list.load_error) return;
    list.loading = true;
    app.send(backend::Command{backend::Command::LoadMessages{channel_id, std::nullopt}});
}

// What the message rows read of the application beside the store.
chat::BodyServices body_services(App& app) {
    chat::BodyServices services;
    auto& audio = app.media().audio();
    services.audio_status = [&audio](std::string_view url) {
        const audio::FileStatus status = audio.file_status(url);
        std::optional<double> duration;
        if (status.duration) duration = std::chrono::duration<double>(*status.duration).count();
        return chat::AudioStatus{status.position.count(), duration, status.playing, status.loading};
    };
    services.audio_muted = audio.file_muted();
    services.answer = [&app](std::string_view key) -> const boost::json::value* {
        const auto* stored = app.result(key);
        return stored && *stored ? &**stored : nullptr;
    };
    services.failure = [&app](std::string_view key) -> const std::string* {
        const auto* stored = app.result(key);
        return stored && !*stored ? &stored->error().text : nullptr;
    };
    services.request_once = [&app](std::string key, std::string path) { app.request_once(key, std::move(path)); };
    services.show_image_descriptions = prefs::IMAGE_DESCRIPTIONS.load();
    return services;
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
                                    .now_seconds = ImGui::GetTime(),
                                    .services = body_services(app),
                                    .spam_warnings = app.prefs().experiments.spam_warnings};
        chat::ChatFrameResult result = view->show(frame);
        if (result.discard_reason) app.request_discard(std::move(*result.discard_reason));
        if (result.refused == chat::SendRefusal::not_signed_in)
            app.push_toast(std::string(i18n::tr("Still connecting: your message is kept in the composer.")), true);
        if (result.send) app.send_message(*channel, std::move(*result.send));
        if (!result.actions.empty()) app.carry_out(std::move(result.actions));
    };
}

}  // namespace kestrava::app
