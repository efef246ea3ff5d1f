#include "discord/model/poll.hpp"

#include <algorithm>
#include <limits>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<PollMedia> {
    static constexpr auto fields = std::tuple{
        field<&PollMedia::text>("text"),
        field<&PollMedia::emoji>("emoji"),
    };
};

template <>
struct FieldTable<PollAnswer> {
    static constexpr auto fields = std::tuple{
        field<&PollAnswer::answer_id>("answer_id"),
        field<&PollAnswer::poll_media>("poll_media"),
    };
};

template <>
struct FieldTable<PollAnswerCount> {
    static constexpr auto fields = std::tuple{
        field<&PollAnswerCount::id>("id"),
        field<&PollAnswerCount::count>("count"),
        field<&PollAnswerCount::me_voted>("me_voted"),
    };
};

template <>
struct FieldTable<PollResults> {
    static constexpr auto fields = std::tuple{
        field<&PollResults::is_finalized>("is_finalized"),
        field<&PollResults::answer_counts>("answer_counts"),
    };
};

template <>
struct FieldTable<Poll> {
    static constexpr auto fields = std::tuple{
        field<&Poll::question>("question"),
        field<&Poll::answers>("answers"),
        field<&Poll::expiry>("expiry"),
        field<&Poll::allow_multiselect>("allow_multiselect"),
        field<&Poll::layout_type>("layout_type"),
        field<&Poll::results>("results"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, PollMedia)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PollMedia)
DISCORD_MODEL_DEFINE_READERS(model, PollAnswer)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PollAnswer)
DISCORD_MODEL_DEFINE_READERS(model, PollAnswerCount)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PollAnswerCount)
DISCORD_MODEL_DEFINE_READERS(model, PollResults)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, PollResults)
DISCORD_MODEL_DEFINE_READERS(model, Poll)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Poll)

namespace discord::model {

void Poll::apply_vote(std::uint32_t answer_id, bool add, bool mine) {
    if (!results) results.emplace();
    auto& counts = results->answer_counts;
    auto tally = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.id == answer_id; });
    if (tally == counts.end()) {
        counts.push_back(PollAnswerCount{.id = answer_id, .count = 0, .me_voted = false});
        tally = counts.end() - 1;
    }
    if (mine && tally->me_voted == add) return;  // already counted, or never was
    if (add) {
        if (tally->count < std::numeric_limits<std::uint32_t>::max()) ++tally->count;  // saturates, never wraps
    }
    else if (tally->count > 0) --tally->count;
    if (mine) tally->me_voted = add;
}

}  // namespace discord::model
