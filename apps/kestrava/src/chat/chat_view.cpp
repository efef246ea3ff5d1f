/*
 * Draws one frame of an open conversation, the message list above and the composer below, and
 * collects what the user asked for in a ChatFrameResult. show() draws the list first, then the
 * composer, then the reactions window. Sizes known only after drawing (composer, field, rows, the
 * channel's beginning) are kept in the per-channel ChannelState and used by the next frame; most
 * such changes set discard_reason. Scroll requests travel the same way, from the end of one list
 * pass to the start of the next. The composer edits the channel's draft in place and handles keys
 * before it draws the field, so the order of its steps matters.
 */
#include "chat/chat_view.hpp"

#include <algorithm>
#include <utility>

#include <imgui/imgui.h>

#include "chat/composer_emoji_text.hpp"
#include "chat/composer_apps_button.hpp"
#include "chat/composer_send_button.hpp"
#include "chat/composer_shortcodes.hpp"
#include "chat/composer_typing.hpp"
#include "chat/composer_spelling.hpp"
#include "spellcheck/spellcheck.hpp"
#include "chat/composer_expression_buttons.hpp"
#include "chat/channel_beginning.hpp"
#include "chat/message_decorations.hpp"
#include "chat/message_row.hpp"
#include "chat/reply_bar.hpp"
#include "chat/unread_marker.hpp"
#include "chat/wave_prompt.hpp"
#include "chat/reactions_window.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/animation_switches.hpp"
#include "ui/keys.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/layers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Id;

namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::ui::chat");
    return *logger;
}

// The jumped-to message's block, tinted in the accent colour while it fades.
void jump_highlight(const RowPlan& plan, float row_height, float width, const ui::Palette& palette, float strength) {
    // Turns content positions into screen positions by adding the window's place and taking off
    // the scroll: with the window at 100, a scroll of 300 and plan.y at 500, the tint starts at
    // 300. It spans from plan.y, above any separator, to the row's end.
    const ImVec2 origin = ImGui::GetWindowPos();
    const float scroll = ImGui::GetScrollY();
    const float top = origin.y - scroll + plan.y, bottom = origin.y - scroll + plan.row_y + row_height;
    // At full strength this is 45 of 255 (45.9 cut down), faint enough to leave the letters
    // readable although the tint is painted after the row.
    const auto alpha = static_cast<std::uint8_t>(255.0f * 0.18f * strength);
    ImGui::GetWindowDrawList()->AddRectFilled({origin.x, top}, {origin.x + width, bottom},
                                              ui::imgui(ui::with_alpha(palette.accent, alpha)));
}

// The composer's contents keep this distance from both sides; its box reaches 8 further out on
// each side.
constexpr float kComposerMargin = 16.0f;
constexpr float kPlusWidth = 40.0f;  // the "+" button left of the field

// Threads start from text and announcement channels.
bool threads_allowed(const Store& store, Id channel_id) {
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end()) return false;
    const auto type = channel->second.type;
    return type == discord::model::ChannelType::guild_text || type == discord::model::ChannelType::guild_announcement;
}

// The user's permissions in a server channel; none in conversations.
std::optional<std::uint64_t> tools_permissions(const Store& store, Id channel_id) {
    // An unknown channel gives nullopt as well, so the caller can't tell it from a conversation.
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end()) return std::nullopt;
    return store.my_channel_permissions(channel->second);
}

// A known channel without a server gets the "@" form. An unknown channel falls through to the
// second form, so there is always some hint to show.
std::string channel_hint(const Store& store, Id channel_id) {
    const auto channel = store.channels.find(channel_id);
    if (channel != store.channels.end() && !channel->second.guild_id)
        return i18n::tr_args("Message @{name}", {{"name", store.channel_title_by_id(channel_id)}});
    // A server channel's name with its "#".
    return i18n::tr_args("Message {channel}", {{"channel", store.channel_display_name(channel_id)}});
}

// One row in the dimmed colour, its emoji as pictures, ending in "…" where the field is too narrow.
void paint_placeholder(const ui::TextEditOutput& edit, std::string_view placeholder, const ui::FontId& font,
                       const ui::Palette& palette) {
    // Four units stay free at the right edge, and the text is cut to what remains from the place
    // where typed text would start.
    const float room = edit.response.max.x - edit.galley_pos.x - 4;
    const std::string shown = ui::truncate_to_width(placeholder, font, room);
    const ui::Color32 colour = palette.light ? palette.text_muted : ui::Color32{96, 96, 98, 102};
    ui::paint_text_with_emoji(*ImGui::GetWindowDrawList(), shown, font, colour, edit.galley_pos.x,
                              edit.response.center().y);
}

// While someone is typing, the list paints nothing in the typing line's
// strip at its bottom, so that the line never lies over a message's letters.
class ClipAboveTypingLine {
public:
    // The inner min keeps a tighter clip that is already set, and the outer max keeps the bottom
    // from rising above the top when the view is lower than the strip. With a clip from 100 to 600
    // and a strip that starts at 576, painting ends at 576.
    ClipAboveTypingLine(bool typing, float view_bottom) : list_(typing ? ImGui::GetWindowDrawList() : nullptr) {
        if (!list_) return;
        const ImVec2 min = list_->GetClipRectMin(), max = list_->GetClipRectMax();
        list_->PushClipRect(min, {max.x, std::max(min.y, std::min(max.y, view_bottom - kTypingLineHeight))}, true);
    }
    // Runs on each way out of the list's drawing, early returns included, so the push is matched
    // by one pop. The list pointer is null when nothing was pushed.
    ~ClipAboveTypingLine() {
        if (list_) list_->PopClipRect();
    }
    // A copy would pop the same clip rectangle a second time and upset the draw list's stack.
    ClipAboveTypingLine(const ClipAboveTypingLine&) = delete;
    ClipAboveTypingLine& operator=(const ClipAboveTypingLine&) = delete;

private:
    ImDrawList* list_;
};

// An entry in the store isn't enough: the names are worked out for the current monotonic time and
// must not be empty. typing_line() goes by the same names.
bool someone_typing(const ChatFrame& frame) {
    const auto entries = frame.store.typing.find(frame.channel_id);
    return entries != frame.store.typing.end() && !typing_names(entries->second, frame.store.clocks.monotonic()).empty();
}

}  // namespace

