#include "chat/unread_marker.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include <date/tz.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Message;

namespace {

constexpr ondrel::Color32 kBarFill{196, 81, 31, 255};
constexpr ondrel::Color32 kBarOutline{19, 18, 17, 31};
constexpr ondrel::Color32 kButtonHover{25, 24, 23, 41};
constexpr std::int64_t kIdEpochMs = 1'420'070'400'000;

bool unread(const Message& message, Id last_read, std::optional<Id> me, const HiddenAuthors* hidden) {
    return message.id > last_read && !(me && message.author.id == *me) && !chat::hidden(hidden, message);
}

i18n::ZonedMoment created_at(Id id, const i18n::Clock& clock) {
    const std::chrono::sys_seconds instant{
        std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds((static_cast<std::int64_t>(id.get() >> 22)) + kIdEpochMs))};
    const std::chrono::seconds offset = clock.zone ? clock.zone->get_info(instant).offset : std::chrono::seconds{0};
    return {instant, offset};
}

std::chrono::sys_days local_day(const i18n::ZonedMoment& moment) {
    return std::chrono::floor<std::chrono::days>(moment.instant + moment.offset);
}

}  // namespace

std::optional<Id> first_unread(const MessageList& list, Id last_read, std::optional<Id> me, const HiddenAuthors* hidden) {
    const auto found = std::ranges::find_if(list.messages,
                                            [&](const Message& message) { return unread(message, last_read, me, hidden); });
    return found == list.messages.end() ? std::nullopt : std::optional(found->id);
}

std::optional<std::string> new_messages_text(const MessageList& list, Id last_read, std::optional<Id> me,
                                             const i18n::Clock& clock, const HiddenAuthors* hidden) {
    const auto count =
        std::ranges::count_if(list.messages, [&](const Message& m) { return unread(m, last_read, me, hidden); });
    if (count == 0) return std::nullopt;
    const bool more_than_loaded = list.has_more && !list.messages.empty() && last_read < list.messages.front().id;
    const Id since = more_than_loaded ? last_read : *first_unread(list, last_read, me, hidden);
    const i18n::ZonedMoment moment = created_at(since, clock);
    const std::string time = i18n::format_date_time(moment, i18n::short_time_pattern());
    const std::chrono::sys_days day = local_day(moment);
    const std::chrono::seconds now_offset =
        clock.zone ? clock.zone->get_info(clock.now).offset : std::chrono::seconds{0};
    if (day == local_day({clock.now, now_offset}))
        return i18n::tr_count(more_than_loaded ? i18n::marked("{count}+ new messages since {time}")
                                               : i18n::marked("{count} new messages since {time}"),
                              "count", count, {{"time", time}});
    const std::string date = i18n::format_date_time(moment, i18n::localize_date_pattern("%-d %B %Y", day));
    const std::string_view key = more_than_loaded ? i18n::marked("{count}+ new messages since {time} on {date}")
                                                  : i18n::marked("{count} new messages since {time} on {date}");
    return i18n::tr_count(key, "count", count, {{"time", time}, {"date", date}});
}

bool divider_seen(float divider_y, float visible_top, bool at_bottom) {
    return !at_bottom && visible_top <= divider_y + 8.0f - kNewMessagesBarHeight;
}

void new_messages_bar(const std::string& text, ImVec2 min, ImVec2 max, Id channel_id,
                      std::vector<content::ChatAction>& actions) {
    auto& draw = *ImGui::GetWindowDrawList();
    const float cy = (min.y + max.y) / 2;
    const std::string label(i18n::tr("Mark As Read"));
    const auto label_font = ui::family_font("bold", 13.33f);
    const ImVec2 label_size = ui::measure(label, label_font);
    const ImVec2 button_min{max.x - 17 - (label_size.x + 40), cy - 13}, button_max{max.x - 17, cy + 13};
    const ui::Response button = ui::interact(button_min, button_max, ImGui::GetID("mark_read"), ui::Sense::click);
    const ui::Response left = ui::interact({min.x + 17, min.y + 1}, {button_min.x, max.y - 1}, ImGui::GetID("jump_unread"),
                                           ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    ui::pointing_hand_on_hover(left);
    const bool held = (button.hovered || left.hovered) && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (!held) {
        draw.AddRectFilled({min.x, min.y + 2}, {max.x, max.y + 2}, ui::imgui(ondrel::Color32{0, 0, 0, 10}), 8);
        draw.AddRectFilled({min.x, min.y + 1}, {max.x, max.y + 1}, ui::imgui(ondrel::Color32{0, 0, 0, 51}), 8);
    }
    draw.AddRectFilled(min, max, ui::imgui(kBarFill), 8);
    draw.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, ui::imgui(kBarOutline), 8);
    if (button.hovered) draw.AddRectFilled(button_min, button_max, ui::imgui(kButtonHover), 8);
    const float p = held ? 1.0f : 0.0f;
    const auto white = ondrel::Color32::white();
    ui::paint_text(draw, {button_min.x + 8, cy + p}, ui::Align2::left_center(), label, label_font, white);
    ui::paint_check_mark(draw, {button_max.x - 16, cy - 1 + p}, white);
    const float room = std::max(button_min.x - (min.x + 17) - 12, 0.0f);
    ui::paint_galley(draw, {min.x + 21, cy - 8 + p},
                     ui::layout_one_row(text, ui::family_font("medium", 13.33f), white, room));
    if (left.clicked) actions.push_back(ChatAction{ChatAction::JumpToFirstUnread{channel_id}});
    if (button.clicked) actions.push_back(ChatAction{ChatAction::MarkRead{channel_id}});
}

}  // namespace kestrava::chat
