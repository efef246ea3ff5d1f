#pragma once
// The poll editor's form and the request it posts.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "discord/model/id.hpp"

namespace kestrava::content {

using discord::model::Id;

inline constexpr std::size_t kPollQuestionLimit = 300;
inline constexpr std::size_t kPollAnswerLimit = 55;
inline constexpr std::size_t kPollMinAnswers = 2;
inline constexpr std::size_t kPollMaxAnswers = 10;
inline constexpr std::uint32_t kPollDurations[] = {1, 4, 8, 24, 72, 168, 336};

struct PollCustomEmoji {
    std::string name;
    Id id;
    bool animated = false;
};
struct PollUnicodeEmoji {
    std::string text;
};
using PollEmoji = std::variant<std::monostate, PollUnicodeEmoji, PollCustomEmoji>;

struct PollAnswerDraft {
    std::string text;
    PollEmoji emoji;
};

struct PollForm {
    std::string question;
    std::vector<PollAnswerDraft> answers = std::vector<PollAnswerDraft>(kPollMinAnswers);
    Id channel_id;
    std::uint32_t duration_hours = 24;
    bool allow_multiselect = false;
};

// The duration's label key ("24 hours" for a value outside the table).
std::string_view duration_label(std::uint32_t hours);
// Removes an answer, or empties it when only two are left.
void remove_answer(PollForm& form, std::size_t index);
bool can_add_answer(const PollForm& form);
// Posting needs a question and one non-blank answer.
bool can_post(const PollForm& form, bool posting);

// {"id", "name", "animated"} for a custom emoji, {"name"} for a Unicode one.
boost::json::object poll_emoji_json(const PollEmoji& emoji);
// One {"poll_media": {"text", "emoji"?}} per answer whose trimmed text is not blank.
boost::json::array poll_answers_json(const std::vector<PollAnswerDraft>& answers);
// The body of POST /channels/{id}/messages under "poll:create".
boost::json::object poll_body(const PollForm& form, std::string_view nonce);

}  // namespace kestrava::content