ChatFrameResult ChatView::show(const ChatFrame& frame) {
    ChatFrameResult result;
    ChannelState& state = channels_[frame.channel_id.get()];
    // Read once per frame, so that rows, day separators and the unread bar of one frame agree on
    // time and zone.
    clock_ = i18n::system_clock();
    // The texts of scheduled sends the service refused go back where they were typed, the caret after them.
    for (auto& [channel, text] : scheduled_texts().take_refused()) {
        // The refused text may belong to a channel that isn't open, so it goes into that channel's
        // draft. The caret is moved just for the open channel, because the "composer" field holds
        // the state of what is on screen.
        std::string& draft = frame.message_state.drafts[channel];
        give_back(draft, std::move(text));
        if (channel == frame.channel_id)
            if (ui::TextEditState* field = ui::text_edit_state(ImGui::GetID("composer")))
                field->set_cursor(ui::char_count(draft));
    }
    // Measured before anything is drawn. The list gets what the composer's last measured height
    // leaves: 800 available and a composer of 60 give a list of 740, and a window lower than the
    // composer gives 0 instead of a negative height.
    const float height = ImGui::GetContentRegionAvail().y;
    message_list(frame, state, std::max(0.0f, height - (frame.with_composer ? state.composer_height : 0.0f)),
                 frame.with_composer && someone_typing(frame), result);
    if (frame.with_composer) composer(frame, state, result);
    const BodyContext body{frame.store, frame.palette, frame.message_state, result.actions, frame.services};
    reactions_window(frame.message_state, body, ImGui::GetIO().DisplaySize);
    return result;
}

// Takes one of two paths, a scheduled send or an immediate one, and leaves the request in the
// result for the caller. A refusal is reported in the result as well.
void ChatView::send(const ChatFrame& frame, ChannelState& state, std::string& text, ChatFrameResult& result) {
    if (tools_.scheduled_for(frame.channel_id)) {
        // Scheduling keeps the files and the reply; an empty text schedules nothing.
        if (util::trim_white_space(text).empty()) return;
        // Checked here because the scheduled path returns before submit_text(), which reports the
        // refusals of an immediate send. The schedule is still set at this point, so a shortened
        // text can be scheduled with the same time.
        if (send_length(text) > message_limit(frame.store)) {
            state.too_long = true;
            result.refused = SendRefusal::too_long;
            result.too_long = {send_length(text), message_limit(frame.store)};
            return;
        }
        // Copied before the schedule is cleared on the next line, since the request is still to be
        // built from it. The schedule is gone even if building the request then fails, whereas the
        // text stays in the composer.
        const ScheduledSend schedule = *tools_.scheduled();
        tools_.set_scheduled(std::nullopt);
        auto request = schedule_message(frame.store, schedule, text, frame.store.clocks.utc());
        // A moment already past keeps the text for the user to send or schedule again.
        if (!request) return result.toasts.push_back(std::move(request.error()));
        // Kept until the service takes it: a refusal puts it back here.
        scheduled_texts().keep(frame.channel_id, std::exchange(text, {}));
        // The exchange above has emptied the draft by now; show() puts the text back if it later
        // turns up among the refused ones.
        result.schedule = std::move(*request);
        return;
    }
    auto submitted = submit_text(frame.store, frame.channel_id, text);
    // Files can go without words. The "empty" refusal is replaced by a send with empty content,
    // and a draft of nothing but blanks is cleared with it.
    if (submitted.refused == SendRefusal::empty && tools_.has_files(frame.channel_id)) {
        text.clear();
        submitted = {std::string(), std::nullopt};
    }
    // Any other refusal resets too_long, so the flag tells about the latest attempt. The count and
    // limit are filled in for that one case.
    if (!submitted.send) {
        result.refused = submitted.refused;
        state.too_long = submitted.refused == SendRefusal::too_long;
        if (state.too_long) result.too_long = {send_length(text), message_limit(frame.store)};
        return;
    }
    result.send = std::move(submitted.send);
    // Taken only once the send is accepted: a refused message keeps its files attached to the
    // composer.
    result.uploads = tools_.take_uploads(frame.channel_id);
    state.too_long = false;
}

void ChatView::close_command_form(Id channel) {
    // The channel is compared so that a call about one channel can't close a form opened since in
    // another.
    if (command_form_ && command_form_->channel == channel) command_form_.reset();
}

