#pragma once
// Polls with their answers and tallies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/attachment.hpp"
#include "discord/model/reading.hpp"

namespace discord::model {

struct PollMedia {
    std::optional<std::string> text;
    std::optional<ReactionEmoji> emoji;

    DISCORD_MODEL_READERS(PollMedia);
    DISCORD_MODEL_JSON_WRITER(PollMedia);
    friend bool operator==(const PollMedia&, const PollMedia&) = default;
};

struct PollAnswer {
    std::uint32_t answer_id = 0;
    PollMedia poll_media;

    DISCORD_MODEL_READERS(PollAnswer);
    DISCORD_MODEL_JSON_WRITER(PollAnswer);
    friend bool operator==(const PollAnswer&, const PollAnswer&) = default;
};

struct PollAnswerCount {
    std::uint32_t id = 0;  // the answer_id it tallies
    std::uint32_t count = 0;
    bool me_voted = false;

    DISCORD_MODEL_READERS(PollAnswerCount);
    DISCORD_MODEL_JSON_WRITER(PollAnswerCount);
    friend bool operator==(const PollAnswerCount&, const PollAnswerCount&) = default;
};

struct PollResults {
    bool is_finalized = false;
    std::vector<PollAnswerCount> answer_counts;

    DISCORD_MODEL_READERS(PollResults);
    DISCORD_MODEL_JSON_WRITER(PollResults);
    friend bool operator==(const PollResults&, const PollResults&) = default;
};

struct Poll {
    PollMedia question;
    std::vector<PollAnswer> answers;
    std::optional<std::string> expiry;
    bool allow_multiselect = false;
    std::uint8_t layout_type = 0;
    std::optional<PollResults> results;

    // Counts a vote cast (add) or withdrawn for an answer; `mine` when the
    // voter is the signed-in user, whose vote is never counted twice.
    void apply_vote(std::uint32_t answer_id, bool add, bool mine);

    DISCORD_MODEL_READERS(Poll);
    DISCORD_MODEL_JSON_WRITER(Poll);
    friend bool operator==(const Poll&, const Poll&) = default;
};

}  // namespace discord::model
