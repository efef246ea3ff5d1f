#pragma once
// A poll card's figures apart from drawing: each answer's count and my vote,
// the percentages, the time left, whether the card shows choices or results,
// and how a click changes the choice not yet sent.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "discord/model/poll.hpp"

namespace kestrava::chat {

using discord::model::Poll;

struct AnswerTally {
    std::uint32_t count = 0;
    bool mine = false;
};
// The tally of one answer id (nothing counted without results or an entry).
AnswerTally answer_tally(const Poll& poll, std::uint32_t answer_id);

struct PollFigures {
    std::uint32_t total = 0;
    std::uint32_t top = 0;  // the highest count of the poll's answers
    bool voted = false;
    bool closed = false;
    std::string time_text;
};
PollFigures poll_figures(const Poll& poll, std::chrono::system_clock::time_point now);

// count × 100 ÷ total rounded half away from zero; 0 without votes.
std::uint32_t vote_percent(std::uint32_t count, std::uint32_t total);
// "Poll closed", "{n}d left", "{n}h left", "{n}m left" (at least 1m), or
// empty when the expiry is absent or unreadable.
std::string poll_time_text(const Poll& poll, std::chrono::system_clock::time_point now);
// "1 vote" or "{total} votes".
std::string votes_text(std::uint32_t count);

// Results are shown once closed or voted, or while the user asks for them.
bool shows_results(const PollFigures& figures, bool asked_for_results);

// A click on an answer in choice mode: a chosen answer is dropped; otherwise
// appended (several answers allowed) or chosen alone.
void toggle_choice(std::vector<std::uint32_t>& selection, std::uint32_t answer_id, bool allow_multiselect);

}  // namespace kestrava::chat
