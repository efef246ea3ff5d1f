#include "chat/chat_view.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/composer_emoji_text.hpp"
#include "chat/message_row.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/animation_switches.hpp"
#include "ui/colors.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Id;

namespace {

constexpr double kStayAtBottomSeconds = 1.0;
constexpr float kComposerMargin = 16.0f;
constexpr float kPlusWidth = 40.0f;  // the "+" button left of the field

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

std::string channel_hint(const Store& store, Id channel_id) {
    return i18n::tr_args("Message {channel}", {{"channel", store.channel_title_by_id(channel_id)}});
}

}  // namespace

ChatFrameResult ChatView::show(const ChatFrame& frame) {
    ChatFrameResult result;
    ChannelState& state = channels_[frame.channel_id.get()];
    const float height = ImGui::GetContentRegionAvail().y;
    message_list(frame, state, std::max(0.0f, height - state.composer_height), result);
    composer(frame, state, result);
    return result;
}

void ChatView::send(const ChatFrame& frame, ChannelState& state, std::string& text, ChatFrameResult& result) {
    if (tools_.scheduled_for(frame.channel_id)) {
        // Scheduling keeps the files and the reply; an empty text schedules nothing.
        if (util::trim_white_space(text).empty()) return;
        if (utf16_units(text) > message_limit(frame.store)) {
            state.too_long = true;
            result.refused = SendRefusal::too_long;
            return;
        }
        const ScheduledSend schedule = *tools_.scheduled();
        tools_.set_scheduled(std::nullopt);
        auto request = schedule_message(frame.store, schedule, text, frame.store.clocks.utc());
        // A moment already past keeps the text for the user to send or schedule again.
        if (!request) return result.toasts.push_back(std::move(request.error()));
        text.clear();
        result.schedule = std::move(*request);
        return;
    }
    auto submitted = submit_text(frame.store, frame.channel_id, text);
    if (submitted.refused == SendRefusal::empty && tools_.has_files(frame.channel_id)) {
        text.clear();
        submitted = {std::string(), std::nullopt};
    }
    if (!submitted.send) {
        result.refused = submitted.refused;
        state.too_long = submitted.refused == SendRefusal::too_long;
        return;
    }
    result.send = std::move(submitted.send);
    result.uploads = tools_.take_uploads(frame.channel_id);
    state.too_long = false;
    state.bottom_until = frame.now_seconds + kStayAtBottomSeconds;
}

void ChatView::close_command_form(Id channel) {
    if (command_form_ && command_form_->channel == channel) command_form_.reset();
}

void ChatView::message_list(const ChatFrame& frame, ChannelState& state, float height, ChatFrameResult& result) {
    const auto found = frame.store.messages.find(frame.channel_id);
    const float width = ImGui::GetContentRegionAvail().x;
    ui::ScrollAreaOptions options;
    options.max_height = height;
    // The area holds to the bottom, except in the frame the wheel moves it
    // (holding on would undo the wheel's scroll).
    const ImVec2 area = ImGui::GetCursorScreenPos();
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool wheel_here = ImGui::GetIO().MouseWheel != 0 && pointer.x >= area.x && pointer.x < area.x + width &&
                            pointer.y >= area.y && pointer.y < area.y + height;
    options.stick_to_bottom = !wheel_here;
    if (frame.now_seconds < state.bottom_until) options.offset_y = 1e9f;
    else if (state.scroll_to) options.offset_y = state.scroll_to;
    state.scroll_to.reset();
    ui::scroll_area("messages", options, [&] {
        ImGui::Dummy({width, height});  // the view fills its height even while empty
        ImGui::SetCursorPos({0, 0});
        if (found == frame.store.messages.end() || (!found->second.loaded && found->second.messages.empty())) {
            ImGui::SetCursorPos({16, 16});
            if (found != frame.store.messages.end() && found->second.load_error)
                ui::label(i18n::tr_args("Couldn't load messages: {error}", {{"error", *found->second.load_error}}),
                          ui::default_font(14.0f), frame.palette.danger);
            else
                ui::label(std::string(i18n::tr("Loading messages…")), ui::default_font(14.0f), frame.palette.text_muted);
            return;
        }
        const MessageList& list = found->second;
        const float base = ImGui::GetCursorPosY();
        const float text_size = prefs::CHAT_FONT_SIZE.load(), spacing = prefs::GROUP_SPACING.load();
        if (!state.placeholder || state.placeholder->text_size != text_size || state.placeholder->spacing != spacing)
            state.placeholder = build_placeholder(frame.channel_id.get(), height, text_size, spacing);
        if (list.has_more && list.loaded) {
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            const float scroll = ImGui::GetScrollY();
            paint_placeholder(*state.placeholder, *ImGui::GetWindowDrawList(), frame.palette.text_normal, origin.x,
                              origin.y + kTopSpace, width, origin.y + scroll, origin.y + scroll + height);
        }
        ListView view{.width = width,
                      .visible_top = ImGui::GetScrollY(),
                      .visible_height = height,
                      .group_spacing = spacing,
                      .divider = std::nullopt,
                      .placeholder_height = state.placeholder->height};
        const ListOutcome outcome = lay_out_messages(state.list, list, view, [&](const RowPlan& plan) {
            if (plan.day_separator) {
                ImGui::SetCursorPos({0, base + plan.y});
                if (auto day = message_day(plan.message)) day_separator(*day, frame.palette, width);
            }
            ImGui::SetCursorPos({0, base + plan.row_y});
            return message_row(frame.store, plan, frame.palette, width);
        });
        ImGui::SetCursorPos({0, base + outcome.content_height - 1});
        ImGui::Dummy({width, 1});
        // A new list opens at the top for a frame or two before it reaches the
        // bottom; only a view that has been placed asks for older pages.
        state.placed = state.placed || outcome.at_bottom;
        if (outcome.load_older && state.placed) result.actions.push_back(ChatAction{ChatAction::LoadOlder{frame.channel_id}});
        if (outcome.correction != 0) {
            state.scroll_to = view.visible_top + outcome.correction;
            result.discard_reason = "kept the chat in place";
        } else if (outcome.height_changed) {
            result.discard_reason = "chat height changed";
        }
    });
}

