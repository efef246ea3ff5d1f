#include "hosts/mentions_inbox_view.hpp"

#include <span>

#include "hosts/pins_popup_view.hpp"
#include "hosts/popup_card.hpp"
#include "i18n/i18n.hpp"
#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "util/overloaded.hpp"
#include "ui/flow.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Message;
using ui::Color32;

constexpr std::string_view kInboxGlyph = "\uE715";
constexpr float kListMargin = 16.0f;
constexpr float kListWidth = kInboxWidth - 2 * kListMargin;
constexpr float kCardPadding = 12.0f;

using ui::space;

void header(const style::Theme& theme, Color32 tab) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float bottom = at.y + kInboxHeaderHeight;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_icon_glyph(list, {at.x + 26, at.y + 33}, kInboxGlyph, 20, theme.header_primary);
    ui::paint_text(list, {at.x + 44, at.y + 33}, ui::Align2::left_center(), std::string(i18n::tr("Inbox")),
                   ui::family_font("bold", 20), theme.header_primary);
    ui::paint_text(list, {at.x + 16 + 52.8f, bottom - 13}, ui::Align2::center_center(),
                   std::string(i18n::tr("Mentions")), ui::family_font("bold", 14), tab);
    list.AddRectFilled({at.x + 16, bottom - 2}, {at.x + 121.6f, bottom}, ui::imgui(tab), 2);
    list.AddLine({at.x, bottom - 0.5f}, {at.x + kInboxWidth, bottom - 0.5f}, ui::imgui(theme.border));
    ImGui::Dummy({kInboxWidth, kInboxHeaderHeight});
}

void spinner(const style::Theme& theme) {
    space(20);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 centre{at.x + kListWidth / 2, at.y + 10};
    const float turn = static_cast<float>(ImGui::GetTime()) * 6.0f;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.PathArcTo(centre, 10, turn, turn + 4.5f, 24);
    list.PathStroke(ui::imgui(theme.interactive_normal), 0, 3);
    ImGui::Dummy({kListWidth, 20});
    space(36);
}

void empty_block(const style::Theme& theme) {
    space(32);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    list.AddCircleFilled({at.x + kListWidth / 2, at.y + 40}, 40, ui::imgui(Color32{19, 18, 17, 31}), 48);
    ui::paint_icon_glyph(list, {at.x + kListWidth / 2, at.y + 40}, kInboxGlyph, 32, theme.interactive_normal);
    ImGui::Dummy({kListWidth, 96});
    const auto text = ui::layout(std::string(i18n::tr("Nobody's mentioned you yet.")), ui::family_font("bold", 16),
                                 theme.header_primary, kListWidth);
    const ImVec2 text_at = ImGui::GetCursorScreenPos();
    ui::paint_galley(list, {text_at.x + (kListWidth - ui::galley_size(*text).x) / 2, text_at.y}, text);
    ImGui::Dummy({kListWidth, ui::galley_size(*text).y + 32});
}

// One mention inside its card, over its hover highlight; true when clicked.
bool mention_row(const InboxInput& input, const Message& message, float width) {
    const style::Theme& theme = input.theme;
    ImGui::PushID(static_cast<int>(message.id.get() & 0x7fffffff));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImDrawListSplitter splitter;  // the highlight goes beneath the text
    splitter.Split(&list, 2);
    splitter.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({at.x + 8, at.y + 6});
    ImGui::BeginGroup();
    if (input.message_body) input.message_body(message, width - 16);
    else message_card_text(message, {theme.header_primary, theme.text_normal, theme.text_muted}, at.x + width - 8);
    ImGui::EndGroup();
    const ImVec2 max{at.x + width, ImGui::GetItemRectMax().y + 6};
    const ui::Response r = ui::interact(at, max, ImGui::GetID("mention"), ui::Sense::click);
    splitter.SetCurrentChannel(&list, 0);
    if (r.hovered) list.AddRectFilled(at, max, ui::imgui(theme.bg_hover), 4);
    splitter.Merge(&list);
    ui::pointing_hand_on_hover(r);
    ImGui::SetCursorScreenPos({at.x, max.y});
    ImGui::Dummy({width, 0});
    ImGui::PopID();
    return r.clicked;
}

// One card of neighbouring mentions from a channel.
void group_card(const InboxInput& input, std::span<const Message> mentions, InboxOutput& out) {
    const style::Theme& theme = input.theme;
    const ui::CardStyle card{.fill = theme.bg_secondary, .outline = theme.border, .margin_x = kCardPadding,
                             .margin_y = kCardPadding};
    ui::framed_card(card, kListWidth, [&](float inner) {
        const std::string label = input.channel_label ? input.channel_label(mentions.front().channel_id) : std::string();
        ui::galley_widget(ui::layout_one_row(label, ui::family_font("bold", 14), theme.text_muted, inner));
        space(6);
        for (const Message& message : mentions)
            if (mention_row(input, message, inner)) out.jump = std::pair{message.channel_id, message.id};
    });
}

void mention_list(const InboxInput& input, InboxOutput& out) {
    const style::Theme& theme = input.theme;
    std::visit(util::Overloaded{
                   [&](const MentionsLoading&) { spinner(theme); },
                   [&](const std::string& error) {
                       ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kListWidth);
                       ui::wrapped(error, ui::default_font(14), theme.danger);
                       ImGui::PopTextWrapPos();
                       space(16);
                   },
                   [&](const std::vector<Message>& mentions) {
                       if (mentions.empty()) {
                           empty_block(theme);
                           return;
                       }
                       const auto groups = mention_groups(mentions);
                       for (std::size_t i = 0; i < groups.size(); ++i) {
                           if (i > 0) space(16);
                           ImGui::PushID(static_cast<int>(i));
                           group_card(input, std::span(mentions).subspan(groups[i].begin, groups[i].end - groups[i].begin),
                                      out);
                           ImGui::PopID();
                       }
                       space(16);
                   },
               },
               input.content);
}

}  // namespace

InboxOutput inbox_popup(ImVec2 corner, const InboxInput& input) {
    InboxOutput out;
    const style::Theme& theme = input.theme;
    const auto response = ui::popup_area("mentions_inbox", {corner.x - kInboxWidth, corner.y}, [&] {
        popup_card(kInboxWidth, theme.bg_surface, Color32{0, 0, 0, 61}, [&](ImVec2 origin) {
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            header(theme, input.tab_colour);
            ui::ScrollAreaOptions scroll;
            scroll.max_height = input.max_list_height;
            scroll.width = kInboxWidth;
            ui::scroll_area("mentions_list", scroll, [&] {
                space(kListMargin);
                ImGui::SetCursorScreenPos({origin.x + kListMargin, ImGui::GetCursorScreenPos().y});
                ImGui::BeginGroup();
                mention_list(input, out);
                ImGui::EndGroup();
        });
        ImGui::PopStyleVar();
        });
    });
    out.rect = {response.min.x, response.min.y, response.max.x, response.max.y};
    return out;
}

}  // namespace kestrava::hosts
