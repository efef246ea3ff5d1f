#include "chat/composer_menu.hpp"

#include <algorithm>

#include "chat/composer_popups.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "spellcheck/spellcheck.hpp"
#include "ui/context.hpp"
#include "ui/text.hpp"
#include "ui/buttons.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Id;

namespace {

constexpr float kMenuWidth = 188.0f;

// The switch's box at the entry's right end: filled with the check while on.
void spellcheck_box(ImDrawList& list, ImVec2 centre, bool on, const ui::Palette& palette) {
    const ImVec2 min{centre.x - 9, centre.y - 9}, max{centre.x + 9, centre.y + 9};
    if (!on) {
        list.AddRect(min, max, ui::imgui(palette.interactive_normal), 4.0f, 0, 1.0f);
        return;
    }
    list.AddRectFilled(min, max, ui::imgui(palette.accent), 4.0f);
    ui::paint_text(list, centre, ui::Align2::center_center(), "\uE73E", ui::family_font("icons", 12.0f),
                   ui::Color32::white());
}

}  // namespace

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
    case ComposerMenuAction::add_to_dictionary:
    case ComposerMenuAction::toggle_spellcheck:
    case ComposerMenuAction::replace: break;
    }
    return edit;
}

std::optional<SpellTarget> still_valid(const std::optional<SpellTarget>& target, std::string_view text) {
    if (!target || target->start > target->end || target->end > text.size()) return std::nullopt;
    if (!util::utf8_is_boundary(text, target->start) || !util::utf8_is_boundary(text, target->end)) return std::nullopt;
    if (text.substr(target->start, target->end - target->start) != target->word) return std::nullopt;
    return target;
}

MenuEdit replace_word(std::string_view text, const SpellTarget& target, std::string_view suggestion) {
    MenuEdit edit{std::string(text), 0, std::nullopt};
    edit.text.replace(target.start, target.end - target.start, suggestion);
    edit.caret = ui::char_count(text.substr(0, target.start)) + ui::char_count(suggestion);
    return edit;
}

void ComposerMenu::open(Id channel, ImVec2 at, std::optional<SpellTarget> target) {
    channel_ = channel;
    at_ = at;
    frames_open_ = 0;
    target_ = std::move(target);
    if (target_) spellcheck::request_suggestions(target_->word);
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
    const std::optional<SpellTarget> target = still_valid(target_, text);
    std::optional<ComposerMenuAction> chosen;
    std::string suggestion;
    // Opened near the window's bottom edge, the menu goes up from the pointer.
    const ui::Response menu = ui::popup_area("composer_menu", ui::PopupAnchor::at_point(at_), [&] {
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
        const auto separator = [&] {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::Dummy({kMenuWidth - 12, 9});
            list.AddLine({at.x + 4, at.y + 4}, {at.x + kMenuWidth - 16, at.y + 4}, ui::imgui(palette.bg_hover));
        };
        if (target) {
            const auto offered = spellcheck::suggestions(target->word);
            if (!offered) ui::menu_item(palette, std::nullopt, i18n::tr("Checking…"), std::nullopt, false, false);
            else if (offered->empty())
                ui::menu_item(palette, std::nullopt, i18n::tr("No suggestions"), std::nullopt, false, false);
            else
                for (std::size_t i = 0; i < offered->size(); ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    if (ui::menu_item(palette, std::nullopt, (*offered)[i], std::nullopt, false, true).clicked) {
                        chosen = ComposerMenuAction::replace;
                        suggestion = (*offered)[i];
                    }
                    ImGui::PopID();
                }
            separator();
            item(i18n::tr("Add to Dictionary"), true, ComposerMenuAction::add_to_dictionary);
            separator();
        }
        item(i18n::tr("Cut"), selection, ComposerMenuAction::cut);
        item(i18n::tr("Copy"), selection, ComposerMenuAction::copy);
        item(i18n::tr("Paste"), true, ComposerMenuAction::paste);
        separator();
        const ui::Response toggle =
            ui::menu_item(palette, std::nullopt, i18n::tr("Spellcheck"), std::nullopt, false, true);
        if (toggle.clicked) chosen = ComposerMenuAction::toggle_spellcheck;
        spellcheck_box(list, {toggle.max.x - 18, toggle.center().y}, prefs::SPELLCHECK.load(), palette);
        ImGui::EndGroup();
        const ImVec2 size = ImGui::GetItemRectSize();
        list.ChannelsSetCurrent(0);
        list.AddRectFilled(top, {top.x + size.x + 12, top.y + size.y + 12}, ui::imgui(palette.bg_floating), 6.0f);
        list.ChannelsMerge();
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({size.x + 12, size.y + 12});  // the area's size is the frame's
    });
    ++frames_open_;
    const bool escape = consume_key(ImGuiKey_Escape);
    const bool outside = frames_open_ > 2 && (ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1)) && !menu.hovered;
    bool changed = false;
    if (chosen == ComposerMenuAction::add_to_dictionary && target) {
        spellcheck::add_to_dictionary(target->word);
    } else if (chosen == ComposerMenuAction::toggle_spellcheck) {
        toggled_ = true;
    } else if (chosen == ComposerMenuAction::replace && target) {
        MenuEdit edit = replace_word(text, *target, suggestion);
        changed = edit.text != text;
        text = std::move(edit.text);
        if (field) field->set_cursor(edit.caret);
    } else if (chosen && chosen != ComposerMenuAction::add_to_dictionary && chosen != ComposerMenuAction::replace) {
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
        target_.reset();
        ui::context().request_repaint();
        ui::focus_text_edit(field_id);
    }
    return changed;
}

}  // namespace kestrava::chat
