#include "chat/automod_cards.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "chat/message_names.hpp"
#include "chat/message_text.hpp"
#include "chat/system_lines.hpp"
#include "content/markup_text.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/relative_time.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::Embed;
using discord::model::Message;

constexpr std::uint64_t kManageGuild = 32;
constexpr float kNoticeMaxWidth = 520;

CardStyle notice_style(const BodyContext& body) { return {.fill = body.palette.bg_secondary, .margin_x = 12, .margin_y = 12}; }

void blocked_card(const BodyContext& body, const Message& message, const Embed& embed) {
    const discord::model::Channel* channel = nullptr;
    if (const auto id = embed_field(embed, "channel_id").and_then(parse_decimal)) {
        if (const auto found = body.store.channels.find(Id(*id)); found != body.store.channels.end())
            channel = &found->second;
    }
    ui::paint_icon_glyph(*ImGui::GetWindowDrawList(),
                         {ImGui::GetCursorScreenPos().x + 7, ImGui::GetCursorScreenPos().y + 9}, "\uEA18", 14,
                         body.palette.text_muted);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 18);
    ui::label(channel ? i18n::tr_args("AutoMod has blocked a message in #{channel}", {{"channel", body.store.channel_title(*channel)}})
                      : std::string(i18n::tr("AutoMod has blocked a message")),
              ui::default_font(14.0f), body.palette.text_muted);
    framed_card(notice_style(body), std::min(body.width, kNoticeMaxWidth + 24), [&](float inner) {
        if (embed.description && !embed.description->empty()) {
            content::MarkupStyle style;
            style.size = prefs::CHAT_FONT_SIZE.load();
            style.color = body.palette.text_normal;
            // The blocked words read as message text: mentions and links in them act.
            const i18n::Clock clock{i18n::system_clock().zone,
                                    std::chrono::floor<std::chrono::seconds>(body.services.now())};
            message_text_sized(body_text_context(body, clock), message, *embed.description, style, inner, false);
        }
        std::vector<std::string> details;
        if (const auto rule = embed_field(embed, "rule_name"); rule && !rule->empty())
            details.push_back(i18n::tr_args("Rule: {rule}", {{"rule", *rule}}));
        if (const auto keyword = embed_field(embed, "keyword"); keyword && !keyword->empty())
            details.push_back(i18n::tr_args("Keyword: {keyword}", {{"keyword", *keyword}}));
        if (const auto seconds = embed_field(embed, "timeout_duration").and_then(parse_decimal))
            details.push_back(i18n::tr_args("Timed out for {duration}", {{"duration", timeout_text(*seconds)}}));
        if (details.empty()) return;
        std::string line;
        for (const auto& detail : details) line += (line.empty() ? "" : "  •  ") + detail;
        ImGui::Dummy({0, 4});
        ui::galley_widget(ui::layout(line, ui::default_font(12.5f), body.palette.text_muted, inner));
    });
}

std::optional<std::string> alert_time(const BodyContext& body, const Message& message, const Embed& embed) {
    auto at = embed_field(embed, "raid_datetime").and_then([](std::string_view t) { return i18n::parse_rfc3339(t); });
    if (!at) at = i18n::parse_rfc3339(message.timestamp);
    if (!at) return std::nullopt;
    const auto now = std::chrono::floor<std::chrono::seconds>(body.services.now());
    return ui::relative_time((*at - now).count());
}

