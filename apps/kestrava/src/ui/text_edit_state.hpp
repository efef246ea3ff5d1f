#pragma once
// The editing state of one text field, free of any window: caret and
// selection as character indices, edits on the caller's UTF-8 text, and undo
// with typing merged into one step per word.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrava::ui {

// Byte offset of character `index` in UTF-8 `text` (the end when past it).
std::size_t byte_offset(std::string_view text, std::size_t index);
std::size_t char_count(std::string_view text);

class TextEditState {
public:
    std::size_t cursor() const { return cursor_; }
    std::size_t anchor() const { return anchor_; }
    bool has_selection() const { return cursor_ != anchor_; }
    // [start, end) in characters.
    std::pair<std::size_t, std::size_t> selection() const;
    std::string selected_text(std::string_view text) const;

    // Places the caret; `extend` keeps the anchor (a selection grows).
    void set_cursor(std::size_t index, bool extend = false);
    void select(std::size_t anchor, std::size_t cursor);
    void select_all(std::string_view text);
    // The word around `index` (a double click).
    void select_word_at(std::string_view text, std::size_t index);
    // Keeps the caret and anchor inside a text changed from outside.
    void clamp_to(std::string_view text);

    void move_left(std::string_view text, bool extend, bool word);
    void move_right(std::string_view text, bool extend, bool word);
    void move_home(bool extend) { set_cursor(0, extend); }
    void move_end(std::string_view text, bool extend) { set_cursor(char_count(text), extend); }

    // Replaces the selection with `insert` (newlines dropped when `single_line`).
    void insert(std::string& text, std::string_view insert, bool single_line);
    void backspace(std::string& text, bool word);
    void delete_forward(std::string& text, bool word);
    // Removes the selection and returns it; none without a selection.
    std::optional<std::string> cut(std::string& text);

    bool undo(std::string& text);
    bool redo(std::string& text);
    // Off: no snapshot is kept and the ones kept are overwritten and dropped
    // (a password's earlier texts would otherwise stay for the run).
    void set_history(bool on);

    static constexpr std::size_t kMaxUndo = 100;

private:
    enum class EditKind { none, typing, deleting, other };
    struct Snapshot {
        std::string text;
        std::size_t cursor = 0;
        std::size_t anchor = 0;
    };
    // Records the state before an edit unless it continues the last one.
    void remember(const std::string& text, EditKind kind, bool word_boundary);
    // Moves one step from `from` to `to` (undo or redo).
    bool step_history(std::vector<Snapshot>& from, std::vector<Snapshot>& to, std::string& text);
    void replace_range(std::string& text, std::size_t start, std::size_t end, std::string_view with);
    std::size_t word_left(std::string_view text, std::size_t from) const;
    std::size_t word_right(std::string_view text, std::size_t from) const;

    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    EditKind last_kind_ = EditKind::none;
    bool history_ = true;
};

}  // namespace kestrava::ui
