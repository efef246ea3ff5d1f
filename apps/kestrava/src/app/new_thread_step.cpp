#include "app/new_thread_step.hpp"

#include <utility>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "hosts/new_thread_panel.hpp"
#include "store/records.hpp"
#include "ui/context.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

namespace {

constexpr std::string_view kCreateKey = "thread:create";

}  // namespace

bool private_thread_allowed_in(const App& app) {
    const auto& state = app.conversation_dialogs().new_thread;
    if (!state) return false;
    const Store& store = app.store();
    const auto found = store.channels.find(state->channel);
    if (found == store.channels.end()) return hosts::private_thread_allowed(nullptr, std::nullopt);
    return hosts::private_thread_allowed(&found->second, store.my_channel_permissions(found->second));
}

void create_new_thread(App& app) {
    const auto& state = app.conversation_dialogs().new_thread;
    if (!state || app.in_flight(kCreateKey)) return;
    auto request = hosts::new_thread_request(*state);
    app.start_request(kCreateKey, backend::HttpMethod::post, std::move(request.path), std::move(request.body));
}

void on_thread_created(App& app, const boost::json::value& thread) {
    app.store().upsert_channel(thread);
    const auto follow_up = hosts::thread_follow_up(thread, std::exchange(app.conversation_dialogs().new_thread, std::nullopt));
    if (!follow_up) return;
    // A thread just made holds nothing yet: its history is known to be empty,
    // so the first message shows at once instead of waiting for a page that
    // may have been read before it was posted.
    MessageList& history = app.store().messages[follow_up->thread];
    if (!history.loaded && !history.loading) {
        history.loaded = true;
        app.store().note_messages_change(follow_up->thread);
    }
    app.select_channel(follow_up->thread);
    if (!follow_up->first_message.empty()) app.send_message(follow_up->thread, follow_up->first_message);
}

void plug_new_thread_panel(App& app) {
    app.panel_slots().new_thread = [](App& app, const PanelFrame& frame) {
        auto& state = app.conversation_dialogs().new_thread;
        if (!state || !ui::has_context()) return;
        const ui::Palette palette = ui::ui_palette(frame.theme);
        const hosts::NewThreadPanelInput input{.theme = frame.theme,
                                               .palette = palette,
                                               .private_allowed = private_thread_allowed_in(app),
                                               .creating = app.in_flight(kCreateKey)};
        // Taken out for the frame: the panel closing drops it.
        hosts::NewThreadState editing = std::move(*state);
        state.reset();
        const auto outcome = hosts::new_thread_panel(editing, input);
        if (outcome.close) return;
        state = std::move(editing);
        if (outcome.submit) create_new_thread(app);
    };
}

}  // namespace kestrava::app
