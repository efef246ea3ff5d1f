#include "hosts/conversation_dialogs.hpp"

#include <imgui/imgui.h>

#include <utility>

namespace kestrava::hosts {
namespace {

std::uint64_t gui_pass() { return ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0; }

}  // namespace

void ConversationDialogs::open_poll(discord::model::Id channel) {
    content::PollForm fresh;
    fresh.channel_id = channel;
    poll = std::move(fresh);
}

void ConversationDialogs::open_poll_emoji(std::size_t answer, float x, float y) {
    poll_emoji = PollEmojiPopup{.answer = answer, .x = x + 8, .y = y - 200, .search = {}, .opened_pass = gui_pass()};
}

void ConversationDialogs::open_custom_schedule(discord::model::Id channel, date::local_seconds now) {
    const LocalChoice choice = custom_schedule_default(now);
    schedule = ScheduleDialog{.channel_id = channel, .minutes = choice.minutes, .day = choice.day};
}

void ConversationDialogs::open_new_thread(discord::model::Id channel) {
    new_thread = hosts::NewThreadState{.name = {}, .message = {}, .channel = channel};
}

void ConversationDialogs::toggle_threads_popup(discord::model::Id channel, float right, float top) {
    if (threads && threads->channel_id == channel) {
        threads.reset();
        return;
    }
    threads = hosts::ThreadsPopup{.channel_id = channel, .x = right, .y = top, .opened_pass = gui_pass()};
}

void ConversationDialogs::toggle_mentions_inbox(float right, float top, const backend::CommandSender& commands) {
    if (mentions) {
        mentions.reset();
        return;
    }
    mentions = hosts::MentionsPopup{.x = right, .y = top, .opened_pass = gui_pass()};
    commands.send({backend::Command::LoadMentions{}});
}

void ConversationDialogs::open_pins_popup(discord::model::Id channel, const backend::CommandSender& commands) {
    hosts::PinsPopup popup{.channel = channel};
    if (pins_button_rect) {
        popup.x = pins_button_rect->x1 + 5;
        popup.y = (pins_button_rect->y0 + pins_button_rect->y1) / 2 + 24 + 8;
    } else if (ImGui::GetCurrentContext()) {
        popup.x = ImGui::GetIO().DisplaySize.x - 8;
        popup.y = 48 + 40;
    }
    popup.opened_pass = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    pins = std::move(popup);
    commands.send({backend::Command::LoadPins{.channel_id = channel}});
}

void ConversationDialogs::take_pins(backend::Event::PinsLoaded& loaded) {
    if (!pins || pins->channel != loaded.channel_id) return;
    if (loaded.result) pins->content = std::move(*loaded.result);
    else pins->content = std::move(loaded.result.error().text);
}

void ConversationDialogs::take_mentions(backend::Event::MentionsLoaded& loaded) {
    // The inbox closed meanwhile: the answer is dropped.
    if (!mentions) return;
    if (loaded.result) mentions->content = std::move(*loaded.result);
    else mentions->content = std::move(loaded.result.error().text);
}

}  // namespace kestrava::hosts
