/*
 * Keeps caret and anchor as character indices and turns them into byte offsets by walking the text
 * from its start whenever an edit needs them. An edit first records the old text with its caret
 * and anchor, then goes through one replacement routine that leaves the caret after the new text
 * with nothing selected. Undo and redo pass such snapshots between two stacks. The text belongs to
 * the caller, so after a change made elsewhere the indices must be clamped before further use.
 */
#include "ui/text_edit_state.hpp"

#include <algorithm>
#include <cctype>

#include "util/utf8.hpp"

namespace kestrava::ui {

namespace {

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) out.push_back(util::utf8_next(text, at));
    return out;
}

// The ASCII test comes first because std::ispunct is undefined for values beyond unsigned char. An
// underscore therefore splits words, while non-ASCII punctuation counts as part of one.
bool is_word_char(char32_t c) { return !util::is_white_space(c) && !(c < 0x80 && std::ispunct(static_cast<int>(c))); }

}  // namespace

// For "aéb", index 2 gives byte 3, as "é" takes two bytes.
std::size_t byte_offset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index && at < text.size(); ++i) at += util::utf8_decode(text, at).length;
    return at;
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) at += util::utf8_decode(text, at).length;
    return n;
}

std::pair<std::size_t, std::size_t> TextEditState::selection() const {
    return {std::min(cursor_, anchor_), std::max(cursor_, anchor_)};
}

std::string TextEditState::selected_text(std::string_view text) const {
    const auto [start, end] = selection();
    const std::size_t from = byte_offset(text, start);
    return std::string(text.substr(from, byte_offset(text, end) - from));
}

void TextEditState::set_cursor(std::size_t index, bool extend) {
    cursor_ = index;
    if (!extend) anchor_ = index;
    // Moving the caret ends the current run, so typing after it starts a new undo step.
    last_kind_ = EditKind::none;
}

void TextEditState::select(std::size_t anchor, std::size_t cursor) {
    anchor_ = anchor;
    cursor_ = cursor;
    last_kind_ = EditKind::none;
}

void TextEditState::select_all(std::string_view text) { select(0, char_count(text)); }

// An index just after a word still finds it: in "foo bar", 3 selects [0, 3). Between two non-word
// characters the selection is empty.
void TextEditState::select_word_at(std::string_view text, std::size_t index) {
    const auto cps = code_points(text);
    index = std::min(index, cps.size());
    std::size_t start = index, end = index;
    while (start > 0 && is_word_char(cps[start - 1])) --start;
    while (end < cps.size() && is_word_char(cps[end])) ++end;
    select(start, end);
}

void TextEditState::clamp_to(std::string_view text) {
    const std::size_t n = char_count(text);
    cursor_ = std::min(cursor_, n);
    anchor_ = std::min(anchor_, n);
}

// Skips separators, then the word before them: in "foo, bar", from 5 to 3 and on to 0.
std::size_t TextEditState::word_left(std::string_view text, std::size_t from) const {
    const auto cps = code_points(text);
    std::size_t i = std::min(from, cps.size());
    while (i > 0 && !is_word_char(cps[i - 1])) --i;
    while (i > 0 && is_word_char(cps[i - 1])) --i;
    return i;
}

std::size_t TextEditState::word_right(std::string_view text, std::size_t from) const {
    const auto cps = code_points(text);
    std::size_t i = std::min(from, cps.size());
    while (i < cps.size() && !is_word_char(cps[i])) ++i;
    while (i < cps.size() && is_word_char(cps[i])) ++i;
    return i;
}

// Without `extend`, a selection collapses to its left edge and the caret goes no further, even by
// word.
void TextEditState::move_left(std::string_view text, bool extend, bool word) {
    if (has_selection() && !extend) return set_cursor(selection().first);
    set_cursor(word ? word_left(text, cursor_) : (cursor_ > 0 ? cursor_ - 1 : 0), extend);
}

void TextEditState::move_right(std::string_view text, bool extend, bool word) {
    if (has_selection() && !extend) return set_cursor(selection().second);
    const std::size_t n = char_count(text);
    set_cursor(word ? word_right(text, cursor_) : std::min(cursor_ + 1, n), extend);
}

