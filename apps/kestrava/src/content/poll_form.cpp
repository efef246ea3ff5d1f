/*
 * Holds the rules for editing a poll draft and turns the finished draft into the JSON body of a
 * message. The editing side keeps the answer count between its two limits and lets blank answers
 * stand, while the JSON side leaves the blank ones out. Building the body checks nothing, so
 * can_post has to be asked first.
 */
#include "content/poll_form.hpp"

#include <algorithm>

#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::content {
namespace {

constexpr std::uint8_t kDefaultPollLayout = 1;

bool blank(std::string_view text) { return util::trim_white_space(text).empty(); }

}  // namespace

// Returns a key marked for translation, not translated text, so the caller still has to look it
// up. 24 has no case of its own and is served by the default.
std::string_view duration_label(std::uint32_t hours) {
    switch (hours) {
        case 1: return i18n::marked("1 hour");
        case 4: return i18n::marked("4 hours");
        case 8: return i18n::marked("8 hours");
        case 72: return i18n::marked("3 days");
        case 168: return i18n::marked("1 week");
        case 336: return i18n::marked("2 weeks");
        default: return i18n::marked("24 hours");
    }
}

void remove_answer(PollForm& form, std::size_t index) {
    if (index >= form.answers.size()) return;
    // With three answers the chosen one is erased and later ones move down an index; with two the
    // row stays, emptied of text and emoji.
    if (form.answers.size() > kPollMinAnswers) {
        form.answers.erase(form.answers.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        form.answers[index] = PollAnswerDraft{};
    }
}

bool can_add_answer(const PollForm& form) { return form.answers.size() < kPollMaxAnswers; }

bool can_post(const PollForm& form, bool posting) {
    return !posting && !blank(form.question) &&
           std::any_of(form.answers.begin(), form.answers.end(), [](const auto& a) { return !blank(a.text); });
}

boost::json::object poll_emoji_json(const PollEmoji& emoji) {
    if (const auto* custom = std::get_if<PollCustomEmoji>(&emoji)) {
        // The id goes out as a string because many JSON readers hold numbers as doubles, which
        // lose digits above 2^53.
        return {{"id", std::to_string(custom->id.value)}, {"name", custom->name}, {"animated", custom->animated}};
    }
    if (const auto* unicode = std::get_if<PollUnicodeEmoji>(&emoji)) {
        // The characters as the shortcode tables write them; unchanged when either lookup fails.
        if (const auto shortcode = emoji::shortcode_of(unicode->text)) {
            if (auto written = emoji::from_shortcode(*shortcode)) return {{"name", std::move(*written)}};
        }
        return {{"name", unicode->text}};
    }
    return {};
}

boost::json::array poll_answers_json(const std::vector<PollAnswerDraft>& answers) {
    boost::json::array out;
    for (const auto& answer : answers) {
        const auto text = util::trim_white_space(answer.text);
        // Answers "Yes", " " and "No " give two entries, "Yes" and "No", so positions here can
        // differ from those in the form.
        if (text.empty()) continue;
        boost::json::object media{{"text", text}};
        // Without an emoji the key is left out altogether, not sent as an empty object.
        if (!std::holds_alternative<std::monostate>(answer.emoji)) media["emoji"] = poll_emoji_json(answer.emoji);
        out.push_back(boost::json::object{{"poll_media", std::move(media)}});
    }
    return out;
}

boost::json::object poll_body(const PollForm& form, std::string_view nonce) {
    boost::json::object poll;
    poll["question"] = boost::json::object{{"text", util::trim_white_space(form.question)}};
    poll["answers"] = poll_answers_json(form.answers);
    poll["duration"] = form.duration_hours;
    poll["allow_multiselect"] = form.allow_multiselect;
    poll["layout_type"] = kDefaultPollLayout;
    boost::json::object body;
    body["content"] = "";
    body["nonce"] = nonce;
    body["poll"] = std::move(poll);
    return body;
}

}  // namespace kestrava::content
