/*
 * Turns one frame's editor report into a single outcome for the host and works out the status a
 * save sends. An outside press compares the raw text while a save trims it, so one added trailing
 * space already counts as an edit.
 */
#include "account_menu/custom_status.hpp"

#include "util/utf8.hpp"

#include <string>

namespace kestrava::account_menu {

std::optional<CustomStatus> saved_custom_status(const std::optional<CustomStatus>& current, std::string_view edited) {
    const std::string text(util::trim_white_space(edited));
    if (current && current->emoji_id)
        return CustomStatus{.text = text, .emoji_name = current->emoji_name, .emoji_id = current->emoji_id, .expires_at_ms = {}};
    if (current && current->emoji_name)
        return CustomStatus{.text = text, .emoji_name = current->emoji_name, .emoji_id = {}, .expires_at_ms = {}};
    // Reached only without an emoji, so blank text here means no status at all.
    if (text.empty()) return std::nullopt;
    return CustomStatus{.text = text, .emoji_name = {}, .emoji_id = {}, .expires_at_ms = {}};
}

bool outside_press_closes(const std::optional<CustomStatus>& current, std::string_view edited) {
    return edited == (current ? std::string_view(current->text) : std::string_view());
}

EditorOutcome settle_editor(const std::optional<CustomStatus>& current, std::string_view edited,
                            const EditorReport& report) {
    using Kind = EditorOutcome::Kind;
    // Save outranks clear, and both outrank closing, when one frame reports several.
    if (report.save) return {Kind::save, saved_custom_status(current, edited)};
    if (report.clear) return {Kind::save, std::nullopt};
    if (report.close || (report.pressed_outside && outside_press_closes(current, edited))) return {Kind::close, {}};
    return {};
}

}  // namespace kestrava::account_menu