void alert_card(const BodyContext& body, const Message& message, const Embed& embed) {
    const std::string type(embed_field(embed, "notification_type").value_or(""));
    const AlertWords words = automod_alert_words(type);
    const auto time = alert_time(body, message, embed);
    const auto guild = message_guild(body.store, message);
    framed_card(notice_style(body), std::min(body.width, kNoticeMaxWidth + 24), [&](float inner) {
        const ui::Response cell = ui::allocate({16, 16}, ui::Sense::hover);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 c = cell.center();
        const ImU32 danger = ui::imgui(body.palette.danger);
        list.AddCircle(c, 6.5f, danger, 0, 2);
        list.AddLine({c.x - 4.5f, c.y + 4.5f}, {c.x + 4.5f, c.y - 4.5f}, danger, 2);
        ImGui::SameLine(0, 6);
        ui::label(words.title, ui::default_font(15.0f), body.palette.header_primary);
        if (time) ui::label(*time, ui::default_font(12.0f), body.palette.text_muted);
        std::string description = words.description.value_or(type);
        std::replace(description.begin(), description.end(), '_', ' ');
        if (!description.empty())
            ui::galley_widget(ui::layout(description, ui::default_font(14.0f), body.palette.text_normal, inner));
        if (!guild || !(body.store.guild_permissions(*guild) & kManageGuild)) return;
        ImGui::Dummy({0, 3});
        const auto button = [&](std::string_view label, bool clear, bool first) {
            if (!first) ImGui::SameLine(0, 8);
            const auto font = ui::default_font(13.0f);
            const ImVec2 size{ui::measure(label, font).x + 24, 28};
            const ui::Response r = ui::allocate(size, ui::Sense::click, widget_id(label, message.id.value));
            ui::pointing_hand_on_hover(r);
            ImDrawList& draw = *ImGui::GetWindowDrawList();
            draw.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? Color32{25, 24, 23, 41} : kCardOutline), 6.0f);
            ui::paint_box_label(draw, r.min, r.max, std::string(label), font, body.palette.header_primary, 6);
            if (r.clicked) body.actions.push_back({ChatAction::RaidAction{*guild, clear}});
        };
        const bool mention_raid = type == "mention_raid";
        if (mention_raid) button(i18n::tr("Remove Restrictions"), true, true);
        button(i18n::tr("Configure Settings"), false, !mention_raid);
    });
}

}  // namespace

bool automod_card(const BodyContext& body, const Message& message) {
    if (message.embeds.empty()) return false;
    const Embed& embed = message.embeds.front();
    if (embed.type == "auto_moderation_message") blocked_card(body, message, embed);
    else if (embed.type == "auto_moderation_notification") alert_card(body, message, embed);
    else return false;
    return true;
}

void poll_result_card(const BodyContext& body, const Message& message) {
    const PollResultFigures figures = poll_result_figures(message);
    const ui::Response card = ui::allocate({std::min(body.width, 380.0f), 56}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(card.min, card.max, ui::imgui(body.palette.bg_secondary), 8.0f);
    list.AddRect(card.min, card.max, ui::imgui(kCardOutline), 8.0f);
    std::string first = std::string(i18n::tr("There was no winner"));
    if (figures.has_winner())
        first = figures.victor_emoji ? *figures.victor_emoji + " " + *figures.victor_text : *figures.victor_text;
    const ImVec4 line = ui::paint_text_with_emoji(list, first, ui::family_font("bold", 14.0f), body.palette.header_primary,
                                                  card.min.x + 14, card.min.y + 19);
    if (figures.has_winner()) {
        const ImVec2 disc{line.z + 10, card.min.y + 19};
        list.AddCircleFilled(disc, 7, IM_COL32(76, 181, 155, 255));
        ui::paint_icon_glyph(list, disc, "\uE73E", 8, Color32::white());
    }
    ui::paint_text(list, {card.min.x + 14, card.min.y + 38}, ui::Align2::left_center(), poll_result_detail(figures),
                   ui::default_font(12.5f), body.palette.text_muted);
    if (!message.message_reference || !message.message_reference->message_id) return;
    // 86 wide, or wider where the language's words need it.
    const std::string view_label(i18n::tr("View Poll"));
    const ui::FontId view_font = ui::family_font("bold", 14.0f);
    const float view_width = std::max(86.0f, ui::measure(view_label, view_font).x + 24);
    const ImVec2 min{card.max.x - 12 - view_width, card.center().y - 16};
    const ui::Response view = ui::interact(min, {min.x + view_width, min.y + 32}, widget_id("view_poll", message.id.value),
                                           ui::Sense::click);
    ui::pointing_hand_on_hover(view);
    list.AddRectFilled(view.min, view.max, ui::imgui(style::gray_alpha(view.hovered ? 0.24f : 0.14f)), 8.0f);
    ui::paint_box_label(list, view.min, view.max, view_label, view_font, body.palette.header_primary, 8);
    if (view.clicked)
        body.actions.push_back({ChatAction::JumpToMessage{message.channel_id, *message.message_reference->message_id}});
}

}  // namespace kestrava::chat
