#include "app/chat_panel.hpp"

#include <memory>

#include <imgui.h>

#include "backend/command.hpp"
#include "app/message_action_host.hpp"
#include "chat/chat_view.hpp"
#include "content/commands.hpp"
#include "hosts/slash_popup.hpp"
#include "login/gtk_file_sources.hpp"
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

namespace {

// The commands of the open channel's command pop-up, asked for while its
// draft starts with "/": the channel's (or server's) index, my apps' index,
// then the built-ins.
std::optional<chat::SlashCommands> slash_commands(App& app, Id channel_id) {
    const auto& drafts = app.message_actions().drafts;
    const auto draft = drafts.find(channel_id);
    if (draft == drafts.end() || !draft->second.starts_with('/')) return std::nullopt;
    const auto channel = app.store().channels.find(channel_id);
    const bool in_server = channel != app.store().channels.end() && channel->second.guild_id;
    const std::string scope = std::to_string(in_server ? channel->second.guild_id->get() : channel_id.get());
    const std::pair<std::string, std::string> indexes[] = {
        {(in_server ? "apps:g:" : "apps:c:") + scope,
         (in_server ? "/guilds/" : "/channels/") + scope + "/application-command-index"},
        {"apps:me", "/users/@me/application-command-index"}};
    chat::SlashCommands commands;
    for (const auto& [key, path] : indexes) {
        app.request_once(key, path);
        const RequestResult* answer = app.result(key);
        if (!answer) commands.loading = true;
        else if (!answer->has_value()) commands.error = answer->error().text;
        else hosts::append_new_entries(commands.entries, hosts::command_index_entries(**answer));
    }
    hosts::append_new_entries(commands.entries, hosts::builtin_commands());
    return commands;
}

// The desktop's file chooser and clipboard, answering into the composer's inbox.
chat::DesktopFiles desktop_files() {
    return {.choose_files =
                [](Id channel) {
                    return gtk_desktop::choose_files(std::string(i18n::tr("Upload a File")),
                                                     [channel](std::vector<std::filesystem::path> paths) {
                                                         chat::attachment_inbox().push(
                                                             {channel, chat::PastedFiles{std::move(paths)}});
                                                     });
                },
            .read_clipboard = [](Id channel) {
                return gtk_desktop::read_clipboard([channel](gtk_desktop::ClipboardContents contents) {
                    auto item = chat::classify_paste({std::move(contents.uri_list), std::move(contents.png),
                                                      std::move(contents.text)});
                    // Nothing to paste still answers, so that the composer stops waiting.
                    chat::attachment_inbox().push({channel, item ? std::move(*item) : chat::PasteItem{chat::PastedText{}}});
                });
            }};
}

}  // namespace

void plug_chat_panel(App& app) {
    app.panel_slots().main_area = [view = std::make_shared<chat::ChatView>()](App& app, const PanelFrame&) {
        const auto channel = app.place().channel;
        if (!channel || !ui::has_context()) return;
        ensure_history(app, *channel);
        const std::optional<chat::SlashCommands> commands = slash_commands(app, *channel);
        const chat::ChatFrame frame{.store = app.store(),
                                    .channel_id = *channel,
                                    .palette = window::current_ui_palette(),
                                    .message_state = app.message_actions(),
                                    .now_seconds = ImGui::GetTime(),
                                    .slash_commands = commands ? &*commands : nullptr,
                                    .desktop = desktop_files()};
        chat::ChatFrameResult result = view->show(frame);
        if (result.discard_reason) app.request_discard(std::move(*result.discard_reason));
        if (result.refused == chat::SendRefusal::not_signed_in)
            app.push_toast(std::string(i18n::tr("Still connecting: your message is kept in the composer.")), true);
        if (result.send) app.send_message(*channel, std::move(*result.send), std::move(result.uploads));
        for (auto& toast : result.toasts) app.push_toast(std::move(toast), true);
        if (result.schedule) {
            app.remember_schedule_text(std::move(result.schedule->when));
            app.start_request("sched:create", backend::HttpMethod::post, "/users/@me/scheduled-messages",
                              boost::json::value(std::move(result.schedule->body)));
        }
        if (result.open_poll && !app.poll_dialog()) app.poll_dialog().emplace();
        if (result.waiting_for_desktop) app.request_frame_after(std::chrono::milliseconds(100));
        if (result.typing) app.send(backend::Command{backend::Command::Typing{*result.typing}});
        if (result.run_command) {
            MessageActionHost host(app);
            const chat::CommandForm& form = *result.run_command;
            if (auto error = content::run_command(host, form.selection, form.values, form.channel))
                app.push_toast(std::move(*error), true);
            else
                view->close_command_form(form.channel);
        }
        if (result.member_search)
            app.send(backend::Command{backend::Command::SearchGuildMembers{std::move(result.member_search->second),
                                                                           result.member_search->first}});
        if (result.animating) app.request_frame_after(std::chrono::milliseconds(50));
        if (result.typing_expires_in) app.request_frame_after(*result.typing_expires_in);
        if (!result.actions.empty()) app.carry_out(std::move(result.actions));
    };
}

}  // namespace kestrava::app