void TextEditState::set_history(bool on) {
    // Callers may repeat the same setting before every edit; going on here would reset the kind
    // and split typing into single-character steps.
    if (history_ == on) return;
    history_ = on;
    last_kind_ = EditKind::none;
    if (on) return;
    for (auto* snapshots : {&undo_, &redo_}) {
        for (auto& snapshot : *snapshots) {
            // Writing through volatile keeps the compiler from dropping stores to strings about to
            // be destroyed.
            volatile char* bytes = snapshot.text.data();
            for (std::size_t i = 0; i < snapshot.text.size(); ++i) bytes[i] = 0;
        }
        snapshots->clear();
    }
}

// Typing "ab c" snapshots "" before "a" and "ab" before the space; "b" and "c" join the step
// before them. Even a joined edit clears redo, whose snapshots no longer follow from the text.
void TextEditState::remember(const std::string& text, EditKind kind, bool word_boundary) {
    if (!history_) return;
    const bool continues = kind == last_kind_ && kind != EditKind::other && !word_boundary;
    if (!continues) {
        undo_.push_back({text, cursor_, anchor_});
        if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
    }
    redo_.clear();
    last_kind_ = kind;
}

void TextEditState::replace_range(std::string& text, std::size_t start, std::size_t end, std::string_view with) {
    const std::size_t from = byte_offset(text, start);
    text.replace(from, byte_offset(text, end) - from, with);
    cursor_ = anchor_ = start + char_count(with);
}

void TextEditState::insert(std::string& text, std::string_view insert, bool single_line) {
    std::string clean;
    clean.reserve(insert.size());
    for (const char c : insert)
        if (c != '\r' && !(single_line && c == '\n')) clean.push_back(c);
    clean = util::utf8_lossy(std::move(clean), util::Utf8Replacement::per_subpart);
    // Empty input still goes on when there is a selection, which it deletes.
    if (clean.empty() && !has_selection()) return;
    const bool typing = char_count(clean) == 1 && !has_selection();
    const bool boundary = typing && (clean == " " || clean == "\n");
    remember(text, typing ? EditKind::typing : EditKind::other, boundary);
    const auto [start, end] = selection();
    replace_range(text, start, end, clean);
}

void TextEditState::backspace(std::string& text, bool word) {
    if (has_selection()) {
        remember(text, EditKind::other, false);
        const auto [start, end] = selection();
        return replace_range(text, start, end, {});
    }
    // Returning before the snapshot keeps redo intact when there is nothing to delete.
    if (cursor_ == 0) return;
    remember(text, word ? EditKind::other : EditKind::deleting, false);
    const std::size_t start = word ? word_left(text, cursor_) : cursor_ - 1;
    replace_range(text, start, cursor_, {});
}

void TextEditState::delete_forward(std::string& text, bool word) {
    if (has_selection()) return backspace(text, false);
    const std::size_t n = char_count(text);
    if (cursor_ >= n) return;
    // Shares its kind with backspace, so adjoining single deletions in either direction undo
    // together.
    remember(text, word ? EditKind::other : EditKind::deleting, false);
    const std::size_t end = word ? word_right(text, cursor_) : cursor_ + 1;
    replace_range(text, cursor_, end, {});
}

std::optional<std::string> TextEditState::cut(std::string& text) {
    if (!has_selection()) return std::nullopt;
    // Copied first, since the removal collapses the selection.
    std::string taken = selected_text(text);
    backspace(text, false);
    return taken;
}

bool TextEditState::step_history(std::vector<Snapshot>& from, std::vector<Snapshot>& to, std::string& text) {
    if (from.empty()) return false;
    // The present state goes to the other stack so that the opposite step can restore it.
    to.push_back({text, cursor_, anchor_});
    Snapshot s = std::move(from.back());
    from.pop_back();
    text = std::move(s.text);
    cursor_ = s.cursor;
    anchor_ = s.anchor;
    last_kind_ = EditKind::none;
    return true;
}

bool TextEditState::undo(std::string& text) { return step_history(undo_, redo_, text); }

bool TextEditState::redo(std::string& text) { return step_history(redo_, undo_, text); }

}  // namespace kestrava::ui