// Each pass applies the scroll requests left by the pass before, lays out the rows, and then
// leaves new requests for the next one. Actions such as loading older pages are only queued in the
// result.
void ChatView::message_list(const ChatFrame& frame, ChannelState& state, float height, bool typing_shown,
                            ChatFrameResult& result) {
    const auto found = frame.store.messages.find(frame.channel_id);
    const float width = ImGui::GetContentRegionAvail().x;
    // Gives plan_scroll() a list to read when the store has none yet. Being static, it can be
    // bound by reference without a copy.
    static const MessageList no_messages;
    const MessageList& known = found == frame.store.messages.end() ? no_messages : found->second;
    const ScrollPlan plan = plan_scroll(frame.tracking, frame.channel_id, known, frame.now_seconds);
    ui::ScrollAreaOptions options;
    // Following the bottom beats a pending scroll_to; 1e9 lies beyond the end of any real content
    // and so asks for the end.
    options.max_height = height;
    options.stick_to_bottom = plan.stick_to_bottom;
    if (plan.follow_bottom) options.offset_y = 1e9f;
    else if (state.scroll_to) options.offset_y = state.scroll_to;
    options.scroll_to_y = state.glide_to;
    // Both requests count for one frame. They are cleared before the area's body runs, because the
    // body stores the next frame's requests in the same fields; clearing them later would lose
    // those.
    state.glide_to.reset();
    state.scroll_to.reset();
    ui::scroll_area("messages", options, [&] {
        // Made inside the scroll area, so that the clip goes on the draw list the rows are painted
        // into. It is given the view's bottom on the screen, not the end of the content.
        const ClipAboveTypingLine under_typing_line(typing_shown, ImGui::GetWindowPos().y + height);
        ImGui::Dummy({width, height});  // the view fills its height even while empty
        ImGui::SetCursorPos({0, 0});
        const float text_size = prefs::CHAT_FONT_SIZE.load(), spacing = prefs::GROUP_SPACING.load();
        // The placeholder is kept per channel and built again when the text size or the group
        // spacing changes, as its shapes are measured from both.
        if (!state.placeholder || state.placeholder->text_size != text_size || state.placeholder->spacing != spacing)
            state.placeholder = build_placeholder(frame.channel_id.get(), height, text_size, spacing);
        // No time means no shimmer: under reduced motion the placeholder is painted still and
        // doesn't ask for further frames.
        const std::optional<double> shimmer =
            prefs::REDUCED_MOTION.load() ? std::nullopt : std::optional(frame.now_seconds);
        // Paints the placeholder between two content positions, limited to the part in view. With
        // a scroll of 300 and a height of 500, a strip from 100 to 900 starts 200 above the window
        // and is painted from 0 to 500 within it.
        const auto skeleton = [&](float top, float bottom) {
            const ImVec2 origin = ImGui::GetWindowPos();
            const float scroll = ImGui::GetScrollY();
            const float visible_top = origin.y + std::max(0.0f, top - scroll);
            const bool painted =
                paint_placeholder(*state.placeholder, *ImGui::GetWindowDrawList(), frame.palette.text_normal, origin.x,
                                  origin.y - scroll + top, width, visible_top, origin.y + std::min(height, bottom - scroll), shimmer);
            // Added to the flag instead of replacing it, so that a strip out of view doesn't
            // cancel an animation already asked for in this frame.
            result.animating = result.animating || (painted && shimmer);
        };
        // Nothing to lay out yet: either the error with its retry button or the placeholder fills
        // the view. A list that isn't loaded but already holds messages goes on to the normal
        // layout.
        if (found == frame.store.messages.end() || (!found->second.loaded && found->second.messages.empty())) {
            if (found != frame.store.messages.end() && found->second.load_error) {
                ImGui::SetCursorPos({16, 16});
                ImGui::BeginGroup();
                load_error_box(*found->second.load_error, frame.channel_id, frame.palette, result.actions);
                ImGui::EndGroup();
            } else {
                // The max keeps the strip from turning upside down in a very low view, where
                // height - 24 would lie above its top.
                skeleton(kTopSpace, std::max(kTopSpace, height - 24));
            }
            // Leaves the scroll area's body only. The scroll planning below is skipped, so the
            // requests cleared above stay empty for the next frame.
            return;
        }
        const MessageList& list = found->second;
        const float base = ImGui::GetCursorPosY();
        const auto& bar = frame.message_state.new_messages_bar;
        // A state above 1 gives neither divider nor bar. The divider is drawn for states up to 1,
        // whereas the bar at the top further down needs exactly 1.
        const content::NewMessagesBar* marker = bar && bar->channel_id == frame.channel_id && bar->state <= 1 ? &*bar : nullptr;
        const std::optional<Id> me = frame.store.me ? std::optional(frame.store.me->id) : std::nullopt;
        // Has to live until the end of this body: the view keeps a pointer to it, and the unread
        // search, the layout and the bar's text use the same one, so they agree on which messages
        // count.
        const HiddenAuthors hidden(frame.store, frame.hide);
        const bool compact = prefs::COMPACT_CHAT.load();
        // At the end of last frame's content (ImGui's scroll range is still that content's), or held
        // there while the content or the view's height changes in this frame.
        const bool following_end =
            ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f || ui::scroll_area_holds_end();
        // What the layout needs to know before any row is drawn. The placeholder's and the
        // beginning's heights come from earlier measurements, and an edit counts only if it
        // belongs to this channel.
        ListView view{.width = width,
                      .visible_top = ImGui::GetScrollY(),
                      .visible_height = height,
                      .group_spacing = spacing,
                      .divider = marker ? first_unread(list, marker->marker_message_id, me, &hidden) : std::nullopt,
                      .zone = clock_.zone,
                      .placeholder_height = state.placeholder->height,
                      .beginning_height = state.beginning_height,
                      .target = plan.target,
                      .editing = frame.message_state.edit && frame.message_state.edit->channel_id == frame.channel_id
                                     ? std::optional(frame.message_state.edit->message_id)
                                     : std::nullopt,
                      .hidden = &hidden,
                      .compact = compact};
        const ImVec2 clip = ImGui::GetWindowPos();
        const DecorationFrame decorations{.store = frame.store,
                                          .palette = frame.palette,
                                          .channel_id = frame.channel_id,
                                          .clip_min = clip,
                                          .clip_max = {clip.x + width, clip.y + height},
                                          .menu_open = frame.message_state.message_menu.has_value(),
                                          .clock = &clock_,
                                          .quick_reactions = frame.quick_reactions,
                                          .pick = &frame.message_state.pick};
        // Collects this frame's toolbar place while the rows are drawn, as block_background()
        // still reads last frame's from state.toolbar. Writing to that directly would make rows of
        // one frame see different places.
        std::optional<ToolbarPlace> toolbar;
        // The layout calls this back with a row's plan, and the callback returns the height the
        // row took. The inner plan hides the scroll plan of the same name.
        const ListOutcome outcome = lay_out_messages(state.list, list, view, [&](const RowPlan& plan) {
            // plan.y is the top of the whole block, separators included; plan.row_y is where the
            // message itself starts. Both count from base.
            ImGui::SetCursorPos({0, base + plan.y});
            if (plan.day_separator) {
                // A day separator that falls on the unread border is told so and stands for both,
                // so no second line is drawn. If the message gives no day, nothing is painted
                // here.
                if (auto day = message_day(plan.message, clock_.zone)) day_separator(*day, frame.palette, width, plan.divider);
            } else if (plan.divider) {
                unread_divider(frame.palette, width);
            }
            // The block's background goes behind the row, at the height it had in the last frame.
            const ImVec2 window = ImGui::GetWindowPos();
            const float scroll = ImGui::GetScrollY();
            // The height measured earlier for this message, if there is one; a message drawn for
            // the first time has none.
            const auto known = state.list.heights.find(plan.message.id.get());
            // Known heights count from plan.y, so the block's bottom is plan.y plus that height,
            // while its top skips the day separator. With plan.y at 500 and a height of 80 the
            // block ends at 580, whatever the separator takes at its top.
            const float block_top = base + (plan.day_separator ? plan.y + kDaySeparatorHeight : plan.y);
            const Block block{.min = {window.x, window.y - scroll + block_top},
                              .max = {window.x + width, window.y - scroll + base + plan.y +
                                                            (known != state.list.heights.end() ? known->second : 0)},
                              .grouped = !plan.header && !compact};
            // Without a known height the block has no usable rectangle, so a new message goes
            // without background and decorations until its height is on record.
            const BlockState looks = known != state.list.heights.end()
                                         ? block_background(decorations, plan.message, block, state.toolbar, result.actions)
                                         : BlockState{};
            ImGui::SetCursorPos({0, base + plan.row_y});
            const BodyContext body{frame.store, frame.palette, frame.message_state, result.actions, frame.services};
            // Comes between the background and the decorations because a draw list paints in call
            // order: earlier calls lie underneath.
            const float row = message_row({.store = frame.store,
                                            .palette = frame.palette,
                                            .width = width,
                                            .clock = clock_,
                                            .state = frame.message_state,
                                            .actions = result.actions,
                                            .body = &body,
                                            .edit = frame.message_state.edit ? &*frame.message_state.edit : nullptr,
                                            .compact = compact},
                                           plan);
            // Drawn after the row so that it lies on top, using the look block_background() found
            // for the same block. The last block that returns a toolbar place sets it.
            if (known != state.list.heights.end())
                if (auto place = block_decorations(decorations, plan.message, block, looks, result.actions)) toolbar = place;
            // A strength of zero means this message isn't the jump's target or its fade is over,
            // and nothing is painted.
            if (const float tint = frame.tracking.jump_highlight(frame.channel_id, plan.message.id, frame.now_seconds))
                jump_highlight(plan, row, width, frame.palette, tint);
            return row;
        });
        history_top(frame, state, list, view, outcome.history_top, result);
        // Stands in for the older page above the oldest message. After a failed load the error box
        // has that place, and once has_more is false the channel's beginning has it.
        if (list.has_more && list.loaded && !list.load_error)
            skeleton(outcome.history_top, outcome.history_top + state.placeholder->height);
        // Stored even when no row gave a place, so a toolbar that is gone doesn't linger into the
        // next frame.
        state.toolbar = toolbar;
        float wave_height = 0;
        if (const auto& wave = frame.message_state.greeting_test; wave && wave->channel_id == frame.channel_id) {
            // Moves up into the space the layout leaves below the last row, so that the prompt
            // follows the messages closely.
            ImGui::SetCursorPos({0, base + outcome.content_height - kBottomSpace});
            const auto channel = frame.store.channels.find(frame.channel_id);
            // The same key asks for both the running request and its failure, so it must match the
            // one the greeting is sent under. Either service may be absent, which counts as not
            // running and no error.
            const std::string key = "greet:" + frame.channel_id.to_string();
            const std::string* error = frame.services.failure ? frame.services.failure(key) : nullptr;
            wave_height = wave_prompt({.channel_id = frame.channel_id,
                                       .name = channel == frame.store.channels.end() ? std::string()
                                                                                      : frame.store.channel_title(channel->second),
                                       .pill = (wave->kind & 1) != 0,
                                       .in_flight = frame.services.in_flight && frame.services.in_flight(key),
                                       .error = error ? std::optional(*error) : std::nullopt},
                                      frame.palette, width, result.actions);
        }
        // Moving the cursor or painting into the draw list doesn't extend the scroll range; a
        // submitted item does. This one is 1 high and starts 1 early, so content of 1000 with no
        // prompt ends at exactly 1000.
        ImGui::SetCursorPos({0, base + outcome.content_height + wave_height - 1});
        ImGui::Dummy({width, 1});
        if (marker && marker->state == 1) {
            // Not while a new list still opens at its top on the way to its end.
            const bool at_end = outcome.at_bottom || following_end;
            // The action is only queued here, so the bar is still drawn in the frame in which its
            // divider is seen. A list not yet placed is left out, as its rows may pass through the
            // view by chance.
            if (state.placed && outcome.divider_y && divider_seen(*outcome.divider_y, view.visible_top, at_end))
                result.actions.push_back(ChatAction{ChatAction::UnreadBarSeen{frame.channel_id}});
            if (const auto text = new_messages_text(list, marker->marker_message_id, me, clock_, &hidden)) {
                // The window's position doesn't move with the scroll, so the bar stays at the top
                // of the view while the messages pass under it.
                const ImVec2 top{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y};
                new_messages_bar(*text, {top.x + 8, top.y}, {top.x + width - 16, top.y + kNewMessagesBarHeight},
                                 frame.channel_id, result.actions);
            }
        }
        // A new list opens at the top for a frame or two before it reaches the
        // bottom; only a view that has been placed asks for older pages.
        state.last_top = view.visible_top;
        // Once true it stays true: the first time the layout reaches the bottom counts, and
        // scrolling up later doesn't undo it. A requested offset further down sets it too.
        state.placed = state.placed || outcome.at_bottom;
        // Compares the finished layout with the tracked scroll position and decides what the next
        // frame does: glide, jump to an offset, load older messages or accept the correction.
        const ScrollFollowUp next = follow_up(frame.tracking, {.channel_id = frame.channel_id,
                                                               .list = list,
                                                               .visible_top = view.visible_top,
                                                               .visible_height = height,
                                                               .outcome = outcome,
                                                               .anchor = state.list.anchor,
                                                               .now = frame.now_seconds,
                                                               .settled = state.placed,
                                                               .following_end = following_end});
        if (next.log) util::log::debug(log(), "{}", *next.log);
        if (next.repaint) ui::context().request_repaint();
        state.glide_to = next.glide_to;
        // The jump takes effect in the next frame, so a repaint is requested; without it the list
        // could stay where it is until some other event. A jump also counts as placing the list.
        if (next.offset_to) {
            state.scroll_to = next.offset_to;
            state.placed = true;
            ui::context().request_repaint();
        }
        // The layout's own wish for older messages waits for a placed list, because a list still
        // opening at its top looks as if the user had scrolled there. follow_up() may ask
        // regardless of that.
        if ((outcome.load_older && state.placed) || next.load_older)
            result.actions.push_back(ChatAction{ChatAction::LoadOlder{frame.channel_id}});
        // Rows above the view can turn out taller or lower than assumed. Shifting the scroll by
        // the same amount keeps the visible messages still: a top of 1200 and a correction of 35
        // give 1235. A jump already requested wins, as it sets the position outright.
        if (outcome.correction != 0 && next.apply_correction && !next.offset_to) {
            state.scroll_to = view.visible_top + outcome.correction;
            result.discard_reason = "kept the chat in place";
        } else if (outcome.height_changed) {
            result.discard_reason = "chat height changed";
        }
    });
}

