#include "nav/context_menu.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "nav/paint.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/popup_place.hpp"
#include "ui/quick_reaction_row.hpp"
#include "ui/memory.hpp"
#include "ui/context.hpp"

namespace kestrava::nav {

const std::string* MenuEntry::label() const {
    return std::visit(
        [](const auto& entry) -> const std::string* {
            if constexpr (requires { entry.label; })
                return &entry.label;
            else
                return nullptr;
        },
        kind);
}

bool has_description(const MenuEntry& entry) {
    return std::visit(
        [](const auto& kind) {
            if constexpr (requires { kind.description; })
                return kind.description.has_value();
            else
                return false;
        },
        entry.kind);
}

MenuEntry action_entry(std::string_view label, MenuAction payload, bool enabled, std::optional<std::string> icon) {
    MenuEntry::Action entry;
    entry.label = std::string(label);
    entry.payload = std::move(payload);
    entry.enabled = enabled;
    entry.icon = std::move(icon);
    return {std::move(entry)};
}

bool menu_closes_now(bool chosen, std::uint64_t opened_pass, std::span<const ImVec4> rects) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool pressed = ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2);
    const std::optional<ImVec2> pointer =
        ImGui::IsMousePosValid(&io.MousePos) ? std::optional(io.MousePos) : std::nullopt;
    const bool escape = ui::escape_pressed();
    return menu_closes(chosen, ui::context().pass(), opened_pass, pressed, pointer, rects, escape);
}

float menu_width(std::span<const MenuEntry> entries, const std::function<float(const std::string&)>& text_width) {
    float widest = 0;
    for (const auto& entry : entries) {
        float width = 0;
        if (const auto* action = std::get_if<MenuEntry::Action>(&entry.kind))
            width = text_width(action->label) + (action->icon ? 28.0f : 0.0f);
        else if (const auto* toggle = std::get_if<MenuEntry::Toggle>(&entry.kind))
            width = text_width(toggle->label) + 28 + (toggle->icon ? 28.0f : 0.0f);
        else if (const auto* radio = std::get_if<MenuEntry::Radio>(&entry.kind))
            width = text_width(radio->label) + 28;
        else if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.kind))
            width = text_width(submenu->label) + 28 + (submenu->icon ? 28.0f : 0.0f);
        else if (const auto* heading = std::get_if<MenuEntry::Heading>(&entry.kind))
            width = text_width(heading->text);
        else if (const auto* emoji = std::get_if<MenuEntry::EmojiRow>(&entry.kind))
            width = ui::quick_reaction_row_width(emoji->emoji.size());
        widest = std::max(widest, width);
    }
    return std::clamp(16 + widest, kMenuMinWidth, kMenuMaxWidth);
}

bool keeps_submenu_path(std::string_view shown_menu, std::uint64_t shown_pass, std::string_view menu,
                        std::uint64_t pass) {
    return shown_menu == menu && shown_pass + 1 >= pass;
}

bool update_submenu_path(std::vector<std::size_t>& path, std::size_t depth, std::size_t hovered, bool is_submenu) {
    const bool changes = path.size() <= depth || !is_submenu || path[depth] != hovered;
    if (!changes) return false;
    path.resize(std::min(path.size(), depth));
    if (is_submenu) path.push_back(hovered);
    return true;
}

bool menu_closes(bool chosen, std::uint64_t pass, std::uint64_t opened_pass, bool pressed,
                 std::optional<ImVec2> pointer, std::span<const ImVec4> rects, bool escape) {
    if (chosen) return true;
    if (pass > opened_pass + 1 && pressed && pointer) {
        const bool inside = std::ranges::any_of(rects, [&](const ImVec4& r) {
            return pointer->x >= r.x && pointer->x <= r.z && pointer->y >= r.y && pointer->y <= r.w;
        });
        if (!inside) return true;
    }
    return escape;
}

