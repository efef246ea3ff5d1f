/*
 * Stateless helpers that judge whether a poll form is untouched and pair the path with the body
 * that posts it.
 */
#include "hosts/poll_dialog.hpp"

#include <algorithm>
#include <variant>

namespace kestrava::hosts {

bool poll_pristine(const content::PollForm& form, bool posting, bool emoji_popup_open) {
    // An answer with just an emoji counts as filled; an empty answer list counts as blank.
    const bool answers_blank = std::ranges::all_of(form.answers, [](const content::PollAnswerDraft& answer) {
        return answer.text.empty() && std::holds_alternative<std::monostate>(answer.emoji);
    });
    return form.question.empty() && answers_blank && !posting && !emoji_popup_open;
}

PollPost poll_post(const content::PollForm& form, std::string_view nonce) {
    return {"/channels/" + form.channel_id.to_string() + "/messages", content::poll_body(form, nonce)};
}

}  // namespace kestrava::hosts
