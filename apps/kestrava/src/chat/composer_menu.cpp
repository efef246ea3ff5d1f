#include "chat/composer_menu.hpp"

#include <algorithm>
#include <vector>

#include "chat/composer_popups.hpp"
#include "i18n/i18n.hpp"
#include "nav/paint.hpp"
#include "persistence/prefs_globals.hpp"
#include "spellcheck/spellcheck.hpp"
#include "style/theme.hpp"
#include "ui/context.hpp"
#include "ui/text.hpp"
#include "ui/buttons.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/host_frames.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Id;

namespace {

constexpr float kMenuWidth = 188.0f;
constexpr float kItemSpacing = 1.0f;
// 8 points, the line, then 9 points.
constexpr float kSeparatorHeight = 17.0f;

// One row of the menu: an entry or a separator line.
struct MenuRow {
    bool separator = false;
    std::string label;
    bool enabled = true;
    std::optional<ComposerMenuAction> action;
};

float menu_rows_height(const std::vector<MenuRow>& rows) {
    float height = 0;
    for (const MenuRow& row : rows)
        height += row.separator ? kSeparatorHeight
                                : ui::menu_item_height(row.action == ComposerMenuAction::toggle_spellcheck,
                                                       ui::density_preference());
    return height + kItemSpacing * static_cast<float>(rows.empty() ? 0 : rows.size() - 1);
}

// The switch's box at the entry's right end: filled with the check while on.
void spellcheck_box(ImDrawList& list, ImVec2 centre, bool on, const ui::Palette& palette) {
    const ImVec2 min{centre.x - 9, centre.y - 9}, max{centre.x + 9, centre.y + 9};
    if (!on) {
        list.AddRect(min, max, ui::imgui(palette.interactive_normal), 4.0f, 0, 1.0f);
        return;
    }
    list.AddRectFilled(min, max, ui::imgui(palette.accent), 4.0f);
    ui::paint_icon_glyph(list, centre, "\uE73E", 12.0f, ui::Color32::white());
}

// 188 points, or wider where a translation needs it: the switch's label ends
// 32 before the row's right end, clear of its box.
float menu_width(const std::vector<MenuRow>& rows) {
    float width = kMenuWidth;
    for (const MenuRow& row : rows)
        if (!row.separator)
            width = std::max(width, ui::menu_item_width(row.label, false) +
                                        (row.action == ComposerMenuAction::toggle_spellcheck ? 24.0f : 0.0f));
    return width;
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
    // The rows, in order: the word's suggestions (or why there are none),
    // then the editing entries and the switch.
    std::vector<MenuRow> rows;
    const auto entry = [&](std::string label, std::optional<ComposerMenuAction> action, bool enabled = true) {
        rows.push_back(MenuRow{false, std::move(label), enabled, action});
    };
    const auto separator = [&] { rows.push_back(MenuRow{true, {}, false, std::nullopt}); };
    if (target) {
        const auto offered = spellcheck::suggestions(target->word);
        if (!offered) entry(std::string(i18n::tr("Checking…")), std::nullopt, false);
        else if (offered->empty()) entry(std::string(i18n::tr("No suggestions")), std::nullopt, false);
        else
            for (const auto& word : *offered) entry(word, ComposerMenuAction::replace);
        separator();
        entry(std::string(i18n::tr("Add to Dictionary")), ComposerMenuAction::add_to_dictionary);
        separator();
    }
    entry(std::string(i18n::tr("Cut")), ComposerMenuAction::cut, selection);
    entry(std::string(i18n::tr("Copy")), ComposerMenuAction::copy, selection);
    entry(std::string(i18n::tr("Paste")), ComposerMenuAction::paste);
    separator();
    entry(std::string(i18n::tr("Spellcheck")), ComposerMenuAction::toggle_spellcheck);
    const style::Theme theme = style::current_theme();
    const ui::HostFrame frame = ui::message_menu_frame(theme);
    const float width = menu_width(rows);
    // Opened near the window's bottom edge, the menu goes up from the pointer.
    const ui::Response menu = ui::popup_area("composer_menu", ui::PopupAnchor::at_point(at_), [&] {
        nav::framed(frame.padding, 0, [&] {
            // The rows at exactly the menu's width: a child region of that size.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
            ImGui::BeginChild("rows", {width, menu_rows_height(rows)}, false,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, kItemSpacing});
            ImDrawList& list = *ImGui::GetWindowDrawList();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const MenuRow& row = rows[i];
                if (row.separator) {
                    const ImVec2 at = ImGui::GetCursorScreenPos();
                    ImGui::Dummy({width, kSeparatorHeight});
                    list.AddLine({at.x, at.y + 8.5f}, {at.x + width, at.y + 8.5f}, ui::imgui(theme.border), 1.0f);
                    continue;
                }
                ImGui::PushID(static_cast<int>(i));
                const bool toggle = row.action == ComposerMenuAction::toggle_spellcheck;
                // An empty detail keeps the switch's label clear of its box.
                const ui::Response drawn = ui::menu_item(palette, std::nullopt, row.label,
                                                         toggle ? std::optional<std::string_view>("") : std::nullopt,
                                                         false, row.enabled);
                ImGui::PopID();
                if (drawn.clicked && row.enabled && row.action) {
                    chosen = row.action;
                    suggestion = row.label;
                }
                if (toggle)
                    spellcheck_box(list, {drawn.max.x - 18, drawn.center().y}, prefs::SPELLCHECK.load(), palette);
            }
            ImGui::PopStyleVar();
            ImGui::EndChild();
            ImGui::PopStyleVar();
        }, [&](ImDrawList& list, ImVec2 min, ImVec2 max) { ui::paint_panel(list, min, max, frame.look); });
    });
    ++frames_open_;
    const bool escape = ui::escape_pressed() && consume_key(ImGuiKey_Escape);
    // The rows are a child region: the pointer over them is inside the menu's rectangle, not over its area.
    const bool outside = frames_open_ > 2 && (ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1)) &&
                         !menu.contains(ImGui::GetIO().MousePos);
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