namespace {

struct SubmenuPath {
    std::vector<std::size_t> rows;
    std::string menu;            // the top level's id that last showed
    std::uint64_t shown_pass = 0;  // the pass it last showed in
};

SubmenuPath& stored_submenus() {
    constexpr ui::Id key = 0x6e617650;  // one fixed key for every menu of the column
    return ui::context().memory().get_or_insert_with<SubmenuPath>(key, ui::Memory::Lifetime::persistent,
                                                                  [] { return SubmenuPath{}; });
}

std::vector<std::size_t>& stored_path() { return stored_submenus().rows; }

}  // namespace

void forget_submenu_path() { stored_submenus().rows.clear(); }

namespace {

// A menu that did not show in the previous pass opens with no submenu open.
void note_top_level_shown(const std::string& id) {
    auto& stored = stored_submenus();
    const std::uint64_t pass = ui::context().pass();
    if (!keeps_submenu_path(stored.menu, stored.shown_pass, id, pass)) stored.rows.clear();
    stored.menu = id;
    stored.shown_pass = pass;
}

float text_width(const std::string& text) {
    return ui::measure(i18n::tr_runtime(text), ui::family_font("medium", 14)).x;
}

void mark(ImDrawList& list, const style::Theme& theme, ImVec2 centre, bool radio, bool on) {
    if (radio) {
        if (on) {
            list.AddCircleFilled(centre, 10, col(theme.accent));
            list.AddCircleFilled(centre, 4, IM_COL32_WHITE);
        } else {
            list.AddCircleFilled(centre, 9.5f, IM_COL32(0, 0, 0, 20));
            list.AddCircle(centre, 9.5f, col({101, 96, 91, 163}), 0, 1);
        }
        return;
    }
    const ImVec2 min{centre.x - 9.5f, centre.y - 9.5f}, max{centre.x + 9.5f, centre.y + 9.5f};
    if (on) {
        list.AddRectFilled(min, max, col(theme.accent), 3.5f);
        list.AddRect(min, max, col({32, 30, 29, 51}), 3.5f);
        text_at(list, centre, ui::Align2::center_center(), "\uE73E", "icons", 12, Color32::white());
    } else {
        list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 20), 3.5f);
        list.AddRect(min, max, col({101, 96, 91, 163}), 3.5f);
    }
}

// A row with a second line under its label (52 points high): the
// description, and a chevron at the right end for a submenu.
ui::Response two_line_menu_row(const style::Theme& theme, std::optional<std::string_view> icon, std::string_view label,
                               std::string_view description, bool enabled, bool chevron, float width) {
    const ui::Response row = ui::allocate({width, kTwoLineRowHeight}, enabled ? ui::Sense::click : ui::Sense::hover);
    const bool lit = row.hovered && enabled;
    if (enabled) ui::pointing_hand_on_hover(row);
    auto& list = *ImGui::GetWindowDrawList();
    if (lit) list.AddRectFilled(row.min, row.max, col(theme.bg_hover), 4);
    float text_left = row.min.x + 8;
    if (icon) {
        text_at(list, {row.min.x + 18, row.center().y}, ui::Align2::center_center(), *icon, "icons", 20,
                theme.interactive_normal);
        text_left = row.min.x + 36;
    }
    text_at(list, {text_left, row.min.y + 17}, ui::Align2::left_center(), label, "medium", 14, theme.header_primary);
    text_at(list, {text_left, row.min.y + 36}, ui::Align2::left_center(), description, "proportional", 12,
            lit ? theme.interactive_normal : theme.text_muted);
    if (chevron)
        text_at(list, {row.max.x - 18, row.center().y}, ui::Align2::center_center(), "\U000F101C", "icons", 20,
                lit ? Color32::white() : theme.text_muted);
    return row;
}

float rows_height(std::span<const MenuEntry> entries) {
    float height = 0;
    for (const auto& entry : entries) {
        if (std::holds_alternative<MenuEntry::Separator>(entry.kind))
            height += 17;
        else if (std::holds_alternative<MenuEntry::Heading>(entry.kind))
            height += kHeadingRowHeight;
        else if (std::holds_alternative<MenuEntry::EmojiRow>(entry.kind))
            height += kEmojiRowHeight;
        else if (has_description(entry))
            height += kTwoLineRowHeight;
        else if (const auto* action = std::get_if<MenuEntry::Action>(&entry.kind))
            height += ui::menu_item_height(action->icon.has_value(), ui::density_preference());
        else
            height += ui::menu_item_height(true, ui::density_preference());  // a detail text or chevron
    }
    return height;
}

