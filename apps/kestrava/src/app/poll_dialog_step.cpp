// The poll dialog in the frame: the editor in a dimmed dialog, the poll
// posted under one key, the dialog kept until the service accepts it.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/host_dialog.hpp"
#include "app/shared_ops.hpp"
#include "content/compose_view.hpp"
#include "hosts/poll_dialog.hpp"
#include "login/manage_accounts.hpp"
#include "ui/keys.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

constexpr float kPollDialogWidth = 448.0f;

}  // namespace

void post_poll(App& app, const content::PollForm& form) {
    auto post = hosts::poll_post(form, new_nonce(app.store().clocks.utc()));
    app.start_request(hosts::kPollCreateKey, backend::HttpMethod::post, std::move(post.path), std::move(post.body));
}

void poll_dialog_step(App& app, const FrameSteps& frame) {
    if (!app.conversation_dialogs().poll || !widgets_ready()) return;
    auto form = std::exchange(app.conversation_dialogs().poll, std::nullopt);
    const bool posting = app.in_flight(hosts::kPollCreateKey);
    content::PollRequests requests;
    // A click on the backdrop never loses a half-written poll.
    const bool open = ui::modal("poll_dialog", modal_window_colours(frame.theme.light), kPollDialogWidth, false, [&](float width) {
        requests = content::poll_editor(ui::current_ui_palette(), *form, posting, width);
    }, kModalWindowLayout);
    // The emoji pop-up over the dialog takes its own Escape.
    const bool escape = !open && !app.conversation_dialogs().poll_emoji;
    if (requests.emoji_picker) {
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        app.conversation_dialogs().open_poll_emoji(*requests.emoji_picker, pointer.x, pointer.y);
    }
    if (requests.post && content::can_post(*form, posting)) post_poll(app, *form);
    const bool still_open = !requests.close && !escape;
    if (still_open) app.conversation_dialogs().poll = std::move(form);
}

}  // namespace kestrava::app