void ChatView::composer(const ChatFrame& frame, ChannelState& state, ChatFrameResult& result) {
    auto& messages = frame.message_state;
    const bool editing = messages.edit && messages.edit->channel_id == frame.channel_id;
    std::string& text = editing ? messages.edit->content : messages.drafts[frame.channel_id];
    const float top = ImGui::GetCursorPosY();
    const float top_on_screen = ImGui::GetCursorScreenPos().y;

    const ImGuiID field_id = ImGui::GetID("composer");
    ToolsOutcome tools;
    tools_.take_incoming(frame.store, frame.channel_id, text, field_id, tools);
    if (state.composer_focused) tools_.paste_key(frame.channel_id, frame.desktop, tools);
    const bool menu_open = menu_.open_for(frame.channel_id);
    if (command_form_ && command_form_->channel != frame.channel_id) command_form_.reset();
    const bool form_open = command_form_.has_value();
    const bool keys_free = state.composer_focused && !ImGui::GetIO().KeyCtrl;
    slash_.route_keys(frame.channel_id, text, form_open ? nullptr : frame.slash_commands, keys_free);
    completion_.route_keys(frame.channel_id, keys_free && !slash_.has_keys());
    if (state.composer_focused && !ImGui::GetIO().KeyCtrl && !menu_open) {
        const ComposerKeys keys{.enter = key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeyPadEnter),
                                .shift = ImGui::GetIO().KeyShift,
                                .up = key_pressed(ImGuiKey_UpArrow),
                                .escape = key_pressed(ImGuiKey_Escape)};
        switch (composer_command(keys, editing, text.empty())) {
        case ComposerCommand::send:
            consume_key(ImGuiKey_Enter);
            consume_key(ImGuiKey_KeyPadEnter);
            if (form_open) result.run_command = command_form_;
            else send(frame, state, text, result);
            break;
        case ComposerCommand::save_edit:
            consume_key(ImGuiKey_Enter);
            consume_key(ImGuiKey_KeyPadEnter);
            result.actions.push_back(ChatAction{ChatAction::SaveEdit{}});
            break;
        case ComposerCommand::cancel_edit:
            consume_key(ImGuiKey_Escape);
            result.actions.push_back(ChatAction{ChatAction::CancelEdit{}});
            break;
        case ComposerCommand::start_edit:
            if (const auto* own = newest_own_editable(frame.store, frame.channel_id)) {
                consume_key(ImGuiKey_UpArrow);
                result.actions.push_back(ChatAction{ChatAction::StartEdit{frame.channel_id, own->id}});
            }
            break;
        case ComposerCommand::line_break:
        case ComposerCommand::none: break;
        }
    }

    const float width = ImGui::GetContentRegionAvail().x - 2 * kComposerMargin;
    if (editing) {
        ImGui::SetCursorPosX(kComposerMargin);
        ui::label(std::string(i18n::tr("Editing message: Escape to cancel, Enter to save")), ui::default_font(12.0f),
                  frame.palette.text_muted);
    }
    const std::size_t limit = message_limit(frame.store);
    const std::size_t units = utf16_units(text);
    if (state.too_long && units <= limit) state.too_long = false;
    if (state.too_long || units > limit) {
        ImGui::SetCursorPosX(kComposerMargin);
        ui::label(i18n::tr_args("Your message is too long ({count}/{limit})", {{"count", units}, {"limit", limit}}),
                  ui::default_font(12.0f), frame.palette.danger);
    }
    if (command_form_) {
        ImGui::SetCursorPosX(kComposerMargin);
        const CommandFormButtons buttons = command_form_bar(*command_form_, frame.store, frame.palette, width);
        if (buttons.send) result.run_command = command_form_;
        if (buttons.cancel) command_form_.reset();
        ImGui::Dummy({0, 6});
    }
    ImGui::SetCursorPosX(kComposerMargin);
    tools_.schedule_bar(frame.channel_id, frame.palette, width);
    ImGui::SetCursorPosX(kComposerMargin);
    float field_top = 0;
    {
        // The field's box, at the height the edit took in the last frame (a change discards the frame).
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float strip = attachment_strip_height(tools_.attachments().list(frame.channel_id).size(), width);
        const float box_height = std::max(44.0f, state.field_height) + strip;
        ImGui::GetWindowDrawList()->AddRectFilled({at.x - 8, at.y - 4}, {at.x + width + 8, at.y + box_height - 4},
                                                  ui::imgui(frame.palette.bg_hover), 8.0f);
        tools_.strip(frame.channel_id, frame.palette, width);
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 8);
        field_top = ImGui::GetCursorPosY();
    }
    ImGui::SetCursorPosX(kComposerMargin - 4);
    tools_.plus_button(frame.channel_id, frame.desktop, frame.palette, tools);
    ImGui::SetCursorPos({kComposerMargin + kPlusWidth, field_top});
    const bool token_removed = state.composer_focused && remove_token_on_key(text, field_id);
    ui::TextEditOptions options;
    options.multiline = true;
    options.layouter = [font = options.font, colour = options.colors.text](std::string_view shown, float wrap) {
        return composer_layout(shown, font, colour, wrap);
    };
    options.width = width - kPlusWidth;
    options.hint = channel_hint(frame.store, frame.channel_id);
    const ui::TextEditOutput edit = ui::text_edit("composer", text, options);
    state.composer_focused = edit.response.has_focus;
    state.field_height = edit.response.height() + 16;
    if (edit.galley) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
        const ImVec4 clip{std::max(clip_min.x, edit.response.min.x), std::max(clip_min.y, edit.response.min.y),
                          std::min(clip_max.x, edit.response.max.x), std::min(clip_max.y, edit.response.max.y)};
        paint_composer_emoji(list, *edit.galley, edit.galley_pos, text, clip);
    }
    state.caret = keep_caret_out_of_tokens(text, field_id, state.caret);
    if (token_removed && !result.discard_reason) result.discard_reason = "emoji removed";
    const ImVec2 window = ImGui::GetWindowPos();
    const ImVec4 composer_frame{window.x + kComposerMargin - 8, top_on_screen, window.x + kComposerMargin + width + 8,
                                top_on_screen + state.composer_height};
    if (frame.slash_commands && !command_form_)
        if (auto chosen = slash_.show(frame.channel_id, text, *frame.slash_commands, composer_frame, frame.palette)) {
            command_form_ = CommandForm{frame.channel_id, std::move(*chosen), {}};
            if (!result.discard_reason) result.discard_reason = "command chosen";
        }
    if (edit.response.secondary_clicked) menu_.open(frame.channel_id, ImGui::GetIO().MousePos);
    if (menu_.show(frame.channel_id, text, field_id, frame.desktop, frame.palette, tools) && !result.discard_reason)
        result.discard_reason = "composer text changed";
    if (tools.paste_requested) tools_.request_paste(frame.channel_id, frame.desktop, tools);
    if (tools.use_apps) {
        text = "/";
        if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->set_cursor(1);
        ui::focus_text_edit(field_id);
    }
    if (tools.text_changed || tools.use_apps) {
        if (!result.discard_reason) result.discard_reason = "composer text changed";
    }
    result.open_poll = tools.open_poll;
    result.waiting_for_desktop = tools.waiting_for_desktop;
    for (auto& toast : tools.toasts) result.toasts.push_back(std::move(toast));
    auto completed = completion_.show(frame.store, frame.channel_id, text, field_id, composer_frame, frame.palette);
    result.member_search = std::move(completed.member_search);
    if (completed.text_changed && !result.discard_reason) result.discard_reason = "composer text completed";
    if (edit.response.changed && typing_notices_.text_changed(frame.channel_id, text, frame.store.clocks.monotonic()))
        result.typing = frame.channel_id;
    const float used = ImGui::GetCursorPosY() - top + kComposerMargin / 2;
    if (std::abs(used - state.composer_height) > 0.5f) {
        state.composer_height = used;
        if (!result.discard_reason) result.discard_reason = "chat height changed";
    }
    typing_line(frame, top_on_screen, result);
}

void ChatView::typing_line(const ChatFrame& frame, float composer_top, ChatFrameResult& result) {
    const auto entries = frame.store.typing.find(frame.channel_id);
    if (entries == frame.store.typing.end()) return;
    const std::vector<std::string> names = typing_names(entries->second, frame.store.clocks.monotonic());
    result.typing_expires_in = next_typing_expiry(entries->second, frame.store.clocks.monotonic());
    const std::vector<TypingRun> runs = typing_line_runs(names);
    if (runs.empty()) return;
    result.animating = ui::animation::images_allowed();
    const float left = ImGui::GetWindowPos().x + kComposerMargin - 8;
    paint_typing_line(*ImGui::GetWindowDrawList(), left, composer_top, ImGui::GetWindowWidth() - 2 * kComposerMargin, runs,
                      frame.palette, result.animating ? frame.now_seconds : 0.0);
}

}  // namespace kestrava::chat