// The emoji centred in the level's width, then the space below them.
std::optional<std::string> emoji_row(const style::Theme& theme, const MenuEntry::EmojiRow& row, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float inset = std::max(0.0f, (width - ui::quick_reaction_row_width(row.emoji.size())) / 2);
    ImGui::SetCursorScreenPos({at.x + inset, at.y});
    std::optional<std::string> clicked;
    ui::quick_reaction_row(row.emoji, {.cell = theme.bg_secondary, .cell_hover = theme.bg_hover, .glyph = theme.header_primary},
                           clicked);
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy({width, kEmojiRowHeight});
    return clicked;
}

struct LevelResult {
    std::optional<std::size_t> hovered;
    std::optional<std::pair<std::size_t, ImVec4>> open_row;
};

LevelResult menu_rows(const style::Theme& theme, const ui::Palette& palette, std::span<const MenuEntry> entries,
                      std::size_t depth, float width, std::optional<MenuAction>& chosen) {
    const auto& path = stored_path();
    LevelResult result;
    auto& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const auto& kind = entries[i].kind;
        if (std::holds_alternative<MenuEntry::Separator>(kind)) {
            ImGui::Dummy({width, 8});
            const float y = ImGui::GetCursorScreenPos().y + 0.5f;
            const float x = ImGui::GetCursorScreenPos().x;
            list.AddLine({x, y}, {x + width, y}, col(theme.border), 1);
            ImGui::Dummy({width, 9});
            ImGui::PopID();
            continue;
        }
        if (const auto* heading = std::get_if<MenuEntry::Heading>(&kind)) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            text_at(list, {at.x + 8, at.y + kHeadingRowHeight / 2}, ui::Align2::left_center(), heading->text, "bold",
                    10.5f, theme.text_muted);
            ImGui::Dummy({width, kHeadingRowHeight});
            ImGui::PopID();
            continue;
        }
        if (const auto* emoji = std::get_if<MenuEntry::EmojiRow>(&kind)) {
            if (auto clicked = emoji_row(theme, *emoji, width)) {
                chosen = emoji->payload;
                chosen->page = std::move(*clicked);
            }
            ImGui::PopID();
            continue;
        }
        ui::Response row;
        const MenuAction* payload = nullptr;
        bool enabled = true;
        if (const auto* action = std::get_if<MenuEntry::Action>(&kind)) {
            row = action->description
                      ? two_line_menu_row(theme, action->icon, i18n::tr_runtime(action->label), *action->description,
                                          action->enabled, false, width)
                      : ui::menu_item(palette, action->icon, i18n::tr_runtime(action->label), action->detail,
                                      action->danger, action->enabled);
            enabled = action->enabled;
            payload = &action->payload;
        } else if (const auto* toggle = std::get_if<MenuEntry::Toggle>(&kind)) {
            row = ui::menu_item(palette, toggle->icon, i18n::tr_runtime(toggle->label), "", false, true);
            mark(list, theme, {row.max.x - 18, row.center().y}, false, toggle->checked);
            payload = &toggle->payload;
        } else if (const auto* radio = std::get_if<MenuEntry::Radio>(&kind)) {
            row = radio->description ? two_line_menu_row(theme, std::nullopt, i18n::tr_runtime(radio->label),
                                                         *radio->description, true, false, width)
                                     : ui::menu_item(palette, std::nullopt, i18n::tr_runtime(radio->label), "", false, true);
            mark(list, theme, {row.max.x - 18, row.center().y}, true, radio->selected);
            payload = &radio->payload;
        } else if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&kind)) {
            row = submenu->description
                      ? two_line_menu_row(theme, submenu->icon, i18n::tr_runtime(submenu->label), *submenu->description,
                                          true, true, width)
                      : ui::menu_item(palette, submenu->icon, i18n::tr_runtime(submenu->label), "\uE76C", false, true);
            if (path.size() > depth && path[depth] == i) {
                list.AddRectFilled(row.min, row.max, col(at_factor(theme.bg_hover, 0.6f)), 4);
                result.open_row = {i, ImVec4{row.min.x, row.min.y, row.max.x, row.max.y}};
            }
        }
        if (row.hovered) result.hovered = i;
        if (payload && enabled && row.clicked) chosen = *payload;
        ImGui::PopID();
    }
    return result;
}

}  // namespace