// Draws what stands above the oldest message: the error of a failed load, the channel's beginning,
// or nothing.
void ChatView::history_top(const ChatFrame& frame, ChannelState& state, const MessageList& list, const ListView& view,
                           float top, ChatFrameResult& result) {
    if (list.load_error) {
        ImGui::SetCursorPos({16, top});
        ImGui::BeginGroup();
        load_error_box(*list.load_error, frame.channel_id, frame.palette, result.actions);
        ImGui::EndGroup();
    }
    // The beginning needs a loaded list with no older page left; otherwise it would appear above a
    // gap in the history.
    if (list.has_more || !list.loaded) return;
    const auto channel = frame.store.channels.find(frame.channel_id);
    if (channel == frame.store.channels.end()) return;
    // Far above the view only its measured height counts.
    if (state.beginning_height > 0 && top + state.beginning_height < view.visible_top - kLayoutMargin) return;
    ImGui::SetCursorPos({0, top});
    // A direct conversation's beginning shows the servers in common, from the person's profile.
    std::optional<std::vector<Id>> mutual;
    // Asked for only in a direct conversation with a known recipient. In other cases the pointer
    // handed on is null, which is not the same as an empty list of servers.
    if (channel->second.type == discord::model::ChannelType::dm && !channel->second.recipients.empty() &&
        frame.services.mutual_guilds)
        mutual = frame.services.mutual_guilds(channel->second.recipients.front().id);
    // Rounded so that tiny differences between frames don't count as a new height: 183.4 and 183.2
    // both give 183. The exact comparison below relies on this.
    const float measured = std::round(channel_beginning({.store = frame.store,
                                                         .channel = channel->second,
                                                         .palette = frame.palette,
                                                         .now = frame.now_seconds,
                                                         .block = block_,
                                                         .mutual_guilds = mutual ? &*mutual : nullptr,
                                                         .actions = result.actions},
                                                        view.width));
    // The layout of this frame used the old height, so the new one takes effect in the next. A
    // reason already set is kept, as the first cause says more.
    if (measured != state.beginning_height) {
        state.beginning_height = measured;
        if (!result.discard_reason) result.discard_reason = "chat height changed";
    }
}

