// The conversation dialogs in the frame: a friend's nickname, starting or
// adding to a group, and leaving one.

#include <imgui/imgui.h>

#include "app/conversation_steps.hpp"

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/host_dialog.hpp"
#include "hosts/conversation_rules.hpp"
#include "hosts/friend_nickname_view.hpp"
#include "hosts/group_dm.hpp"
#include "hosts/text_pieces.hpp"
#include "friends/friend_dialogs.hpp"
#include "profile_hosts/remove_friend.hpp"
#include "style/theme.hpp"
#include "ui/modal.hpp"
#include "i18n/i18n.hpp"
#include "login/manage_accounts.hpp"
#include "ui/buttons.hpp"
#include "ui/json_get.hpp"
#include "ui/keys.hpp"
#include "ui/text.hpp"
#include "util/log.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

// Width passed to the modal frame; the body gets its own width back through the draw callback.
constexpr float kNicknameDialogWidth = 478.0f;

// One key per friend, such as "friend-nick:42". Saving, the in-flight check and taking the answer
// all build it here, so they must keep using the same function to find one another.
std::string nickname_key(Id user) { return "friend-nick:" + user.to_string(); }

}  // namespace

// Does nothing without an open dialog, because the dialog supplies the user the request key is
// built from. A refusal returns before the reset, so the typed text stays for another try.
void take_friend_nickname_answer(App& app) {
    auto& dialog = app.profiles().friend_nickname;
    if (!dialog) return;
    const auto answer = app.take_result(nickname_key(dialog->user.id));
    if (!answer) return;
    if (!answer->has_value()) {
        app.push_toast(i18n::tr_args("Couldn't save the friend nickname: {e}", {{"e", answer->error().text}}), true);
        return;
    }
    // This is a view into the dialog's own text, so it has to be copied into the store before the
    // dialog is reset below.
    const std::string_view nickname = hosts::trimmed(dialog->text);
    // A friend who is no longer in the store is skipped, and the dialog still closes. A blank name
    // such as "  " trims to empty and is stored as no nickname.
    if (const auto found = app.store().relationships.find(dialog->user.id); found != app.store().relationships.end()) {
        found->second.nickname =
            nickname.empty() ? std::nullopt : std::optional<std::string>(std::string(nickname));
        app.store().note_change(Domain::relationships);  // the lists show the new name at once
    }
    dialog.reset();
}

// The in-flight check keeps one save per friend at a time, so a second press while the first is
// out sends nothing.
void save_friend_nickname(App& app) {
    const auto& dialog = app.profiles().friend_nickname;
    if (!dialog) return;
    const std::string key = nickname_key(dialog->user.id);
    if (app.in_flight(key)) return;
    app.start_request(key, backend::HttpMethod::patch, "/users/@me/relationships/" + dialog->user.id.to_string(),
                      hosts::nickname_body(dialog->text));
}

// Takes the answer first, then draws the dialog and acts on what its body reported. Saving leaves
// the dialog open; it is the answer in a later frame that closes it.
void friend_nickname_step(App& app, const FrameSteps&) {
    auto& dialog = app.profiles().friend_nickname;
    if (!dialog) return;
    take_friend_nickname_answer(app);
    // Checked again because a successful answer has just reset the dialog that this reference
    // points at.
    if (!dialog || !widgets_ready()) return;
    const std::string key = nickname_key(dialog->user.id);
    const bool saving = app.in_flight(key);
    hosts::NicknameBodyOutput out;
    const style::Theme theme = style::current_theme();
    const bool backdrop = ui::modal_dialog_frame("friend_nickname", ui::modal_colours(theme), kNicknameDialogWidth, [&](float width) {
        out = hosts::friend_nickname_body(theme, dialog->text,
                                          {.user = dialog->user,
                                           .had_nickname = dialog->had_nickname,
                                           .saving = saving,
                                           .focus = ImGui::GetFrameCount() <= dialog->opened_pass + 1,
                                           .width = width});
    });
    // A save wins over a close reported in the same frame, so the dialog is still there when its
    // answer arrives.
    if (out.save) {
        save_friend_nickname(app);
    } else if (out.close || backdrop || ui::escape_pressed()) {
        dialog.reset();
    }
}

}  // namespace kestrava::app

