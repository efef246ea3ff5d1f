#include "hosts/expression_sync.hpp"

#include "picker/gifs.hpp"

namespace kestrava::hosts {

namespace frecency = ui::emoji_frecency;
namespace expression = ui::expression;

std::optional<std::expected<boost::json::value, std::string>> SyncHost::take_result(std::string_view key) {
    auto answer = port_.take_result(key);
    if (answer) took_answer_ = true;
    return answer;
}

void SyncHost::start_patch(std::string_view key, std::string_view path, boost::json::value body) {
    port_.start(key, path, std::move(body));
}

void SyncHost::refresh_frecency(bool now) {
    if (now) sync_.frecency_fetched_at.reset();
    const bool busy = port_.in_flight(expression::kFrecencyKey) || port_.in_flight(expression::kFavouriteKey);
    if (!expression::frecency_fetch_due(sync_.frecency_fetched_at, port_.now(), port_.demo(), busy)) return;
    sync_.frecency_fetched_at = port_.now();
    port_.start(expression::kFrecencyKey, frecency::kFrecencyPath, std::nullopt);
}

bool run_expression_sync(ExpressionSync& sync, SyncPort& port, const std::vector<std::string>& reaction_keys) {
    SyncHost host(sync, port);
    frecency::record_uses(sync.state, host, reaction_keys, true);
    frecency::sync(sync.state, host);
    expression::apply_favourite_answers(sync.state, host, sync.favourites);
    return host.took_answer() || !reaction_keys.empty();
}

}  // namespace kestrava::hosts
