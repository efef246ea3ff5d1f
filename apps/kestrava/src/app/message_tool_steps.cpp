// The frame's step for the bot's form window.

#include <chrono>
#include <filesystem>
#include <memory>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_action_host.hpp"
#include "app/message_tool_steps.hpp"
#include "content/modal_open.hpp"
#include "content/modal_view.hpp"
#include "hosts/bot_form_files.hpp"
#include "i18n/i18n.hpp"
#include "login/gtk_file_sources.hpp"
#include "util/queue.hpp"
#include "login/manage_accounts.hpp"
#include "ui/keys.hpp"
#include "login/theme_palette.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/modal.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

namespace {

constexpr float kFormWidth = 432.0f;
constexpr float kFormMargin = 24.0f;

// The file chooser's answers for the form, from the GTK thread.
struct FormChooser {
    std::shared_ptr<util::Queue<hosts::ChosenFormFiles>> answers =
        std::make_shared<util::Queue<hosts::ChosenFormFiles>>();
    int waiting = 0;  // asked and not answered yet
};

FormChooser& form_chooser() {
    static FormChooser chooser;
    return chooser;
}

void take_chosen_files(App& app) {
    FormChooser& chooser = form_chooser();
    auto answers = chooser.answers->drain();
    for (auto& chosen : answers.items) {
        --chooser.waiting;
        if (auto& modal = app.chat().message_actions.modal) hosts::add_chosen_files(*modal, chosen);
    }
    // The answer wakes no frame by itself: look again shortly while one is due.
    if (chooser.waiting > 0) app.request_frame_after(std::chrono::milliseconds(100));
}

void browse_for_form_files(App& app, const content::ApplicationModal& modal, std::size_t field) {
    FormChooser& chooser = form_chooser();
    const auto* upload = std::get_if<content::FileUploadField>(&modal.fields.at(field));
    if (!upload) return;
    const bool several = upload->max_files > 1;
    std::optional<gtk_desktop::FileFilter> filter;
    if (!upload->accepted_extensions.empty())
        filter = gtk_desktop::FileFilter{upload->type_description.value_or(std::string(i18n::tr("Files"))),
                                         upload->accepted_extensions};
    const bool asked = gtk_desktop::choose_files(
        std::string(several ? i18n::tr("Upload Files") : i18n::tr("Upload File")), std::move(filter), several,
        [answers = chooser.answers, form = modal.id, field](std::vector<std::filesystem::path> paths) {
            hosts::ChosenFormFiles chosen{.form_id = form, .field = field, .paths = {}};
            for (auto& path : paths) chosen.paths.push_back(path.string());
            answers->push(std::move(chosen));  // an empty list when cancelled, so the wait ends
        });
    if (!asked) {
        app.push_toast(std::string(i18n::tr("Couldn't open the file chooser.")), true);
        return;
    }
    ++chooser.waiting;
    app.request_frame_after(std::chrono::milliseconds(100));
}

}  // namespace

void settle_bot_form(App& app, content::ModalChoice choice) {
    auto& modal = app.chat().message_actions.modal;
    if (!modal) return;
    if (choice.cancel) {
        modal.reset();
    } else if (choice.submit) {
        MessageActionHost host(app);
        content::submit_modal(host);
    }
}

// The form's files uploaded: its submission goes out, or the error shows in the form.
void take_form_upload(App& app) {
    const auto& modal = app.chat().message_actions.modal;
    if (!modal || !modal->pending_body || !modal->submission_nonce) return;
    auto answer = app.take_result(content::form_files_key(*modal->submission_nonce));
    if (!answer) return;
    MessageActionHost host(app);
    if (answer->has_value()) content::finish_form_upload(host, std::move(answer->value()));
    else content::finish_form_upload(host, std::unexpected(answer->error().text));
}

// While files hover, the field that would take them is highlighted.
void take_form_drop(App& app) {
    auto& modal = app.chat().message_actions.modal;
    if (!modal) return;
    const auto target = hosts::form_drop_field(*modal);
    modal->highlighted_field =
        app.overlays().file_drop.hovering() && !modal->submission_nonce ? target : std::optional<std::size_t>();
    if (target && !modal->submission_nonce) hosts::take_dropped_files(*modal, app.overlays().file_drop.take_dropped());
}

namespace {

// The form in its frame (bg_secondary, the subtle border) over the backdrop
// dimmed at 178; true when the backdrop was clicked.
bool app_modal_area(content::ApplicationModal& modal, content::ModalChoice& choice) {
    const style::Theme& theme = style::current_theme();
    const ui::ModalColours colours{.fill = ui::imgui(theme.bg_secondary), .border = ui::modal_colours(theme).border};
    const float fields_height = content::modal_fields_height(ImGui::GetIO().DisplaySize.y);
    return ui::modal_dialog_frame("bot_form", colours, kFormWidth + 2 * kFormMargin, [&](float width) {
        choice = content::app_modal(ui::current_ui_palette(), modal, width, fields_height);
    }, {.height = std::nullopt, .padding = {kFormMargin, kFormMargin}, .backdrop_alpha = 178, .shadow = true,
        .shadow_offset = 12.0f, .shadow_blur = 24.0f, .shadow_alpha = 61});
}

}  // namespace

void bot_form_step(App& app, const FrameSteps&) {
    take_form_upload(app);
    take_chosen_files(app);
    take_form_drop(app);
    auto& modal = app.chat().message_actions.modal;
    if (!modal) return;
    content::ModalChoice choice;
    // Cancel, Escape and a click on the dimmed backdrop close it.
    const bool backdrop = app_modal_area(*modal, choice);
    // A submission on its way, files and all, cannot be dropped.
    const bool submitting = modal->submission_nonce.has_value();
    choice.cancel = !submitting && (choice.cancel || backdrop || ui::escape_pressed());
    if (choice.browse && !submitting) browse_for_form_files(app, *modal, *choice.browse);
    settle_bot_form(app, choice);
}

}  // namespace kestrava::app