namespace {

// One level at its anchor inside the window, then its open submenu beside its row.
void show_level(const style::Theme& theme, const ui::Palette& palette, const std::string& id,
                std::span<const MenuEntry> entries, std::size_t depth, const ui::PopupAnchor& anchor,
                std::optional<MenuAction>& chosen, std::vector<ImVec4>& rects, std::optional<float> least_width,
                const ui::HostFrame& frame) {
    // A longer translation widens a level of a given width rather than running past it.
    const float width = std::max(least_width.value_or(0.0f), menu_width(entries, text_width));
    LevelResult level;
    const ui::Response area = ui::popup_area(id, anchor, [&] {
        framed(frame.padding, 0, [&] {
            // The rows at exactly the level's width: a child region of that size.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
            const float spacing = frame.row_spacing * static_cast<float>(entries.empty() ? 0 : entries.size() - 1);
            ImGui::BeginChild("rows", {width, rows_height(entries) + spacing}, false,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, frame.row_spacing});
            level = menu_rows(theme, palette, entries, depth, width, chosen);
            ImGui::PopStyleVar();
            ImGui::EndChild();
            ImGui::PopStyleVar();
        }, [&](ImDrawList& list, ImVec2 min, ImVec2 max) { ui::paint_panel(list, min, max, frame.look); });
    });
    rects.push_back({area.min.x, area.min.y, area.max.x, area.max.y});

    auto& path = stored_path();
    if (level.hovered) {
        const bool is_submenu = std::holds_alternative<MenuEntry::Submenu>(entries[*level.hovered].kind);
        if (update_submenu_path(path, depth, *level.hovered, is_submenu)) ui::context().request_repaint();
    }
    if (!level.open_row) return;
    const auto& [row, rect] = *level.open_row;
    const auto* submenu = std::get_if<MenuEntry::Submenu>(&entries[row].kind);
    if (!submenu) return;
    // Its first row level with this one (the frame's 8 points above it), or its last when it flips up.
    const ui::PopupAnchor beside{{rect.x, rect.y - 8, rect.z, rect.w + 8}, ui::PopupSide::right, kSubmenuGap};
    show_level(theme, palette, id + "/sub/" + std::to_string(depth) + "/" + std::to_string(row), submenu->children,
               depth + 1, beside, chosen, rects, std::nullopt, frame);
}

}  // namespace

void show_menu_level(const style::Theme& theme, const ui::Palette& palette, const std::string& id,
                     std::span<const MenuEntry> entries, std::size_t depth, ImVec2 at,
                     std::optional<MenuAction>& chosen, std::vector<ImVec4>& rects, std::optional<float> least_width,
                     const ui::HostFrame* frame) {
    if (depth == 0) note_top_level_shown(id);
    show_level(theme, palette, id, entries, depth, ui::PopupAnchor::at_point(at), chosen, rects, least_width,
               frame ? *frame : ui::channel_menu_frame(theme));
}

std::vector<MenuEntry> without_stray_separators(std::vector<MenuEntry> entries) {
    const auto is_separator = [](const MenuEntry& entry) { return std::holds_alternative<MenuEntry::Separator>(entry.kind); };
    std::vector<MenuEntry> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries) {
        if (is_separator(entry) && (kept.empty() || is_separator(kept.back()))) continue;
        kept.push_back(std::move(entry));
    }
    if (!kept.empty() && is_separator(kept.back())) kept.pop_back();
    return kept;
}

}  // namespace kestrava::nav