// Runs in a fixed order: incoming text and keys first, then the bars above the field, the field
// itself, its buttons and pop-ups, and at the end the focus and the measured height. Keys used
// early are consumed so that the field doesn't act on them too.
void ChatView::composer(const ChatFrame& frame, ChannelState& state, ChatFrameResult& result) {
    auto& messages = frame.message_state;
    // A message is edited in its own row; the composer keeps the draft meanwhile.
    const bool editing = messages.edit && messages.edit->channel_id == frame.channel_id;
    // A reference into the drafts, created empty if missing. Whatever changes text below changes
    // the stored draft at once.
    std::string& text = messages.drafts[frame.channel_id];
    const float top = ImGui::GetCursorPosY();
    const float top_on_screen = ImGui::GetCursorScreenPos().y;

    // Must be the id that text_edit("composer") gets further down, so the name and the ImGui id
    // scope have to stay the same in both places and in show().
    const ImGuiID field_id = ImGui::GetID("composer");
    // A window, dialog or menu in front holds the keyboard: the field lets it go.
    if (frame.keyboard_elsewhere && ui::context().focused_edit() == field_id) ui::context().set_focused_edit(std::nullopt);
    // The keys go where the keyboard is now: a dialog may have taken it since the field was drawn.
    if (ui::context().focused_edit() != field_id) state.composer_focused = false;
    // The tools, the menu and the paste handling all report into this one outcome, which is moved
    // into the result near the end.
    ToolsOutcome tools;
    tools_.take_incoming(frame.store, frame.channel_id, text, field_id, tools);
    // The exchange takes the waiting text so that it is inserted once. It goes through the field's
    // state when there is one, and otherwise onto the draft's end.
    if (messages.composer_insert && messages.composer_insert->first == frame.channel_id) {
        const std::string inserted = std::exchange(messages.composer_insert, std::nullopt)->second;
        if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->insert(text, inserted, false);
        else text += inserted;
        tools.text_changed = true;
    }
    // Needs the focus of the frame before, since this frame's field isn't drawn yet.
    if (state.composer_focused) tools_.paste_key(frame.channel_id, frame.desktop, tools);
    const bool menu_open = menu_.open_for(frame.channel_id);
    // A form belongs to the channel it was opened in; showing another channel drops it, and coming
    // back doesn't restore it.
    if (command_form_ && command_form_->channel != frame.channel_id) command_form_.reset();
    const bool form_open = command_form_.has_value();
    const bool keys_free = state.composer_focused && !ImGui::GetIO().KeyCtrl;
    // The pop-ups are offered the keys before the composer's own commands, the command list first
    // and the completion only if that list doesn't claim them. While a form is open the list gets
    // no commands to offer.
    slash_.route_keys(frame.channel_id, text, form_open ? nullptr : frame.slash_commands, keys_free);
    completion_.route_keys(frame.channel_id, keys_free && !slash_.has_keys());
    // Null unless the reply belongs to this channel, so the reply bar isn't shown elsewhere.
    // Escape below looks at frame.reply itself and therefore also takes back a reply from another
    // channel.
    std::optional<ReplyTarget>* reply =
        frame.reply && *frame.reply && (*frame.reply)->channel_id == frame.channel_id ? frame.reply : nullptr;
    if (state.composer_focused && !ImGui::GetIO().KeyCtrl && !menu_open) {
        // Escape takes back a reply first, whichever channel it was started in.
        if (frame.reply && *frame.reply && !editing && ui::key_pressed(ImGuiKey_Escape)) {
            // Consumed before the keys are read below, so that the same press isn't also taken for
            // a composer command.
            consume_key(ImGuiKey_Escape);
            frame.reply->reset();
            reply = nullptr;
        }
        const ComposerKeys keys{.enter = ui::key_pressed(ImGuiKey_Enter) || ui::key_pressed(ImGuiKey_KeyPadEnter),
                                .shift = ImGui::GetIO().KeyShift,
                                .up = ui::key_pressed(ImGuiKey_UpArrow),
                                .escape = ui::key_pressed(ImGuiKey_Escape)};
        switch (composer_command(keys, false, text.empty())) {
        case ComposerCommand::send:
            // Both Enter keys are consumed, whichever was pressed, because the field drawn later
            // in this frame would otherwise receive the press as well.
            consume_key(ImGuiKey_Enter);
            consume_key(ImGuiKey_KeyPadEnter);
            // The form is copied into the result and stays open; close_command_form() takes it
            // away.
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
            // The arrow is consumed only when there is a message to edit. Otherwise it stays
            // available to the field.
            if (const auto* own = newest_own_editable(frame.store, frame.channel_id)) {
                consume_key(ImGuiKey_UpArrow);
                result.actions.push_back(ChatAction{ChatAction::StartEdit{frame.channel_id, own->id}});
            }
            break;
        case ComposerCommand::mark_read:
            // Left in the input: a menu or pop-up drawn later closes on the same press.
            result.actions.push_back(ChatAction{ChatAction::MarkRead{frame.channel_id}});
            break;
        case ComposerCommand::line_break:
        case ComposerCommand::none: break;
        }
    }

    const float width = ImGui::GetContentRegionAvail().x - 2 * kComposerMargin;
    const std::size_t limit = message_limit(frame.store);
    // The limit is compared in UTF-16 units, not bytes or characters: "ab" followed by an emoji
    // outside the basic plane is 2 + 2 = 4 units.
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
        // Copied before a cancel could reset the form, so the result doesn't depend on it
        // afterwards.
        if (buttons.send) result.run_command = command_form_;
        if (buttons.cancel) command_form_.reset();
        ImGui::Dummy({0, 6});
    }
    // Remembered before the bar can drop the reply: the bar has been drawn by then, and the box
    // below it still needs matching corners in this frame.
    const bool reply_shown = reply != nullptr;
    if (reply_shown) {
        ImGui::SetCursorPosX(kComposerMargin - 8);
        if (reply_bar(**reply, frame.store, frame.palette, width + 16)) reply->reset();
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4);
    }
    ImGui::SetCursorPosX(kComposerMargin);
    tools_.schedule_bar(frame.channel_id, frame.palette, width);
    ImGui::SetCursorPosX(kComposerMargin);
    float field_top = 0, box_bottom = 0;
    {
        // The field's box, at the height the edit took in the last frame (a change discards the frame).
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float strip = attachment_strip_height(tools_.attachments().list(frame.channel_id).size(), width);
        // The box is at least 44 high and grows by the attachment strip. A one-line field 20 high
        // is stored as 36 and gets 44; a stored height of 100 gives 100.
        const float box_height = std::max(44.0f, state.field_height) + strip;
        // Under a reply bar the top corners are square, so that bar and box read as one shape.
        const ImDrawFlags corners = reply_shown ? ImDrawFlags_RoundCornersBottom : ImDrawFlags_RoundCornersAll;
        const ImVec2 box_min{at.x - 8, at.y - 4}, box_max{at.x + width + 8, at.y + box_height - 4};
        // Under a gradient theme the window's gradient shows through the box, lightly veiled.
        const ui::Color32 fill = frame.palette.gradient ? frame.palette.bg_hover : frame.palette.input_bg;
        ImGui::GetWindowDrawList()->AddRectFilled(box_min, box_max, ui::imgui(fill), 8.0f, corners);
        ImGui::GetWindowDrawList()->AddRect(box_min, box_max, ui::imgui(frame.palette.border), 8.0f, corners, 1.0f);
        // The same edge as box_max.y, but in the window's own coordinates, for the height measured
        // at the end. The box starts 4 above the cursor: a cursor at 100 and a box of 44 end at
        // 140.
        box_bottom = ImGui::GetCursorPosY() - 4 + box_height;
        tools_.strip(frame.channel_id, frame.palette, width);
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 8);
        field_top = ImGui::GetCursorPosY();
    }
    // The "+" (32 high) centred on the field's first row (20 high).
    ImGui::SetCursorPos({kComposerMargin - 4, field_top - 6});
    // Gets the permissions as an optional, so that a conversation isn't mistaken for a server
    // channel in which the user has no rights.
    tools_.plus_button(frame.channel_id, tools_permissions(frame.store, frame.channel_id),
                       threads_allowed(frame.store, frame.channel_id), frame.desktop, frame.palette, tools);
    ImGui::SetCursorPos({kComposerMargin + kPlusWidth, field_top});
    // Has to come before the field is drawn: the field would treat the same key as an edit of one
    // character and leave a broken emoji token in the text.
    const bool token_removed = state.composer_focused && remove_token_on_key(text, field_id);
    // The cursor must already be at the field, since both calls report that place for text input.
    // return_focus() handles a field the user clicked away from, automatic_focus() one that simply
    // has no keyboard yet.
    return_focus(frame, field_id, editing);
    automatic_focus(frame, field_id);
    ui::TextEditOptions options;
    options.multiline = true;
    // The composer's text follows the chat's font size.
    options.font = ui::default_font(std::clamp(prefs::CHAT_FONT_SIZE.load(), 12.0f, 24.0f));
    // Enter is the composer's own (send, or a pop-up's pick): the field breaks
    // the line only for Shift+Enter, so neither a pick nor a held Enter leaves one.
    options.enter_submits = true;
    // With effects on, the effects draw the letters over an invisible layout.
    const bool effects = frame.typing_effects.animation != 0 || frame.typing_effects.colour_mode != 0;
    options.layouter = [font = options.font, colour = effects ? ui::Color32::transparent() : options.colors.text](
                           std::string_view shown, float wrap) { return composer_layout(shown, font, colour, wrap); };
    const float send_room = frame.send_button ? kSendButtonWidth : 0.0f;
    // The field gets what the "+" button, the expression buttons, the apps button and the optional
    // send button leave. The buttons are placed further down with the same widths, so a change
    // here needs one there.
    options.width = width - kPlusWidth - kExpressionButtonsWidth - kAppsButtonWidth - send_room;
    // The placeholder is painted here rather than by the field: the field would lay
    // it out in the layouter's colour (the text's, or none under typing effects).
    const ui::TextEditOutput edit = ui::text_edit("composer", text, options);
    // While an input method is composing, the draft is still empty although letters are on the
    // screen; the placeholder would lie under them.
    if (text.empty() && (!edit.response.has_focus || ui::context().ime().text.empty()))
        paint_placeholder(edit, channel_hint(frame.store, frame.channel_id), options.font, frame.palette);
    // Kept for the next frame, whose key handling runs before its field is drawn.
    state.composer_focused = edit.response.has_focus;
    // A reply or an edit started elsewhere puts the keyboard here.
    if (std::exchange(messages.composer_focus, false))
        ui::focus_text_edit(edit.response.id);
    // Adds 8 above and 8 below the text; the next frame's box is drawn with this height.
    state.field_height = edit.response.height() + 16;
    if (edit.galley) field_overlays(frame, state, edit, text, result);
    // Passes in the caret kept from the last frame and keeps the one that comes back, so that the
    // caret doesn't come to rest inside an emoji's token text.
    state.caret = keep_caret_out_of_tokens(text, field_id, state.caret);
    if (token_removed && !result.discard_reason) result.discard_reason = "emoji removed";
    const ImVec2 window = ImGui::GetWindowPos();
    // The composer's rectangle on the screen as left, top, right and bottom, with the height from
    // the last frame. The pop-ups are placed by it, and a press outside it gives up the keyboard.
    const ImVec4 composer_frame{window.x + kComposerMargin - 8, top_on_screen, window.x + kComposerMargin + width + 8,
                                top_on_screen + state.composer_height};
    {
        const ImVec2 window_pos = ImGui::GetWindowPos();
        // Counted back from the right edge, so the buttons stay in place whether or not the send
        // button is shown at the end.
        const float buttons_left =
            window_pos.x + kComposerMargin + width - kExpressionButtonsWidth - kAppsButtonWidth - send_room;
        const ExpressionButtons buttons = expression_buttons({buttons_left, edit.response.min.y - 4}, frame.palette, frame.picker_tab);
        if (apps_button({buttons_left + kExpressionButtonsWidth, edit.response.min.y - 4}, frame.palette)) {
            tools.use_apps = true;
            slash_.forget_dismissal();
        }
        if (frame.send_button &&
            send_button({buttons_left + kExpressionButtonsWidth + kAppsButtonWidth + 8, edit.response.min.y - 6}, 32,
                        !util::trim_white_space(text).empty())) {
            // As Enter does: the command form runs, else the text goes (an edit open in its row stays open).
            if (command_form_) result.run_command = command_form_;
            else send(frame, state, text, result);
            if (!result.discard_reason) result.discard_reason = "composer text sent";
        }
        result.composer_rect = ui::expression::Rect{composer_frame.x, composer_frame.y, composer_frame.z, composer_frame.w};
        result.expression_buttons = buttons.rect;
        result.open_picker = buttons.pressed;
    }
    if (frame.slash_commands && !command_form_)
        if (auto chosen = slash_.show(frame.channel_id, text, field_id, *frame.slash_commands, composer_frame, frame.palette)) {
            // The form's bar is drawn above the field, a place this frame has already passed, so
            // it appears with the next frame; hence the discard reason.
            command_form_ = CommandForm{frame.channel_id, std::move(*chosen), {}};
            if (!result.discard_reason) result.discard_reason = "command chosen";
        }
    if (edit.response.secondary_clicked) {
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        std::optional<SpellTarget> target;
        // Looks for a misspelled word under the pointer and keeps its byte range with a copy of
        // the word. Anywhere else the menu opens without a target.
        if (edit.galley && prefs::SPELLCHECK.load())
            if (const auto range = range_under(*edit.galley, edit.galley_pos, pointer, text, spellcheck::misspelled_ranges(text)))
                target = SpellTarget{range->start, range->end, text.substr(range->start, range->end - range->start)};
        menu_.open(frame.channel_id, pointer, std::move(target));
        ui::focus_text_edit(field_id);
    }
    const bool menu_changed = menu_.show(frame.channel_id, text, field_id, frame.desktop, frame.palette, tools);
    if (menu_changed && !result.discard_reason) result.discard_reason = "composer text changed";
    result.toggle_spellcheck = menu_.take_spellcheck_toggle();
    // Follows the menu, which can ask for a paste, and precedes the check of tools.text_changed,
    // so that what the paste reports still counts in this frame.
    if (tools.paste_requested) tools_.request_paste(frame.channel_id, frame.desktop, tools);
    if (tools.use_apps) {
        slash_.forget_dismissal();
        // The slash replaces the whole draft, and the caret goes behind it, at position 1.
        // Forgetting the earlier dismissal lets the command list open again for it.
        text = "/";
        if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->set_cursor(1);
        ui::focus_text_edit(field_id);
    }
    if (tools.text_changed || tools.use_apps) {
        if (!result.discard_reason) result.discard_reason = "composer text changed";
    }
    result.open_poll = tools.open_poll;
    result.custom_schedule = tools.custom_schedule;
    result.create_thread = tools.create_thread;
    result.waiting_for_desktop = tools.waiting_for_desktop;
    for (auto& toast : tools.toasts) result.toasts.push_back(std::move(toast));
    auto completed = completion_.show(frame.store, frame.channel_id, text, field_id, composer_frame, frame.palette,
                                      command_form_.has_value());
    result.member_search = std::move(completed.member_search);
    result.used_emoji = std::move(completed.used_emoji);
    if (completed.text_changed && !result.discard_reason) result.discard_reason = "composer text completed";
    // Typed, pasted (from the keyboard or the menu) or completed text alike tells the service.
    const bool text_changed = edit.response.changed || tools.text_changed || menu_changed || completed.text_changed;
    // typing_notices_ decides from the text, the time and the user's setting whether this change
    // is worth a notice, so not each keystroke results in one.
    if (text_changed && typing_notices_.text_changed(frame.channel_id, text, frame.store.clocks.monotonic(),
                                                                 frame.allow_typing))
        result.typing = frame.channel_id;
    // ":smile:" turns into its emoji as its closing colon is typed.
    if (edit.response.changed)
        if (auto done = complete_shortcode(text, edit.cursor, server_emoji_tokens(frame.store, frame.channel_id))) {
            text = std::move(done->text);
            // The replacement can differ in length from the typed code, ":smile:" being seven
            // characters, so the old caret position no longer fits and the one worked out with the
            // new text is set.
            if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->set_cursor(done->caret);
            if (!result.discard_reason) result.discard_reason = "shortcode replaced";
        }
    // A press elsewhere lets the keyboard go; typing brings it back.
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
                         ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    if (pressed && ImGui::IsMousePosValid(&pointer) &&
        !(pointer.x >= composer_frame.x && pointer.x < composer_frame.z && pointer.y >= composer_frame.y &&
          pointer.y < composer_frame.w) && !menu_.open_for(frame.channel_id)) {
        // Remembers that the user left the field on purpose. This keeps automatic_focus() from
        // taking the keyboard straight back and leaves it to return_focus() to wait for typing.
        focus_request_ = frame.channel_id;
        if (ui::context().focused_edit() == field_id) ui::context().set_focused_edit(std::nullopt);
    } else if (edit.response.has_focus || (focus_request_ && *focus_request_ != frame.channel_id)) {
        // The wait ends when the field has the keyboard again or another channel is shown, so the
        // new channel's field can take the focus by itself.
        focus_request_.reset();
    }
    // Measured to the box's bottom (the "+" and the field lie inside it), with the margin below it.
    const float used = std::max(ImGui::GetCursorPosY(), box_bottom) - top + kComposerMargin / 2;
    // Differences of up to half a unit are ignored, so rounding doesn't discard frame after frame:
    // 60.3 against 60 changes nothing, 80 against 60 is stored and used by the next list.
    if (std::abs(used - state.composer_height) > 0.5f) {
        state.composer_height = used;
        if (!result.discard_reason) result.discard_reason = "chat height changed";
    }
    // Painted after the field because it lies in the strip above the composer that the message
    // list left free.
    typing_line(frame, top_on_screen, result);
}

