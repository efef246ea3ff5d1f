#include "chat/chat_view.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/message_row.hpp"
#include "chat/reactions_window.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Id;

namespace {

constexpr double kStayAtBottomSeconds = 1.0;
constexpr float kComposerMargin = 16.0f;

// Takes a key press out of this frame's input so that widgets drawn later do
// not see it (the text edit would break the line on Enter).
void consume_key(ImGuiKey key) {
    const int index = ImGui::GetKeyIndex(key);
    if (index >= 0 && index < IM_ARRAYSIZE(ImGui::GetIO().KeysDownDuration))
        ImGui::GetIO().KeysDownDuration[index] = 1e-4f;
}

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
    const BodyContext body{frame.store, frame.palette, frame.message_state, result.actions, frame.services};
    reactions_window(frame.message_state, body, ImGui::GetIO().DisplaySize);
    show_spam_warnings(frame);
    return result;
}

void ChatView::show_spam_warnings(const ChatFrame& frame) {
    const auto now = std::chrono::steady_clock::now();
    spam_warnings_.take(discord::guard::take(), frame.spam_warnings, now);
    if (!spam_warnings_.expire(now)) return;
    constexpr float kCardsWidth = 360;
    const ImVec2 at{ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - kCardsWidth - 16, ImGui::GetWindowPos().y + 16};
    ui::area("spam_warnings", at, {ui::Order::foreground, false, true, std::nullopt},
             [&] { spam_warning_cards(spam_warnings_, frame.palette, kCardsWidth); });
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
            const BodyContext body{frame.store, frame.palette, frame.message_state, result.actions, frame.services};
            return message_row(frame.store, plan, frame.palette, width, &body);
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

    if (state.composer_focused && !ImGui::GetIO().KeyCtrl) {
        const ComposerKeys keys{.enter = key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeyPadEnter),
                                .shift = ImGui::GetIO().KeyShift,
                                .up = key_pressed(ImGuiKey_UpArrow),
                                .escape = key_pressed(ImGuiKey_Escape)};
        switch (composer_command(keys, editing, text.empty())) {
        case ComposerCommand::send:
            consume_key(ImGuiKey_Enter);
            consume_key(ImGuiKey_KeyPadEnter);
            if (auto submitted = submit_text(frame.store, frame.channel_id, text); submitted.send) {
                result.send = std::move(submitted.send);
                state.too_long = false;
                state.bottom_until = frame.now_seconds + kStayAtBottomSeconds;
            } else {
                result.refused = submitted.refused;
                state.too_long = submitted.refused == SendRefusal::too_long;
            }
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
    ImGui::SetCursorPosX(kComposerMargin);
    {
        // The field's box, at the height the edit took in the last frame (a change discards the frame).
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float box_height = std::max(44.0f, state.field_height);
        ImGui::GetWindowDrawList()->AddRectFilled({at.x - 8, at.y - 4}, {at.x + width + 8, at.y + box_height - 4},
                                                  ui::imgui(frame.palette.bg_hover), 8.0f);
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 8);
    }
    ImGui::SetCursorPosX(kComposerMargin);
    ui::TextEditOptions options;
    options.multiline = true;
    options.width = width;
    options.hint = channel_hint(frame.store, frame.channel_id);
    const ui::TextEditOutput edit = ui::text_edit("composer", text, options);
    state.composer_focused = edit.response.has_focus;
    state.field_height = edit.response.height() + 16;
    const float used = ImGui::GetCursorPosY() - top + kComposerMargin / 2;
    if (std::abs(used - state.composer_height) > 0.5f) {
        state.composer_height = used;
        if (!result.discard_reason) result.discard_reason = "chat height changed";
    }
}

}  // namespace kestrava::chat
