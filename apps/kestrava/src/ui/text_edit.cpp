#include "ui/text_edit.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/layers.hpp"
#include "ui/replayed_part.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

constexpr std::string_view kMask = "\u2022";

struct EditMemory {
    TextEditState state;
    float scroll_x = 0.0f;  // single-line: how far the text is scrolled left
    bool dragging = false;
    // While the button is held: the character the pointer last stood on, and
    // the word a double-click selected (a drag grows the selection from it).
    std::size_t held_at = 0;
    std::optional<std::pair<std::size_t, std::size_t>> held_word;
    TextMemo texts;  // last frame's galleys of the row height, the text and the hint
};

bool pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); }

std::string masked(std::string_view text) {
    std::string out;
    for (std::size_t i = 0, n = char_count(text); i < n; ++i) out.append(kMask);
    return out;
}

// Keyboard and committed text for the focused edit; true when the text changed.
bool handle_keyboard(EditMemory& m, std::string& text, const TextEditOptions& options, bool& submitted,
                     bool& lose_focus, const Galley* galley) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool shift = io.KeyShift, ctrl = io.KeyCtrl;
    const std::string before = text;
    TextEditState& s = m.state;
    s.clamp_to(text);
    s.set_history(!options.password);
    // Typed or pasted text, cut to the room the character limit leaves.
    const auto insert = [&](std::string piece) {
        if (options.char_limit) {
            const auto [start, end] = s.selection();
            const std::size_t kept = char_count(text) - (end - start);
            const std::size_t room = *options.char_limit > kept ? *options.char_limit - kept : 0;
            piece.resize(byte_offset(piece, room));
        }
        s.insert(text, piece, !options.multiline);
    };

    if (ctrl && pressed(ImGuiKey_A)) s.select_all(text);
    if (ctrl && (pressed(ImGuiKey_C) || pressed(ImGuiKey_X)) && s.has_selection() && !options.password) {
        clipboard::set_text(s.selected_text(text));
        if (pressed(ImGuiKey_X)) s.cut(text);
    }
    if (ctrl && pressed(ImGuiKey_V))
        if (auto pasted = clipboard::text()) insert(std::move(*pasted));
    if (ctrl && pressed(ImGuiKey_Z)) shift ? s.redo(text) : s.undo(text);
    if (ctrl && pressed(ImGuiKey_Y)) s.redo(text);

    const bool word = ctrl;
    if (pressed(ImGuiKey_LeftArrow)) s.move_left(text, shift, word);
    if (pressed(ImGuiKey_RightArrow)) s.move_right(text, shift, word);
    if (pressed(ImGuiKey_Home)) s.move_home(shift);
    if (pressed(ImGuiKey_End)) s.move_end(text, shift);
    if (galley && options.multiline && (pressed(ImGuiKey_UpArrow) || pressed(ImGuiKey_DownArrow))) {
        using ondrel::text::text_layout_types::CCursor;
        const auto here = galley->from_ccursor(CCursor{s.cursor()});
        const auto there = pressed(ImGuiKey_UpArrow) ? galley->cursor_up_one_row(here) : galley->cursor_down_one_row(here);
        s.set_cursor(there.ccursor.index, shift);
    }
    if (pressed(ImGuiKey_Backspace)) s.backspace(text, word);
    if (pressed(ImGuiKey_Delete)) s.delete_forward(text, word);
    if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) {
        if (options.multiline && !ctrl && (shift || !options.enter_submits)) insert("\n");
        else submitted = true;
    }
    if (pressed(ImGuiKey_Escape)) lose_focus = true;

    if (std::string typed = context().take_text_input(); !typed.empty() && !ctrl) insert(std::move(typed));
    return text != before;
}

// Selection rectangles, row by row, for character range [start, end).
void paint_selection(ImDrawList& list, ImVec2 origin, const Galley& galley, std::size_t start, std::size_t end,
                     Color32 color) {
    std::size_t row_start = 0;
    for (const auto& row : galley.rows) {
        const std::size_t row_end = row_start + row.char_count_excluding_newline();
        const std::size_t a = std::max(start, row_start), b = std::min(end, row_end);
        const bool newline_selected = row.ends_with_newline && start <= row_end && end > row_end;
        if (a < b || newline_selected) {
            const float x0 = row.x_offset(a - row_start);
            float x1 = row.x_offset(std::max(a, b) - row_start);
            if (newline_selected) x1 += 4.0f;
            list.AddRectFilled({origin.x + x0, origin.y + row.rect.min.y}, {origin.x + x1, origin.y + row.rect.max.y},
                               imgui(color));
        }
        row_start += row.char_count_including_newline();
    }
}

