#include "account_menu/custom_status.hpp"

#include <string>

namespace kestrava::account_menu {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<CustomStatus> saved_custom_status(const std::optional<CustomStatus>& current, std::string_view edited) {
    const std::string text(trimmed(edited));
    if (current && current->emoji_id)
        return CustomStatus{.text = text, .emoji_name = current->emoji_name, .emoji_id = current->emoji_id, .expires_at_ms = {}};
    if (current && current->emoji_name)
        return CustomStatus{.text = text, .emoji_name = current->emoji_name, .emoji_id = {}, .expires_at_ms = {}};
    if (text.empty()) return std::nullopt;
    return CustomStatus{.text = text, .emoji_name = {}, .emoji_id = {}, .expires_at_ms = {}};
}

bool outside_press_closes(const std::optional<CustomStatus>& current, std::string_view edited) {
    return edited == (current ? std::string_view(current->text) : std::string_view());
}

}  // namespace kestrava::account_menu