void ChatView::return_focus(const ChatFrame& frame, ImGuiID field_id, bool editing) {
    // Acts only for a field the user clicked away from in this channel, and not while a message is
    // being edited or another field has the keyboard.
    if (focus_request_ != frame.channel_id || editing || ui::context().focused_edit()) return;
    // Typing brings the keyboard back: the window keeps text input on for it,
    // also while something in front holds the keyboard (what is typed as the
    // cover goes is kept for the field).
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::context().note_waiting_field({at.x, at.y, at.x + 1, at.y + 20});
    if (frame.keyboard_elsewhere || !ui::text_typed_this_frame()) return;
    // The request is cleared together with the focus; leaving it set would keep automatic_focus()
    // off this channel.
    focus_request_.reset();
    ui::focus_text_edit(field_id);
}

void ChatView::automatic_focus(const ChatFrame& frame, ImGuiID field_id) {
    // Doesn't take the keyboard from another field, nor back from a user who clicked away from
    // this one.
    if (ui::context().focused_edit() || focus_request_ == frame.channel_id) return;
    const auto& messages = frame.message_state;
    // An edit in any channel, an open message menu or the reaction picker needs the keyboard
    // itself.
    if (messages.edit || messages.message_menu || messages.reaction_picker) return;
    // The field takes the keyboard once nothing in front holds it; text input
    // stays on meanwhile, so that what is typed as the cover goes is not lost.
    if (!frame.keyboard_elsewhere) {
        ui::focus_text_edit(field_id);
        return;
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::context().note_waiting_field({at.x, at.y, at.x + 1, at.y + 20});
}

// Paints over the finished field in layers: the effect letters first, then the emoji pictures,
// then the spelling marks.
void ChatView::field_overlays(const ChatFrame& frame, ChannelState& state, const ui::TextEditOutput& edit,
                              const std::string& text, ChatFrameResult& result) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    // The overlap of the current clip and the field, so that scrolled text doesn't show outside
    // either.
    const ImVec4 clip{std::max(clip_min.x, edit.response.min.x), std::max(clip_min.y, edit.response.min.y),
                      std::min(clip_max.x, edit.response.max.x), std::min(clip_max.y, edit.response.max.y)};
    // A 20-point emoji stands taller than a one-line field: up and down it
    // may reach as far as the composer shows.
    const ImVec4 emoji_clip{clip.x, clip_min.y, clip.z, clip_max.y};
    const TypingEffects& look = frame.typing_effects;
    std::function<ImVec2(std::size_t)> offset;
    // The order of these declarations matters: the lock is released before the shared state it
    // belongs to is let go. The lock is held to the end of the function, because fx points into
    // that state and the emoji offsets read it later.
    std::shared_ptr<typing_fx::SharedTypingFx> shared;
    std::optional<std::unique_lock<std::mutex>> held;
    typing_fx::TypingFxFrame fx;
    if (look.animation != 0 || look.colour_mode != 0) {
        if (!state.typing_fx) state.typing_fx = std::make_shared<typing_fx::SharedTypingFx>();
        shared = state.typing_fx;
        held.emplace(shared->lock);
        // Brings the state up to date with the text before painting, so that the glyph positions
        // asked for below match the current letters.
        shared->fx.update(text, frame.now_seconds);
        fx = {.now = frame.now_seconds,
              .state = &shared->fx,
              .colour_a = look.colour_a,
              .colour_b = look.colour_b,
              .animation = look.animation,
              .colour_mode = look.colour_mode,
              .colour_animation = look.colour_animation,
              .animate = frame.window_focused && ui::animation::images_allowed()};
        std::vector<typing_fx::TokenRange> tokens;
        // The emoji tokens are handed over as ranges, since they are drawn as pictures further
        // down and not as letters.
        for (const auto& token : composer_emoji_tokens(text)) tokens.emplace_back(token.start, token.length);
        list.PushClipRect({clip.x, clip.y}, {clip.z, clip.w}, true);
        typing_fx::paint(fx, list, *edit.galley, edit.galley_pos, tokens, frame.palette.text_normal);
        list.PopClipRect();
        // The rule chooses between an immediate redraw, ordinary animation and none, so a still
        // field doesn't keep the frames running.
        switch (typing_fx::redraw_rule(fx, text.empty(), frame.window_focused, edit.response.has_focus)) {
        case typing_fx::Redraw::now: result.redraw_now = true; break;
        case typing_fx::Redraw::soon: result.animating = true; break;
        case typing_fx::Redraw::none: break;
        }
        // Lets the emoji pictures move with the letters around them. It refers to fx and so must
        // not be used beyond this function. Without effects offset stays empty.
        offset = [&fx](std::size_t i) {
            const typing_fx::Motion m = typing_fx::glyph_motion(fx, i);
            return ImVec2{m.dx, m.dy};
        };
    }
    paint_composer_emoji(list, *edit.galley, edit.galley_pos, text, emoji_clip, frame.palette.text_normal, offset);
    if (!prefs::SPELLCHECK.load()) return;
    // The word being typed is not marked while the caret is in it.
    const bool typing_here = edit.response.has_focus && frame.window_focused;
    // The caret counts characters while the spelling ranges count bytes: behind "é" the caret is
    // at 1 but the byte offset is 2.
    const auto skip = typing_here ? std::optional(ui::byte_offset(text, edit.cursor)) : std::nullopt;
    paint_misspelling_squiggles(list, *edit.galley, edit.galley_pos, text, spellcheck::misspelled_ranges(text, skip), clip);
}

void ChatView::typing_line(const ChatFrame& frame, float composer_top, ChatFrameResult& result) {
    const auto entries = frame.store.typing.find(frame.channel_id);
    if (entries == frame.store.typing.end()) return;
    const std::vector<std::string> names = typing_names(entries->second, frame.store.clocks.monotonic());
    // Set even when no line is drawn, as long as the store has entries for the channel, so the
    // caller knows when the names have to be looked at again.
    result.typing_expires_in = next_typing_expiry(entries->second, frame.store.clocks.monotonic());
    const std::vector<TypingRun> runs = typing_line_runs(names);
    if (runs.empty()) return;
    result.animating = ui::animation::images_allowed();
    const float left = ImGui::GetWindowPos().x + kComposerMargin - 8;
    // Without animation the time passed is a constant 0, which keeps the line still from frame to
    // frame.
    paint_typing_line(*ImGui::GetWindowDrawList(), left, composer_top, ImGui::GetWindowWidth() - 2 * kComposerMargin, runs,
                      frame.palette, result.animating ? frame.now_seconds : 0.0);
}

}  // namespace kestrava::chat