namespace kestrava::app {
namespace {

constexpr float kGroupDialogWidth = 478.0f;
constexpr float kLeaveDialogWidth = 440.0f;
// A single fixed key, so one group creation can be in flight at a time.
constexpr std::string_view kGroupCreateKey = "group-dm-create";

spdlog::logger& group_log() {
    static const auto logger = util::log::logger("kestrava::ui::group_dm");
    return *logger;
}

// Handles the answers to adds and to a creation. Neither part needs an open dialog: adds close
// theirs as soon as they are sent, and a creation's dialog can be dismissed while the request is
// out.
void take_group_answers(App& app) {
    auto& pending = app.conversation_dialogs().pending_group_adds;
    if (!pending.empty()) {
        // The callback reduces each answer to its value or its error text. An empty optional means
        // no answer has arrived yet for that key.
        const auto toast = hosts::take_group_add_answers(pending, [&](const std::string& key) {
            std::optional<std::expected<boost::json::value, std::string>> answer;
            if (auto result = app.take_result(key)) {
                if (result->has_value()) answer.emplace(std::move(result->value()));
                else answer.emplace(std::unexpected(result->error().text));
            }
            return answer;
        });
        if (toast) app.push_toast(*toast, true);
    }
    auto created = app.take_result(kGroupCreateKey);
    if (!created) return;
    // The dialog stays open on a refusal, so the chosen people are kept for another try.
    if (!created->has_value()) {
        app.push_toast(i18n::tr_args("Couldn't create the group: {e}", {{"e", created->error().text}}), true);
        return;
    }
    app.conversation_dialogs().group_dm.reset();
    // The channel goes into the store before it is selected, so it is already there when
    // select_channel runs. An answer without an id is stored but not opened.
    app.store().upsert_channel(created->value());
    if (const auto id = ui::json::get_u64(created->value(), "id")) {
        app.select_guild(std::nullopt);
        app.select_channel(std::nullopt, Id(*id));
    }
}

// Carries out what group_submit decided. Adding sends one request per person and closes at once,
// while creating sends a single request and leaves the dialog open until take_group_answers sees
// the result.
void submit_group(App& app, const hosts::GroupDmDialog& dialog) {
    auto submit = hosts::group_submit(app.store(), dialog);
    switch (submit.kind) {
    case hosts::GroupSubmit::Kind::close: app.conversation_dialogs().group_dm.reset(); return;
    case hosts::GroupSubmit::Kind::add:
        for (const Id user : submit.users) {
            // The add case dereferences the target, so group_submit may choose it only for a
            // dialog that has one.
            group_log().info("group dm: adding {} to {}", user.get(), dialog.target->get());
            app.start_request_str("group-dm-add:" + user.to_string(), backend::HttpMethod::put,
                                  "/channels/" + dialog.target->to_string() + "/recipients/" + user.to_string());
            // Records the person so that take_group_answers can collect this answer after the
            // dialog is gone.
            app.conversation_dialogs().pending_group_adds.push_back(user.get());
        }
        app.conversation_dialogs().group_dm.reset();
        return;
    case hosts::GroupSubmit::Kind::create:
        // One more than the picked users is logged, so two picks give a conversation of 3 people.
        group_log().info("group dm: starting a conversation of {} people", submit.users.size() + 1);
        app.start_request(kGroupCreateKey, backend::HttpMethod::post, "/users/@me/channels",
                          hosts::group_create_body(submit.users));
        return;
    }
}

void group_dialog(App& app) {
    auto& dialog = app.conversation_dialogs().group_dm;
    if (!dialog) return;
    // Stays empty when a new group is being started, which keeps that case apart from a
    // conversation with zero recipients.
    std::optional<std::size_t> recipients;
    bool adding = false;
    bool direct = false;
    if (dialog->target) {
        const auto found = app.store().channels.find(*dialog->target);
        // The conversation can leave the store while the dialog is open; the dialog then closes
        // without a message.
        if (found == app.store().channels.end()) {
            dialog.reset();
            return;
        }
        recipients = found->second.recipients.size();
        // A target that is a group is added to; a target of another type sets direct instead.
        // Without a target both stay false.
        adding = found->second.type == discord::model::ChannelType::group_dm;
        direct = !adding;
    }
    const auto candidates = hosts::group_candidates(app.store(), *dialog);
    const style::Theme theme = style::current_theme();
    const ui::Color32 window_fill = theme.token("bg_modal").value_or(theme.bg_floating);
    const std::uint64_t pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    hosts::GroupBodyOutput out;
    const auto body = [&](float width) {
        out = hosts::group_dm_body(theme, *dialog,
                                   {.store = app.store(),
                                    .candidates = candidates,
                                    .free_seats = hosts::free_group_seats(recipients, hosts::shown_picks(app.store(), *dialog).size()),
                                    .adding = adding,
                                    .direct = direct,
                                    .creating = app.in_flight(kGroupCreateKey),
                                    .focus = pass <= dialog->opened_pass + 1,
                                    .width = width,
                                    .window_fill = window_fill});
    };
    const bool backdrop = ui::modal_dialog_frame("group_invite", ui::modal_colours(theme), kGroupDialogWidth, body);
    // submit_group gets a copy because it may reset the stored dialog while still holding its
    // argument. A submit while a creation is in flight is ignored.
    if (out.submit && !app.in_flight(kGroupCreateKey)) submit_group(app, hosts::GroupDmDialog(*dialog));
    else if (out.close || backdrop || ui::escape_pressed()) dialog.reset();
}

// Takes the confirmation out of the shared state and puts it back only if the dialog is to stay
// open. Every early return therefore also dismisses it, as when the channel is gone or is not a
// group.
void leave_confirmation(App& app) {
    auto confirm = std::exchange(app.conversation_dialogs().leave_group, std::nullopt);
    if (!confirm) return;
    const auto found = app.store().channels.find(confirm->channel);
    if (found == app.store().channels.end() || found->second.type != discord::model::ChannelType::group_dm) return;
    const style::Theme theme = style::current_theme();
    friends::DialogReport report;
    const bool escape = profile_hosts::take_escape_press();
    const bool backdrop = ui::modal_dialog_frame("leave_group", ui::modal_colours(theme), kLeaveDialogWidth, [&](float width) {
        report = friends::leave_dialog(theme, width, app.store().channel_title(found->second), confirm->silent);
    });
    if (report.confirm) {
        group_log().info("group dm: leaving {} (silent={})", confirm->channel.get(), confirm->silent);
        app.send_command({backend::Command::LeaveGroup{.channel_id = confirm->channel, .silent = confirm->silent}});
    } else if (!report.close && !backdrop && !escape) {
        // Nothing was decided this frame, so the local copy goes back, with the silent flag as the
        // drawing left it.
        app.conversation_dialogs().leave_group = confirm;
    }
}

}  // namespace

// Replaces a group dialog that is already open, along with its picks.
void open_group_invite(App& app, std::optional<Id> conversation) {
    app.conversation_dialogs().group_dm = hosts::GroupDmDialog{
        .target = conversation,
        .opened_pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0};
}

void open_leave_group(App& app, Id channel) {
    const auto found = app.store().channels.find(channel);
    if (found == app.store().channels.end() || found->second.type != discord::model::ChannelType::group_dm) return;
    app.conversation_dialogs().leave_group = hosts::LeaveGroupConfirm{channel, false};
}


// Answers are taken before the widgets check, so they are handled even in frames that draw no
// dialogs.
void group_dm_step(App& app, const FrameSteps&) {
    take_group_answers(app);
    if (!widgets_ready()) return;
    group_dialog(app);
    leave_confirmation(app);
}

}  // namespace kestrava::app
