/*
 * Collects messages from the demo's remembered and generated ones and sends them to the sink as
 * events; GIF, quest and shop requests get an error in the event that would otherwise carry their
 * result. Both collecting paths turn JSON into messages, sort them and then cut the list, so the
 * cut drops the oldest.
 */
#include "demo/search_answers.hpp"

#include <algorithm>
#include <utility>

#include "demo/history.hpp"
#include "demo/message_filters.hpp"
#include "demo/state.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;
using discord::model::Message;

// Ids grow with time, so descending ids mean newest first. The sort is stable: equal ids keep the
// order they were appended in, which mentions_from relies on.
void newest_first(std::vector<Message>& messages) {
    std::ranges::stable_sort(messages, std::ranges::greater{}, &Message::id);
}

void keep_limit(std::vector<Message>& messages) {
    if (messages.size() > kResultLimit) messages.resize(kResultLimit);
}

// Values that to_message cannot read are skipped, so fewer messages may come out than went in.
void append_read(std::vector<Message>& out, const std::vector<json::value>& values) {
    for (const auto& value : values)
        if (auto message = to_message(value)) out.push_back(std::move(*message));
}

}  // namespace

std::vector<Message> search_remembered(DemoState& state, std::string_view content) {
    const std::string lowered = lower_case(content);
    const auto found =
        find_remembered(state, [&lowered](const json::value& message) { return matches_search(lowered, message); });
    std::vector<Message> messages;
    append_read(messages, found);
    newest_first(messages);
    keep_limit(messages);
    return messages;
}

std::vector<Message> mention_messages(DemoState& state) {
    return mentions_from(channel_history(kMentionsChannel, std::nullopt), find_remembered(state, mentions_me));
}

std::vector<Message> mentions_from(json::array generated, const std::vector<json::value>& remembered) {
    std::vector<Message> messages = to_messages(keep_mentions(std::move(generated)));
    // Appended after the generated page, so that of two copies with one id the generated one comes
    // first and survives.
    append_read(messages, remembered);
    // Also brings equal ids together, as unique drops neighbouring duplicates only.
    newest_first(messages);
    // A message both generated and remembered is listed once.
    const auto [first, last] = std::ranges::unique(messages, {}, &Message::id);
    messages.erase(first, last);
    // Cut last, or duplicates would use up places in the 25.
    keep_limit(messages);
    return messages;
}

void answer_search(DemoState& state, const backend::Command::Search& search, const backend::EventSink& sink) {
    auto messages = search_remembered(state, search.query.content);
    // Read before the move empties the list. It counts the messages sent, so it is at most
    // kResultLimit.
    const std::uint64_t total = messages.size();
    sink.send({backend::Event::SearchResults{std::pair{total, std::move(messages)}, search.query_key}});
}

void answer_mentions(DemoState& state, const backend::EventSink& sink) {
    sink.send({backend::Event::MentionsLoaded{mention_messages(state)}});
}

void refuse_gifs(std::optional<std::string> query, const backend::EventSink& sink) {
    sink.send({backend::Event::GifsLoaded{std::move(query), std::unexpected(backend::Error::local(std::string(i18n::tr(kGifsRefusal))))}});
}

void refuse_quests(const backend::EventSink& sink) {
    sink.send({backend::Event::QuestsLoaded{std::unexpected(backend::Error::local(std::string(i18n::tr(kQuestsRefusal))))}});
}

void refuse_shop(const backend::EventSink& sink) {
    sink.send({backend::Event::ShopLoaded{std::unexpected(backend::Error::local(std::string(i18n::tr(kShopRefusal))))}});
}

}  // namespace kestrava::demo