// A held press moved to character `at`: the selection runs from where the
// press was to there; after a double-click, from the far end of its word.
void drag_selection_to(EditMemory& m, std::size_t at) {
    if (!m.held_word) {
        m.state.set_cursor(at, true);
        return;
    }
    const auto [start, end] = *m.held_word;
    if (at < start) m.state.select(end, at);
    else if (at > end) m.state.select(start, at);
    else m.state.select(start, end);
}

}  // namespace

TextEditState* text_edit_state(Id id) {
    auto* m = context().memory().get<EditMemory>(id);
    return m ? &m->state : nullptr;
}

void focus_text_edit(Id id) { context().set_focused_edit(id); }

bool text_typed_this_frame() {
    return context().has_text_input() || (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false));
}

bool add_resting_edit_inputs(PartInputs& inputs, std::string_view id_salt) {
    const Id id = ImGui::GetID(id_salt.data(), id_salt.data() + id_salt.size());
    if (context().focused_edit() == id) return false;
    const auto* m = context().memory().get<EditMemory>(id);
    inputs.add(m != nullptr);
    if (m) inputs.add(m->state.cursor()).add(m->scroll_x).add(m->dragging);
    return true;
}

TextEditOutput text_edit(std::string_view id_salt, std::string& text, const TextEditOptions& options) {
    Context& ctx = context();
    const Id id = ImGui::GetID(id_salt.data(), id_salt.data() + id_salt.size());
    auto& m = ctx.memory().get_or_insert_with<EditMemory>(id, Memory::Lifetime::persistent, [] { return EditMemory{}; });
    m.state.clamp_to(text);

    const float width = options.width > 0.0f ? options.width : std::max(available_width(), 24.0f);
    const float row_height = m.texts.layout(" ", options.font, options.colors.text)->rect.height();
    const auto lay = [&](std::string_view shown, Color32 color) {
        const float wrap = options.multiline ? width : std::numeric_limits<float>::infinity();
        if (options.layouter) return options.layouter(shown, wrap);
        return m.texts.layout(shown, options.font, color, wrap);
    };

    const bool was_focused = ctx.focused_edit() == id;
    bool focused = was_focused;
    TextEditOutput out;

    // Keyboard first (it needs last frame's layout only for up and down);
    // none while keys miss the field's layer (ui/keyboard_owner.hpp).
    bool lose_focus = false;
    if (focused && !keyboard_covered()) {
        const std::string shown_before = options.password ? masked(text) : text;
        const GalleyPtr previous = options.multiline ? lay(shown_before, options.colors.text) : nullptr;
        if (handle_keyboard(m, text, options, out.submitted, lose_focus, previous.get())) out.response.changed = true;
    }

    // What is shown: masked text with the composition at the caret.
    const ImeComposition& ime = focused ? ctx.ime() : ImeComposition{};
    std::string shown = options.password ? masked(text) : text;
    const std::size_t caret_in_text = m.state.cursor();
    const std::size_t composition_chars = char_count(ime.text);
    if (!ime.text.empty()) shown.insert(byte_offset(shown, caret_in_text), ime.text);
    const GalleyPtr galley = lay(shown, options.colors.text);

    // The hint of an empty multi-line field wraps: the field is as tall as it.
    const bool shows_hint = text.empty() && ime.text.empty() && !options.hint.empty();
    // A one-row field's hint longer than the field ends in "…" (its whole text the field's tooltip).
    const bool one_row_hint = !options.multiline && !options.layouter;
    const GalleyPtr hint = !shows_hint  ? nullptr
                           : one_row_hint ? layout_one_row(options.hint, options.font, options.colors.hint, width)
                                          : lay(options.hint, options.colors.hint);
    const float shown_height = std::max(galley->rect.height(), hint && options.multiline ? hint->rect.height() : 0.0f);
    const float rows_height = std::max(shown_height, row_height * static_cast<float>(options.min_rows));
    const float height = options.multiline ? rows_height : row_height;
    const bool changed = out.response.changed;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const EditHitFrame& f = options.hit_frame;
    const ImVec2 hit_min{at.x - f.left, at.y - f.top};
    const ImVec2 hit_max{at.x + width + f.right, std::max(at.y + height + f.bottom, hit_min.y + f.min_height)};
    const bool framed = f.left > 0 || f.top > 0 || f.right > 0 || f.bottom > 0 || f.min_height > 0;
    out.response = framed ? allocate_sensing({width, height}, hit_min, hit_max, Sense::click_and_focus, id)
                          : allocate({width, height}, Sense::click_and_focus, id);
    out.response.min = at;
    out.response.max = {at.x + width, at.y + height};
    out.response.changed = changed;
    if (out.response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);

    // Pointer: focus, caret placement, drag selection, word selection.
    const ImGuiIO& io = ImGui::GetIO();
    // The character under the pointer. While the pointer is level with the
    // field's frame it stands on the nearest row, so a press or drag in the
    // padding above or below the text selects only what it crosses; a single
    // line has no other row. Past the frame, a drag in a multi-line text goes
    // to its start or end.
    auto char_at_pointer = [&] {
        ImVec2 p{io.MousePos.x - out.response.min.x + m.scroll_x, io.MousePos.y - out.response.min.y};
        const bool level_with_frame = io.MousePos.y >= hit_min.y && io.MousePos.y <= hit_max.y;
        if ((level_with_frame || !options.multiline) && !galley->rows.empty())
            p.y = std::clamp(p.y, galley->rows.front().rect.min.y, galley->rows.back().rect.max.y);
        const std::size_t shown_index = galley->cursor_from_pos({p.x, p.y}).ccursor.index;
        return std::min(shown_index, char_count(text));
    };
    if (out.response.hovered && io.MouseClicked[ImGuiMouseButton_Left]) {
        focused = true;
        const std::size_t at = char_at_pointer();
        m.held_word.reset();
        if (io.MouseDoubleClicked[ImGuiMouseButton_Left] && !options.password) {
            m.state.select_word_at(text, at);
            m.held_word = m.state.selection();
        } else {
            m.state.set_cursor(at, io.KeyShift);
        }
        m.dragging = true;
        m.held_at = at;
    } else if (m.dragging && io.MouseDown[ImGuiMouseButton_Left]) {
        // Only a pointer that moved to another character changes the selection.
        if (const std::size_t at = char_at_pointer(); at != m.held_at) {
            m.held_at = at;
            drag_selection_to(m, at);
        }
    } else {
        m.dragging = false;
    }
    if (!out.response.hovered && io.MouseClicked[ImGuiMouseButton_Left] && focused && !m.dragging) focused = false;
    if (lose_focus) focused = false;
    if (focused != was_focused) {
        ctx.set_focused_edit(focused ? std::optional<Id>(id) : std::nullopt);
        out.response.gained_focus = focused;
        out.response.lost_focus = !focused;
    }
    out.response.has_focus = focused;

    // Caret in the shown text (after the composition's own cursor).
    using ondrel::text::text_layout_types::CCursor;
    const std::size_t caret_shown = m.state.cursor() + (ime.text.empty() ? 0 : std::min(ime.cursor, composition_chars));
    const ondrel::Rect caret = galley->pos_from_ccursor(CCursor{caret_shown});

    // Single-line: scroll so that the caret stays visible.
    if (!options.multiline) {
        if (caret.min.x - m.scroll_x > width - 2.0f) m.scroll_x = caret.min.x - width + 2.0f;
        if (caret.min.x - m.scroll_x < 0.0f) m.scroll_x = caret.min.x;
        m.scroll_x = std::clamp(m.scroll_x, 0.0f, std::max(galley->rect.width() - width + 2.0f, 0.0f));
    } else {
        m.scroll_x = 0.0f;
    }
    out.galley = galley;
    out.galley_pos = {out.response.min.x - m.scroll_x, out.response.min.y};
    out.cursor = m.state.cursor();
    out.caret = {out.galley_pos.x + caret.min.x, out.galley_pos.y + caret.min.y, out.galley_pos.x + caret.min.x + 1.5f,
                 out.galley_pos.y + caret.max.y};
    if (focused) ctx.note_holding_edit(id, out.caret);
    if (!out.response.visible) return out;

    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.PushClipRect(out.response.min, {out.response.max.x, out.response.max.y}, true);
    if (focused && m.state.has_selection()) {
        const auto [start, end] = m.state.selection();
        const std::size_t shift = ime.text.empty() ? 0 : composition_chars;
        const auto shown_index = [&](std::size_t i) { return i >= caret_in_text ? i + shift : i; };
        paint_selection(list, out.galley_pos, *galley, shown_index(start), shown_index(end), options.colors.selection);
    }
    if (hint) {
        paint_galley(list, out.galley_pos, hint);
        whole_text_tooltip_if_cut(hint, {out.response.min.x, out.response.min.y, out.response.max.x, out.response.max.y});
    } else
        paint_galley(list, out.galley_pos, galley);
    if (!ime.text.empty()) {
        // The composition is underlined until the input method commits it.
        const ondrel::Rect from = galley->pos_from_ccursor(CCursor{caret_in_text});
        const ondrel::Rect to = galley->pos_from_ccursor(CCursor{caret_in_text + composition_chars});
        const float y = out.galley_pos.y + from.max.y - 1.0f;
        list.AddLine({out.galley_pos.x + from.min.x, y}, {out.galley_pos.x + to.min.x, y}, imgui(options.colors.text));
    }
    if (focused) {
        list.AddRectFilled({out.caret.x, out.caret.y}, {out.caret.z, out.caret.w}, imgui(options.colors.caret));
    }
    list.PopClipRect();
    return out;
}

}  // namespace kestrava::ui
