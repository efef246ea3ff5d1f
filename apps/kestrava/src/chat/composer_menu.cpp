#include "chat/composer_menu.hpp"

#include <algorithm>

#include "chat/composer_popups.hpp"
#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::chat {

using discord::model::Id;

MenuEdit apply_menu_action(std::string_view text, std::size_t from, std::size_t to, ComposerMenuAction action,
                           std::optional<std::string_view> pasted) {
    const std::size_t count = ui::char_count(text);
    from = std::min(from, count);
    to = std::min(std::max(from, to), count);
    const std::size_t begin = ui::byte_offset(text, from), end = ui::byte_offset(text, to);
    MenuEdit edit{std::string(text), to, std::nullopt};
    switch (action) {
    case ComposerMenuAction::copy:
        if (from != to) edit.copied = std::string(text.substr(begin, end - begin));
        break;
    case ComposerMenuAction::cut:
        if (from == to) break;
        edit.copied = std::string(text.substr(begin, end - begin));
        edit.text.erase(begin, end - begin);
        edit.caret = from;
        break;
    case ComposerMenuAction::paste:
        if (!pasted) break;
        edit.text.replace(begin, end - begin, *pasted);
        edit.caret = from + ui::char_count(*pasted);
        break;
    }
    return edit;
}

void ComposerMenu::open(Id channel, ImVec2 at) {
    channel_ = channel;
    at_ = at;
    frames_open_ = 0;
}

bool ComposerMenu::show(Id channel, std::string& text, ImGuiID field_id, const DesktopFiles& desktop,
                        const ui::Palette& palette, ToolsOutcome& outcome) {
    if (channel_ != channel) return false;
    ui::TextEditState* field = ui::text_edit_state(field_id);
    const std::size_t count = ui::char_count(text);
    std::size_t from = count, to = count;
    if (field) {
        from = std::min(std::min(field->cursor(), field->anchor()), count);
        to = std::min(std::max(field->cursor(), field->anchor()), count);
    }
    const bool selection = from != to;
    std::optional<ComposerMenuAction> chosen;
    const ui::Response menu = ui::popup_area("composer_menu", at_, [&] {
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.ChannelsSplit(2);
        list.ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos({top.x + 6, top.y + 6});
        ImGui::BeginGroup();
        const auto item = [&](std::string_view label, bool enabled, ComposerMenuAction action) {
            if (ui::menu_item(palette, std::nullopt, label, std::nullopt, false, enabled).clicked && enabled)
                chosen = action;
        };
        item(i18n::tr("Cut"), selection, ComposerMenuAction::cut);
        item(i18n::tr("Copy"), selection, ComposerMenuAction::copy);
        item(i18n::tr("Paste"), true, ComposerMenuAction::paste);
        ImGui::EndGroup();
        const ImVec2 size = ImGui::GetItemRectSize();
        list.ChannelsSetCurrent(0);
        list.AddRectFilled(top, {top.x + size.x + 12, top.y + size.y + 12}, ui::imgui(palette.bg_floating), 6.0f);
        list.ChannelsMerge();
    });
    ++frames_open_;
    const bool escape = consume_key(ImGuiKey_Escape);
    const bool outside = frames_open_ > 2 && (ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1)) && !menu.hovered;
    bool changed = false;
    if (chosen) {
        std::optional<std::string> pasted;
        if (*chosen == ComposerMenuAction::paste && desktop.read_clipboard) {
            // The desktop's answer comes later: files attach, text replaces the selection.
            outcome.paste_requested = true;
        } else {
            if (*chosen == ComposerMenuAction::paste) pasted = ui::clipboard::text();
            MenuEdit edit = apply_menu_action(text, from, to, *chosen, pasted);
            if (edit.copied) ui::clipboard::set_text(*edit.copied);
            changed = edit.text != text;
            if (changed) {
                text = std::move(edit.text);
                if (field) field->set_cursor(edit.caret);
            }
        }
    }
    if (chosen || escape || outside) {
        channel_.reset();
        ui::focus_text_edit(field_id);
    }
    return changed;
}

}  // namespace kestrava::chat
